#include "tools/comparison/IntraSliceDistanceThread.h"

IntraSliceDistanceThread::IntraSliceDistanceThread()
{
    for (int a = 0; a < 3; ++a)
        published.minimum[a].axis = published.maximum[a].axis = a;
    connect(&background, &BackgroundRun::finished, this, &IntraSliceDistanceThread::finished);
}

IntraSliceDistanceThread::~IntraSliceDistanceThread()
{
    requestStop();
    background.waitForFinished();
}

bool IntraSliceDistanceThread::setInputs(const comparison::IntraSliceInputs& inputs)
{
    if (isRunning())
        return false;
    in = inputs;
    return true;
}

bool IntraSliceDistanceThread::startRun()
{
    if (isRunning() || stopRequested.load())
        return false;
    background.start([this] { run(); });
    return true;
}

void IntraSliceDistanceThread::clearStop()
{
    if (!isRunning())
        stopRequested.store(false);
}

void IntraSliceDistanceThread::run()
{
    comparison::IntraSliceResults results;
    const bool done = comparison::computeIntraSliceDistances(
        in, results, &stopRequested, [this](int percent) { emit progressBarChanged(percent); }, sliceThreads);
    if (done) {
        std::lock_guard<std::mutex> lock(publishMutex);
        published = std::move(results);
    }
    complete.store(done);
}

comparison::IntraSliceResults IntraSliceDistanceThread::results() const
{
    std::lock_guard<std::mutex> lock(publishMutex);
    return published;
}

#include "moc_IntraSliceDistanceThread.cpp"
