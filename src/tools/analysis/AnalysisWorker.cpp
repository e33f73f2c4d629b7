#include "tools/analysis/AnalysisWorker.h"

#include <chrono>
#include <system_error>

AnalysisWorker::AnalysisWorker() = default;

AnalysisWorker::~AnalysisWorker()
{
    join();
}

void AnalysisWorker::join()
{
    if (thread.joinable())
        thread.join();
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
    join();
    busy.store(true, std::memory_order_release);
    try {
        thread = std::thread([this] {
            run();
            ends.fetch_add(1, std::memory_order_release);
            busy.store(false, std::memory_order_release);
            emit finished();
        });
    } catch (const std::system_error&) {
        busy.store(false, std::memory_order_release);
        return false;
    }
    return true;
}
