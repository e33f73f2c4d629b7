#pragma once

#include <chrono>
#include <thread>

#include "tasks/BackgroundRun.h"

namespace comparison {

// Waits for run's piece to end, at most msecs (negative: no limit), and joins
// it when it has; false when it still runs at the limit. On the owner's
// thread only.
inline bool waitForRun(BackgroundRun& run, int msecs)
{
    if (msecs >= 0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
        while (run.isRunning()) {
            if (std::chrono::steady_clock::now() >= limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    run.waitForFinished();
    return true;
}

}  // namespace comparison
