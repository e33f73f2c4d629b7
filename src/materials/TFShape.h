#pragma once

#include <utility>
#include <vector>

// The opacity control points of a transfer-function shape over a range,
// apart from the editor so that the rules can be checked alone.
namespace tfshape {

using Points = std::vector<std::pair<double, double>>;

struct Input {
    double lo = 0;     // range in modality values; lo < hi
    double hi = 0;
    int shape = 0;     // 1 Gain, 2 Triangle, 3 Trapezoid, 4 Rectangle
    double peak = 0;   // the opacity a of the shape
    double dmin = 0;   // dataset range in modality values
    double dmax = 0;
    double center = 0; // weighted centre, for Triangle and Trapezoid
};

// Points by shape; empty for shape 0 and unknown shapes.
Points build(const Input& in);

// Histogram weighting over n bins of the data range [min, max] with a
// modality table (slope, intercept). Bin indices are clamped to [0, n], so
// ranges far outside the data (the "Full Dataset" preset) read no bin out of
// bounds.
struct Bins {
    std::vector<double> weights;
    double min = 0;
    double max = 0;
    double slope = 1;
    double intercept = 0;

    int bin(double modalityValue) const;
    double centre(double binPosition) const;
    // opacity(x) gives the weight factor at modality value x (or null for 1).
    template <typename F>
    double weightedCenter(double lo, double hi, F opacity) const;
    template <typename F>
    double weightedSum(double lo, double hi, F opacity) const;
};

template <typename F>
double Bins::weightedCenter(double lo, double hi, F opacity) const
{
    const int b0 = bin(lo);
    const int b1 = bin(hi);
    double s = 0, t = 0;
    for (int i = b0; i < b1; ++i) {
        const double w = weights[std::size_t(i)] * opacity(centre(i));
        s += w;
        t += double(i) * w;
    }
    const double f = (t > 0 && s > 0) ? centre(t / s) : (lo + hi) / 2;
    double lower = centre(double(b0) - 0.5);
    double upper = centre(double(b1) + 0.5);
    if (lower > upper)
        std::swap(lower, upper);
    const double r = f < lower ? lower : (f > upper ? upper : f);
    if (r < lo || r > hi)
        return (lo + hi) / 2;
    return r;
}

template <typename F>
double Bins::weightedSum(double lo, double hi, F opacity) const
{
    const int b0 = bin(lo);
    const int b1 = bin(hi);
    double s = 0;
    for (int i = b0; i < b1; ++i)
        s += weights[std::size_t(i)] * opacity(centre(i));
    return s;
}

}  // namespace tfshape
