/*
 * Counts steps, clamps their share of the total and maps it linearly into the range before
 * deciding whether to report.
 */
#include "datasetops/ProgressStepper.h"

#include <cmath>

#include "core/Progress.h"

namespace {

double clampFraction(double f)
{
    // Written negated so that NaN, which fails every comparison, also lands here.
    if (!(f > 0.0))
        return 0.0;
    return f < 1.0 ? f : 1.0;
}

}  // namespace

ProgressStepper::ProgressStepper(vorl::Progress* progress, double from, double to, double total)
    : progress(progress), from(from), to(to), total(total)
{
}

void ProgressStepper::step()
{
    if (!progress)
        return;
    ++count;
    // A total of 0 divides to infinity, which clamps to 1 and gives `to`.
    const double value = valueAt(double(count) / total);
    // Compares with the last reported value, so moves too small to report add up.
    if (std::fabs(value - last) > 0.001) {
        last = value;
        progress->report(value);
    }
}

bool ProgressStepper::isCanceled() const
{
    return progress && progress->canceled();
}

double ProgressStepper::valueAt(double fraction) const
{
    return from + (to - from) * clampFraction(fraction);
}
