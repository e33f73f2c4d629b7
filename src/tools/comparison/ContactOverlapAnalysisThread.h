#pragma once

#include <atomic>
#include <mutex>

#include <QThread>

#include "dataset/ImageDatasetPtr.h"
#include "tools/comparison/ContactOverlap.h"

// The worker of the contact/overlap analysis. The owner sets the two masks
// and starts a run only while none is going (both refuse otherwise); a
// cancel is cleared when a run is started, never inside it, so a cancel
// raised before the run got going still holds. The result is published
// under a lock as the run's last step, and only by a complete run.
class ContactOverlapAnalysisThread : public QThread {
    Q_OBJECT
public:
    using Result = comparison::ContactOverlapResult;

    ContactOverlapAnalysisThread();
    // Cancels the run and waits for it.
    ~ContactOverlapAnalysisThread() override;

    bool setMasks(vorl::ConstImageDatasetPtr input, vorl::ConstImageDatasetPtr target);
    const vorl::ConstImageDatasetPtr& inputMask() const { return input; }
    const vorl::ConstImageDatasetPtr& targetMask() const { return target; }
    // Clears the cancel and starts one run; false while one runs.
    bool startRun();
    void cancel() { cancelRequested.store(true); }
    bool cancelIsRequested() const { return cancelRequested.load(); }

    // After finished(): how the last run ended, and the last complete run's
    // result (all 0 before the first).
    comparison::ContactOverlapStatus lastStatus() const { return status.load(); }
    Result result() const;
    // Test seam: threads of the passes (0: the cores, at most 4).
    void setPassThreads(unsigned n) { passThreads = n; }

signals:
    void progressChanged(int percent);
    void analysisImpossible();

protected:
    void run() override;

private:
    vorl::ConstImageDatasetPtr input;
    vorl::ConstImageDatasetPtr target;
    std::atomic<bool> cancelRequested{false};
    std::atomic<comparison::ContactOverlapStatus> status{comparison::ContactOverlapStatus::Cancelled};
    mutable std::mutex resultMutex;
    Result published;
    unsigned passThreads = 0;
};
