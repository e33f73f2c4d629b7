#pragma once

#include <cstdint>
#include <vector>

#include <QHash>

class vtkImageData;

namespace krv {

// Where the texels of one axis-aligned slice come from: voxel (s0 + i*step,
// t0 + j*step) on the in-plane axes (s, t) of the slice gives texel (i, j).
// A step above 1 thins a slice that would not fit the graphics card's
// largest texture.
struct SliceTexelLayout {
    int sliceAxis = 2;
    int sliceIndex = 0;
    int s0 = 0, t0 = 0;
    int columns = 0;  // texels written per row
    int rows = 0;     // rows written
    int step = 1;
    int rowStride = 0;  // texels per texture row (the power-of-two width)
};

// Value to colour for colour-mode slices. Keys are voxel values truncated
// toward zero. A table over every value of an 8- or 16-bit voxel type, or a
// dense table over the keys' span when that is small, keeps the per-voxel
// cost at one load; wide label tables fall back to a hash.
class SliceColourTable {
public:
    void clear();
    void insert(int key, std::uint32_t rgba);
    // Builds the lookup structures; call after the inserts.
    void finish();
    bool isEmpty() const { return entries.isEmpty(); }
    // 0 (transparent black) for values without a colour, NaN and values
    // outside the int range included.
    std::uint32_t lookup(double value) const;
    std::uint32_t lookupKey(long long key) const;
    // Largest span of keys served by the dense table.
    static constexpr long long denseSpanLimit = 1 << 16;

private:
    QHash<int, std::uint32_t> entries;
    std::vector<std::uint32_t> dense;
    long long denseFirst = 0;
};

// Grey texels: (v - low) * 255 / (high - low), clamped to 0..255 with the
// fraction dropped; NaN voxels give 0. high <= low gives all zeros.
void fillGreySliceTexels(vtkImageData* image, const SliceTexelLayout& layout, double low, double high,
                         unsigned char* texels);
// RGBA texels (4 bytes each) through the colour table.
void fillColourSliceTexels(vtkImageData* image, const SliceTexelLayout& layout, const SliceColourTable& table,
                           std::uint32_t* texels);

// The grey value of one voxel value (the rule above), shared with tests.
unsigned char greyTexel(double value, double low, double high);

}  // namespace krv
