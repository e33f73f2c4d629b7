#include "core/ParallelFor.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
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

    // Runs pieces until none is left to start: in ascending order, or, with
    // seats, first those of `seat` and then any left.
    void runAll(std::size_t seat)
    {
        if (!seatOrder) {
            while (runOne()) {
            }
            return;
        }
        // A seat's pieces in turn, by its cursor; false at a stop.
        const auto drain = [&](std::size_t t) {
            const std::size_t from = seatBegin[t], count = seatBegin[t + 1] - from;
            std::atomic<std::size_t>& cursor = cursors[t].next;
            for (;;) {
                if (stop.load(std::memory_order_acquire))
                    return false;
                // Looked at before it is taken, so that a thread done with
                // its own pieces leaves the cursors of the others' alone.
                if (cursor.load(std::memory_order_relaxed) >= count)
                    return true;
                const std::size_t i = cursor.fetch_add(1, std::memory_order_relaxed);
                if (i >= count)
                    return true;
                next.fetch_add(1, std::memory_order_relaxed);
                try {
                    work.call(work.self, seatOrder[from + i]);
                } catch (...) {
                    fail(std::current_exception());
                    return false;
                }
            }
        };
        for (std::size_t t = 0; t < seatCount; ++t)
            if (!drain((seat + t) % seatCount))
                return;
    }

    const std::size_t pieces;
    const detail::PieceCall work;
    // The seated hand-out: the pieces by seat (ascending within each), the
    // seats' ranges in it, and per seat the next of its pieces to start.
    struct alignas(64) Cursor {
        std::atomic<std::size_t> next{0};
    };
    const std::size_t* seatOrder = nullptr;
    const std::size_t* seatBegin = nullptr;
    Cursor* cursors = nullptr;
    std::size_t seatCount = 0;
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
    // A loop is joined without a lock: helpers woken together would
    // otherwise queue for it (and sleep in the kernel while they wait) at
    // every loop. They sleep on `bell`, which rings with every loop posted
    // and at the stop, and only while some sleep.
    alignas(64) std::atomic<std::uint32_t> bell{0};
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                      std::atomic<std::uint32_t>::is_always_lock_free,
                  "the bell is a futex word");
    std::atomic<std::size_t> sleepers{0};
    // The caller's sleep at a loop's end.
    std::mutex mutex;
    std::condition_variable finished;
    bool callerAsleep = false;  // guarded by mutex
    // The loop under way: the number of loops posted so far above the seats
    // still open. A helper joins by taking a seat of the loop it saw posted
    // (one compare-exchange); the caller closes them when every piece has
    // started, so that none joins a loop that is ending.
    static constexpr unsigned seatBits = 20;
    static constexpr std::uint64_t seatMask = (std::uint64_t(1) << seatBits) - 1;
    alignas(64) std::atomic<std::uint64_t> ticket{0};
    std::uint64_t posted = 0;  // written by the calling thread alone
    std::atomic<Dealer*> dealer{nullptr};
    // A seated loop's helpers are the first `seated` (its seats 1 to
    // seated); 0 any. Written before its ticket.
    std::atomic<std::size_t> seated{0};
    // Helpers between seeing a loop and leaving it (joined or not): the
    // caller waits for none before its loop's dealer goes.
    alignas(64) std::atomic<std::size_t> busy{0};
    std::atomic<bool> stopping{false};
    // How long a helper waits awake for the next loop before it sleeps,
    // and the caller for the helpers at a loop's end; 0 none.
    std::chrono::microseconds awake{0};
    // A seated loop's hand-out lives here from loop to loop, written by the
    // calling thread alone.
    std::vector<std::size_t> seatOrder, seatBegin;
    std::unique_ptr<Dealer::Cursor[]> cursors;
    std::size_t cursorCount = 0;

    // Whether `done` came true within the awake time. Waiting awake gives
    // the core up now and then, so that a thread that shares it (on a
    // loaded machine several of the loop's may) gets on with its piece.
    template <typename Done>
    bool awaitAwake(Done&& done) const
    {
        if (awake.count() == 0)
            return done();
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

    static void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected)
    {
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
    }
    // Wakes up to `count` sleeping helpers: a loop wakes no more than it
    // has seats for, since on a busy machine each one woken takes a core.
    void ring(int count)
    {
        bell.fetch_add(1, std::memory_order_seq_cst);
        if (sleepers.load(std::memory_order_seq_cst) > 0)
            ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&bell), FUTEX_WAKE_PRIVATE, count, nullptr,
                      nullptr, 0);
    }

    // `index`: the helper's seat, 1 for the first.
    void help(std::size_t index)
    {
        std::uint64_t seen = 0;
        const auto news = [&] {
            return stopping.load(std::memory_order_acquire) ||
                   (ticket.load(std::memory_order_acquire) >> seatBits) != seen;
        };
        for (;;) {
            while (!awaitAwake(news)) {
                // Counted before the last look, so that a caller posting
                // after it rings the bell; a ring between the look and the
                // sleep leaves the bell changed, and the sleep returns.
                const std::uint32_t rung = bell.load(std::memory_order_seq_cst);
                sleepers.fetch_add(1, std::memory_order_seq_cst);
                if (!news())
                    futexWait(bell, rung);
                sleepers.fetch_sub(1, std::memory_order_seq_cst);
                if (news())
                    break;
            }
            if (stopping.load(std::memory_order_acquire))
                return;
            // Counted before the seat is taken, so that a caller that sees
            // no helper busy after closing the seats has none to wait for.
            busy.fetch_add(1, std::memory_order_seq_cst);
            std::uint64_t t = ticket.load(std::memory_order_seq_cst);
            seen = t >> seatBits;
            bool joined = false;
            while ((t >> seatBits) == seen && (t & seatMask) > 0) {
                const std::size_t only = seated.load(std::memory_order_acquire);
                if (only != 0 && index > only)
                    break;
                if (ticket.compare_exchange_weak(t, t - 1, std::memory_order_seq_cst)) {
                    joined = true;
                    break;
                }
            }
            if (joined)
                dealer.load(std::memory_order_acquire)->runAll(index);
            if (busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::lock_guard<std::mutex> lock(mutex);
                if (callerAsleep)
                    finished.notify_one();
            }
        }
    }
};

PieceWorkers::PieceWorkers(unsigned helpers, std::chrono::microseconds awake) : state(std::make_unique<State>())
{
    State* s = state.get();
    s->awake = std::max(awake, std::chrono::microseconds(0));
    // Started one by one, so that each knows its seat.
    helpers = std::min<unsigned>(helpers, unsigned(State::seatMask));
    for (unsigned i = 0; i < helpers; ++i)
        if (startThreads(s->threads, 1, [s, i] { s->help(std::size_t(i) + 1); }) == 0)
            break;
}

PieceWorkers::~PieceWorkers()
{
    state->stopping.store(true, std::memory_order_seq_cst);
    state->ring(INT32_MAX);
    for (std::thread& t : state->threads)
        t.join();
}

unsigned PieceWorkers::helpers() const
{
    return static_cast<unsigned>(state->threads.size());
}

void PieceWorkers::runErased(std::size_t pieces, unsigned threads, detail::PieceCall work,
                             const detail::SeatCall* seat)
{
    Dealer dealer(pieces, work);
    // Helpers beside the calling thread: no more than the pieces leave work
    // for. A seated loop has as many seats as it may have threads, so that
    // a piece finds its seat of the last loop; it wakes those that own
    // pieces.
    std::size_t helpers = std::min(state->threads.size(), pieces > 0 ? pieces - 1 : 0);
    std::size_t seatCount = 0;
    if (seat && pieces > 1)
        seatCount = state->threads.size() + 1;
    if (threads > 0) {
        helpers = std::min<std::size_t>(helpers, threads - 1);
        seatCount = std::min<std::size_t>(seatCount, threads);
    }
    State& s = *state;
    if (seatCount > 1) {
        // The pieces grouped by seat with counting passes, each seat's in
        // ascending order.
        s.seatBegin.assign(seatCount + 2, 0);
        s.seatOrder.resize(pieces);
        if (s.cursorCount < seatCount) {
            s.cursors = std::make_unique<Dealer::Cursor[]>(seatCount);
            s.cursorCount = seatCount;
        }
        for (std::size_t t = 0; t < seatCount; ++t)
            s.cursors[t].next.store(0, std::memory_order_relaxed);
        std::size_t highest = 0;
        for (std::size_t k = 0; k < pieces; ++k) {
            const std::size_t at = seat->call(seat->self, k) % seatCount;
            highest = std::max(highest, at);
            ++s.seatBegin[at + 2];
        }
        for (std::size_t i = 2; i < seatCount + 2; ++i)
            s.seatBegin[i] += s.seatBegin[i - 1];
        for (std::size_t k = 0; k < pieces; ++k)
            s.seatOrder[s.seatBegin[seat->call(seat->self, k) % seatCount + 1]++] = k;
        dealer.seatOrder = s.seatOrder.data();
        dealer.seatBegin = s.seatBegin.data();
        dealer.cursors = s.cursors.get();
        dealer.seatCount = seatCount;
        helpers = highest;
    } else {
        seat = nullptr;
    }
    if (helpers == 0) {
        while (dealer.runOne()) {
        }
        dealer.finish();
        return;
    }
    s.dealer.store(&dealer, std::memory_order_relaxed);
    s.seated.store(seat ? helpers : 0, std::memory_order_relaxed);
    const std::uint64_t loop = ++s.posted;
    s.ticket.store((loop << State::seatBits) | helpers, std::memory_order_seq_cst);
    // A seated loop wants its first helpers, which a partial wake may not
    // reach.
    s.ring(seat || helpers == s.threads.size() ? INT32_MAX : int(helpers));
    dealer.runAll(0);
    // Every piece has started: the seats close, and the helpers that took
    // one finish theirs; one that comes later finds none and leaves.
    s.ticket.store(loop << State::seatBits, std::memory_order_seq_cst);
    const auto idle = [&] { return s.busy.load(std::memory_order_seq_cst) == 0; };
    if (!s.awaitAwake(idle)) {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.callerAsleep = true;
        s.finished.wait(lock, idle);
        s.callerAsleep = false;
    }
    s.dealer.store(nullptr, std::memory_order_relaxed);
    dealer.finish();
}

}  // namespace vorl
