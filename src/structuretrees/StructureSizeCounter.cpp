/*
 * Gives each voxel count a background run of its own and keeps that run in a list guarded by the
 * mutex until waitForAll, which the destructor also calls, takes the list and joins it.
 */
#include "structuretrees/StructureSizeCounter.h"

#include "dataset/ImageDataset.h"
#include "datasetops/Predicates.h"
#include "tasks/BackgroundRun.h"

#include <QMetaObject>
#include <QObject>

StructureSizeCounter::StructureSizeCounter(QObject* receiver) : m_receiver(receiver) {}

StructureSizeCounter::~StructureSizeCounter()
{
    waitForAll();
}

qint64 StructureSizeCounter::countMaskVoxels(const vorl::ImageDataset* dataset)
{
    return dataset ? qint64(ImageDatasetOps::countNonZeroVoxels(dataset)) : 0;
}

void StructureSizeCounter::start(vorl::ImageDatasetPtr dataset, std::function<void(qint64)> done)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QObject* receiver = m_receiver;
    // Without a thread to be had, the run counts here rather than never.
    auto run = std::make_unique<BackgroundRun>();
    run->start([receiver, held = std::move(dataset), report = std::move(done)]() mutable {
        const qint64 count = countMaskVoxels(held.get());
        // Let go before the report is queued, so a report still waiting does not keep the dataset
        // alive.
        held.reset();
        QMetaObject::invokeMethod(
            receiver, [report = std::move(report), count] { report(count); }, Qt::QueuedConnection);
    });
    m_workers.push_back(std::move(run));
}

void StructureSizeCounter::waitForAll()
{
    std::vector<std::unique_ptr<BackgroundRun>> workers;
    {
        // Only the swap is locked: joining under the lock would block a start() on another thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& run : workers)
        run->waitForFinished();
}
