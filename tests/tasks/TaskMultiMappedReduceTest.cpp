/*
 * Runs small tasks over lists of ints and checks how a task divides the items into nodes, maps
 * them on worker threads and reduces the results on the owner's thread. A test builds a task from
 * a list, a map and a reduce, attaches its signal spies before start() so that no signal is
 * missed, then turns the event loop until the end signal is counted. Reduces write plain variables
 * because they share the test's thread, while counters written by maps are atomic. Reduced items
 * are sorted before they are compared, since nodes may finish in any order.
 */
#include "tasks/KRV_TaskMultiMappedReduce.h"
#include "tasks/ThreadProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Task = KRV_TaskMultiMappedReduce<int, int>;

// Turns the event loop in passes of about 5 ms until the condition holds or the limit is over. The
// condition is asked once more for the return value, so one met during the last pass still counts.
bool runUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

TEST(TaskMultiMappedReduce, MapsOnWorkersAtMostNAtOnceAndReducesEachResultOnTheOwnersThread)
{
    QList<int> items;
    for (int i = 0; i < 40; ++i)
        items << i;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<bool> mappedOnOwner{false};
    QThread* owner = QThread::currentThread();
    long long sum = 0;
    int reducedOffOwner = 0;
    QList<int> seen;
    Task task(
        &items,
        [&](const int& item, ThreadProgress*) {
            mappedOnOwner = mappedOnOwner || QThread::currentThread() == owner;
            const int now = ++running;
            int seenMost = most;
            // Raises the peak without a lock: a failed exchange reloads seenMost, so the loop goes
            // on only while this count is still higher. With a peak of 2 and now = 3 it stores 3;
            // if another worker has stored 4 meanwhile, the loop ends and 4 stays.
            while (now > seenMost && !most.compare_exchange_weak(seenMost, now)) {
            }
            // Keeps the item running long enough for maps to overlap. With instant maps the peak
            // could stay at 1 and the lower bound of 2 below would fail.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
            return item * item;
        },
        [&](const int& item, const int& result) {
            reducedOffOwner += QThread::currentThread() != owner;
            sum += result;
            seen << item;
        });
    task.setMaxParallelNodes(4);
    QSignalSpy progress(&task, qOverload<int>(&KRV_Task::taskProgressUpdated));
    QSignalSpy finished(&task, &KRV_Task::taskFinished);
    task.start(true);
    ASSERT_TRUE(runUntil([&]() { return finished.count() == 1; }));
    EXPECT_LE(most.load(), 4);
    EXPECT_GE(most.load(), 2);
    EXPECT_FALSE(mappedOnOwner.load());
    EXPECT_EQ(reducedOffOwner, 0);
    EXPECT_EQ(task.reducedCount(), 40);
    long long expected = 0;
    // The squares of 0 to 39 add up to 20540. The sum cannot show a lost item 0, which the
    // comparison of the seen items does.
    for (int i : items)
        expected += i * i;
    EXPECT_EQ(sum, expected);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, items);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
}

TEST(TaskMultiMappedReduce, RunsOfItemsPerNodeReduceEveryItemOnce)
{
    QList<int> items;
    // Starting at 1 means that a result left at 0 cannot pass for 2 * i.
    for (int i = 1; i <= 40; ++i)
        items << i;
    for (int run : {1, 3, 40, 100}) {
        SCOPED_TRACE(run);
        QList<int> seen;
        Task task(
            &items, [](const int& i, ThreadProgress*) { return 2 * i; },
            [&seen](const int& i, const int& r) {
                EXPECT_EQ(r, 2 * i);
                seen << i;
            },
            run);
        task.setMaxParallelNodes(4);
        // The nodes exist before start(), and their number is the list length over the run length,
        // rounded up: 40 for runs of 1, 42 / 3 = 14 for runs of 3, and 1 for runs of 40 and 100.
        EXPECT_EQ(task.getNodes().size(), (40 + run - 1) / run);
        QSignalSpy finished(&task, &KRV_Task::taskFinished);
        QSignalSpy percent(&task, qOverload<int>(&KRV_Task::taskProgressUpdated));
        task.start(true);
        ASSERT_TRUE(runUntil([&]() { return finished.count() == 1; }));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, items);
        EXPECT_EQ(percent.last().at(0).toInt(), 100);
    }
}

// Runs of given lengths cut the list in order, the last length repeating.
TEST(TaskMultiMappedReduce, RunLengthsCutTheListInOrder)
{
    QList<int> items;
    for (int i = 1; i <= 14; ++i)
        items << i;
    struct Case {
        std::vector<int> lengths;
        int nodes;
    };
    // For 14 items, {5, 3} cuts 5 + 3 + 3 + 3, so 4 nodes, and {10, 2} cuts 10 + 2 + 2, so 3. A
    // length beyond the list gives one node; a zero length or no lengths at all gives one item per
    // node.
    for (const Case& c : {Case{{5, 3}, 4}, Case{{10, 2}, 3}, Case{{20}, 1}, Case{{0}, 14}, Case{{}, 14}}) {
        SCOPED_TRACE(c.nodes);
        QList<int> seen;
        Task task(
            &items, [](const int& i, ThreadProgress*) { return i; }, [&seen](const int& i, const int&) { seen << i; },
            c.lengths);
        task.setMaxParallelNodes(4);
        EXPECT_EQ(task.getNodes().size(), c.nodes);
        QSignalSpy finished(&task, &KRV_Task::taskFinished);
        task.start(true);
        ASSERT_TRUE(runUntil([&]() { return finished.count() == 1; }));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, items);
    }
}

// A slow reduce on the owner's thread does not hold the workers up: the
// next node is already mapping while a finished one is reduced.
TEST(TaskMultiMappedReduce, TheNextNodeMapsWhileAFinishedOneIsReduced)
{
    const QList<int> items{0, 1, 2, 3, 4};
    std::atomic<int> mapped{0};
    int overlapped = 0;
    Task task(
        &items, [&](const int& i, ThreadProgress*) { return ++mapped, i; },
        [&](const int& i, const int&) {
            QElapsedTimer clock;
            clock.start();
            // Holds the reduce of item i until the map of the item after it has begun: for i = 1,
            // until the count is above 2. The last item has no successor and does not wait. The 2
            // s limit turns a task that never overlaps into a failed count instead of a hang.
            while (mapped.load() <= i + 1 && i + 1 < items.size() && clock.elapsed() < 2000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            overlapped += mapped.load() > i + 1 || i + 1 == items.size();
        });
    // With one node at a time, the overlap cannot come from a second slot: the next node must
    // start before the finished one's reduce has returned.
    task.setMaxParallelNodes(1);
    QSignalSpy finished(&task, &KRV_Task::taskFinished);
    task.start(true);
    ASSERT_TRUE(runUntil([&]() { return finished.count() == 1; }));
    EXPECT_EQ(overlapped, items.size());
    EXPECT_EQ(task.reducedCount(), items.size());
}

TEST(TaskMultiMappedReduce, EmptyListFinishesAtOnceAndACancelReducesNoMore)
{
    QList<int> none;
    Task empty(&none, [](const int& i, ThreadProgress*) { return i; }, [](const int&, const int&) {});
    QSignalSpy emptyFinished(&empty, &KRV_Task::taskFinished);
    empty.start(true);
    // Counted with no turn of the event loop in between, so the signal has to come from within
    // start().
    EXPECT_EQ(emptyFinished.count(), 1);

    // A cancel that waits, and one that lets the event loop run until the
    // nodes have returned.
    for (const bool waits : {true, false}) {
        SCOPED_TRACE(waits);
        QList<int> items;
        for (int i = 0; i < 200; ++i)
            items << i;
        int reduced = 0;
        Task task(
            &items,
            [](const int& i, ThreadProgress* p) {
                // An item takes at least 50 ms unless cancelled, so 200 items, two at a time, need
                // about 5 s. The cancel after two reduces therefore falls well inside the run, and
                // polling lets the running maps return soon after it.
                for (int k = 0; k < 50 && !p->canceled(); ++k)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return i;
            },
            [&reduced](const int&, const int&) { ++reduced; });
        task.setMaxParallelNodes(2);
        QSignalSpy terminated(&task, &KRV_Task::taskTerminated);
        task.start(true);
        ASSERT_TRUE(runUntil([&]() { return reduced >= 2; }));
        if (waits)
            task.cancel();
        else
            task.requestCancel();
        // Read after the cancel call has returned, so a reduce that ran during the call is
        // included and only later ones would break the equality below.
        const int atCancel = reduced;
        ASSERT_TRUE(runUntil([&]() { return terminated.count() > 0; }));
        // One more pass delivers what is still queued, so that a second end signal or a late
        // reduce would show in the counts.
        QCoreApplication::processEvents();
        EXPECT_EQ(terminated.count(), 1);
        EXPECT_EQ(reduced, atCancel);
        EXPECT_LT(reduced, 200);
    }
}

TEST(TaskMultiMappedReduce, AThrowingMapReducesNothingForItsItem)
{
    QList<int> items{1, 2, 3};
    QList<int> reduced;
    Task task(
        &items,
        [](const int& i, ThreadProgress*) {
            // The exception leaves the map on a worker thread. The task must still reach
            // taskFinished, with items 1 and 3 reduced.
            if (i == 2)
                throw std::runtime_error("bad item");
            return i;
        },
        [&reduced](const int& i, const int&) { reduced << i; });
    QSignalSpy finished(&task, &KRV_Task::taskFinished);
    task.start(true);
    ASSERT_TRUE(runUntil([&]() { return finished.count() == 1; }));
    std::sort(reduced.begin(), reduced.end());
    EXPECT_EQ(reduced, (QList<int>{1, 3}));
}

}  // namespace
