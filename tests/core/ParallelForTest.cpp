#include "core/ParallelFor.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Which threads ran pieces, and how often each piece ran.
struct Record {
    explicit Record(std::size_t pieces) : runs(pieces) {}
    void piece(std::size_t k)
    {
        runs[k].fetch_add(1);
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
    std::vector<std::atomic<int>> runs;
    std::mutex mutex;
    std::set<std::thread::id> threads;
};

// Thread counts asked for, by start limits (-1: none).
struct Case {
    unsigned threads;
    int limit;
};
const Case cases[] = {{1, -1}, {2, -1}, {3, -1}, {8, -1}, {0, -1}, {8, 0}, {8, 1}, {0, 2}};

std::unique_ptr<vorl::ThreadStartLimit> limitFor(int limit)
{
    return limit < 0 ? nullptr : std::make_unique<vorl::ThreadStartLimit>(limit);
}

}  // namespace

// Every piece runs once on no more threads than asked for and could start;
// with no thread to be had the calling thread runs them all.
TEST(ParallelFor, EveryPieceOnceOnTheThreadsThatStart)
{
    for (const Case& c : cases)
        for (std::size_t pieces : {0u, 1u, 2u, 7u, 64u}) {
            SCOPED_TRACE(testing::Message() << c.threads << " threads, limit " << c.limit << ", " << pieces << " pieces");
            const auto limit = limitFor(c.limit);
            Record r(pieces);
            vorl::parallelPieces(pieces, c.threads, [&](std::size_t k) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                r.piece(k);
            });
            for (std::size_t k = 0; k < pieces; ++k)
                EXPECT_EQ(r.runs[k].load(), 1) << k;
            const unsigned asked = c.threads == 0 ? vorl::hardwareThreads() : c.threads;
            EXPECT_LE(r.threads.size(), asked);
            if (c.limit >= 0) {
                EXPECT_LE(r.threads.size(), std::size_t(c.limit) + 1);
            }
            if (c.limit == 0 && pieces > 0) {
                EXPECT_EQ(r.threads.size(), 1u);
                EXPECT_EQ(*r.threads.begin(), std::this_thread::get_id());
            }
        }
}

// The calling thread reports rising counts up to every piece, on itself;
// with no worker to be had it runs the pieces and reports after each.
TEST(ParallelFor, ReportsFromTheCallingThread)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, limit " << c.limit);
        const auto limit = limitFor(c.limit);
        const std::size_t pieces = 40;
        Record r(pieces);
        std::vector<std::size_t> reports;
        const std::thread::id caller = std::this_thread::get_id();
        bool elsewhere = false;
        const std::size_t n = vorl::parallelPiecesReporting(
            pieces, c.threads, [&](std::size_t k) { r.piece(k); },
            [&](std::size_t finished) {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                reports.push_back(finished);
                return true;
            });
        EXPECT_FALSE(elsewhere);
        EXPECT_EQ(n, pieces);
        for (std::size_t k = 0; k < pieces; ++k)
            EXPECT_EQ(r.runs[k].load(), 1) << k;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), pieces);
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_LT(reports[i - 1], reports[i]);
        if (c.limit == 0) {
            EXPECT_EQ(reports.size(), pieces);
        }
    }
}

// A report that says stop lets no further piece start: the pieces run are
// the first n, each once, no more than those finished at the stop and one
// in flight and one about to start per other thread, and the report is not
// asked again.
TEST(ParallelFor, StopLeavesAPrefix)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, limit " << c.limit);
        const auto limit = limitFor(c.limit);
        const std::size_t pieces = 2000;
        Record r(pieces);
        std::size_t finishedAtStop = 0;
        bool askedAfterStop = false;
        const std::size_t n = vorl::parallelPiecesReporting(
            pieces, c.threads,
            [&](std::size_t k) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                r.piece(k);
            },
            [&](std::size_t finished) {
                askedAfterStop = askedAfterStop || finishedAtStop != 0;
                if (finished < 2)
                    return true;
                finishedAtStop = finished;
                return false;
            });
        EXPECT_FALSE(askedAfterStop);
        const unsigned asked = c.threads == 0 ? vorl::hardwareThreads() : c.threads;
        EXPECT_GE(n, finishedAtStop);
        EXPECT_LE(n, finishedAtStop + 2 * (asked - 1));
        for (std::size_t k = 0; k < pieces; ++k)
            EXPECT_EQ(r.runs[k].load(), k < n ? 1 : 0) << k;
    }
}

// How long kept helpers wait awake for the next loop: asleep at once, a
// time shorter than most loops below (they sleep between many), and one
// longer than all of them (they never do).
const std::chrono::microseconds awakeTimes[] = {std::chrono::microseconds(0), std::chrono::microseconds(50),
                                                std::chrono::seconds(5)};

// Kept helpers serve loop after loop; those that cannot start leave the
// work to the others.
TEST(ParallelFor, KeptWorkersRunEveryLoop)
{
    for (const auto awake : awakeTimes)
        for (int limit : {-1, 0, 2}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << ", awake " << awake.count() << " us");
            const auto held = limitFor(limit);
            vorl::PieceWorkers workers(3, awake);
            EXPECT_EQ(workers.helpers(), limit < 0 ? 3u : unsigned(limit));
            for (std::size_t pieces : {0u, 1u, 5u, 100u, 3u})
                for (bool seated : {false, true}) {
                    Record r(pieces);
                    if (seated)
                        workers.runSeated(
                            pieces, 0, [&](std::size_t k) { r.piece(k); }, [](std::size_t k) { return k * 7 + 3; });
                    else
                        workers.run(pieces, [&](std::size_t k) { r.piece(k); });
                    for (std::size_t k = 0; k < pieces; ++k)
                        EXPECT_EQ(r.runs[k].load(), 1) << pieces << " pieces, piece " << k << ", seated " << seated;
                    EXPECT_LE(r.threads.size(), workers.helpers() + 1);
                }
        }
}

// A loop held to fewer threads runs on no more than that, every piece
// once; a later loop still gets every helper (none is left asleep or
// without a seat by the short ones).
TEST(ParallelFor, KeptWorkersHeldToFewerThreads)
{
    for (const auto awake : awakeTimes) {
        vorl::PieceWorkers workers(3, awake);
        const unsigned all = workers.helpers() + 1;
        for (int round = 0; round < 3; ++round)
            for (unsigned threads : {1u, 2u, 3u, 0u}) {
                SCOPED_TRACE(testing::Message()
                             << "awake " << awake.count() << " us, round " << round << ", " << threads << " threads");
                const std::size_t pieces = 12;
                Record r(pieces);
                workers.run(pieces, threads, [&](std::size_t k) {
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                    r.piece(k);
                });
                for (std::size_t k = 0; k < pieces; ++k)
                    EXPECT_EQ(r.runs[k].load(), 1) << k;
                EXPECT_LE(r.threads.size(), threads == 0 ? all : threads);
                if (threads == 1)
                    EXPECT_EQ(r.threads, std::set<std::thread::id>{std::this_thread::get_id()});

                // One piece a thread, each waiting until all have arrived: only
                // a loop that every helper joins ends before the time limit.
                std::atomic<unsigned> arrived{0};
                Record met(all);
                workers.run(all, [&](std::size_t k) {
                    ++arrived;
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (arrived.load() < all && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                    met.piece(k);
                });
                EXPECT_EQ(met.threads.size(), all);
            }
    }
}

// A seated loop gives each thread the pieces of its seat (modulo the
// threads): when every thread holds one piece until all have come, piece k
// runs on the same thread loop after loop, piece 0 on the caller. A seated
// loop held to fewer threads still runs every piece once on no more.
TEST(ParallelFor, SeatedPiecesComeBackToTheirThread)
{
    for (const auto awake : awakeTimes) {
        SCOPED_TRACE(testing::Message() << "awake " << awake.count() << " us");
        vorl::PieceWorkers workers(3, awake);
        const std::size_t all = workers.helpers() + 1;
        std::vector<std::thread::id> first(all);
        for (int round = 0; round < 4; ++round) {
            std::atomic<std::size_t> arrived{0};
            std::vector<std::thread::id> ran(all);
            workers.runSeated(
                all, 0,
                [&](std::size_t k) {
                    ++arrived;
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (arrived.load() < all && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                    ran[k] = std::this_thread::get_id();
                },
                // Every seat once, offset by a whole turn.
                [&](std::size_t k) { return (all - k) % all + all; });
            EXPECT_EQ(ran[0], std::this_thread::get_id());
            EXPECT_EQ(std::set<std::thread::id>(ran.begin(), ran.end()).size(), all);
            if (round == 0)
                first = ran;
            EXPECT_EQ(ran, first) << "round " << round;

            // Held to two threads, the pieces of the other seats are taken
            // by those two.
            Record held(10);
            workers.runSeated(
                10, 2, [&](std::size_t k) { held.piece(k); }, [](std::size_t k) { return k; });
            for (std::size_t k = 0; k < 10; ++k)
                EXPECT_EQ(held.runs[k].load(), 1) << k;
            EXPECT_LE(held.threads.size(), 2u);
        }
    }
}

// A piece that throws stops the hand-out; the exception reaches the caller
// after every thread has ended, with or without reports.
TEST(ParallelFor, AThrowingPieceReachesTheCaller)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, limit " << c.limit);
        const auto limit = limitFor(c.limit);
        const std::size_t pieces = 200;
        std::atomic<int> ran{0};
        const auto work = [&](std::size_t k) {
            ++ran;
            if (k == 3)
                throw std::runtime_error("piece 3");
        };
        EXPECT_THROW(vorl::parallelPieces(pieces, c.threads, work), std::runtime_error);
        EXPECT_GE(ran.load(), 4);
        ran = 0;
        EXPECT_THROW(vorl::parallelPiecesReporting(pieces, c.threads, work, [](std::size_t) { return true; }),
                     std::runtime_error);
        vorl::PieceWorkers kept(2);
        EXPECT_THROW(kept.run(pieces, work), std::runtime_error);
        EXPECT_THROW(kept.runSeated(pieces, 0, work, [](std::size_t k) { return k / 3; }), std::runtime_error);
        // The kept helpers serve the next loop as before.
        ran = 0;
        kept.run(pieces, [&](std::size_t) { ++ran; });
        EXPECT_EQ(ran.load(), int(pieces));
    }
}

TEST(ParallelPieces, ThreadsFollowTheCoresTheProcessMayUse)
{
    // Held to one core (as a container or taskset may hold it), the helper
    // runs every piece on the calling thread instead of starting threads
    // that would only take turns.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &before)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(vorl::hardwareThreads(), 1u);
    std::set<std::thread::id> ran;
    std::mutex m;
    vorl::parallelPieces(16, 0, [&](std::size_t) {
        std::lock_guard<std::mutex> lock(m);
        ran.insert(std::this_thread::get_id());
    });
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(ran, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(vorl::hardwareThreads(), unsigned(CPU_COUNT(&before)));
}
