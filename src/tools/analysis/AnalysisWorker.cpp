#include "tools/analysis/AnalysisWorker.h"

#include <chrono>
#include <thread>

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
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (isBusy()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    join();
    return true;
}

bool AnalysisWorker::takeEnd()
{
    if (isBusy())
        return false;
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
