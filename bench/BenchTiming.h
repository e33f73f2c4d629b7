#pragma once

// Timing a peer side by side with ours outside the benchmark loop, so both
// are measured the same way.

#include <algorithm>
#include <chrono>
#include <functional>

namespace benchtiming {

// The fastest of a few runs, in seconds: the run least disturbed by the
// rest of the machine.
inline double bestSeconds(const std::function<void()>& work, int repeats)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace benchtiming
