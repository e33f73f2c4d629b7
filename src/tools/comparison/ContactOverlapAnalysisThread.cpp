#include "tools/comparison/ContactOverlapAnalysisThread.h"

ContactOverlapAnalysisThread::ContactOverlapAnalysisThread() = default;

ContactOverlapAnalysisThread::~ContactOverlapAnalysisThread()
{
    cancel();
    wait();
}

bool ContactOverlapAnalysisThread::setMasks(vorl::ConstImageDatasetPtr inputMask, vorl::ConstImageDatasetPtr targetMask)
{
    if (isRunning())
        return false;
    input = std::move(inputMask);
    target = std::move(targetMask);
    return true;
}

bool ContactOverlapAnalysisThread::startRun()
{
    if (isRunning())
        return false;
    cancelRequested.store(false);
    start();
    return true;
}

ContactOverlapAnalysisThread::Result ContactOverlapAnalysisThread::result() const
{
    std::lock_guard<std::mutex> lock(resultMutex);
    return published;
}

void ContactOverlapAnalysisThread::run()
{
    Result r;
    const comparison::ContactOverlapStatus s = comparison::computeContactOverlap(
        input.get(), target.get(), r, &cancelRequested, [this](int percent) { emit progressChanged(percent); },
        passThreads);
    if (s == comparison::ContactOverlapStatus::Complete) {
        std::lock_guard<std::mutex> lock(resultMutex);
        published = r;
    }
    status.store(s);
    if (s == comparison::ContactOverlapStatus::Incomparable || s == comparison::ContactOverlapStatus::TooLarge) {
        emit analysisImpossible();
        emit progressChanged(100);
    }
}

#include "moc_ContactOverlapAnalysisThread.cpp"
