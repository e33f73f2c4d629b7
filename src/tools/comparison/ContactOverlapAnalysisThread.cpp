#include "tools/comparison/ContactOverlapAnalysisThread.h"

#include "datasetops/CopyConvert.h"

ContactOverlapAnalysisThread::ContactOverlapAnalysisThread()
{
    connect(&background, &BackgroundRun::finished, this, &ContactOverlapAnalysisThread::finished);
}

ContactOverlapAnalysisThread::~ContactOverlapAnalysisThread()
{
    cancel();
    background.waitForFinished();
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
    background.start([this] { run(); });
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
    // Label masks read from files are bool, others may be wider: compared as
    // set or not, as every other analysis reads them.
    const vorl::ConstImageDatasetPtr a = ImageDatasetOps::asByteMask(input);
    const vorl::ConstImageDatasetPtr b = ImageDatasetOps::asByteMask(target);
    const comparison::ContactOverlapStatus s = comparison::computeContactOverlap(
        a.get(), b.get(), r, &cancelRequested, [this](int percent) { emit progressChanged(percent); },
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
