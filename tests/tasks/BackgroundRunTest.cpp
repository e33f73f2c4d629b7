#include "tasks/BackgroundRun.h"

#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using vorl::test::becomesEqual;

namespace {

// Holds a piece of work until released, so a test sees it running.
struct Gate {
    std::atomic<bool> open{false};
    void wait() const
    {
        while (!open.load())
            QThread::msleep(1);
    }
};

}  // namespace

// What the work wrote is there when finished() arrives, on the owner's
// thread and once per start; the run can start again afterwards.
TEST(BackgroundRun, FinishedArrivesOnTheOwnersThreadOncePerPieceWithTheResult)
{
    BackgroundRun run;
    std::vector<int> results;
    std::vector<bool> onOwnerThread;
    int written = 0;
    QThread* workThread = nullptr;
    QObject::connect(&run, &BackgroundRun::finished, [&] {
        results.push_back(written);
        onOwnerThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    });

    run.start([&] {
        written = 41;
        workThread = QThread::currentThread();
    });
    ASSERT_TRUE(becomesEqual(5000ms, [&] { return results.size(); }, std::size_t(1)));
    EXPECT_FALSE(run.isRunning());
    EXPECT_NE(workThread, QCoreApplication::instance()->thread());

    run.start([&] { written = 42; });
    ASSERT_TRUE(becomesEqual(5000ms, [&] { return results.size(); }, std::size_t(2)));
    vorl::test::handleEventsFor(50ms);
    EXPECT_EQ(results, (std::vector<int>{41, 42}));
    EXPECT_EQ(onOwnerThread, (std::vector<bool>{true, true}));
}

// A piece started while one runs waits for it, so the two never overlap;
// the first piece's end, not yet handled when the second started, is not
// announced: only the latest piece is.
TEST(BackgroundRun, PiecesRunOneAfterTheOtherAndOnlyTheLatestIsAnnounced)
{
    BackgroundRun run;
    int finishedCount = 0;
    QObject::connect(&run, &BackgroundRun::finished, [&] { ++finishedCount; });
    Gate gate;
    std::vector<int> order;
    std::atomic<bool> overlapped{false};
    std::atomic<int> inside{0};
    auto piece = [&](int id) {
        return [&, id] {
            if (++inside > 1)
                overlapped = true;
            if (id == 1)
                gate.wait();
            order.push_back(id);
            --inside;
        };
    };

    run.start(piece(1));
    EXPECT_TRUE(run.isRunning());
    std::thread opener([&] {
        QThread::msleep(50);
        gate.open = true;
    });
    run.start(piece(2));
    opener.join();
    run.waitForFinished();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(overlapped.load());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_TRUE(becomesEqual(5000ms, [&] { return finishedCount; }, 1));
    vorl::test::handleEventsFor(50ms);
    EXPECT_EQ(finishedCount, 1);
}

// Destroying the run waits for its work, so the work may use what its owner
// destroys afterwards.
TEST(BackgroundRun, DestructorWaitsForTheRunningPiece)
{
    auto owned = std::make_shared<std::atomic<bool>>(false);
    {
        BackgroundRun run;
        run.start([owned] {
            QThread::msleep(100);
            *owned = true;
        });
    }
    EXPECT_TRUE(owned->load());
}

// A wait with a limit returns at the limit while the work runs, and joins
// once it has ended.
TEST(BackgroundRun, ATimedWaitEndsAtItsLimitOrWithTheWork)
{
    std::atomic<bool> release{false};
    BackgroundRun run;
    run.start([&release] {
        while (!release.load())
            QThread::msleep(1);
    });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.waitForFinished(30));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
    EXPECT_TRUE(run.isRunning());
    release = true;
    EXPECT_TRUE(run.waitForFinished(10000));
    EXPECT_FALSE(run.isRunning());
    EXPECT_TRUE(run.waitForFinished(0));
}
