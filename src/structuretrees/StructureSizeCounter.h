#pragma once

#include "dataset/ImageDatasetPtr.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BackgroundRun;
class QObject;

// Counts the non-zero voxels of masks in background runs, so that the GUI
// thread never waits for a gigavoxel count. Each count holds its dataset
// until it ends and hands the count to `done` on the receiver's thread by a
// queued call (dropped when the receiver is gone by then). The destructor
// joins every worker: an owner destroys this before what the counts report
// to. Counts are 64-bit throughout.
class StructureSizeCounter {
public:
    explicit StructureSizeCounter(QObject* receiver);
    ~StructureSizeCounter();
    StructureSizeCounter(const StructureSizeCounter&) = delete;
    StructureSizeCounter& operator=(const StructureSizeCounter&) = delete;

    // The count itself, on the calling thread; 0 for no dataset.
    static qint64 countMaskVoxels(const vorl::ImageDataset* dataset);

    void start(vorl::ImageDatasetPtr dataset, std::function<void(qint64)> done);
    // Blocks until every started count has ended (its `done` may still be
    // queued).
    void waitForAll();

private:
    QObject* m_receiver;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<BackgroundRun>> m_workers;
};
