#pragma once

#include <cstdint>

namespace vorl {
class Progress;
}

// Maps the steps of one kernel call onto the sub-range [from, to] of a
// progress object. Reports only moves above 0.001, so a kernel may step often
// without flooding the (thread-crossing) progress object, and answers the
// cancel question between steps. Lives on the stack of one call.
class ProgressStepper {
public:
    ProgressStepper(vorl::Progress* progress, double from, double to, double total);

    // Counts one step and reports the new value when it moved enough. Without
    // a progress object nothing is counted.
    void step();
    bool isCanceled() const;
    double lastValue() const { return last; }
    // from + (to - from) * fraction, the fraction clamped to [0, 1] (NaN: 0).
    double valueAt(double fraction) const;

private:
    vorl::Progress* progress;
    double from;
    double to;
    double total;
    std::uint32_t count = 0;
    double last = -1.0;
};
