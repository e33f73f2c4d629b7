#pragma once

#include <memory>

#include <QFutureWatcher>
#include <QList>
#include <QReadWriteLock>

#include "volumerender/AbstractVolumeManager.h"
#include "volumerender/AbstractVolumeManagerChain.h"

namespace krv {

// The chain: mask clipping, then the mask volume. A start copies the chain's
// input (with the case's masks read afresh) and runs the stages one after
// the other, blocking on the caller's thread or as pool jobs handed back to
// the chain's thread by a queued signal. A newer start makes older jobs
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
    std::shared_ptr<int> acquireUpdateBlocker() override;

    // The "threads" volume-render option: 0 or less for VTK's default, others
    // kept within 1 and four times that default.
    void setRendererThreads(int threads) { requestedThreads = threads; }
    static int effectiveThreads(int requested);

    bool isIdle() const { return idle; }
    const QList<AbstractVolumeManager*>& stages() const { return managers; }

public slots:
    UpdateHandle updateComputation(bool blocking) override;
    void computeNextManager(krv::AbstractVolumeManager::Input input,
                            krv::AbstractVolumeManager::Throughput throughput);

signals:
    void singleKernelFinished(krv::AbstractVolumeManager::Input input,
                              krv::AbstractVolumeManager::Throughput throughput);

private:
    UpdateHandle start(bool blocking);
    void cancelRunningStage();
    static UpdateHandle nothingStarted();

    const VolumeMaskSource* maskSource;
    std::weak_ptr<int> updateBlocker;
    QReadWriteLock blockerLock;
    QFutureWatcher<void> watcher;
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
