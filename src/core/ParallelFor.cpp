#include "core/ParallelFor.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vorl {

namespace {

// Starts left under a ThreadStartLimit; negative: no limit.
std::atomic<int> startsLeft{-1};

// Takes one start from the limit; false when none is left.
bool mayStart()
{
    int left = startsLeft.load(std::memory_order_relaxed);
    for (;;) {
        if (left < 0)
            return true;
        if (left == 0)
            return false;
        if (startsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return true;
    }
}

// Starts up to `count` threads running `body` into `threads` (reserved first,
// so that a failed allocation cannot leave a running thread unrecorded).
// Returns the number started.
template <typename Body>
std::size_t startThreads(std::vector<std::thread>& threads, std::size_t count, const Body& body)
{
    try {
        threads.reserve(threads.size() + count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::size_t started = 0;
    for (; started < count; ++started) {
        if (!mayStart())
            break;
        try {
            threads.emplace_back(body);
        } catch (const std::system_error&) {
            break;  // no thread to be had: the others share its pieces
        }
    }
    return started;
}

// Hands out pieces in ascending order until they run out or a stop is set.
// The first exception a piece throws stops the hand-out and is kept, to be
// thrown again on the calling thread once every thread has ended.
struct Dealer {
    Dealer(std::size_t pieces, detail::PieceCall work) : pieces(pieces), work(work) {}

    // Runs the next piece; false when none is left to start.
    bool runOne()
    {
        if (stop.load(std::memory_order_acquire))
            return false;
        const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
        if (k >= pieces)
            return false;
        try {
            work.call(work.self, k);
        } catch (...) {
            fail(std::current_exception());
        }
        return true;
    }
    void fail(std::exception_ptr e)
    {
        {
            std::lock_guard<std::mutex> lock(failureGuard);
            if (!failure)
                failure = e;
        }
        stop.store(true, std::memory_order_release);
    }
    // The pieces started, after every thread has ended.
    std::size_t finish()
    {
        if (failure)
            std::rethrow_exception(failure);
        return std::min(next.load(std::memory_order_relaxed), pieces);
    }

    const std::size_t pieces;
    const detail::PieceCall work;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex failureGuard;
    std::exception_ptr failure;
};

// Asks the report; false (and a stop) when it says so or throws.
bool askReport(Dealer& dealer, const detail::ReportCall& report, std::size_t finished)
{
    try {
        if (report.call(report.self, finished))
            return true;
    } catch (...) {
        dealer.fail(std::current_exception());
        return false;
    }
    dealer.stop.store(true, std::memory_order_release);
    return false;
}

std::size_t runWithReports(std::size_t pieces, unsigned threads, detail::PieceCall work,
                           const detail::ReportCall& report)
{
    Dealer dealer(pieces, work);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t finished = 0;  // guarded by mutex
    std::size_t running = 0;   // workers not yet ended, guarded by mutex
    const auto pieceDone = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++finished;
        }
        changed.notify_one();
    };
    const auto body = [&] {
        while (dealer.runOne())
            pieceDone();
        {
            std::lock_guard<std::mutex> lock(mutex);
            --running;
        }
        changed.notify_one();
    };
    std::vector<std::thread> workers;
    const std::size_t wanted = pieces > 1 && threads > 1 ? std::min<std::size_t>(threads, pieces) - 1 : 0;
    {
        // Counted before any starts, so that a quick worker cannot take the
        // count below zero; those that do not start are taken off after.
        std::lock_guard<std::mutex> lock(mutex);
        running = wanted;
    }
    const std::size_t started = startThreads(workers, wanted, body);
    {
        std::lock_guard<std::mutex> lock(mutex);
        running -= wanted - started;
    }

    // This thread takes pieces too and reports after each; with none left to
    // start it sleeps until a worker finishes one or ends.
    bool reporting = true;
    std::size_t reported = 0;
    const auto reportNew = [&](std::unique_lock<std::mutex>& lock) {
        const std::size_t now = finished;
        if (now == reported)
            return;
        reported = now;
        lock.unlock();
        reporting = reporting && askReport(dealer, report, now);
        lock.lock();
    };
    std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
    for (;;) {
        if (dealer.runOne()) {
            pieceDone();
            lock.lock();
            reportNew(lock);
            lock.unlock();
            continue;
        }
        lock.lock();
        changed.wait(lock, [&] { return finished != reported || running == 0; });
        if (finished != reported) {
            reportNew(lock);
            lock.unlock();
            continue;
        }
        break;  // every worker ended and every piece was reported
    }
    lock.unlock();
    for (std::thread& w : workers)
        w.join();
    return dealer.finish();
}

}  // namespace

unsigned hardwareThreads()
{
    // The cores this process may run on (a container or taskset can give
    // fewer than the machine has): more threads than those only take turns.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

ThreadStartLimit::ThreadStartLimit(int starts) : previous(startsLeft.exchange(starts < 0 ? 0 : starts)) {}

ThreadStartLimit::~ThreadStartLimit()
{
    startsLeft.store(previous);
}

namespace detail {

std::size_t runPieces(std::size_t pieces, unsigned threads, PieceCall work, const ReportCall* report)
{
    if (threads == 0)
        threads = hardwareThreads();
    if (report != nullptr)
        return runWithReports(pieces, threads, work, *report);
    Dealer dealer(pieces, work);
    const auto body = [&dealer] {
        while (dealer.runOne()) {
        }
    };
    std::vector<std::thread> workers;
    if (pieces > 1 && threads > 1)
        startThreads(workers, std::min<std::size_t>(threads, pieces) - 1, body);
    body();
    for (std::thread& w : workers)
        w.join();
    return dealer.finish();
}

}  // namespace detail

struct PieceWorkers::State {
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, finished;
    // The loop under way, guarded by mutex: its dealer and the generation
    // number helpers compare with the last one they joined.
    Dealer* dealer = nullptr;
    std::size_t generation = 0;
    // Helpers in the loop under way: changed under mutex, read without it
    // by a caller that waits awake.
    std::atomic<std::size_t> busy{0};
    // Helpers that may still join the loop under way.
    std::size_t seats = 0;
    bool stop = false;
    // The generation and the stop, also for helpers that wait awake.
    std::atomic<std::size_t> posted{0};
    std::atomic<bool> stopping{false};
    // How long a helper waits awake for the next loop before it sleeps,
    // and the caller for the helpers at a loop's end; 0 none.
    std::chrono::microseconds awake{0};

    // Whether `done` came true within the awake time. Waiting awake gives
    // the core up now and then, so that a thread that shares it (on a
    // loaded machine several of the loop's may) gets on with its piece.
    template <typename Done>
    bool awaitAwake(Done&& done) const
    {
        if (awake.count() == 0)
            return false;
        const auto until = std::chrono::steady_clock::now() + awake;
        for (unsigned i = 1;; ++i) {
            if (done())
                return true;
            if ((i & 15) == 0) {
                if (std::chrono::steady_clock::now() >= until)
                    return false;
                std::this_thread::yield();
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }

    void help()
    {
        std::size_t seen = 0;
        for (;;) {
            awaitAwake([&] {
                return stopping.load(std::memory_order_acquire) || posted.load(std::memory_order_acquire) != seen;
            });
            Dealer* current;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A loop already over or without a seat left is passed by,
                // to wait awake for the next one.
                if (awake.count() > 0 && !stop && generation != seen && (dealer == nullptr || seats == 0)) {
                    seen = generation;
                    continue;
                }
                wake.wait(lock, [&] { return stop || (dealer != nullptr && generation != seen && seats > 0); });
                if (stop)
                    return;
                seen = generation;
                current = dealer;
                --seats;
                ++busy;
            }
            while (current->runOne()) {
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (--busy == 0)
                finished.notify_one();
        }
    }
};

PieceWorkers::PieceWorkers(unsigned helpers, std::chrono::microseconds awake) : state(std::make_unique<State>())
{
    State* s = state.get();
    s->awake = std::max(awake, std::chrono::microseconds(0));
    startThreads(s->threads, helpers, [s] { s->help(); });
}

PieceWorkers::~PieceWorkers()
{
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stop = true;
        state->stopping.store(true, std::memory_order_release);
    }
    state->wake.notify_all();
    for (std::thread& t : state->threads)
        t.join();
}

unsigned PieceWorkers::helpers() const
{
    return static_cast<unsigned>(state->threads.size());
}

void PieceWorkers::runErased(std::size_t pieces, unsigned threads, detail::PieceCall work)
{
    Dealer dealer(pieces, work);
    // Helpers beside the calling thread: no more than the pieces leave work for.
    std::size_t helpers = std::min(state->threads.size(), pieces > 0 ? pieces - 1 : 0);
    if (threads > 0)
        helpers = std::min<std::size_t>(helpers, threads - 1);
    if (helpers == 0) {
        while (dealer.runOne()) {
        }
        dealer.finish();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->dealer = &dealer;
        ++state->generation;
        state->seats = helpers;
        state->posted.store(state->generation, std::memory_order_release);
    }
    if (helpers == state->threads.size()) {
        state->wake.notify_all();
    } else {
        for (std::size_t i = 0; i < helpers; ++i)
            state->wake.notify_one();
    }
    while (dealer.runOne()) {
    }
    // Helpers that joined this loop finish their pieces; one that wakes only
    // after the dealer is withdrawn finds nothing to do, and seats left
    // empty are closed with it.
    state->awaitAwake([&] { return state->busy.load(std::memory_order_acquire) == 0; });
    std::unique_lock<std::mutex> lock(state->mutex);
    state->finished.wait(lock, [&] { return state->busy == 0; });
    state->dealer = nullptr;
    state->seats = 0;
    lock.unlock();
    dealer.finish();
}

}  // namespace vorl
