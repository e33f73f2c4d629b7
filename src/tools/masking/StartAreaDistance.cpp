/*
 * Computes each voxel's Euclidean distance, in spacing units, to the nearest set voxel of a bool
 * mask. Three line passes along x, y and z each build on the previous one's map, which holds
 * squared distances until the z pass takes the root. Bad input, an empty mask or a cancel gives
 * false and an empty map.
 */
#include "tools/masking/StartAreaDistance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "algorithm/LowerEnvelope.h"
#include "core/Progress.h"
#include "datasetops/VoxelAccess.h"

namespace datasetvalues {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();

using LineWork = vorl::LowerEnvelope;

// A cancel seen after the last line still counts as failure, so finishing every line is not enough
// for true.
template <typename L>
bool forLines(std::size_t lines, std::size_t length, vorl::Progress* progress, L&& line)
{
    return vorl::forEnvelopeLines(lines, length, progress, line) && !(progress && progress->canceled());
}

}  // namespace

bool startAreaDistanceMap(const vorl::ImageDataset* startMask, const double spacing[3], std::vector<float>& map,
                          vorl::Progress* progress)
{
    map.clear();
    if (!startMask || startMask->type_id() != vorl::TYPE_BOOL)
        return false;
    // Written as a negated comparison so that a NaN spacing is refused too.
    for (int a = 0; a < 3; ++a)
        if (!(spacing[a] > 0) || !std::isfinite(spacing[a]))
            return false;
    const std::size_t* d = startMask->dimensions();
    const std::size_t nx = d[0], ny = d[1], nz = d[2], n = nx * ny * nz;
    const ImageDatasetOps::detail::BitWord* bits = ImageDatasetOps::detail::words(startMask);
    if (n == 0 || !bits)
        return false;
    bool any = false;
    for (std::size_t w = 0, words = (n + ImageDatasetOps::detail::bitsPerWord - 1) / ImageDatasetOps::detail::bitsPerWord;
         w < words && !any; ++w) {
        ImageDatasetOps::detail::BitWord word = bits[w];
        // Bits past the last voxel are cut off, so padding cannot pass for a start voxel.
        if (w + 1 == words)
            word &= ImageDatasetOps::detail::lowBits(n - w * ImageDatasetOps::detail::bitsPerWord);
        any = word != 0;
    }
    if (!any)
        return false;
    map.assign(n, 0.0f);
    float* m = map.data();
    const float inf = std::numeric_limits<float>::infinity();

    // x: from the mask itself.
    bool ok = forLines(ny * nz, nx, progress, [&](LineWork& w, std::size_t line) {
        const std::size_t base = line * nx;
        for (std::size_t x = 0; x < nx; ++x)
            w.f[x] = ImageDatasetOps::detail::bitAt(bits, base + x) ? 0.0 : infinite;
        w.transform(nx, spacing[0]);
        for (std::size_t x = 0; x < nx; ++x)
            m[base + x] = std::isfinite(w.out[x]) ? float(w.out[x]) : inf;
    });
    if (progress && ok)
        progress->report(1.0 / 3.0);
    // y, then z: on the squared distances so far.
    ok = ok && forLines(nx * nz, ny, progress, [&](LineWork& w, std::size_t line) {
        const std::size_t x = line % nx, z = line / nx, base = z * nx * ny + x;
        for (std::size_t y = 0; y < ny; ++y)
            w.f[y] = double(m[base + y * nx]);
        // With unit spacing and a single start at (0, 0, 0), voxel (3, 4, 0) takes the 9 that the
        // x pass left at (3, 0, 0) and becomes 9 + 16 = 25; the z pass turns it into 5.
        w.transform(ny, spacing[1]);
        for (std::size_t y = 0; y < ny; ++y)
            m[base + y * nx] = std::isfinite(w.out[y]) ? float(w.out[y]) : inf;
    });
    if (progress && ok)
        progress->report(2.0 / 3.0);
    const std::size_t slice = nx * ny;
    ok = ok && forLines(slice, nz, progress, [&](LineWork& w, std::size_t line) {
        for (std::size_t z = 0; z < nz; ++z)
            w.f[z] = double(m[line + z * slice]);
        w.transform(nz, spacing[2]);
        // No infinity check is needed here: one start voxel makes its row finite, then its slice,
        // then the whole volume.
        for (std::size_t z = 0; z < nz; ++z)
            m[line + z * slice] = float(std::sqrt(w.out[z]));
    });
    if (!ok) {
        map.clear();
        map.shrink_to_fit();
        return false;
    }
    if (progress)
        progress->report(1.0);
    return true;
}

}  // namespace datasetvalues
