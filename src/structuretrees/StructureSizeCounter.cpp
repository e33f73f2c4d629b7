#include "structuretrees/StructureSizeCounter.h"

#include "dataset/ImageDataset.h"
#include "datasetops/Predicates.h"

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
    try {
        // Copies, so that the fallback below still has them if no thread starts.
        m_workers.emplace_back([receiver, held = dataset, report = done]() mutable {
            const qint64 count = countMaskVoxels(held.get());
            held.reset();
            QMetaObject::invokeMethod(
                receiver, [report = std::move(report), count] { report(count); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: count here rather than never.
        const qint64 count = countMaskVoxels(dataset.get());
        QMetaObject::invokeMethod(
            receiver, [done = std::move(done), count] { done(count); }, Qt::QueuedConnection);
    }
}

void StructureSizeCounter::waitForAll()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (std::thread& t : workers)
        if (t.joinable())
            t.join();
}
