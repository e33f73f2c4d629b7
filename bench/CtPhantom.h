#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlbench {

// Stored values = Hounsfield units + 1024 on a 512^3 grid: air, fat, soft
// tissue with some texture, two lungs, a spine of bone, and one metal voxel at
// the far corner. window_level_vs_numpy.py and materials_histogram_vs_numpy.py
// build the same array.
inline std::int16_t ctPhantomValue(std::size_t x, std::size_t y, std::size_t z)
{
    constexpr std::size_t edge = 512;
    const long dx = long(x) - 256, dy = long(y) - 256;
    const long r2 = dx * dx + dy * dy;
    const long texture = long((x * 7 + y * 13 + z * 3) % 61) - 30;
    long hu = -1000;
    if (r2 < 220 * 220)
        hu = -90 + texture / 3;
    if (r2 < 200 * 200)
        hu = 40 + texture;
    const long lx = dx < 0 ? dx + 90 : dx - 90;
    if (lx * lx + dy * dy < 70 * 70)
        hu = -800 + 3 * texture;
    if (dx * dx + (dy - 120) * (dy - 120) < 30 * 30)
        hu = 700 + 10 * texture;
    if (x == edge - 1 && y == edge - 1 && z == edge - 1)
        hu = 3071;
    if (x == 0 && y == 0 && z == 0)
        hu = -1024;
    return std::int16_t(hu + 1024);
}

}  // namespace vorlbench
