#pragma once

#include <iosfwd>

// Measured values the start-up compares against fixed minimums.
struct HardwareMeasures {
    int gpuMemoryMb = 0;
    int systemMemoryMb = 0;
    int freeSystemMemoryMb = 0;
    int screenWidthPx = 0;
    int screenHeightPx = 0;
};

// Writes the detected line of every measure to out and an error line for each
// missed minimum to err; returns 0 or the product of the missed measures' factors.
int evaluateHardware(const HardwareMeasures& measures, std::ostream& out, std::ostream& err);

// Probes this machine and evaluates it on the standard streams.
int checkHardware();
