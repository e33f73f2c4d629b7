/*
 * Runs a derived class's run() in the background and counts each return in `ends`, which takeEnd()
 * compares with `endsTaken` so that the owner learns of an end once.
 */
#include "tools/analysis/AnalysisWorker.h"

#include <algorithm>
#include <limits>

AnalysisWorker::AnalysisWorker()
{
    connect(&runner, &BackgroundRun::finished, this, &AnalysisWorker::finished);
}

AnalysisWorker::~AnalysisWorker()
{
    join();
}

void AnalysisWorker::join()
{
    runner.waitForFinished();
}

bool AnalysisWorker::wait(unsigned long milliseconds)
{
    return runner.waitForFinished(int(std::min<unsigned long>(milliseconds, unsigned(std::numeric_limits<int>::max()))));
}

bool AnalysisWorker::takeEnd()
{
    if (isBusy())
        return false;
    // Pairs with the release in launch(), so the writes of the counted run are visible here.
    const unsigned ended = ends.load(std::memory_order_acquire);
    if (ended == endsTaken)
        return false;
    endsTaken = ended;
    join();
    return true;
}

bool AnalysisWorker::launch()
{
    if (isBusy())
        return false;
    runner.start([this] {
        run();
        ends.fetch_add(1, std::memory_order_release);
    });
    return true;
}

#include "moc_AnalysisWorker.cpp"
