#pragma once

// Timing a peer side by side with ours outside the benchmark loop, so both
// are measured the same way.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>

namespace benchtiming {

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), 0 when absent.
inline long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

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

// User and kernel seconds and page faults so far, of the process
// (RUSAGE_SELF) or of the calling thread (RUSAGE_THREAD); differences of two
// readings give a span's share.
struct Usage {
    double user = 0, kernel = 0, faults = 0;
    static Usage now(int who = RUSAGE_SELF)
    {
        rusage r{};
        getrusage(who, &r);
        const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
        return {s(r.ru_utime), s(r.ru_stime), double(r.ru_minflt + r.ru_majflt)};
    }
    Usage operator-(const Usage& o) const { return {user - o.user, kernel - o.kernel, faults - o.faults}; }
    Usage& operator+=(const Usage& o)
    {
        user += o.user;
        kernel += o.kernel;
        faults += o.faults;
        return *this;
    }
};

}  // namespace benchtiming
