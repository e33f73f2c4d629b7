#pragma once

#include <cstdint>
#include <vector>

// The dominant range of bins of a difference histogram (inner minus border
// frequencies): runs of one sign, same-sign neighbours joined, positive runs
// joined across dips of less than a hundredth of their mass, the run of the
// largest sum chosen and its thin ends trimmed while keepFraction (capped at
// 0.9999) of its mass remains. lower and upper are that run's first bin and
// one past its last (a one-bin run widened downwards), scaled from `bits`-bit
// to `depth`-bit bins and limited to 2^depth - 1. valid is false when the
// trimming left nothing (no positive mass, e.g. equal histograms); then
// "Invalid component borders" goes to the debug output and lower = upper.
// Negative bins of the chosen run are set to 0 in `difference`.
struct ComponentBorders {
    std::uint64_t lower = 0;
    std::uint64_t upper = 0;
    bool valid = false;
};

ComponentBorders computeComponentBorders(std::vector<double>& difference, int bits, int depth, float keepFraction);
