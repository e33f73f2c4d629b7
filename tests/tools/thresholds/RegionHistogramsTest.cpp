/*
 * Compares collectRegionHistograms with a plain voxel-by-voxel count of the same rule, over voxel
 * types, mask placements, slice axes and both border rules. For each pair a random image and mask
 * are built, the stored image values are read back, the mask is laid onto the image grid, and the
 * oracle's result is shifted to the mask's slice numbers before the comparison. The oracle bins
 * through valueToBin, so the table in the last test is what pins the binning itself. Further tests
 * fix thin masks, image edges, progress, cancelling and the number of bins.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "../TypedVolumes.h"
#include "core/DatasetBoundingBox.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/TypedDispatch.h"
#include "tools/thresholds/RegionHistograms.h"

namespace {

using datasetops_test::RecordingProgress;
using datasetops_test::Ref;

// A dataset of any voxel type with voxel i = values[i] (converted).
Ref<> makeTyped(int typeId, const std::size_t dims[3], const std::vector<double>& values)
{
    // x runs fastest, then y, then z; readBack and the oracle rely on the same linear order.
    return tools_test::makeTyped(typeId, dims[0], dims[1], dims[2], [&](int x, int y, int z) {
        return values[std::size_t(x) + dims[0] * (std::size_t(y) + dims[1] * std::size_t(z))];
    });
}

double readBack(const vorl::ImageDataset* d, std::size_t i)
{
    // The tag carries the voxel type that belongs to the type id, which is what makes the cast
    // below match the stored data. The image values here stay within 200 in size, so the way
    // through double loses nothing.
    return ImageDatasetOps::dispatchVoxelType(d->type_id(), 0.0, [&](auto tag) {
        using T = typename decltype(tag)::type;
        return double(static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks[0].voxels[i]);
    });
}

void placeAt(vorl::ImageDataset* d, int x, int y, int z)
{
    // The tests count on mask voxel m now lying on image voxel m + (x, y, z): with (2, 1, 2) the
    // mask's first voxel covers image voxel (2, 1, 2).
    d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(x, y, z, 0), vorl::WorldCoordinates(1, 1, 1, 1));
}

// The region rule written out literally on the image grid: mask[i] is the
// mask placed on the image (unset where it does not reach), box its content
// box. Keys are image coordinates.
void oracle(HistogramMap& inner, HistogramMap& border, const vorl::ImageDataset* image, const std::vector<double>& values,
            const std::vector<std::uint8_t>& mask, int axis, bool borderInside, int depth, int bits)
{
    // The range is that of the whole image, not of the region, so bins mean the same values in
    // each slice.
    const double min = image->getMinValue(), max = image->getMaxValue();
    const std::size_t* n = image->dimensions();
    const int N[3] = {int(n[0]), int(n[1]), int(n[2])};
    // Starting lo past the end and hi before the start lets the first set voxel fix both.
    int lo[3] = {N[0], N[1], N[2]}, hi[3] = {-1, -1, -1};
    for (int z = 0; z < N[2]; ++z)
        for (int y = 0; y < N[1]; ++y)
            for (int x = 0; x < N[0]; ++x)
                if (mask[std::size_t(x + N[0] * (y + N[1] * z))]) {
                    const int c[3] = {x, y, z};
                    for (int a = 0; a < 3; ++a)
                        lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
                }
    // Ring voxels lie one step outside the content, so the box grows by one and is cut at the
    // image: on an axis of 9, content 2 to 6 becomes 1 to 7, and 0 to 8 stays as it is.
    for (int a = 0; a < 3; ++a)
        lo[a] = std::max(lo[a] - 1, 0), hi[a] = std::min(hi[a] + 1, N[a] - 1);
    const std::size_t binCount = std::size_t(1) << bits;
    // Voxels counted per slice, by slice coordinate.
    std::vector<double> innerCount(std::size_t(N[axis]), 0.0), borderCount(std::size_t(N[axis]), 0.0);
    auto set = [&](const int c[3]) { return bool(mask[std::size_t(c[0] + N[0] * (c[1] + N[1] * c[2]))]); };
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) {
                const int c[3] = {x, y, z};
                // self is the voxel's own mask state, all tells whether its neighbours are all
                // set, and some whether at least one is.
                bool self = set(c), all = true, some = false;
                for (int a = 0; a < 3; ++a) {
                    // Neighbours count within the slice only, four at most. A set voxel in the
                    // next slice therefore neither makes a ring voxel here nor keeps a voxel from
                    // being inner.
                    if (a == axis)
                        continue;
                    for (int s : {-1, 1}) {
                        int p[3] = {x, y, z};
                        // A step that would leave the box is not taken, so the voxel stands in for
                        // its own neighbour. A set voxel at the image edge thus does not become
                        // border just for lying there.
                        if (p[a] + s >= lo[a] && p[a] + s <= hi[a])
                            p[a] += s;
                        all = all && set(p);
                        some = some || set(p);
                    }
                }
                // With the border inside, set voxels split into inner and border and unset ones
                // drop out. Otherwise each set voxel is inner, and the border is the ring of unset
                // voxels that touch a set one.
                HistogramMap* target = nullptr;
                if (borderInside && self)
                    target = all ? &inner : &border;
                else if (!borderInside)
                    target = self ? &inner : (some ? &border : nullptr);
                if (!target)
                    continue;
                // NaN gives -1. It must be skipped before the map is touched, or a slice holding
                // nothing else would get a key, and its count would be missing from the divisor's
                // point of view.
                const std::int64_t b = valueToBin(values[std::size_t(x + N[0] * (y + N[1] * z))], min, max, depth, bits);
                if (b < 0)
                    continue;
                std::vector<double>& h = (*target)[c[axis]];
                if (h.empty())
                    h.assign(binCount, 0.0);
                h[std::size_t(b)] += 1.0;
                (target == &inner ? innerCount : borderCount)[std::size_t(c[axis])] += 1.0;
            }
    // A key exists only once a voxel was counted for it, so the divisor is at least 1. The counts
    // are whole numbers divided once at the end, which matters because the maps are later compared
    // for exact equality.
    for (auto& [k, h] : inner)
        for (double& v : h)
            v /= innerCount[std::size_t(k)];
    for (auto& [k, h] : border)
        for (double& v : h)
            v /= borderCount[std::size_t(k)];
}

// The oracle numbers slices by image coordinate, the tested function by mask coordinate. For a
// mask with origin 2, image slice 3 becomes key 1.
HistogramMap shifted(const HistogramMap& m, int by)
{
    HistogramMap out;
    for (const auto& [k, h] : m)
        out[k + by] = h;
    return out;
}

int depthOf(int typeId)
{
    // The ids are not in order of size: 6, 7 and 10 have 32 bits, while 8, 9 and 11 have 64.
    return typeId <= 3 ? 8 : typeId <= 5 ? 16 : (typeId <= 7 || typeId == 10) ? 32 : 64;
}

// How a mask lies on the image: same grid, cropped to its content and moved
// into the image, or larger than the image and reaching past it.
struct Placement {
    const char* name;
    // Image voxel under the mask's first voxel; negative where the mask begins before the image
    // does.
    int origin[3];
    std::size_t dims[3];
};

// Every image type against every mask type, both border rules and all slice
// axes, for each placement of a random mask on a random image.
void checkEveryTypePair(const std::size_t imageDims[3], const std::vector<Placement>& placements,
                        const std::vector<int>& imageTypes, unsigned seed,
                        const std::vector<int>& maskTypes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
{
    // Signed, because a negative origin makes image coordinates negative before they are tested
    // against the bounds.
    const long X = long(imageDims[0]), Y = long(imageDims[1]), Z = long(imageDims[2]);
    const std::size_t voxels = imageDims[0] * imageDims[1] * imageDims[2];
    // One sequence feeds all images and masks, so adding or reordering a type or placement changes
    // the data of those after it.
    std::mt19937 rng(seed);
    for (int imageType : imageTypes) {
        std::vector<double> values(voxels);
        // Type 1 gets 0 or 1, type 2 values from -100 to 99, the rest 0 to 199, so the numbers fit
        // into 8 bits. The cast to int comes before the subtraction because the generator's result
        // is unsigned and would wrap.
        for (double& v : values)
            v = imageType == 1 ? double(rng() % 2) : imageType == 2 ? double(int(rng() % 200) - 100) : double(rng() % 200);
        if (imageType >= 10)
            values[5] = std::numeric_limits<double>::quiet_NaN();  // skipped
        Ref<> image = makeTyped(imageType, imageDims, values);
        for (std::size_t i = 0; i < voxels; ++i)
            values[i] = readBack(image.get(), i);  // as stored
        for (int maskType : maskTypes)
            for (const Placement& p : placements) {
                // A random blob on the mask grid, dense enough for inner voxels.
                const std::size_t mv = p.dims[0] * p.dims[1] * p.dims[2];
                std::vector<double> maskValues(mv, 0.0);
                // About 70 percent of the voxels are set. In mask types from 10 on, every third
                // index that is set holds NaN, which counts as set, while -0.0 counts as unset
                // although its bits are not all zero. Testing the bits, or testing for values
                // above zero, would fail here.
                for (std::size_t i = 0; i < mv; ++i)
                    if (rng() % 10 < 7)
                        maskValues[i] = maskType >= 10 && i % 3 == 0 ? std::nan("") : 1.0;
                    else if (maskType >= 10)
                        maskValues[i] = -0.0;  // not set
                Ref<> mask = makeTyped(maskType, p.dims, maskValues);
                placeAt(mask.get(), p.origin[0], p.origin[1], p.origin[2]);
                std::vector<std::uint8_t> onImage(voxels, 0);  // bytes: a bit vector's proxies are slow under the sanitizers
                for (std::size_t z = 0; z < p.dims[2]; ++z)
                    for (std::size_t y = 0; y < p.dims[1]; ++y)
                        for (std::size_t x = 0; x < p.dims[0]; ++x) {
                            const long ix = long(x) + p.origin[0], iy = long(y) + p.origin[1], iz = long(z) + p.origin[2];
                            if (ix < 0 || iy < 0 || iz < 0 || ix >= X || iy >= Y || iz >= Z)
                                continue;
                            // NaN != 0.0 is true and -0.0 != 0.0 is false, so this comparison is
                            // the rule for a set voxel.
                            onImage[std::size_t(ix + X * (iy + Y * iz))] =
                                maskValues[x + p.dims[0] * (y + p.dims[1] * z)] != 0.0;
                        }
                // The box is taken from the mask alone, so for a mask larger than the image it can
                // reach past the image. It depends on neither axis nor border rule and is computed
                // once for all six runs.
                const vorl::DatasetBoundingBox box = ImageDatasetOps::contentBoundingBox(mask.get());
                for (int axis = 0; axis < 3; ++axis)
                    for (bool borderInside : {false, true}) {
                        // The first test alone makes 11 * 11 * 3 * 3 * 2 = 2178 combinations, so a
                        // failure has to name its own.
                        SCOPED_TRACE(testing::Message() << "image " << imageType << " mask " << maskType << " "
                                                        << p.name << " axis " << axis << " inside " << borderInside);
                        HistogramMap inner, border, wantInner, wantBorder;
                        collectRegionHistograms(inner, border, image.get(), mask.get(), axis, box, borderInside,
                                                nullptr, 8);
                        oracle(wantInner, wantBorder, image.get(), values, onImage, axis, borderInside,
                               depthOf(imageType), 8);
                        EXPECT_EQ(inner, shifted(wantInner, -p.origin[axis]));
                        EXPECT_EQ(border, shifted(wantBorder, -p.origin[axis]));
                        // Keys: exactly the slices holding set voxels on the image.
                        std::set<int> keys, slices;
                        for (const HistogramMap* m : {&inner, &border})
                            for (const auto& [k, h] : *m)
                                keys.insert(k);
                        for (std::size_t i = 0; i < voxels; ++i)
                            if (onImage[i]) {
                                // Undoes the linear index: x is the remainder by X, y the
                                // remainder by Y of what is left, z the rest.
                                const std::size_t c[3] = {i % std::size_t(X), (i / std::size_t(X)) % std::size_t(Y),
                                                          i / std::size_t(X * Y)};
                                if (!(imageType >= 10 && i == 5))
                                    slices.insert(int(c[axis]) - p.origin[axis]);
                            }
                        // A set voxel always lands in inner or border, and a ring voxel needs a
                        // set neighbour in its own slice, so the keys are just the slices with set
                        // voxels. A NaN can leave such a slice without a counted voxel, hence the
                        // exception for types from 10 on.
                        if (!(imageType >= 10)) {
                            EXPECT_EQ(keys, slices);
                        }
                    }
            }
    }
}

TEST(RegionHistograms, EveryImageAndMaskTypeMatchesTheRegionRule)
{
    // Three different extents make a mix-up of axes show. The last mask spans -2 to 10, -1 to 8
    // and -3 to 8, so it sticks out of the image on both sides of each axis.
    const std::size_t dims[3] = {9, 8, 7};
    checkEveryTypePair(dims,
                       {{"same grid", {0, 0, 0}, {9, 8, 7}},
                        {"cropped inside", {2, 1, 2}, {5, 6, 4}},
                        {"past the image", {-2, -1, -3}, {13, 10, 12}}},
                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 17);
}

// Rows of more than a word of voxels: masks are read in blocks of 64.
TEST(RegionHistograms, LongRowsMatchTheRegionRule)
{
    // A row of 150 is two blocks of 64 and a rest of 22. The cropped mask has rows of 131, two
    // blocks and 3, and starts at x = 3, so its blocks begin at image x 3, 67 and 131.
    const std::size_t dims[3] = {150, 4, 3};
    checkEveryTypePair(dims, {{"same grid", {0, 0, 0}, {150, 4, 3}}, {"cropped inside", {3, 1, 0}, {131, 3, 3}}},
                       {1, 3, 4, 10}, 5);
}

// A 16-bit region large enough for its bin table (smaller ones bin each
// voxel directly; 8-bit ones take the table from 64 voxels on): the same
// rule through the table and the per-plane value counts.
TEST(RegionHistograms, RegionsLargeEnoughForTheBinTableMatchTheRegionRule)
{
    // 17280 voxels. With much smaller extents the voxels would be binned directly and the table
    // would go untested.
    const std::size_t dims[3] = {40, 24, 18};
    checkEveryTypePair(dims, {{"same grid", {0, 0, 0}, {40, 24, 18}}}, {4}, 29, {1, 3});
}

// Edges the random masks rarely hit: a slice covering the whole image plane
// (beyond the edge a neighbour is the voxel itself), a line one voxel thick,
// and the ring cut at the image edge.
TEST(RegionHistograms, ImageEdgesAndThinMasks)
{
    const std::size_t dims[3] = {4, 3, 2};
    Ref<> image = makeTyped(3, dims, std::vector<double>(24, 10.0));
    struct Case {
        const char* name;
        std::vector<int> set;  // linear indices
        bool borderInside;
        std::size_t inner, border;  // slices with histograms
    };
    std::vector<int> plane0;
    for (int i = 0; i < 12; ++i)
        plane0.push_back(i);
    // The full plane has no unset voxel in its slice, so even the ring rule finds no border. The
    // line is the row y = 1, where each voxel has unset neighbours at y = 0 and y = 2, so no inner
    // voxel is left. The corner voxel's ring is indices 1 and 4.
    const Case cases[] = {
        {"whole plane, inside", plane0, true, 1, 0},
        {"whole plane, ring", plane0, false, 1, 0},
        {"line, inside", {4, 5, 6, 7}, true, 0, 1},
        {"corner voxel, ring", {0}, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> m(24, 0.0);
        for (int i : c.set)
            m[std::size_t(i)] = 1.0;
        Ref<> mask = makeTyped(3, dims, m);
        HistogramMap inner, border;
        collectRegionHistograms(inner, border, image.get(), mask.get(), 2,
                                ImageDatasetOps::contentBoundingBox(mask.get()), c.borderInside, nullptr, 8);
        EXPECT_EQ(inner.size(), c.inner);
        EXPECT_EQ(border.size(), c.border);
        if (!border.empty() && !c.borderInside) {  // the corner's ring: its two neighbours inside the image
            EXPECT_EQ(border.begin()->second[0], 1.0);  // min = max: everything in bin 0
        }
    }
}

TEST(RegionHistograms, ProgressPerLayerAndCancel)
{
    const std::size_t dims[3] = {6, 5, 6};
    std::vector<double> m(180, 0.0), v(180);
    for (std::size_t i = 0; i < 180; ++i)
        v[i] = double(i % 50);
    for (std::size_t z = 2; z <= 3; ++z)
        for (std::size_t y = 1; y <= 3; ++y)
            for (std::size_t x = 1; x <= 4; ++x)
                m[x + 6 * (y + 5 * z)] = 1.0;
    Ref<> image = makeTyped(4, dims, v);
    Ref<> mask = makeTyped(2, dims, m);
    const vorl::DatasetBoundingBox box = ImageDatasetOps::contentBoundingBox(mask.get());
    {
        // Layers run along z whatever the slice axis, here 0. The mask fills z 2 to 3, which grows
        // to four layers: one report at the start, one before each layer at 0/4 to 3/4, and 1.0 at
        // the end.
        RecordingProgress progress;
        HistogramMap inner, border;
        collectRegionHistograms(inner, border, image.get(), mask.get(), 0, box, false, &progress, 8);
        // Grown box: z 1 to 4.
        EXPECT_EQ(progress.values, (std::vector<double>{0.0, 0.0, 0.25, 0.5, 0.75, 1.0}));
        EXPECT_FALSE(inner.empty());
        EXPECT_FALSE(border.empty());
    }
    {
        RecordingProgress progress(2);  // cancels at the first layer's report
        HistogramMap inner, border;
        collectRegionHistograms(inner, border, image.get(), mask.get(), 1, box, true, &progress, 8);
        // A cancelled run leaves both maps empty rather than partly counted, and the closing 1.0
        // is not reported.
        EXPECT_TRUE(inner.empty());
        EXPECT_TRUE(border.empty());
        EXPECT_EQ(progress.values, (std::vector<double>{0.0, 0.0}));
    }
    {
        // Refused axes: nothing counted, nothing reported.
        for (int axis : {-1, 3}) {
            RecordingProgress progress;
            HistogramMap inner, border;
            collectRegionHistograms(inner, border, image.get(), mask.get(), axis, box, false, &progress, 8);
            EXPECT_TRUE(inner.empty() && border.empty() && progress.values.empty());
        }
    }
}

// Bin requests outside 1..depth give the depth, and depths above 30 bits 16
// bits: never 2^32 or 2^64 bins.
TEST(RegionHistograms, BinRequestsAreCapped)
{
    const std::size_t dims[3] = {3, 3, 1};
    std::vector<double> m(9, 0.0);
    // Only the centre is set, so inner holds a single voxel, whose value 1 is the image maximum.
    m[4] = 1.0;
    struct Case {
        int typeId, request;
        std::size_t bins;
    };
    // Type 3 with request 4 gives 2^4 = 16 bins, and with 9, above its 8 bits, 2^8 = 256. Type 6
    // with 31 is within its 32 bits but above 30, so it falls to 16 bits, 65536 bins. Type 7 with
    // 0 first becomes 32 and then 16.
    const Case cases[] = {{3, 4, 16},     {3, 0, 256},    {3, 9, 256},    {4, -3, 65536}, {6, 31, 65536},
                          {7, 0, 65536},  {8, 64, 65536}, {9, 33, 65536}, {10, 12, 4096}, {11, 65, 65536},
                          {1, 8, 256},    {5, 16, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typeId << " request " << c.request);
        Ref<> image = makeTyped(c.typeId, dims, {0, 1, 0, 1, 1, 0, 1, 0, 1});
        Ref<> mask = makeTyped(3, dims, m);
        HistogramMap inner, border;
        collectRegionHistograms(inner, border, image.get(), mask.get(), 2,
                                ImageDatasetOps::contentBoundingBox(mask.get()), false, nullptr, c.request);
        ASSERT_EQ(inner.size(), 1u);
        EXPECT_EQ(inner.begin()->second.size(), c.bins);
        // One counted voxel puts the whole weight of 1.0 into its bin, which must be the last.
        EXPECT_EQ(inner.begin()->second.back(), 1.0);  // the centre holds the maximum
    }
}

TEST(RegionHistograms, ValueToBin)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value, min, max;
        int depth, bits;
        std::int64_t bin;
    };
    // The value is scaled to 0 to 2^depth - 1, rounded, and its top bits are kept. At depth 8,
    // 0.998 * 255 = 254.49 rounds to 254; at depth 16, 0.998 * 65535 = 65403.9 rounds to 65404,
    // and 65404 >> 8 is 255. Values outside the range go to the end bins. The two rows at depth 64
    // have a range of 2^64, which no 64-bit integer holds.
    const Case cases[] = {
        {255, 0, 255, 8, 8, 255},
        {0.998, 0, 1, 8, 8, 254},
        {0.998, 0, 1, 16, 8, 255},
        {5, 5, 5, 16, 8, 0},  // no range
        {-3, 0, 10, 32, 8, 0},
        {11, 0, 10, 32, 8, 255},
        {9.2233720368547758e18, -9.2233720368547758e18, 9.2233720368547758e18, 64, 8, 255},
        {1.8446744073709552e19, 0, 1.8446744073709552e19, 64, 8, 255},
        {200, 0, 255, 8, 4, 12},  // floor(200 + 0.5) >> 4
        {nan, 0, 1, 32, 8, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueToBin(c.value, c.min, c.max, c.depth, c.bits), c.bin) << c.value << " " << c.depth;
}

}  // namespace
