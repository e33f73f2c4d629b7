#pragma once

#include <atomic>
#include <mutex>

#include <QObject>

#include "dataset/ImageDatasetPtr.h"
#include "tools/comparison/ContactOverlap.h"
#include "tasks/BackgroundRun.h"

// The worker of the contact/overlap analysis. The owner sets the two masks
// and starts a run only while none is going (both refuse otherwise); a
// cancel is cleared when a run is started, never inside it, so a cancel
// raised before the run got going still holds. The result is published
// under a lock as the run's last step, and only by a complete run. The run
// goes through the task framework; finished() arrives on the owner's thread
// once the worker is joined.
class ContactOverlapAnalysisThread : public QObject {
    Q_OBJECT
public:
    using Result = comparison::ContactOverlapResult;

    ContactOverlapAnalysisThread();
    // Cancels the run and waits for it.
    ~ContactOverlapAnalysisThread() override;

    bool isRunning() const { return background.isRunning(); }
    // Waits for the run to end, at most msecs (negative: no limit); false
    // when it still runs then.
    bool wait(int msecs = -1) { return background.waitForFinished(msecs); }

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
    // From the worker.
    void progressChanged(int percent);
    void analysisImpossible();
    // On the owner's thread, after the worker is joined; not for a run a
    // newer one replaced before its end was announced.
    void finished();

private:
    void run();

    vorl::ConstImageDatasetPtr input;
    vorl::ConstImageDatasetPtr target;
    std::atomic<bool> cancelRequested{false};
    std::atomic<comparison::ContactOverlapStatus> status{comparison::ContactOverlapStatus::Cancelled};
    mutable std::mutex resultMutex;
    Result published;
    unsigned passThreads = 0;
    BackgroundRun background;
};
