/*
 * Checks value histograms of typed volumes, taken over the voxels a mask selects within a box or
 * over the whole volume, against counts worked out beforehand. Results come as a map, with key -1
 * for one joint histogram or slice indices when split along an axis. The two kinds scale
 * differently: the expected region bins fit (v - min) * 2^bits / (max - min), the dataset bins (v
 * - min) * bins / (max - min + 1). The range belongs to the image, so a test that needs a
 * particular one sets it before the call.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <gtest/gtest.h>

#include "core/DatasetBoundingBox.h"
#include "datasetops/OpsDispatch.h"
#include "datasetops/ValueHistograms.h"
#include "DatasetOpsTestSupport.h"

using namespace ImageDatasetOps;
using namespace datasetops_test;

namespace {

// Both corners are inclusive and count in the mask's voxel grid, so equal corners select a single
// voxel and x0 above x1 selects none.
vorl::DatasetBoundingBox box(int x0, int y0, int z0, int x1, int y1, int z1)
{
    return vorl::DatasetBoundingBox(vorl::DatasetCoordinates(x0, y0, z0, 0, 0),
                                    vorl::DatasetCoordinates(x1, y1, z1, 0, 0));
}

// Bin of each value of a one-row image over a full bool mask, whole mode.
template <typename T>
std::vector<int> regionBins(const std::vector<T>& values, double min, double max, int bits)
{
    auto image = makeVolume<T>(values.size(), 1, 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        image->blocks[0].voxels[i] = values[i];
    // The range is set by hand so that values outside it can be tried too, such as 5 and 30
    // against 10 to 20.
    image->setMinMaxValue(min, max);
    auto mask = makeVolume<bool>(1, 1, 1);
    std::vector<int> bins;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Mask origin at image voxel i picks that one value.
        mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(double(i), 0, 0, 0));
        mask->blocks[0].voxels[0] = true;
        const HistogramMap h = valueStatisticsInBox(image.get(), mask.get(), box(0, 0, 0, 0, 0, 0), 2, true,
                                                    nullptr, bits, false);
        const auto& v = h.at(-1);
        // One voxel is counted at most, so at most one bin is non-zero; -1 remains when the voxel
        // was left out, as for NaN.
        int found = -1;
        for (std::size_t b = 0; b < v.size(); ++b)
            if (v[b] != 0.0)
                found = int(b);
        bins.push_back(found);
    }
    return bins;
}

}  // namespace

TEST(RegionHistogram, BinsOnTheQuantisedScale)
{
    // The range spans 255 steps: 0 gives 128 * 256 / 255 = 128.5, so bin 128, while 127 gives 256
    // and is held at bin 255.
    EXPECT_EQ(regionBins<std::int8_t>({0, -1, -128, 127}, -128, 127, 8), (std::vector<int>{128, 127, 0, 255}));
    EXPECT_EQ(regionBins<std::int8_t>({0, 127}, -128, 127, 4), (std::vector<int>{8, 15}));
    EXPECT_EQ(regionBins<std::uint8_t>({127, 128}, 0, 255, 1), (std::vector<int>{0, 1}));
    // 16 gives 6 * 256 / 10 = 153.6, so bin 153. Values below the range join bin 0 and those above
    // it the last bin; they are not dropped.
    EXPECT_EQ(regionBins<std::uint8_t>({15, 16, 5, 10, 20, 30}, 10, 20, 8),
              (std::vector<int>{128, 153, 0, 0, 255, 255}));
    EXPECT_EQ(regionBins<std::int16_t>({0, -2000, 5000}, -1024, 3071, 8), (std::vector<int>{64, 0, 255}));
    // Zero bits asks for the default width, here 65536 bins: 1024 * 65536 / 4095 is just above
    // 16388.
    EXPECT_EQ(regionBins<std::int16_t>({0}, -1024, 3071, 0), (std::vector<int>{16388}));
    EXPECT_EQ(regionBins<std::int32_t>({500}, 0, 1000, 8), (std::vector<int>{128}));
    // The width of this range, 2^32 - 1, does not fit an int32, so the subtraction has to be done
    // in a wider type.
    EXPECT_EQ(regionBins<std::int32_t>({INT32_MIN, 0, INT32_MAX}, INT32_MIN, INT32_MAX, 8),
              (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(regionBins<float>({0.25f}, 0, 1, 8), (std::vector<int>{64}));
    EXPECT_EQ(regionBins<double>({0.5, 1.0}, 0, 1, 8), (std::vector<int>{128, 255}));
    EXPECT_EQ(regionBins<std::uint32_t>({4294967295u}, 0, 4294967295.0, 20), (std::vector<int>{(1 << 20) - 1}));
    EXPECT_EQ(regionBins<unsigned long long>({1ull << 63, ~0ull}, 0, 18446744073709551615.0, 8),
              (std::vector<int>{128, 255}));
    EXPECT_EQ(regionBins<bool>({false, true}, 0, 1, 3), (std::vector<int>{0, 7}));
    // A range of one value has no width to divide by; its voxels go to bin 0.
    EXPECT_EQ(regionBins<std::int32_t>({7}, 7, 7, 8), (std::vector<int>{0}));
    // A width of 10 at 1e13 is expected to count as no width at all, while 11 in the next check is
    // enough to spread the values.
    EXPECT_EQ(regionBins<double>({1e13 + 5}, 1e13, 1e13 + 10, 8), (std::vector<int>{0}));
    EXPECT_NE(regionBins<double>({1e13 + 5}, 1e13, 1e13 + 11, 8), (std::vector<int>{0}));
    // NaN voxels are not counted; wide default widths fall back to 16 bits.
    EXPECT_EQ(regionBins<float>({std::nanf("")}, 0, 1, 8), (std::vector<int>{-1}));
    EXPECT_EQ(regionBins<std::int32_t>({1000}, 0, 1000, 0), (std::vector<int>{65535}));
}

TEST(RegionHistogram, SlicesKeysProgressAndMaskKinds)
{
    auto image = makeVolume<std::uint8_t>(4, 4, 20);
    for (std::size_t i = 0; i < image->blocks[0].voxels.size(); ++i)
        image->blocks[0].voxels[i] = std::uint8_t(i % 256);
    image->setMinMaxValue(0, 255);
    auto mask = makeVolume<float>(4, 4, 8);
    // Mask slice k lies on image slice k + 10, so the voxel set at (3, 3, 3) picks image voxel (3,
    // 3, 13).
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(0, 0, 10, 0));
    at(mask.get(), 1, 1, 0) = std::nanf("");  // counts
    at(mask.get(), 2, 1, 0) = -0.0f;          // does not
    at(mask.get(), 3, 3, 3) = 2.0f;
    at(mask.get(), 0, 0, 5) = 1.0f;

    RecordingProgress p;
    const HistogramMap h = valueStatisticsInBox(image.get(), mask.get(), box(0, 0, 3, 3, 3, 7), 2, false, &p, 8, true);
    // Five slices are visited: a 0 at the start, k / 4 for k = 0 to 4, and a closing 1.
    EXPECT_EQ(p.values, (std::vector<double>{0, 0, 0.25, 0.5, 0.75, 1, 1}));
    // Keys are mask slices, not image slices 13 and 15, and slices 4, 6 and 7, where no mask voxel
    // is set, get no key.
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h.at(3)[(3 + 4 * 3 + 16 * 13) % 256], 1.0);
    EXPECT_EQ(h.at(5)[(16 * 15) % 256], 1.0);

    const HistogramMap all = valueStatisticsInBox(image.get(), mask.get(), box(0, 0, 0, 3, 3, 7), 2, false, nullptr, 8, false);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at(0)[(1 + 4 + 160) % 256], 1.0);

    // An empty box: whole mode keeps key -1 of zeros.
    const HistogramMap none = valueStatisticsInBox(image.get(), mask.get(), box(2, 0, 0, 1, 3, 7), 2, true, nullptr, 4, true);
    EXPECT_EQ(none.at(-1), std::vector<double>(16, 0.0));

    // Reports TYPE_RGB8 although its base holds uint8 voxels. As a mask it must give an empty map,
    // without even key -1, and no progress report.
    struct Odd : vorl::TImageDataset<std::uint8_t, 3> {
        vorl::TypeID type_id() const override { return vorl::TYPE_RGB8; }
    };
    Ref<Odd> odd(new Odd);
    RecordingProgress q;
    EXPECT_TRUE(valueStatisticsInBox(image.get(), odd.get(), box(0, 0, 0, 1, 1, 1), 2, true, &q, 8, false).empty());
    EXPECT_TRUE(q.values.empty());
}

TEST(RegionHistogram, BoxesOutsideMaskOrImageAreClipped)
{
    auto image = makeVolume<std::int16_t>(5, 5, 5);
    image->setMinMaxValue(0, 10);
    for (auto& v : image->blocks[0].voxels)
        v = 10;
    auto mask = makeVolume<bool>(5, 5, 5);
    mask->blocks[0].voxels.assign(125, true);
    // The mask grid starts at image voxel (3, -2, 1): only 2 x 3 x 4 voxels overlap.
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(3, -2, 1, 0));
    // The overlap is image x 3 to 4, y 0 to 2 and z 1 to 4. In whole mode the axis does not
    // matter, so even 5 is accepted.
    for (int axis : {0, 1, 2, 5}) {
        const HistogramMap h = valueStatisticsInBox(image.get(), mask.get(), box(-100, -100, -100, 100, 100, 100),
                                                    axis, true, nullptr, 8, false);
        EXPECT_EQ(h.at(-1)[255], 2.0 * 3 * 4);
    }
    const HistogramMap perSlice = valueStatisticsInBox(image.get(), mask.get(), box(-9, -9, -9, 9, 9, 9), 1,
                                                       false, nullptr, 8, false);
    ASSERT_EQ(perSlice.size(), 3u);
    // Image rows 0 to 2 are mask rows 2 to 4, hence the first key.
    EXPECT_EQ(perSlice.begin()->first, 2);
    // Split by slice, an axis that does not exist gives an empty map.
    EXPECT_TRUE(valueStatisticsInBox(image.get(), mask.get(), box(0, 0, 0, 4, 4, 4), 7, false, nullptr, 8, false).empty());
}

TEST(DatasetHistogram, BinsStrideAndProgress)
{
    auto u8 = makeVolume<std::uint8_t>(98, 1, 10);
    for (std::size_t i = 0; i < u8->blocks[0].voxels.size(); ++i)
        u8->blocks[0].voxels[i] = std::uint8_t(i % 98);
    RecordingProgress p;
    const HistogramMap h = valueStatistics(u8.get(), 100, true, 0, &p, false);
    EXPECT_EQ(h.at(-1)[50], 10.0);  // 49 lies on the boundary: (49 * 100) / 98 = 50
    // Ten slices report k / 10 here, between the opening 0 and the final 1; the region histogram
    // divides by the slice count less one.
    EXPECT_EQ(p.values, (std::vector<double>{0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}));
    // A negative bin count falls back to 100 bins.
    EXPECT_EQ(valueStatistics(u8.get(), -5, true, 0, nullptr, false).at(-1).size(), 100u);

    auto f = makeVolume<float>(4, 1, 1);
    f->blocks[0].voxels = {0.0f, 0.5f, 1.0f, std::nanf("")};
    // With min 0 and max 1 the divisor is 2, so 1.0 lands in bin 50, not 99. NaN is left out of
    // the total as well, which makes each share a third.
    const HistogramMap hf = valueStatistics(f.get(), 100, true, 0, nullptr, true);
    EXPECT_DOUBLE_EQ(hf.at(-1)[0], 1.0 / 3);
    EXPECT_DOUBLE_EQ(hf.at(-1)[25], 1.0 / 3);
    EXPECT_DOUBLE_EQ(hf.at(-1)[50], 1.0 / 3);

    // Voxels above a hand-set range land in the last bin, never beyond it.
    auto wide = makeVolume<double>(2, 1, 1);
    // The scaled 1e300 is far beyond int, so it must be capped before it is converted to a bin
    // number.
    wide->blocks[0].voxels = {5.0, 1e300};
    wide->setMinMaxValue(0, 10);
    EXPECT_EQ(valueStatistics(wide.get(), 8, true, 0, nullptr, false).at(-1)[7], 1.0);

    auto b = makeVolume<bool>(3, 1, 1);
    b->blocks[0].voxels = {true, false, true};
    // true gives 1 * 7 / 2 = 3.5, so bin 3.
    EXPECT_EQ(valueStatistics(b.get(), 7, true, 0, nullptr, false).at(-1)[3], 2.0);
}

TEST(DatasetHistogram, LargeVolumesAreSampledWithAStride)
{
    // 256 * 256 * 245 voxels are sampled at every second position per axis; one slice fewer, as in
    // `exact` below, is still counted in full. Keys stay real slice indices, 0, 2, up to 244,
    // which makes 123.
    auto big = makeVolume<std::uint8_t>(256, 256, 245);
    const HistogramMap h = valueStatistics(big.get(), 256, false, 2, nullptr, false);
    ASSERT_EQ(h.size(), 123u);
    EXPECT_EQ(h.begin()->first, 0);
    EXPECT_EQ(h.rbegin()->first, 244);
    EXPECT_EQ(h.at(2)[0], 128.0 * 128.0);
    auto exact = makeVolume<std::uint8_t>(256, 256, 244);
    EXPECT_EQ(valueStatistics(exact.get(), 10, true, 2, nullptr, false).at(-1)[0], 256.0 * 256 * 244);
    auto empty = makeVolume<std::uint8_t>(0, 5, 5);
    EXPECT_EQ(valueStatistics(empty.get(), 10, true, 2, nullptr, false).at(-1), std::vector<double>(10, 0.0));
    EXPECT_TRUE(valueStatistics(empty.get(), 10, false, 2, nullptr, false).empty());
}

// The whole histogram of small integer types bins each value as the
// formula does, whether the value lies in the cached range or (a stale
// range) outside it, and whether the range holds fewer values than there
// are voxels or more.
template <typename T>
void expectWholeHistogramMatchesTheFormula(const char* type)
{
    // 1771 voxels lie between the 256 values of the 8-bit types and the 65536 of the 16-bit ones.
    const std::size_t nx = 23, ny = 11, nz = 7, n = nx * ny * nz;
    auto image = makeVolume<T>(nx, ny, nz);
    std::uint64_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        // The upper bits are taken because the low bits of such a generator repeat after short
        // periods.
        image->blocks[0].voxels[i] = static_cast<T>(x >> 40);
    }
    const double lowest = double(std::numeric_limits<T>::lowest()), highest = double(std::numeric_limits<T>::max());
    const struct {
        const char* name;
        double min, max;
    } ranges[] = {{"whole type", lowest, highest}, {"stale, narrow", lowest / 4 + highest / 4, highest / 2},
                  {"stale, off the top", highest - 3, highest}, {"one value", 5, 5}, {"fractional", 2.5, 40.25}};
    for (const auto& r : ranges) {
        image->setMinMaxValue(r.min, r.max);
        const int bins = 37;
        const std::vector<double> h = histogramVector(image.get(), bins, nullptr, false);
        std::vector<double> expected(bins, 0.0);
        const double d = (r.max - r.min) + 1.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double p = ((double(image->blocks[0].voxels[i]) - r.min) * double(bins)) / d;
            // Conversion to int truncates toward zero, so results between -1 and 0 still count in
            // bin 0. In the range 2.5 to 40.25, value 2 gives -0.48 and is counted, value 1 gives
            // -1.43 and is skipped; values above the range go to the last bin.
            if (p > -1.0)
                expected[std::size_t(p >= double(bins) ? bins - 1 : int(p))] += 1.0;
        }
        EXPECT_EQ(h, expected) << type << ", " << r.name;
    }
}

TEST(DatasetHistogram, SmallIntegerBinsMatchTheFormulaInAndOutOfTheCachedRange)
{
    expectWholeHistogramMatchesTheFormula<std::int8_t>("int8");
    expectWholeHistogramMatchesTheFormula<std::uint8_t>("uint8");
    expectWholeHistogramMatchesTheFormula<std::int16_t>("int16");
    expectWholeHistogramMatchesTheFormula<std::uint16_t>("uint16");
}
