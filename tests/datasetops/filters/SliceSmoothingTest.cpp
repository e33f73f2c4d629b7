/*
 * Checks filterSlice, which runs one OpenCV filter over a single slice of a source volume and
 * writes the result into the same slice of a target volume. Plane 0, 1 or 2 fixes x, y or z, and
 * the slice index picks the position on that axis. The typed tests choose values for their voxel
 * type and pass a type id and doubles on to plain functions, which build the volumes and compare
 * voxels. Wrapper filters stand between filterSlice and the real ones, to claim every type or to
 * copy unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "VolumeFixtures.h"
#include "datasetops/SliceSmoothing.h"

using namespace opsfixture;
using ImageDatasetOps::filterSlice;

namespace {

// Hands every call to a real filter but claims every type, so that the
// refusals of OpenCV itself reach filterSlice.
class Unchecked : public vorl::OpencvFilter {
public:
    // Keeps only a reference, so the wrapped filter must outlive this object. The tests build it
    // as a temporary around a local filter.
    explicit Unchecked(const vorl::OpencvFilter& inner) : inner(inner) {}
    bool apply(const cv::Mat& source, cv::Mat& target) const override { return inner.apply(source, target); }
    bool supportsType(int) const override { return true; }

private:
    const vorl::OpencvFilter& inner;
};

template <typename T>
T sample(std::size_t i)
{
    // The floating branch must precede the size test, since a double also has 8 bytes. The 60
    // samples used stay exact in a double: steps of 0.5 from -3, 2^53 - i for 64-bit integers,
    // otherwise max - i, so int8 runs from 127 down to 68. Apart from bool they are distinct, so a
    // misplaced voxel shows.
    if constexpr (std::is_same<T, bool>::value)
        return i % 3 == 0;
    else if constexpr (std::is_floating_point<T>::value)
        return T(i) * T(0.5) - T(3);
    else if constexpr (sizeof(T) == 8)
        return T((std::int64_t(1) << 53) - std::int64_t(i));  // 64-bit slices pass through doubles
    else
        return T(std::numeric_limits<T>::max() - T(i));
}

// A median of aperture 1 is OpenCV's plain copy, for every depth.
class Identity : public vorl::OpencvFilter {
public:
    Identity() { median.setKernelSize(1); }
    bool apply(const cv::Mat& source, cv::Mat& target) const override { return median.apply(source, target); }
    bool supportsType(int) const override { return true; }
    vorl::MedianFilter median;
};

// The typed tests' checks, for the voxel type id (values exact in a double).
void expectGaussianKeepsAConstantSliceAndTouchesNoOther(int id, double value)
{
    vorl::GaussianFilter gauss;
    gauss.setKernelSize(5);
    // Ids 2 and 6 map to CV_8S and CV_32S in the depth table, depths that OpenCV's Gaussian does
    // not take.
    const bool supported = id != 2 && id != 6;
    ASSERT_EQ(gauss.supportsType(id), supported);
    // Kernel weights in floating point need not sum to exactly 1, so float and double get a
    // tolerance; integers must match exactly.
    const bool floating = id == vorl::typeIdOf<float> || id == vorl::typeIdOf<double>;
    for (int plane = 0; plane < 3; ++plane) {
        SCOPED_TRACE(plane);
        Held source(volumeOfType(id, 7, 6, 5));
        Held target(volumeOfType(id, 7, 6, 5));
        for (std::size_t i = 0; i < 7 * 6 * 5; ++i)
            putFromDouble(source.get(), i, value);
        // For a refused type the call must return false, and the loop below then expects the zeros
        // of a fresh volume everywhere.
        ASSERT_EQ(filterSlice(source.get(), target.get(), gauss, 2, plane), supported);
        for (std::size_t z = 0; z < 5; ++z)
            for (std::size_t y = 0; y < 6; ++y)
                for (std::size_t x = 0; x < 7; ++x) {
                    const std::size_t c[3] = {x, y, z};
                    const double expected = supported && c[plane] == 2 ? value : 0.0;
                    const double got = voxelAsDouble(target.get(), index(target.get(), x, y, z));
                    if (floating)
                        ASSERT_NEAR(got, expected, 1e-4) << x << " " << y << " " << z;
                    else
                        ASSERT_EQ(got, expected) << x << " " << y << " " << z;
                }
    }
}

void expectSliceCopiesRoundTripThroughTheMatrix(int id, const std::vector<double>& samples)
{
    Identity identity;
    Held source(volumeOfType(id, 5, 4, 3));
    for (std::size_t i = 0; i < 60; ++i)
        putFromDouble(source.get(), i, samples[i]);
    for (int plane = 0; plane < 3; ++plane) {
        Held target(volumeOfType(id, 5, 4, 3));
        // Plane 0 takes 5 calls, plane 1 takes 4 and plane 2 takes 3; together they must fill all
        // 60 voxels of the target.
        for (std::size_t s = 0; s < source->dimensions()[plane]; ++s)
            ASSERT_TRUE(filterSlice(source.get(), target.get(), identity, int(s), plane));
        for (std::size_t i = 0; i < 60; ++i)
            ASSERT_TRUE(equalVoxels(target.get(), i, source.get(), i))
                << plane << " " << i << ": " << voxelAsDouble(target.get(), i) << " against "
                << voxelAsDouble(source.get(), i);
    }
}

template <typename T>
class SliceSmoothingTyped : public ::testing::Test {};
TYPED_TEST_SUITE(SliceSmoothingTyped, AllVoxelTypes);

// A Gaussian of a constant slice is that constant for every type it takes;
// wide integers come back with their own values instead of zeros.
TYPED_TEST(SliceSmoothingTyped, GaussianKeepsAConstantSliceAndTouchesNoOther)
{
    using T = TypeParam;
    // 100 fits even int8. From 4 bytes up the constant needs 32 bits, so a path that keeps just
    // the low byte cannot return it; a signed 32-bit type holds it as -294967296.
    T value;
    if constexpr (std::is_same<T, bool>::value)
        value = true;
    else if constexpr (std::is_integral<T>::value && sizeof(T) >= 4)
        value = T(4000000000u);  // beyond the 8-bit reading of the old table
    else
        value = T(100);
    expectGaussianKeepsAConstantSliceAndTouchesNoOther(vorl::typeIdOf<T>, double(value));
}

// Every slice element lands where it came from, on every plane.
TYPED_TEST(SliceSmoothingTyped, SliceCopiesRoundTripThroughTheMatrix)
{
    std::vector<double> samples;
    for (std::size_t i = 0; i < 60; ++i)
        samples.push_back(double(sample<TypeParam>(i)));
    expectSliceCopiesRoundTripThroughTheMatrix(vorl::typeIdOf<TypeParam>, samples);
}

}  // namespace

TEST(SliceSmoothing, DepthTableAndSupportedTypes)
{
    // Indexed by type id; 0 to 6 are OpenCV's depth codes from CV_8U to CV_64F. A 0 does not by
    // itself mean a usable type: id 0 gives it too, and all three filters refuse that id below.
    const int depth[14] = {0, 0, 1, 0, 3, 2, 4, 0, 0, 0, 5, 6, 17, 0};
    for (int id = 0; id < 14; ++id)
        EXPECT_EQ(ImageDatasetOps::cvDepthOfType(id), depth[id]) << id;

    vorl::GaussianFilter gauss;
    vorl::MedianFilter median;
    vorl::BilateralFilter bilateral;
    EXPECT_EQ(gauss.kernelSize(), 0);
    EXPECT_EQ(bilateral.sigmaColor(), 0.0);
    EXPECT_EQ(bilateral.sigmaSpace(), 0.0);
    gauss.setKernelSize(5);
    median.setKernelSize(5);
    // Size 0 does not disable the bilateral filter, which still takes ids 1, 3 and 10 below; the
    // median and the Gaussian refuse it.
    bilateral.setKernelSize(0);
    bilateral.setSigmaColor(7);
    bilateral.setSigmaSpace(1.4);
    EXPECT_EQ(bilateral.sigmaColor(), 7.0);
    EXPECT_EQ(bilateral.sigmaSpace(), 1.4);
    //                       0  1  2  3  4  5  6  7  8  9 10 11 12
    const bool g[13] = {0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0};
    const bool m[13] = {0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    const bool b[13] = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    // The limit follows the depth table: 65 where the depth is 0, otherwise 5. It says nothing
    // about support, so ids 0 and 7 to 9 have 65 here although the median refuses them.
    const int limit[13] = {65, 65, 5, 65, 5, 5, 5, 65, 65, 65, 5, 5, 5};
    for (int id = 0; id < 13; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(gauss.supportsType(id), g[id]);
        EXPECT_EQ(median.supportsType(id), m[id]);
        EXPECT_EQ(bilateral.supportsType(id), b[id]);
        EXPECT_EQ(vorl::MedianFilter::maximumKernelSize(id), limit[id]);
    }
    // Apertures OpenCV cannot take are refused up front.
    median.setKernelSize(7);
    // 7 is within the limit of 65 for id 3 but above the 5 for id 4.
    EXPECT_TRUE(median.supportsType(3));
    EXPECT_FALSE(median.supportsType(4));
    // Even, zero and negative sizes fail, and 67 is odd but above the largest limit, 65.
    for (int k : {2, 4, 0, -3, 67}) {
        median.setKernelSize(k);
        EXPECT_FALSE(median.supportsType(1)) << k;
        EXPECT_FALSE(median.supportsType(3)) << k;
    }
    for (int k : {4, 0, -1}) {
        gauss.setKernelSize(k);
        EXPECT_FALSE(gauss.supportsType(3)) << k;
    }
}

TEST(SliceSmoothing, MatrixLayoutOfThePlanes)
{
    // Values 100 z + 10 y + x in a 4 x 3 x 2 volume copied slice-wise
    // through a median of aperture 1: only the named slice is written.
    class Copy : public vorl::OpencvFilter {
    public:
        bool apply(const cv::Mat& source, cv::Mat& target) const override { return m.apply(source, target); }
        bool supportsType(int) const override { return true; }
        vorl::MedianFilter m;
    } copy;
    copy.m.setKernelSize(1);
    Held source(volume<std::uint8_t>(4, 3, 2));
    for (std::size_t z = 0; z < 2; ++z)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < 4; ++x)
                put<std::uint8_t>(source.get(), x, y, z, std::uint8_t(100 * z + 10 * y + x));
    Held target(volume<std::uint8_t>(4, 3, 2));
    // The first call fills z = 1, the second x = 0 for each y and z. Voxel (3, 2, 1) comes from
    // the first alone, (0, 1, 0) from the second alone, and (0, 2, 1) from both with the same
    // value 120.
    EXPECT_TRUE(filterSlice(source.get(), target.get(), copy, 1, 2));
    EXPECT_TRUE(filterSlice(source.get(), target.get(), copy, 0, 0));
    EXPECT_EQ(at<std::uint8_t>(target.get(), 3, 2, 1), 123);
    EXPECT_EQ(at<std::uint8_t>(target.get(), 0, 2, 1), 120);
    EXPECT_EQ(at<std::uint8_t>(target.get(), 0, 1, 0), 10);
    EXPECT_EQ(at<std::uint8_t>(target.get(), 1, 1, 0), 0);  // plane 0 wrote only x = 0
}

TEST(SliceSmoothing, FiltersSmoothAsOpenCvDoes)
{
    // A single spike in a flat uint8 slice: the median removes it, the
    // Gaussian spreads it, the bilateral keeps flat data flat.
    Held source(volume<std::uint8_t>(9, 9, 1));
    for (std::size_t i = 0; i < 81; ++i)
        put<std::uint8_t>(source.get(), i, 50);
    put<std::uint8_t>(source.get(), 4, 4, 0, 250);
    Held target(volume<std::uint8_t>(9, 9, 1));

    vorl::MedianFilter median;
    median.setKernelSize(3);
    ASSERT_TRUE(filterSlice(source.get(), target.get(), median, 0, 2));
    // A 3 x 3 window holds the spike at most once among its nine values, so the median is 50
    // everywhere.
    for (std::size_t i = 0; i < 81; ++i)
        ASSERT_EQ(at<std::uint8_t>(target.get(), i), 50);

    vorl::GaussianFilter gauss;
    gauss.setKernelSize(3);
    ASSERT_TRUE(filterSlice(source.get(), target.get(), gauss, 0, 2));
    // 3 x 3 kernel weights 1/4, 1/2, 1/4 per axis: 50 + 200 / 4 = 100 at
    // the spike, 50 + 200 / 8 = 75 next to it, within OpenCV's rounding.
    EXPECT_NEAR(at<std::uint8_t>(target.get(), 4, 4, 0), 100, 1);
    EXPECT_NEAR(at<std::uint8_t>(target.get(), 3, 4, 0), 75, 1);
    EXPECT_EQ(at<std::uint8_t>(target.get(), 0, 0, 0), 50);

    Held flat(volume<float>(6, 5, 3));
    for (std::size_t i = 0; i < 90; ++i)
        put<float>(flat.get(), i, 2.5f);
    Held smooth(volume<float>(6, 5, 3));
    vorl::BilateralFilter bilateral;
    bilateral.setSigmaColor(7);
    bilateral.setSigmaSpace(1.4);
    ASSERT_TRUE(filterSlice(flat.get(), smooth.get(), bilateral, 1, 1));
    for (std::size_t z = 0; z < 3; ++z)
        for (std::size_t x = 0; x < 6; ++x)
            EXPECT_FLOAT_EQ(at<float>(smooth.get(), x, 1, z), 2.5f);

    // A bool mask is smoothed as bytes 0 and 1: an isolated voxel fades out
    // under the Gaussian, a full slice stays.
    Held mask(volume<bool>(5, 5, 1));
    // Voxel 12 is the centre, 2 * 5 + 2. The Gaussian leaves 1/4 there, which rounds to 0.
    as<bool>(mask.get())->blocks[0].voxels[12] = true;
    Held out(volume<bool>(5, 5, 1));
    // Set beforehand to prove that the slice is written: an untouched target would keep this voxel
    // true.
    as<bool>(out.get())->blocks[0].voxels[0] = true;
    ASSERT_TRUE(filterSlice(mask.get(), out.get(), gauss, 0, 2));
    for (std::size_t i = 0; i < 25; ++i)
        EXPECT_FALSE(as<bool>(out.get())->blocks[0].voxels[i]) << i;
}

TEST(SliceSmoothing, RefusalsLeaveTheTargetAsItWas)
{
    Held source(volume<std::int32_t>(6, 6, 2));
    Held target(volume<std::int32_t>(6, 6, 2));
    for (std::size_t i = 0; i < 72; ++i) {
        put<std::int32_t>(source.get(), i, std::int32_t(i));
        put<std::int32_t>(target.get(), i, -7);
    }
    auto untouched = [&] {
        for (std::size_t i = 0; i < 72; ++i)
            if (at<std::int32_t>(target.get(), i) != -7)
                return false;
        return true;
    };
    vorl::MedianFilter median;
    median.setKernelSize(3);
    EXPECT_FALSE(filterSlice(source.get(), target.get(), median, 0, 2));  // int32: no median in OpenCV
    // Forced past the check, OpenCV's own refusal is caught and reported.
    EXPECT_FALSE(filterSlice(source.get(), target.get(), Unchecked(median), 0, 2));
    vorl::GaussianFilter gauss;
    // An even size is refused at two levels: by supportsType, and by OpenCV itself once Unchecked
    // hides that answer.
    gauss.setKernelSize(4);
    Held u8(volume<std::uint8_t>(6, 6, 2));
    Held u8target(volume<std::uint8_t>(6, 6, 2));
    EXPECT_FALSE(filterSlice(u8.get(), u8target.get(), gauss, 0, 2));
    EXPECT_FALSE(filterSlice(u8.get(), u8target.get(), Unchecked(gauss), 0, 2));
    median.setKernelSize(4);
    EXPECT_FALSE(filterSlice(u8.get(), u8target.get(), Unchecked(median), 0, 2));
    EXPECT_TRUE(untouched());

    // Outside the dataset or mismatching datasets.
    gauss.setKernelSize(3);
    Held f(volume<float>(6, 6, 2));
    Held g(volume<float>(6, 6, 2));
    Held h(volume<float>(6, 5, 2));
    Held d(volume<double>(6, 6, 2));
    // With two slices along z, index 2 is one past the end. Then come a negative index, a plane
    // past 2, a shorter y extent, another voxel type and no target.
    EXPECT_FALSE(filterSlice(f.get(), g.get(), gauss, 2, 2));
    EXPECT_FALSE(filterSlice(f.get(), g.get(), gauss, -1, 2));
    EXPECT_FALSE(filterSlice(f.get(), g.get(), gauss, 0, 3));
    EXPECT_FALSE(filterSlice(f.get(), h.get(), gauss, 0, 2));
    EXPECT_FALSE(filterSlice(f.get(), d.get(), gauss, 0, 2));
    EXPECT_FALSE(filterSlice(f.get(), nullptr, gauss, 0, 2));
    ForeignDataset foreign;
    // Unchecked accepts whatever type id the dataset reports, so this refusal cannot come from
    // supportsType.
    EXPECT_FALSE(filterSlice(&foreign, &foreign, Unchecked(gauss), 0, 2));
    // The same filter and volumes succeed on the last valid slice, so the failures above come from
    // the changed arguments.
    EXPECT_TRUE(filterSlice(f.get(), g.get(), gauss, 1, 2));
}
