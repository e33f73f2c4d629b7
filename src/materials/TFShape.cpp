/*
 * Computes opacity points for the transfer-function shapes and converts between modality values
 * and histogram bins. bin() and centre() serve the weighted centre, which places the peak or
 * shoulders in build().
 */
#include "materials/TFShape.h"

#include <cmath>

namespace tfshape {

Points build(const Input& in)
{
    const double a = in.peak;
    // The steep flanks of Gain and Rectangle take one hundredth of the range.
    const double d = (in.hi - in.lo) / 100.0;
    const auto e = [](double x, double end) { return x == end ? 0.003 : 0.0; };
    Points p;
    const auto rightEnd = [&] {
        // With hi = 100, lo = 0 and dmax = 200 the curve falls from 99 to 100; if hi equals dmax
        // it stays at the peak.
        if (in.hi == in.dmax) {
            p.emplace_back(in.hi, a);
        } else {
            p.emplace_back(in.hi - d, a);
            p.emplace_back(in.hi, 0.0);
        }
    };
    switch (in.shape) {
    case 2:
        p.emplace_back(in.lo, e(in.lo, in.dmin));
        p.emplace_back(in.center, a);
        p.emplace_back(in.hi, e(in.hi, in.dmax));
        break;
    case 1:
        p.emplace_back(in.lo, in.lo == in.dmin ? 0.003 : 0.0);
        rightEnd();
        break;
    case 4:
        if (in.lo == in.dmin) {
            p.emplace_back(in.lo, a);
        } else {
            p.emplace_back(in.lo, 0.0);
            p.emplace_back(in.lo + d, a);
        }
        rightEnd();
        break;
    case 3:
        p.emplace_back(in.lo, e(in.lo, in.dmin));
        // Shoulders lie halfway to the ends: 0, 40 and 100 give 20 and 70.
        p.emplace_back((in.center + in.lo) / 2, a);
        p.emplace_back((in.center + in.hi) / 2, a);
        p.emplace_back(in.hi, e(in.hi, in.dmax));
        break;
    default:
        break;
    }
    return p;
}

int Bins::bin(double modalityValue) const
{
    const int n = int(weights.size());
    if (n == 0 || max == min || slope == 0 || !std::isfinite(slope))
        return 0;
    const double data = (modalityValue - intercept) / slope;
    const double p = std::floor((data - min) / (max - min) * double(n));
    if (!(p >= 0))
        return 0;
    // Returning n lets a half-open loop include the last bin.
    if (p >= double(n))
        return n;
    return int(p);
}

double Bins::centre(double binPosition) const
{
    const int n = int(weights.size());
    // Adding 0.5 gives the middle: bin 3 of 10 over 0 to 100 is 35.
    const double data = n > 0 ? min + (binPosition + 0.5) / double(n) * (max - min) : min;
    return slope * data + intercept;
}

}  // namespace tfshape
