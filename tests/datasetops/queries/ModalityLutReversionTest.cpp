#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "datasetops/ModalityLutReversion.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelLoops.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::revertModalityLut;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Rows of 4099 voxels making several pieces' worth, no whole number of them.
constexpr std::size_t threadedRows = (1031 * ImageDatasetOps::detail::minVoxelsPerPiece >> 20) | 1;

// A loaded dataset of type C whose values came from stored values of type
// `original` through slope and intercept.
template <typename C>
vorl::TImageDataset<C, 3>* loaded(const std::vector<double>& values, vorl::TypeID original, double slope,
                                  double intercept)
{
    auto* d = volume<C>(values.size(), 1, 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        put<C>(d, i, static_cast<C>(values[i]));
    d->setOriginalTypeId(original);
    d->originalModalityLut.set(slope, intercept);
    return d;
}

}  // namespace

namespace {

// Every original type from a loaded source of the TypeID current: type,
// header and values of the result.
void expectEveryOriginalTypeFrom(int current, vorl::ImageDataset* (*newSource)(vorl::TypeID original))
{
    for (int original = 1; original <= 11; ++original) {
        Held source(newSource(vorl::TypeID(original)));
        source->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(3, 4, 5, 0));
        Held result(revertModalityLut(source.get()));
        ASSERT_NE(result.get(), nullptr) << original;
        EXPECT_EQ(result->type_id(), original);
        EXPECT_EQ(result->original_type_id(), original);  // none recorded
        EXPECT_EQ(result->GetRefCount(), 1);
        EXPECT_EQ(result->dimensions()[0], 5u);
        EXPECT_TRUE(result->worldEmbedding == source->worldEmbedding);
        EXPECT_TRUE(result->modalityLut.isValid());
        EXPECT_EQ(result->modalityLut.getSlope(), 1.0);
        EXPECT_TRUE(result->originalModalityLut.isValid());
        EXPECT_EQ(rowAsDoubles(original, result.get()), (std::vector<double>{0, 1, 1, 0, 1})) << original;
        // The source keeps its type, values and tables.
        EXPECT_EQ(source->type_id(), current);
        EXPECT_EQ(source->original_type_id(), original);
        EXPECT_EQ(voxelAsDouble(source.get(), 1), 1.0);
    }
}

}  // namespace

template <typename T>
class ReversionTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ReversionTyped, AllVoxelTypes);

// Every (current, original) pair: type, header and values of the result.
TYPED_TEST(ReversionTyped, EveryOriginalTypeFromThisCurrentType)
{
    expectEveryOriginalTypeFrom(vorl::typeIdOf<TypeParam>, [](vorl::TypeID original) -> vorl::ImageDataset* {
        return loaded<TypeParam>({0, 1, 1, 0, 1}, original, 1.0, 0.0);
    });
}

TEST(ModalityLutReversion, UnmapsAndRoundsHalvesDown)
{
    // int16 without a recorded original type stays int16.
    Held plain(loaded<std::int16_t>({-1024, 0, 976}, vorl::TYPE_NONE, 1.0, -1024.0));
    Held r(revertModalityLut(plain.get()));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(r->type_id(), vorl::TYPE_INT16);
    EXPECT_EQ(rowAsDoubles(vorl::typeIdOf<std::int16_t>, r.get()), (std::vector<double>{0, 1024, 2000}));
    EXPECT_EQ(r->modalityLut.getIntercept(), -1024.0);
    EXPECT_EQ(r->originalModalityLut.getSlope(), 1.0);
    EXPECT_EQ(r->originalModalityLut.getIntercept(), 0.0);

    Held halves(loaded<std::int32_t>({5, 7, -5, 6}, vorl::TYPE_INT16, 2.0, 0.0));
    r = revertModalityLut(halves.get());
    EXPECT_EQ(rowAsDoubles(vorl::typeIdOf<std::int16_t>, r.get()), (std::vector<double>{2, 3, -3, 3}));

    Held reals(loaded<double>({1.3, 2.5, kNaN, -kInf}, vorl::TYPE_FLOAT, 1.0, 0.0));
    r = revertModalityLut(reals.get());
    ASSERT_EQ(r->type_id(), vorl::TYPE_FLOAT);
    EXPECT_EQ(at<float>(r.get(), 0), 1.0f);
    EXPECT_EQ(at<float>(r.get(), 1), 2.0f);
    EXPECT_TRUE(std::isnan(at<float>(r.get(), 2)));
    EXPECT_EQ(at<float>(r.get(), 3), -std::numeric_limits<float>::infinity());

    Held toBool(loaded<std::int8_t>({-1, 0, 3}, vorl::TYPE_BOOL, 1.0, 0.0));
    r = revertModalityLut(toBool.get());
    EXPECT_EQ(rowAsDoubles(vorl::typeIdOf<bool>, r.get()), (std::vector<double>{1, 0, 1}));
}

TEST(ModalityLutReversion, RangeComesFromTheSourceRange)
{
    Held source(loaded<std::int16_t>({10, 20, 30}, vorl::TYPE_UINT8, -2.0, 100.0));
    source->setMinMaxValue(0.0, 40.0);  // cached, wider than the voxels
    Held r(revertModalityLut(source.get()));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(rowAsDoubles(vorl::typeIdOf<std::uint8_t>, r.get()), (std::vector<double>{45, 40, 35}));
    // max 40 -> 30, min 0 -> 50: a negative slope swaps the ends.
    EXPECT_EQ(r->getMinValue(), 30.0);
    EXPECT_EQ(r->getMaxValue(), 50.0);

    vorl::TImageDataset<float, 3> empty;
    empty.setOriginalTypeId(vorl::TYPE_INT16);
    empty.originalModalityLut.set(1.0, 0.0);
    r = revertModalityLut(&empty);
    ASSERT_NE(r.get(), nullptr);
    EXPECT_TRUE(r->isEmpty());
    EXPECT_EQ(r->type_id(), vorl::TYPE_INT16);
    // The marker (1, 0) mapped: max 0 -> 0, min 1 -> 1.
    EXPECT_EQ(r->getMinValue(), 0.0);
    EXPECT_EQ(r->getMaxValue(), 1.0);
}

TEST(ModalityLutReversion, IntegerTypesSaturate)
{
    // Values changed after loading fall outside the stored type; they must
    // not wrap to far-off stored values.
    Held source(loaded<std::int32_t>({70000, -70000, 5}, vorl::TYPE_INT16, 1.0, 0.0));
    Held r(revertModalityLut(source.get()));
    EXPECT_EQ(rowAsDoubles(vorl::typeIdOf<std::int16_t>, r.get()), (std::vector<double>{32767, -32768, 5}));
    EXPECT_EQ(r->getMinValue(), -32768.0);
    EXPECT_EQ(r->getMaxValue(), 32767.0);

    Held negatives(loaded<std::int16_t>({-5, 300, 20}, vorl::TYPE_UINT8, 1.0, 0.0));
    r = revertModalityLut(negatives.get());
    EXPECT_EQ(rowAsDoubles(vorl::typeIdOf<std::uint8_t>, r.get()), (std::vector<double>{0, 255, 20}));

    Held reals(loaded<double>({kNaN, kInf, -kInf, 1e30, -1e30}, vorl::TYPE_INT64, 1.0, 0.0));
    r = revertModalityLut(reals.get());
    using I64 = long long;
    EXPECT_EQ(at<I64>(r.get(), 0), 0);
    EXPECT_EQ(at<I64>(r.get(), 1), std::numeric_limits<I64>::max());
    EXPECT_EQ(at<I64>(r.get(), 2), std::numeric_limits<I64>::lowest());
    EXPECT_EQ(at<I64>(r.get(), 3), std::numeric_limits<I64>::max());
    EXPECT_EQ(at<I64>(r.get(), 4), std::numeric_limits<I64>::lowest());

    Held wide(loaded<double>({1e30, -1, 1e19}, vorl::TYPE_UINT64, 1.0, 0.0));
    r = revertModalityLut(wide.get());
    using U64 = unsigned long long;
    EXPECT_EQ(at<U64>(r.get(), 0), std::numeric_limits<U64>::max());
    EXPECT_EQ(at<U64>(r.get(), 1), 0u);
    EXPECT_EQ(at<U64>(r.get(), 2), 10000000000000000000ull);
}

TEST(ModalityLutReversion, NullForUnknownTypesAndUninvertibleTables)
{
    ForeignDataset foreign;
    EXPECT_EQ(revertModalityLut(&foreign), nullptr);
    EXPECT_EQ(revertModalityLut(nullptr), nullptr);
    {
        Held rgb(loaded<std::uint8_t>({1}, vorl::TYPE_RGB8, 1.0, 0.0));
        EXPECT_EQ(revertModalityLut(rgb.get()), nullptr);
    }
    const double tables[][2] = {{0.0, 0.0}, {kNaN, 0.0}, {kInf, 0.0}, {1.0, kNaN}, {-0.0, 5.0}};
    for (const auto& t : tables) {
        Held d(loaded<std::int16_t>({1, 2}, vorl::TYPE_UINT8, t[0], t[1]));
        EXPECT_EQ(revertModalityLut(d.get()), nullptr) << t[0] << " " << t[1];
    }
}

// Stored values by current and original type: rounding of halves downward,
// saturation at the original type's limits.
TEST(ModalityLutReversion, PinnedValuesOverVoxelTypes)
{
    struct Case {
        int currentType, originalType;
        std::vector<double> values;
        double slope, intercept;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {vorl::TYPE_INT16, vorl::TYPE_INT16, {-1024, 0, 31744}, 1.0, -1024.0, {0, 1024, 32767}},
        {vorl::TYPE_INT16, vorl::TYPE_UINT8, {-32768, 5}, 1.0, 0.0, {0, 5}},
        {vorl::TYPE_UINT16, vorl::TYPE_INT16, {0, 3, 65535}, 2.0, 1.0, {-1, 1, 32767}},
        {vorl::TYPE_INT8, vorl::TYPE_INT32, {-128, 10}, -2.5, 7.25, {54, -1}},
        {vorl::TYPE_UINT8, vorl::TYPE_FLOAT, {0, 255}, 1.0, -1024.0, {1024, 1279}},
        {vorl::TYPE_UINT8, vorl::TYPE_INT8, {0, 200}, 1.0, 0.0, {0, 127}},
        {vorl::TYPE_INT32, vorl::TYPE_UINT16, {-1024, 64511, 64512}, 1.0, -1024.0, {0, 65535, 65535}},
        {vorl::TYPE_FLOAT, vorl::TYPE_INT16, {-1.5, 2.25}, 0.5, 0.0, {-3, 4}},
    };
    for (const Case& c : cases) {
        ImageDatasetOps::visitVoxelType(c.currentType, [&](auto tag) {
            using C = typename decltype(tag)::type;
            Held source(loaded<C>(c.values, vorl::TypeID(c.originalType), c.slope, c.intercept));
            Held r(revertModalityLut(source.get()));
            ASSERT_NE(r.get(), nullptr) << c.currentType << " " << c.originalType;
            ASSERT_EQ(r->type_id(), c.originalType);
            EXPECT_EQ(rowAsDoubles(c.originalType, r.get()), c.expected) << c.currentType << " " << c.originalType;
        });
    }
}

// Large 8- and 16-bit volumes are unmapped on several threads, through a
// table of every value or the addition it amounts to (saturating at the
// original type's limits, as the voxel-by-voxel path does): every voxel must
// equal what that path gives a volume holding each value once. The volume is
// no whole number of pieces (nor of 4096 voxels), so the last piece is uneven.
TEST(ModalityLutReversion, ThreadedTablesMatchTheVoxelByVoxelPath)
{
    const double tables[][2] = {{1.0, -1024.0}, {1.0, 1024.0}, {1.0, 0.0}, {-2.5, 7.25}};
    const int originals[] = {vorl::TYPE_INT8,  vorl::TYPE_UINT8, vorl::TYPE_INT16,
                             vorl::TYPE_UINT16, vorl::TYPE_INT32, vorl::TYPE_FLOAT};
    constexpr std::size_t nx = 4099, ny = threadedRows;
    const auto run = [&](auto tag) {
        using C = typename decltype(tag)::type;
        using U = std::make_unsigned_t<C>;
        constexpr std::size_t span = std::size_t(1) << (8 * sizeof(C));
        const auto valueOf = [](std::size_t i) { return static_cast<C>(static_cast<U>(i * 7919)); };
        Held small(volume<C>(span, 1, 1));
        Held large(volume<C>(nx, ny, 1));
        for (std::size_t u = 0; u < span; ++u)
            put<C>(small.get(), u, static_cast<C>(static_cast<U>(u)));
        // Filled through raw pointers: per-voxel accessors cost more than the mapping.
        C* voxels = as<C>(large.get())->blocks.front().voxels.data();
        std::vector<std::size_t> sameAs(nx * ny);
        std::size_t* same = sameAs.data();
        for (std::size_t i = 0; i < nx * ny; ++i) {
            voxels[i] = valueOf(i);
            same[i] = std::size_t(static_cast<U>(valueOf(i)));
        }
        for (const auto& table : tables) {
            for (int original : originals) {
                for (vorl::ImageDataset* d : {small.get(), large.get()}) {
                    d->setOriginalTypeId(vorl::TypeID(original));
                    d->originalModalityLut.set(table[0], table[1]);
                }
                Held direct(revertModalityLut(small.get()));
                Held threaded(revertModalityLut(large.get()));
                ASSERT_NE(threaded.get(), nullptr);
                const std::size_t wrong = mismatchedVoxelsOf(original, threaded.get(), direct.get(), sameAs);
                EXPECT_EQ(wrong, 0u) << int(sizeof(C)) << " bytes to type " << original << ", slope " << table[0]
                                     << ", intercept " << table[1];
            }
        }
    };
    run(ImageDatasetOps::VoxelTag<std::int8_t>{});
    run(ImageDatasetOps::VoxelTag<std::uint8_t>{});
    run(ImageDatasetOps::VoxelTag<std::int16_t>{});
    run(ImageDatasetOps::VoxelTag<std::uint16_t>{});
}

// Wider current types are unmapped voxel by voxel, on several threads for
// large volumes: each voxel as one thread unmaps the same value.
TEST(ModalityLutReversion, ThreadedWideTypesMatchOneThread)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = {-70000.5, -1024, -0.5, 0, 0.5, 2.5, 64512, 1e12, nan};
    const std::size_t p = values.size();
    constexpr std::size_t nx = 4099, ny = threadedRows;
    Held small(loaded<double>(values, vorl::TYPE_INT16, 1.0, -1024.0));
    Held large(volume<double>(nx, ny, 1));
    double* voxels = as<double>(large.get())->blocks.front().voxels.data();
    std::vector<std::size_t> sameAs(nx * ny);
    std::size_t* same = sameAs.data();
    for (std::size_t i = 0; i < nx * ny; ++i) {
        voxels[i] = values[i % p];
        same[i] = i % p;
    }
    for (int original : {vorl::TYPE_INT16, vorl::TYPE_UINT32, vorl::TYPE_INT64, vorl::TYPE_FLOAT}) {
        for (vorl::ImageDataset* d : {small.get(), large.get()}) {
            d->setOriginalTypeId(vorl::TypeID(original));
            d->originalModalityLut.set(0.5, -1024.0);
        }
        Held direct(revertModalityLut(small.get()));
        Held threaded(revertModalityLut(large.get()));
        ASSERT_NE(threaded.get(), nullptr);
        EXPECT_EQ(mismatchedVoxelsOf(original, threaded.get(), direct.get(), sameAs), 0u) << original;
    }
}

// Masks are read and written as packed words, a row of them at a time: a
// long volume whose length is no whole number of words or rows must give
// every voxel the value its own short volume gives, on both sides.
TEST(ModalityLutReversion, LongMasksMatchVoxelByVoxel)
{
    const std::vector<double> pattern = {0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1};
    const std::size_t p = pattern.size();
    constexpr std::size_t n = 5 * 1031 + 37;
    struct Case {
        int current;
        int original;
        double slope, intercept;
    };
    const Case cases[] = {
        {vorl::TYPE_BOOL, vorl::TYPE_INT16, 1.0, 0.0},   {vorl::TYPE_BOOL, vorl::TYPE_BOOL, -1.0, 1.0},
        {vorl::TYPE_INT16, vorl::TYPE_BOOL, 1.0, 0.0},   {vorl::TYPE_FLOAT, vorl::TYPE_BOOL, 2.0, -1.0},
        {vorl::TYPE_BOOL, vorl::TYPE_DOUBLE, 0.5, 3.0},
    };
    std::vector<std::size_t> sameAs(n);
    for (std::size_t i = 0; i < n; ++i)
        sameAs[i] = (i * 7) % p;
    for (const Case& c : cases) {
        ImageDatasetOps::visitVoxelType(c.current, [&](auto tag) {
            using C = typename decltype(tag)::type;
            Held small(loaded<C>(pattern, vorl::TypeID(c.original), c.slope, c.intercept));
            std::vector<double> values(n);
            for (std::size_t i = 0; i < n; ++i)
                values[i] = pattern[(i * 7) % p];
            Held large(loaded<C>(values, vorl::TypeID(c.original), c.slope, c.intercept));
            Held direct(revertModalityLut(small.get()));
            Held whole(revertModalityLut(large.get()));
            ASSERT_NE(whole.get(), nullptr);
            EXPECT_EQ(mismatchedVoxelsOf(c.original, whole.get(), direct.get(), sameAs), 0u)
                << c.current << " -> " << c.original;
        });
    }
}
