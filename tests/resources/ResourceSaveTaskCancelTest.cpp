/*
 * Cancels an export while one save is running and checks how the task sorts its three requests.
 * The test thread and the saving thread meet at a semaphore: the slow save releases it once under
 * way, and the test acquires it while pumping events and only then cancels. The cancel reaches the
 * save through its progress object and ends its wait. The counts are read after the task has
 * terminated but before deferred deletes are flushed, since the task may be destroyed there.
 */
#include "resources/KRV_ResourceSaveTask.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/ThreadProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "support/TestSupport.h"

namespace {

// A resource whose save of a name ending in "slow" holds until the save is
// cancelled; every other name is written at once.
class GateResource : public KRV_Resource {
public:
    GateResource(KrvResourceType type, QSemaphore* entered, std::atomic<int>* saves)
        : KRV_Resource(QStringLiteral("gate")), m_type(type), m_entered(entered), m_saves(saves)
    {
    }
    KrvResourceType typeId() const override { return m_type; }
    QString typeWord() const override { return QStringLiteral("gate"); }
    bool isEmpty() const override { return false; }
    std::uint64_t sizeEstimate() const override { return 1; }
    // A clone shares the semaphore and the counter, so a save made through a copy is counted and
    // signalled like one on the original.
    KRV_Resource* clone() const override { return new GateResource(m_type, m_entered, m_saves); }
    bool load(const QString&, const QString&, ThreadProgress*) override { return false; }
    bool reload(ThreadProgress*) override { return false; }
    bool save(const QString& fileName, const QString&, const KRV_SaveOptions&, ThreadProgress* progress,
              QStringList* messages) override
    {
        ++*m_saves;
        if (!fileName.endsWith(QLatin1String("slow"))) {
            QFile file(fileName);
            return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1;
        }
        // Released before the wait, so the cancel meets a save in progress and not one still
        // queued.
        m_entered->release();
        QElapsedTimer waited;
        waited.start();
        // A null progress counts as not cancelled. The 20 s limit keeps a lost cancel from hanging
        // the test.
        while (!(progress && progress->canceled()) && waited.elapsed() < 20000)
            QThread::msleep(5);
        if (messages)
            *messages << QStringLiteral("stopped");
        return false;
    }
    bool companionFileNames(const QString&, const QString&, QString*, QString*) override { return false; }
    bool loadFromStream(const QString&, const QString&, std::istream*, std::istream*, ThreadProgress*) override
    {
        return false;
    }
    bool saveToStream(const QString&, const QString&, std::ostream*, std::ostream*, ThreadProgress*,
                      QStringList*) override
    {
        return false;
    }

private:
    KrvResourceType m_type;
    QSemaphore* m_entered;
    std::atomic<int>* m_saves;
};

// A cancelled export says what it wrote, and what the cancel kept from
// being written, once its nodes are gone; the stopped saves raise no error
// of their own, and saves not yet begun are never begun.
TEST(ResourceSaveTask, ACancelCountsWhatWasWrittenAndWhatWasNot)
{
    vorl::test::TempDir dir;
    const struct {
        const char* what;
        KrvResourceType type;  // masks run a node each, meshes one node for all
    } cases[] = {{"masks", KrvResourceType::Mask}, {"meshes", KrvResourceType::Mesh}};
    for (const auto& [what, type] : cases) {
        SCOPED_TRACE(what);
        QSemaphore entered;
        std::atomic<int> saves{0};
        // The list holds bare pointers to the requests, and each request points at its resource.
        // Both vectors are declared ahead of the manager, so they outlive it.
        std::vector<std::unique_ptr<GateResource>> resources;
        std::vector<std::unique_ptr<KRV_ResourceSaveTask::Request>> requests;
        QList<KRV_ResourceSaveTask::Request*> list;
        for (const char* name : {"written", "slow", "never"}) {
            resources.push_back(std::make_unique<GateResource>(type, &entered, &saves));
            // The prefix keeps the two rounds apart in the shared directory: "masks-written"
            // cannot satisfy the check for "meshes-written".
            const QString file = QString::fromStdString(dir.file(std::string(what) + "-" + name));
            requests.push_back(std::make_unique<KRV_ResourceSaveTask::Request>(
                KRV_ResourceSaveTask::Request{resources.back().get(), file, QStringLiteral("gate"), {}}));
            list << requests.back().get();
        }
        auto* task = new KRV_ResourceSaveTask(list, 0);
        // With one node at a time the first mask is done and the third still waiting when the
        // second blocks. In parallel the third could be written too, and the counts would change.
        task->setMaxParallelNodes(1);
        task->setCancelable(true);
        EXPECT_TRUE(task->isCancelable());
        QStringList errors;
        QObject::connect(task, &KRV_ResourceSaveTask::errorOccured, [&](const QString& e) { errors << e; });
        QSignalSpy terminated(task, &KRV_Task::taskTerminated);
        KRV_TaskManager manager;
        manager.addTask(task, true);
        QElapsedTimer waited;
        waited.start();
        while (!entered.tryAcquire() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        manager.cancelTasks();
        // The signal may already have come during the calls above, and wait() would then sit out
        // its timeout for a second one, so the count is looked at first.
        ASSERT_TRUE(terminated.count() == 1 || terminated.wait(20000));
        EXPECT_EQ(task->succeededCount(), 1);
        EXPECT_EQ(task->failedCount(), 0);
        // The interrupted "slow" and the unstarted "never"; with one success and no failure that
        // accounts for all three requests.
        EXPECT_EQ(task->cancelledCount(), 2);
        EXPECT_EQ(saves.load(), 2);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file(std::string(what) + "-written"))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
