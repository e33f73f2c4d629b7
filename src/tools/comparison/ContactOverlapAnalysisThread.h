#pragma once

#include <atomic>

#include <QObject>

#include "dataset/ImageDatasetPtr.h"
#include "tasks/CancellableRun.h"
#include "tools/comparison/ContactOverlap.h"

// The worker of the contact/overlap analysis: one comparison of two masks
// per start, on a CancellableRun. The masks go in as Parameters; the run's
// Outcome comes back whole with finished(), on the owner's thread once the
// run's thread is joined. A cancel given once start() has returned reaches
// that run; its outcome then says cancelled and carries no values.
class ContactOverlapAnalysisThread : public QObject {
    Q_OBJECT
public:
    using Result = comparison::ContactOverlapResult;

    struct Parameters {
        vorl::ConstImageDatasetPtr inputMask;
        vorl::ConstImageDatasetPtr targetMask;
        // Threads of the passes (0: the cores, at most 4).
        unsigned passThreads = 0;
    };
    struct Outcome {
        comparison::ContactOverlapStatus status = comparison::ContactOverlapStatus::Cancelled;
        bool cancelled = true;
        // All 0 unless the status is Complete.
        Result result;
        // The masks the run compared.
        vorl::ConstImageDatasetPtr inputMask;
        vorl::ConstImageDatasetPtr targetMask;
    };

    ContactOverlapAnalysisThread();
    // Cancels the run and waits for it.
    ~ContactOverlapAnalysisThread() override;

    // False, changing nothing, while a run is in progress.
    bool start(Parameters parameters);
    void cancel() { run.cancel(); }
    bool isRunning() const { return run.isRunning(); }
    // Started and its outcome not yet announced (see CancellableRun).
    bool isPending() const { return run.isPending(); }
    // Joins the run, waiting at most msecs (negative: no limit); false when
    // it still runs then.
    bool wait(int msecs = -1) { return run.wait(msecs); }

    // The comparison itself, on the calling thread.
    static Outcome compute(const Parameters& parameters, const std::atomic<bool>& cancelled,
                           const std::function<void(int)>& progress);

signals:
    // From the run's thread.
    void progressBarChanged(int percent);
    void analysisImpossible();
    // On the owner's thread, after the join; not for a run a newer one
    // replaced before its end was announced.
    void finished(const ContactOverlapAnalysisThread::Outcome& outcome);

private:
    CancellableRun<Parameters, Outcome> run;
};
