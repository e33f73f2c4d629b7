/*
 * Runs one mask comparison per start on a CancellableRun and reports it through Qt signals.
 * start() hands the Parameters to the run, whose first lambda calls compute() and whose second
 * emits finished() with the Outcome. compute() holds no object state, so the same comparison can
 * also be made directly on a calling thread.
 */
#include "tools/comparison/ContactOverlapAnalysisThread.h"

#include "datasetops/CopyConvert.h"

ContactOverlapAnalysisThread::ContactOverlapAnalysisThread()
    : run(
          [this](Parameters p, std::atomic<bool>& cancelled) {
              Outcome o = compute(p, cancelled, [this](int percent) { emit progressBarChanged(percent); });
              if (o.status == comparison::ContactOverlapStatus::Incomparable ||
                  o.status == comparison::ContactOverlapStatus::TooLarge) {
                  // A refused comparison is signalled from inside the work, before its Outcome is
                  // returned, and the bar is moved to 100 with it.
                  emit analysisImpossible();
                  emit progressBarChanged(100);
              }
              return o;
          },
          [this](const Outcome& o) { emit finished(o); })
{
}

ContactOverlapAnalysisThread::~ContactOverlapAnalysisThread()
{
    // Both lambdas use this object to emit, so the run must end before the object does.
    run.cancelAndWait();
}

bool ContactOverlapAnalysisThread::start(Parameters parameters)
{
    return run.start(std::move(parameters));
}

ContactOverlapAnalysisThread::Outcome ContactOverlapAnalysisThread::compute(const Parameters& p,
                                                                            const std::atomic<bool>& cancelled,
                                                                            const std::function<void(int)>& progress)
{
    Outcome o;
    o.inputMask = p.inputMask;
    o.targetMask = p.targetMask;
    // Label masks read from files are bool, others may be wider: compared as
    // set or not, as every other analysis reads them.
    const vorl::ConstImageDatasetPtr a = ImageDatasetOps::asByteMask(p.inputMask);
    // a and b own the byte masks for as long as the raw pointers below are in use.
    const vorl::ConstImageDatasetPtr b = ImageDatasetOps::asByteMask(p.targetMask);
    Result r;
    o.status = comparison::computeContactOverlap(a.get(), b.get(), r, &cancelled, progress, p.passThreads);
    o.cancelled = o.status == comparison::ContactOverlapStatus::Cancelled;
    if (o.status == comparison::ContactOverlapStatus::Complete)
        o.result = r;
    return o;
}

#include "moc_ContactOverlapAnalysisThread.cpp"
