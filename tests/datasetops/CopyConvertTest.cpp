/*
 * Checks copyConvert between voxel types: the voxel values it produces, the header it carries
 * along, its progress reports and the datasets it refuses. The convert helper sends a list of
 * values through a source volume into a target of another type and returns what arrived, so most
 * value tests read as input and expected output. The typed test passes no target and expects a
 * full clone. The expected numbers fix the results for out-of-range and NaN input too, which plain
 * C++ casts from floating point leave undefined.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <type_traits>

#include "datasetops/CopyConvert.h"
#include "dataset/PackedBits.h"
#include "datasetops/DatasetFactory.h"
#include "DatasetOpsTestSupport.h"

using namespace ImageDatasetOps;
using namespace datasetops_test;

namespace {

// Converts the given source values into a fresh target of type T.
template <typename T, typename S>
std::vector<T> convert(const std::vector<S>& values)
{
    auto src = makeVolume<S>(values.size(), 1, 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        src->blocks[0].voxels[i] = values[i];
    // One voxel on purpose: the call has to resize the target to the length of the source.
    auto dst = makeVolume<T>(1, 1, 1);
    // The call returns the given target itself, in a temporary handle that is gone after this
    // statement.
    EXPECT_EQ(copyConvert(src.get(), dst.get(), nullptr, 0, 1), dst.get());
    // The result held the given target only while it lived.
    EXPECT_EQ(dst->GetRefCount(), 1);
    return std::vector<T>(dst->blocks[0].voxels.begin(), dst->blocks[0].voxels.end());
}

template <typename T>
class CloneTest : public ::testing::Test {};
using AllVoxelTypes = ::testing::Types<bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                                       std::uint32_t, long long, unsigned long long, float, double>;
TYPED_TEST_SUITE(CloneTest, AllVoxelTypes);

}  // namespace

// The typed test's checks on a source of the test's type; sameVoxels
// compares two datasets of that type voxel by voxel.
using VoxelsCompare = ::testing::AssertionResult (*)(const vorl::ImageDataset*, const vorl::ImageDataset*);

// Works on the base class and takes the comparison as a function pointer, so one body serves every
// voxel type.
void expectCloneCarriesHeaderAndVoxels(vorl::ImageDataset* src, VoxelsCompare sameVoxels)
{
    src->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.7, 2, 1));
    src->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(1, -2, 3, 0));
    src->modalityLut.set(2, -5);
    src->originalModalityLut.set(3, 4);
    src->rgba = true;
    // Deliberately not the range of the voxels, which are 0 to 4 or bool. Finding -1 and 17 in the
    // clone shows that the range was carried over, not computed again.
    src->setMinMaxValue(-1, 17);

    // release passes the reference on to the Ref, which is why the count below is exactly 1.
    Ref<> clone(copyConvert(src, nullptr, nullptr, 0, 1).release());
    ASSERT_NE(clone.get(), nullptr);
    EXPECT_EQ(clone->type_id(), src->type_id());
    EXPECT_EQ(clone->GetRefCount(), 1);
    // Unlike the other header values set above, this flag is not copied.
    EXPECT_FALSE(clone->rgba);
    EXPECT_EQ(clone->worldEmbedding, src->worldEmbedding);
    EXPECT_EQ(clone->modalityLut.getSlope(), 2);
    EXPECT_EQ(clone->originalModalityLut.getIntercept(), 4);
    // The source was given no original type, so its own voxel type is reported.
    EXPECT_EQ(clone->original_type_id(), src->type_id());
    EXPECT_EQ(clone->getMinValue(), -1);
    EXPECT_EQ(clone->getMaxValue(), 17);
    EXPECT_TRUE(sameVoxels(clone.get(), src));
}

// Both datasets must really hold T, since the casts are unchecked. The whole vectors are compared
// first; the loop runs after a mismatch, to name the first differing voxel.
template <typename T>
::testing::AssertionResult sameVoxels(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    const auto& x = static_cast<const vorl::TImageDataset<T, 3>*>(a)->blocks[0].voxels;
    const auto& y = static_cast<const vorl::TImageDataset<T, 3>*>(b)->blocks[0].voxels;
    if (x == y)
        return ::testing::AssertionSuccess();
    if (x.size() != y.size())
        return ::testing::AssertionFailure() << x.size() << " against " << y.size() << " voxels";
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!(x[i] == y[i]))
            return ::testing::AssertionFailure()
                   << "voxel " << i << ": " << double(T(x[i])) << " against " << double(T(y[i]));
    return ::testing::AssertionFailure();
}

TYPED_TEST(CloneTest, CloneCarriesHeaderAndVoxels)
{
    using T = TypeParam;
    auto src = makeVolume<T>(67, 3, 2);  // rows that do not end on a word
    // Gives 0 at every fifth voxel and 1 to 4 between, so for bool the pattern is one clear bit
    // followed by four set ones.
    for (std::size_t i = 0; i < src->blocks[0].voxels.size(); ++i)
        src->blocks[0].voxels[i] = static_cast<T>((i * 7) % 5);
    expectCloneCarriesHeaderAndVoxels(src.get(), sameVoxels<T>);
}

TEST(CopyConvert, IntegerKinds)
{
    // Integers keep their low bits: 65535 reads as -1 in 16 signed bits, and 300 becomes 300 - 256
    // = 44 in 8. Widening follows the source's sign, so int8 -1 fills all 64 bits while uint8 255
    // stays 255.
    EXPECT_EQ(convert<std::int16_t>(std::vector<std::uint16_t>{65535}), std::vector<std::int16_t>{-1});
    EXPECT_EQ(convert<std::uint32_t>(std::vector<std::int8_t>{-1}), std::vector<std::uint32_t>{4294967295u});
    EXPECT_EQ(convert<std::int8_t>(std::vector<std::uint8_t>{255}), std::vector<std::int8_t>{-1});
    EXPECT_EQ(convert<std::int16_t>(std::vector<std::uint8_t>{255}), std::vector<std::int16_t>{255});
    EXPECT_EQ(convert<std::int8_t>(std::vector<std::int16_t>{300}), std::vector<std::int8_t>{44});
    EXPECT_EQ(convert<std::uint8_t>(std::vector<std::int16_t>{-1}), std::vector<std::uint8_t>{255});
    EXPECT_EQ(convert<unsigned long long>(std::vector<std::int8_t>{-1}),
              std::vector<unsigned long long>{~0ull});
    // 2^64 - 1 has no exact double and rounds up to 2^64. Likewise 2^24 + 1 rounds to 2^24 as a
    // float.
    EXPECT_EQ(convert<double>(std::vector<unsigned long long>{~0ull}), std::vector<double>{std::ldexp(1.0, 64)});
    EXPECT_EQ(convert<float>(std::vector<std::int32_t>{(1 << 24) + 1}), std::vector<float>{16777216.0f});
}

TEST(CopyConvert, FloatingToIntegerFixedResults)
{
    const double nan = std::nan("");
    const std::vector<double> v = {2.9, -2.9, 300.7, -200.5, 3.0e9, 4294967296.0, 1.0e10, nan, -1.0, 1.0e20};
    // Values are truncated towards zero and then cut to 8 bits: 300.7 gives 300 - 256 = 44, and
    // -200.5 gives -200 + 256 = 56.
    EXPECT_EQ(convert<std::int8_t>(v), (std::vector<std::int8_t>{2, -2, 44, 56, 0, 0, 0, 0, -1, 0}));
    EXPECT_EQ(convert<std::uint8_t>(v), (std::vector<std::uint8_t>{2, 254, 44, 56, 0, 0, 0, 0, 255, 0}));
    // The low 16 bits of 1e10 are 58368, not 0. The expected 0 is what remains of the 32-bit
    // minimum, the result for values an int32 cannot hold.
    EXPECT_EQ(convert<std::int16_t>(v)[6], 0);
    EXPECT_EQ(convert<std::uint16_t>(v)[1], 65534);
    const auto i32 = convert<std::int32_t>(v);
    // 3e9 is too large for int32 and NaN has no integer value; both give the minimum.
    EXPECT_EQ(i32[4], std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(i32[7], std::numeric_limits<std::int32_t>::min());
    const auto u32 = convert<std::uint32_t>(v);
    // Here the range is wider than int32: -2.9 wraps to 2^32 - 2, 3e9 fits as it is, and 2^32
    // leaves 0 in the low half.
    EXPECT_EQ(u32[1], 4294967294u);
    EXPECT_EQ(u32[4], 3000000000u);
    EXPECT_EQ(u32[5], 0u);
    EXPECT_EQ(u32[7], 0u);
    EXPECT_EQ(convert<long long>(v)[7], std::numeric_limits<long long>::min());
    const auto u64 = convert<unsigned long long>(v);
    // Negative values wrap, -2 to 2^64 - 2, while NaN and the too large 1e20 both give 2^63.
    EXPECT_EQ(u64[1], ~0ull - 1);
    EXPECT_EQ(u64[7], 1ull << 63);
    EXPECT_EQ(u64[8], ~0ull);
    EXPECT_EQ(u64[9], 1ull << 63);
    const auto f = convert<float>(std::vector<double>{1e300, -1e300, nan});
    EXPECT_TRUE(std::isinf(f[0]) && f[0] > 0);
    EXPECT_TRUE(std::isinf(f[1]) && f[1] < 0);
    EXPECT_TRUE(std::isnan(f[2]));
}

TEST(CopyConvert, BoolTargetsAndSources)
{
    std::vector<float> src(64, 0.0f);
    src[0] = 1.0f;
    // Truncated to an integer this would be 0, yet it must set its bit. Voxel 33 is bit 1 of the
    // second 32-bit word, hence the 2 expected there.
    src[33] = -0.5f;
    auto bits = makeVolume<float>(64, 1, 1);
    bits->blocks[0].voxels.assign(src.begin(), src.end());
    auto dst = makeVolume<bool>(1, 1, 1);
    copyConvert(bits.get(), dst.get(), nullptr, 0, 1);
    std::uint32_t words[2];
    // The 64 voxels fill exactly the eight bytes copied here, so the packed layout itself is
    // checked, not just the values read through the vector.
    std::memcpy(words, vorl::detail::bitWords(dst->blocks[0].voxels), sizeof(words));
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 2u);

    // A voxel is true unless it equals zero, so NaN and tiny values are true and negative zero is
    // false.
    EXPECT_EQ(convert<bool>(std::vector<float>{std::nanf(""), 1e-30f, 0.0f, -0.0f}),
              (std::vector<bool>{true, true, false, false}));
    // The low 32 bits of 2^40 are all zero, so the test must look at the whole 64-bit value.
    EXPECT_EQ(convert<bool>(std::vector<long long>{1ll << 40, 0}), (std::vector<bool>{true, false}));
    EXPECT_EQ(convert<float>(std::vector<bool>{true, false}), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(convert<unsigned long long>(std::vector<bool>{true, false}), (std::vector<unsigned long long>{1, 0}));
}

TEST(CopyConvert, RangeOriginalTypeProgressAndRefusals)
{
    auto f = makeVolume<float>(2, 1, 1);
    f->blocks[0].voxels = {-10.5f, 300.25f};
    f->setOriginalTypeId(vorl::TYPE_INT16);
    auto d = makeVolume<double>(1, 1, 1);
    copyConvert(f.get(), d.get(), nullptr, 0, 1);
    EXPECT_EQ(d->original_type_id(), vorl::TYPE_INT16);
    EXPECT_EQ(d->getMinValue(), -10.5);  // widening keeps the range
    // Narrowing cannot keep a range its voxels do not have.
    auto i8 = makeVolume<std::int8_t>(1, 1, 1);
    copyConvert(f.get(), i8.get(), nullptr, 0, 1);
    // The range is that of the converted voxels: -10.5 truncates to -10, and 300.25 becomes 300 -
    // 256 = 44.
    EXPECT_EQ(i8->getMinValue(), -10);
    EXPECT_EQ(i8->getMaxValue(), 44);

    RecordingProgress p;
    copyConvert(f.get(), d.get(), &p, 0.2, 0.6);
    // The single report carries the end of the progress range, 0.6.
    EXPECT_EQ(p.values, std::vector<double>{0.6});
    RecordingProgress cancelled(0);
    // Cleared first, so that the values found below must come from the cancelled call, which still
    // finishes its one block.
    d->blocks[0].voxels = {0, 0};
    copyConvert(f.get(), d.get(), &cancelled, 0, 1);
    EXPECT_EQ(d->blocks[0].voxels, (std::vector<double>{-10.5, 300.25}));

    // An empty source: a target of its dimensions with one empty block.
    vorl::TImageDataset<std::int16_t, 3> empty;
    Ref<> newEmpty(copyConvert(&empty, nullptr, nullptr, 0, 1).release());
    EXPECT_TRUE(newEmpty->isEmpty());
    auto given = makeVolume<std::int16_t>(3, 3, 3);
    copyConvert(&empty, given.get(), &p, 0, 1);
    // The given target is emptied rather than left at 3 x 3 x 3.
    EXPECT_EQ(given->extent[0], 0u);
    EXPECT_EQ(given->blocks.size(), 1u);

    vorl::ImageDataset* none = nullptr;
    // For this type id no dataset is made and the pointer stays null.
    createDataset(none, 12);
    EXPECT_EQ(none, nullptr);
    // Stores plain bytes but reports a type that copyConvert does not handle. The result is null
    // whether such a dataset is the source or the target.
    struct Odd : vorl::TImageDataset<std::uint8_t, 3> {
        vorl::TypeID type_id() const override { return vorl::TYPE_RGB8; }
    };
    Ref<Odd> odd(new Odd);
    EXPECT_EQ(copyConvert(odd.get(), nullptr, nullptr, 0, 1), nullptr);
    EXPECT_EQ(copyConvert(f.get(), odd.get(), nullptr, 0, 1), nullptr);
}
