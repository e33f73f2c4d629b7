#include "tasks/CancellableRun.h"

#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using vorl::test::becomesEqual;

namespace {

struct Result {
    std::string text;
    bool cancelled = false;
    bool onRunThread = false;
};

// Spins until cancelled when asked to, else returns the text doubled.
struct Params {
    std::string text;
    bool untilCancelled = false;
};

Result compute(Params p, std::atomic<bool>& cancelled)
{
    Result r;
    r.onRunThread = QThread::currentThread() != QCoreApplication::instance()->thread();
    while (p.untilCancelled && !cancelled.load())
        QThread::msleep(1);
    r.cancelled = cancelled.load();
    if (!r.cancelled)
        r.text = p.text + p.text;
    return r;
}

}  // namespace

// The parameters go in whole, the result comes back whole on the owner's
// thread after the join, once per run.
TEST(CancellableRun, TheResultArrivesOnTheOwnersThreadOncePerRun)
{
    std::vector<Result> done;
    std::vector<bool> onOwnerThread;
    CancellableRun<Params, Result> run(compute, [&](const Result& r) {
        done.push_back(r);
        onOwnerThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    });
    ASSERT_TRUE(run.start({"ab"}));
    // Joined, but the result is still on its way: pending until handed over.
    ASSERT_TRUE(run.wait(5000));
    EXPECT_FALSE(run.isRunning());
    EXPECT_TRUE(run.isPending());
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(becomesEqual(5000ms, [&] { return done.size(); }, std::size_t(1)));
    EXPECT_FALSE(run.isPending());
    ASSERT_TRUE(run.start({"c"}));
    ASSERT_TRUE(becomesEqual(5000ms, [&] { return done.size(); }, std::size_t(2)));
    vorl::test::handleEventsFor(50ms);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].text, "abab");
    EXPECT_EQ(done[1].text, "cc");
    EXPECT_TRUE(done[0].onRunThread);
    EXPECT_EQ(onOwnerThread, (std::vector<bool>{true, true}));
}

// A start while a run is in progress changes nothing; a cancel given right
// after a start reaches that run, and the next start clears it.
TEST(CancellableRun, StartRefusesWhileRunningAndClearsTheCancelOfTheLastRun)
{
    std::vector<Result> done;
    CancellableRun<Params, Result> run(compute, [&](const Result& r) { done.push_back(r); });
    ASSERT_TRUE(run.start({"x", true}));
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(run.start({"y"}));
    run.cancel();
    EXPECT_TRUE(run.isCancelled());
    ASSERT_TRUE(run.wait(5000));
    ASSERT_TRUE(becomesEqual(5000ms, [&] { return done.size(); }, std::size_t(1)));
    EXPECT_TRUE(done[0].cancelled);
    EXPECT_EQ(done[0].text, "");

    ASSERT_TRUE(run.start({"z"}));
    EXPECT_FALSE(run.isCancelled());
    ASSERT_TRUE(becomesEqual(5000ms, [&] { return done.size(); }, std::size_t(2)));
    EXPECT_FALSE(done[1].cancelled);
    EXPECT_EQ(done[1].text, "zz");
}

// Destroying the run cancels and joins it: a run that only a cancel ends
// does not keep the destructor waiting, and nothing is announced after.
TEST(CancellableRun, DestructorCancelsAndJoins)
{
    auto announced = std::make_shared<int>(0);
    const auto t0 = std::chrono::steady_clock::now();
    {
        CancellableRun<Params, Result> run(compute, [announced](const Result&) { ++*announced; });
        ASSERT_TRUE(run.start({"x", true}));
        QThread::msleep(20);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    vorl::test::handleEventsFor(50ms);
    EXPECT_EQ(*announced, 0);
}
