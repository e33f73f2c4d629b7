#pragma once

#include "core/Progress.h"

namespace separation {

// A stage's share [from, to] of its caller's progress; get() is null when
// the caller has none, so stages see the same null they would be given.
class RangeProgress : public vorl::Progress {
public:
    RangeProgress(vorl::Progress* parent, double from, double to) : parent(parent), from(from), to(to) {}
    void report(double fraction) override { parent->report(from + fraction * (to - from)); }
    bool canceled() const override { return parent->canceled(); }
    vorl::Progress* get() { return parent ? this : nullptr; }

private:
    vorl::Progress* parent;
    double from, to;
};

}  // namespace separation
