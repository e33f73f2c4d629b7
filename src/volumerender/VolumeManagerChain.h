#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <QList>
#include <QReadWriteLock>

#include "tasks/BackgroundRun.h"
#include "volumerender/AbstractVolumeManager.h"
#include "volumerender/AbstractVolumeManagerChain.h"

namespace krv {

// The chain: mask clipping, then the mask volume. A start copies the chain's
// input (with the case's masks read afresh) and runs the stages one after
// the other, blocking on the caller's thread or each on a thread of its own
// that the chain owns and joins, the result handed back to the chain's
// thread. A newer start makes older jobs
// stale; their results are dropped. `finished` reaches its receivers after
// the chain is idle again, so a receiver may start the next computation.
class VolumeManagerChain : public AbstractVolumeManagerChain {
    Q_OBJECT
public:
    VolumeManagerChain(const VolumeMaskSource* masks, QObject* parent = nullptr);
    ~VolumeManagerChain() override;

    void setDataset(vorl::ImageDataset* dataset) override;
    vorl::ImageDataset* dataset() const override { return input.dataset.get(); }
    void setVolumeTransferFunction(VolumeTransferFunction* tf) override;
    void setClipWithMasks(bool on) override;
    void setDeferUpdates(bool on) override { restartWhileRunning = !on; }
    void invalidateResult() override { computed = false; }
    void resetManagers() override;
    void markDirty() override { dirty = true; }
    void setIncludeDataset(bool on) override;
    void setMaskVolumeEnabled(bool on) override;
    void maskDataChanged(const vorl::ImageDataset* mask) override;
    void waitForFinished() override;
    void setBlendDatasetWithMasks(bool on) override;
    // Masks painted with the dataset leave it as faint context (off by
    // default; the 3D view switches it on).
    void setDatasetAsContext(bool on);
    std::shared_ptr<int> acquireUpdateBlocker() override;

    // The "threads" volume-render option: 0 or less for VTK's default, others
    // kept within 1 and four times that default.
    void setRendererThreads(int threads) { requestedThreads = threads; }
    static int effectiveThreads(int requested);

    bool isIdle() const { return idle; }
    bool isBlendingDatasetWithMasks() const { return input.blendDatasetWithMasks; }
    const QList<AbstractVolumeManager*>& stages() const { return managers; }

public slots:
    UpdateHandle updateComputation(bool blocking) override;
    void computeNextManager(krv::AbstractVolumeManager::Input input,
                            krv::AbstractVolumeManager::Throughput throughput);

signals:
    void singleKernelFinished(krv::AbstractVolumeManager::Input input,
                              krv::AbstractVolumeManager::Throughput throughput);

private:
    // One stage running in a background run of its own; the run owns input
    // and throughput until it sets `done`.
    struct StageJob {
        BackgroundRun run;
        AbstractVolumeManager::Input input;
        AbstractVolumeManager::Throughput throughput;
        std::atomic<bool> done{false};
    };

    UpdateHandle start(bool blocking);
    void startStage(AbstractVolumeManager* manager, AbstractVolumeManager::Input input,
                    AbstractVolumeManager::Throughput throughput);
    // Joins the stages that are done and continues their computations.
    // The stage threads invoke it by name: the queued call is then made and
    // read inside Qt, and no state captured on a stage thread crosses over.
    Q_INVOKABLE void collectStages();
    void joinStages();
    void cancelRunningStage();
    static UpdateHandle nothingStarted();

    const VolumeMaskSource* maskSource;
    std::weak_ptr<int> updateBlocker;
    QReadWriteLock blockerLock;
    std::vector<std::unique_ptr<StageJob>> jobs;
    bool idle = true;
    bool dirty = false;
    bool restartWhileRunning = true;
    bool computed = false;
    bool forceBlocking = false;
    QList<AbstractVolumeManager*> managers;
    AbstractVolumeManager::Input input;
    bool destroying = false;
    int requestedThreads = 0;
    // The newest computation's future: ended as canceled if the chain goes
    // before the computation comes back to it.
    std::shared_ptr<QFutureInterface<void>> newestFuture;
};

}  // namespace krv
