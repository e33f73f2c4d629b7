/*
 * Runs the slice sweep on a cancellable worker and forwards its progress and its outcome as
 * signals. compute does the work and can also be called directly on the calling thread.
 */
#include "tools/comparison/IntraSliceDistanceThread.h"

IntraSliceDistanceThread::Outcome::Outcome()
{
    // Each extreme record names its axis even when no slice fills it.
    for (int a = 0; a < 3; ++a)
        results.minimum[a].axis = results.maximum[a].axis = a;
}

IntraSliceDistanceThread::IntraSliceDistanceThread()
    : run(
          [this](Parameters p, std::atomic<bool>& cancelled) {
              return compute(p, cancelled, [this](int percent) { emit progressBarChanged(percent); });
          },
          [this](const Outcome& o) { emit finished(o); })
{
}

IntraSliceDistanceThread::~IntraSliceDistanceThread()
{
    run.cancelAndWait();
}

bool IntraSliceDistanceThread::start(Parameters parameters)
{
    return run.start(std::move(parameters));
}

IntraSliceDistanceThread::Outcome IntraSliceDistanceThread::compute(const Parameters& p,
                                                                    const std::atomic<bool>& cancelled,
                                                                    const std::function<void(int)>& progress)
{
    Outcome o;
    comparison::IntraSliceResults results;
    // The outcome starts as cancelled with empty results, so a stopped sweep needs no branch of
    // its own.
    if (comparison::computeIntraSliceDistances(p.inputs, results, &cancelled, progress, p.sliceThreads)) {
        o.results = std::move(results);
        o.cancelled = false;
    }
    return o;
}

#include "moc_IntraSliceDistanceThread.cpp"
