/*
 * Compares five measures of this machine with fixed minimums and packs the misses into one number.
 * checkHardware takes the measures from a short-lived probe, and evaluateHardware pairs each one
 * with its rule by index.
 */
#include "app/HardwareCheck.h"

#include "app/HardwareInfo.h"

#include <iostream>

namespace {

struct MeasureRule {
    int minimum;
    // A different prime for each rule, so the product tells which were missed: 6 is 2 * 3,
    // graphics and system memory. All five give 2310.
    int factor;
    const char* zeroError;      // the value is 0
    const char* vendorError;    // the value is -1 (graphics memory only)
    const char* lowError;
    const char* label;
    const char* unit;
};

// The order must match the values array in evaluateHardware, and the loop there counts to 5.
const MeasureRule rules[] = {
    {400, 2, "Error while detecting GPU-memory!", "Error while detecting GPU-vendor!", "Not enough GPU-memory!",
     "GPU-memory: detected ", " MB"},
    {2000, 3, "Error while detecting system-memory!", nullptr, "Not enough system-memory!",
     "System-memory: detected ", " MB"},
    {1000, 5, "Error while detecting free system-memory!", nullptr, "Not enough free system-memory!",
     "Free system-memory: detected ", " MB"},
    {1024, 7, "Error while detecting resolution (width)!", nullptr, "Resolution (width) is too low!",
     "Resolution (width): detected ", " px"},
    {768, 11, "Error while detecting resolution (height)!", nullptr, "Resolution (height) is too low!",
     "Resolution (height): detected ", " px"},
};

}  // namespace

int evaluateHardware(const HardwareMeasures& measures, std::ostream& out, std::ostream& err)
{
    const int values[] = {measures.gpuMemoryMb, measures.systemMemoryMb, measures.freeSystemMemoryMb,
                          measures.screenWidthPx, measures.screenHeightPx};
    int code = 1;
    for (int i = 0; i < 5; ++i) {
        const MeasureRule& rule = rules[i];
        const int value = values[i];
        if (value < rule.minimum) {
            const char* text = rule.lowError;
            // 0 and -1 lie below every minimum, so testing them inside this branch is enough.
            if (value == 0)
                text = rule.zeroError;
            else if (value == -1)
                text = rule.vendorError ? rule.vendorError : rule.zeroError;
            err << text << std::endl;
            code *= rule.factor;
        }
        out << rule.label << value << rule.unit << " | need " << rule.minimum << rule.unit << std::endl;
    }
    // 1 is the neutral start of the product and means no miss. With 256 MB of graphics memory and
    // a width of 800, the code is 2 * 7 = 14.
    return code == 1 ? 0 : code;
}

int checkHardware()
{
    HardwareMeasures measures;
    {
        // The block destroys the probe, and its OpenGL context with it, before the evaluation
        // starts.
        HardwareInfo probe;
        measures.gpuMemoryMb = probe.getGpuMemory();
        measures.systemMemoryMb = probe.getSystemMemory();
        measures.freeSystemMemoryMb = probe.getFreeSystemMemory();
        measures.screenWidthPx = probe.getScreenWidth();
        measures.screenHeightPx = probe.getScreenHeight();
    }
    return evaluateHardware(measures, std::cout, std::cerr);
}
