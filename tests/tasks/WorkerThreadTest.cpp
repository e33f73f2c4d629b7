#include "tasks/WorkerThread.h"

#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

// An adopted object's calls run on the worker's own thread, one after the
// other, until stop() has joined it; the object then belongs to no running
// thread and its owner deletes it.
TEST(WorkerThread, AdoptedObjectsRunOnTheWorkerUntilStopped)
{
    WorkerThread worker(QStringLiteral("test worker"));
    auto* object = new QObject;
    worker.adopt(object);
    worker.start();
    ASSERT_TRUE(worker.isRunning());

    std::atomic<QThread*> ranOn{nullptr};
    std::atomic<int> calls{0};
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(object, [&] {
            ranOn = QThread::currentThread();
            ++calls;
        });
    ASSERT_TRUE(vorl::test::becomesTrue(5000ms, [&] { return calls.load() == 3; }));
    EXPECT_NE(ranOn.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(ranOn.load()->objectName(), QStringLiteral("test worker"));

    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    delete object;
}
