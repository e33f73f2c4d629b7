/*
 * Computes squared distances to the nearest zero voxel by three passes of one-dimensional
 * envelopes, along x, then y, then z. The y and z passes read the previous result from the output
 * buffer and write back in place, so the x pass, the only one that looks at the input, has to come
 * first. A cancelled pass makes the later ones be skipped through ok.
 */
#include "tools/separation/DistanceTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "algorithm/LowerEnvelope.h"
#include "core/Progress.h"
#include "dataset/TImageDataset.h"

namespace separation {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();

}  // namespace

float squaredDiagonalExtent(const std::size_t dims[3], const double spacing[3])
{
    double s = 0;
    for (int a = 0; a < 3; ++a)
        s += (spacing[a] * double(dims[a])) * (spacing[a] * double(dims[a]));
    return float(s);
}

bool squaredDistanceTransform(const vorl::TImageDataset<int, 3>& input, vorl::TImageDataset<float, 3>& output,
                              const double spacing[3], vorl::Progress* progress)
{
    const std::size_t* d = input.dimensions();
    const std::size_t X = d[0], Y = d[1], Z = d[2], XY = X * Y, N = XY * Z;
    output.setDimensionsForOverwrite(d);
    if (progress && progress->canceled())
        return false;
    // INF is finite, the cap of the final values; inf is the float infinity that marks lines
    // without background between passes.
    const float INF = squaredDiagonalExtent(d, spacing);
    if (N == 0) {
        if (progress)
            progress->report(1.0);
        return true;
    }
    const int* in = input.blocks.front().voxels.data();
    float* m = output.blocks.front().voxels.data();
    const float inf = std::numeric_limits<float>::infinity();

    // x, from the foreground test.
    bool ok = vorl::forEnvelopeLines(Y * Z, X, progress, [&](vorl::LowerEnvelope& w, std::size_t line) {
        const std::size_t base = line * X;
        // Any non-zero value counts as foreground. Values 0, 7, 7 at spacing 2 become 0, infinity,
        // infinity and then 0, 4, 16.
        for (std::size_t x = 0; x < X; ++x)
            w.f[x] = in[base + x] ? infinite : 0.0;
        w.transform(X, spacing[0]);
        for (std::size_t x = 0; x < X; ++x)
            m[base + x] = std::isfinite(w.out[x]) ? float(w.out[x]) : inf;
    });
    if (ok && progress)
        progress->report(1.0 / 3.0);
    // y; neighbouring x lines share cache lines.
    ok = ok && vorl::forEnvelopeLines(X * Z, Y, progress, [&](vorl::LowerEnvelope& w, std::size_t line) {
        const std::size_t x = line % X, z = line / X, base = z * XY + x;
        for (std::size_t y = 0; y < Y; ++y)
            w.f[y] = double(m[base + y * X]);
        w.transform(Y, spacing[1]);
        for (std::size_t y = 0; y < Y; ++y)
            m[base + y * X] = std::isfinite(w.out[y]) ? float(w.out[y]) : inf;
    });
    if (ok && progress)
        progress->report(2.0 / 3.0);
    // z, clamped to the image's infinity.
    ok = ok && vorl::forEnvelopeLines(XY, Z, progress, [&](vorl::LowerEnvelope& w, std::size_t line) {
        for (std::size_t z = 0; z < Z; ++z)
            w.f[z] = double(m[line + z * XY]);
        w.transform(Z, spacing[2]);
        // A column without background is still infinite here and fails the comparison, so it gets
        // INF.
        for (std::size_t z = 0; z < Z; ++z)
            m[line + z * XY] = w.out[z] < double(INF) ? float(w.out[z]) : INF;
    });
    if (!ok)
        return false;
    if (progress)
        progress->report(1.0);
    return true;
}

}  // namespace separation
