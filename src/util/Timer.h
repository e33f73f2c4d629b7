#pragma once

#include <memory>

namespace CGAL {
class Timer;
}

namespace vorl {

// Stopwatch of user process time in seconds. start/stop pairs may be nested:
// with stop(true) only the stop that closes the outermost start stops the
// clock; stop(false) stops it at once. Not synchronised.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer& other);
    // Takes over the other's nesting count and clock state; each timer keeps
    // a clock of its own.
    Timer& operator=(const Timer& other);

    void start();
    void stop(bool nested);
    void reset();
    // Accumulated time, including the current run while the clock runs.
    double getTime() const;
    bool isRunning() const;

private:
    std::unique_ptr<CGAL::Timer> m_clock;
    // start calls not yet matched by a stop; never below 0.
    int m_nesting = 0;
};

}  // namespace vorl
