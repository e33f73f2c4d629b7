/*
 * Checks the two-sided distance transform, which gives each voxel the distance to the nearest
 * voxel of the other class in its slice, negative inside. Slices worked out by hand fix the
 * meaning. Random volumes of many voxel types are then compared for exact equality with a
 * brute-force map in all three planes, through both the typed entry and the one that dispatches on
 * the dataset's type. Targets are filled with a sentinel beforehand, so a voxel left alone can be
 * told from one written. The last tests cover reuse, batches across x, refused calls and work in
 * place.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "algorithm/AlgorithmTestSupport.h"
#include "algorithm/EuclideanDistanceTransform2D.h"

namespace {

using vorl::EuclideanDistanceTransform2D;
using vorl::ImageDataset;
using vorl::TImageDataset;
using vorl::test::makeDataset;
using vorl::test::OwnedDataset;
using Plane = EuclideanDistanceTransform2D::PlaneOrientationE;

// No result can equal this value: distances are roots of whole numbers and 7.5 squared is 56.25,
// while the value for a slice of one class is itself a whole number.
constexpr float sentinel = 7.5f;

std::vector<float> voxelsOf(const TImageDataset<float, 3>& dataset)
{
    const auto& v = dataset.blocks.front().voxels;
    return std::vector<float>(v.begin(), v.end());
}

// Takes over the source's extents, because the transform refuses a target of another size.
OwnedDataset<float> makeTarget(const ImageDataset& source, float fill = sentinel)
{
    const std::size_t* e = source.dimensions();
    auto target = makeDataset<float>(e[0], e[1], e[2]);
    std::fill(target->blocks.front().voxels.begin(), target->blocks.front().voxels.end(), fill);
    return target;
}

// --- Square-root table ---------------------------------------------------

TEST(SqrtLookUpTable, GrowsAndKeepsExistingEntries)
{
    EuclideanDistanceTransform2D::SqrtLookUpTable table;
    // An empty table has the last index -1, so the number of entries is lastIndex() + 1 in this
    // state too.
    EXPECT_EQ(table.lastIndex(), -1);
    table.init(5);
    ASSERT_EQ(table.lastIndex(), 5);
    const float expected[] = {0.0f, 1.0f, 1.4142135f, 1.7320508f, 2.0f, 2.236068f};
    for (unsigned i = 0; i <= 5; ++i)
        EXPECT_FLOAT_EQ(table[i], expected[i]) << i;
    const float* before = table.data();
    // Asking for fewer entries than are present changes nothing, not even the storage. For growth
    // only the entries are checked, so a pointer taken from data() should not be kept across a
    // larger init().
    table.init(3);
    EXPECT_EQ(table.lastIndex(), 5);
    EXPECT_EQ(table.data(), before);
    table.init(8);
    EXPECT_EQ(table.lastIndex(), 8);
    // Compared exactly, unlike above, since the reference comes from std::sqrt in float and not
    // from rounded literals.
    for (unsigned i = 0; i <= 8; ++i)
        EXPECT_EQ(table[i], std::sqrt(float(i))) << i;
}

TEST(SqrtLookUpTable, CopiesOwnTheirEntries)
{
    EuclideanDistanceTransform2D::SqrtLookUpTable table;
    table.init(4);
    EuclideanDistanceTransform2D::SqrtLookUpTable copy(table);
    EuclideanDistanceTransform2D::SqrtLookUpTable assigned;
    assigned = table;
    // The original grows only after both copies exist. If they shared its storage, their last
    // index of 4 or their data would change along with it.
    table.init(100);
    EXPECT_NE(copy.data(), table.data());
    EXPECT_EQ(copy.lastIndex(), 4);
    EXPECT_EQ(assigned.lastIndex(), 4);
    EXPECT_EQ(assigned[4], 2.0f);
    // Self-assignment by way of a reference. The entries would be lost if the old storage were
    // dropped before being copied.
    const auto& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned[2], std::sqrt(2.0f));
}

// --- Single slices with known results -------------------------------------

struct SliceCase {
    const char* name;
    std::size_t width, height;
    // Row by row with x running fastest. A value above 0 is inside, whatever its size, and the
    // expected distances use the same order.
    std::vector<std::uint8_t> values;
    std::vector<float> expected;
};

// The results follow by hand. In the row 0 1 1 1 0 the middle voxel is 2 away from either end and
// gives -2. The image border is no boundary, so in 1 1 0 0 the first voxel finds its nearest
// opposite only to the right, also 2 away. A slice of one class has nothing to measure and gets
// width squared plus height squared: 16 + 9 = 25 for 4 x 3 and 1 + 1 = 2 for a single voxel.
TEST(EuclideanDistanceTransform2D, KnownSlices)
{
    const float r2 = std::sqrt(2.0f);
    const std::vector<SliceCase> cases = {
        {"run inside a row", 5, 1, {0, 1, 1, 1, 0}, {1, -1, -2, -1, 1}},
        {"border is no boundary", 4, 1, {1, 1, 0, 0}, {-2, -1, 1, 2}},
        {"centre voxel", 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {r2, 1, r2, 1, -1, 1, r2, 1, r2}},
        {"all outside", 4, 3, std::vector<std::uint8_t>(12, 0), std::vector<float>(12, 25.0f)},
        {"all inside", 4, 3, std::vector<std::uint8_t>(12, 9), std::vector<float>(12, -25.0f)},
        {"one column", 1, 4, {1, 0, 0, 1}, {-1, 1, 1, -1}},
        {"single voxel outside", 1, 1, {0}, {2}},
    };
    for (const SliceCase& c : cases) {
        auto source = makeDataset<unsigned char>(c.width, c.height, 1);
        source->blocks.front().voxels.assign(c.values.begin(), c.values.end());
        auto target = makeTarget(*source);
        EuclideanDistanceTransform2D transform;
        transform.computeTwoSidedT(source.get(), target.get());
        EXPECT_EQ(voxelsOf(*target), c.expected) << c.name;
    }
}

// With voxel 0 alone inside, the opposite corner must find it across the whole slice: 7 x 5 gives
// the root of 36 + 16. Widths start at 2 so that voxel 0 has an outside neighbour 1 away even when
// the height is 1.
TEST(EuclideanDistanceTransform2D, CornerVoxelReachesOppositeCorner)
{
    for (std::size_t w : {2u, 7u, 40u})
        for (std::size_t h : {1u, 5u, 33u}) {
            auto source = makeDataset<bool>(w, h, 1);
            vorl::test::setVoxel(*source, 0, true);
            auto target = makeTarget(*source);
            EuclideanDistanceTransform2D().computeTwoSidedT(source.get(), target.get());
            const float far = std::sqrt(float((w - 1) * (w - 1) + (h - 1) * (h - 1)));
            EXPECT_EQ(vorl::test::voxel(*target, 0), -1.0f);
            EXPECT_EQ(vorl::test::voxel(*target, w * h - 1), far) << w << "x" << h;
        }
}

// The inside test in each voxel type's own precision: a 2x1 slice whose
// other voxel is 0 has a boundary only when the value is inside.
TEST(EuclideanDistanceTransform2D, InsideTestPerVoxelType)
{
    // The argument's type selects the voxel type, hence the casts and suffixes in the calls below.
    // Voxel 0 then tells its class: -1 when it is inside next to the 0, or 2 * 2 + 1 * 1 = 5 when
    // the whole slice is outside.
    auto run = [](auto value) {
        using T = decltype(value);
        auto source = makeDataset<T>(2, 1, 1);
        vorl::test::setVoxel(*source, 0, value);
        auto target = makeTarget(*source);
        EuclideanDistanceTransform2D().computeTwoSidedT(source.get(), target.get());
        return vorl::test::voxel(*target, 0);
    };
    const float outside = 5.0f, inside = -1.0f;
    EXPECT_EQ(run((signed char)-5), outside);
    EXPECT_EQ(run(-0.0f), outside);
    EXPECT_EQ(run(std::nanf("")), outside);
    EXPECT_EQ(run(-std::numeric_limits<double>::quiet_NaN()), outside);
    EXPECT_EQ(run(std::numeric_limits<long long>::min()), outside);
    EXPECT_EQ(run((unsigned char)200), inside);
    EXPECT_EQ(run(true), inside);
    EXPECT_EQ(run(std::numeric_limits<unsigned long long>::max()), inside);
    EXPECT_EQ(run(std::numeric_limits<double>::denorm_min()), inside);
}

// --- Every voxel type and plane against the brute-force map ---------------

// A random volume of the test's voxel type and its inside flags, with the
// typed entry of the transform for that type, so that the checks below are
// compiled once for all types.
struct AnyRandomVolume {
    // Owns the volume that typedEntry reads, so that function may be called only while this
    // dataset is alive.
    vorl::test::OwnedImageDataset dataset;
    std::vector<std::uint8_t> inside;
    // computeTwoSidedT on the dataset (the whole volume for slice -1).
    std::function<void(EuclideanDistanceTransform2D&, TImageDataset<float, 3>*, int)> typedEntry;
};
using RandomVolumeMaker = std::function<AnyRandomVolume(std::mt19937&, std::size_t, std::size_t, std::size_t, double)>;

// Keeps the voxel type visible, for tests that call the typed entry themselves. randomVolume()
// below strips the type off.
template <typename T>
struct RandomVolume {
    RandomVolume(std::mt19937& rng, std::size_t x, std::size_t y, std::size_t z, double density)
        : dataset(makeDataset<T>(x, y, z)), inside(x * y * z)
    {
        // Each flag comes from the very value stored, so flags and voxels agree however the value
        // was drawn.
        for (std::size_t i = 0; i < inside.size(); ++i) {
            const T value = vorl::test::randomVoxel<T>(rng, density);
            vorl::test::setVoxel(*dataset, i, value);
            inside[i] = vorl::test::isInside(value);
        }
    }
    OwnedDataset<T> dataset;
    std::vector<std::uint8_t> inside;
};

template <typename T>
AnyRandomVolume randomVolume(std::mt19937& rng, std::size_t x, std::size_t y, std::size_t z, double density)
{
    RandomVolume<T> typed(rng, x, y, z, density);
    // A plain typed pointer for the lambda, because the owner that is returned knows only the base
    // class. It stays good after the hand-over below: ownership changes, but the object keeps its
    // address, also when the returned struct is moved.
    const TImageDataset<T, 3>* source = typed.dataset.get();
    AnyRandomVolume v;
    v.inside = std::move(typed.inside);
    v.typedEntry = [source](EuclideanDistanceTransform2D& transform, TImageDataset<float, 3>* target, int slice) {
        if (slice < 0)
            transform.computeTwoSidedT(source, target);
        else
            transform.computeTwoSidedT(source, target, slice);
    };
    // Hands over the single reference. With get() in place of release(), the destructor of typed
    // would drop that reference as well and leave the result pointing at a dead object.
    v.dataset.reset(typed.dataset.release());
    return v;
}

void expectVolumesMatchBruteForceInEveryPlane(int typeId, const RandomVolumeMaker& make)
{
    // The seed is fixed for each type id, so a failure comes back on the next run, while different
    // types still draw different volumes.
    std::mt19937 rng(1234 + typeId);
    std::uniform_int_distribution<int> size(1, 9);
    const double densities[] = {0.0, 0.05, 0.3, 0.5, 0.8, 1.0};
    // 24 trials use each of the six densities four times. The densities 0.0 and 1.0 give slices of
    // one class, and extents as small as 1 allow single rows, columns and voxels.
    for (int trial = 0; trial < 24; ++trial) {
        AnyRandomVolume volume = make(rng, size(rng), size(rng), size(rng), densities[trial % 6]);
        for (int plane = 0; plane < 3; ++plane) {
            auto target = makeTarget(*volume.dataset);
            EuclideanDistanceTransform2D transform;
            // The number is the axis that stays fixed: 0 for PlaneYZ, 1 for PlaneXZ, 2 for
            // PlaneXY. The brute-force map reads it the same way, so the enumerators must keep
            // these values.
            transform.setPlane(static_cast<Plane>(plane));
            // Half through the typed entry, half through the dispatcher.
            if (trial % 2)
                volume.typedEntry(transform, target.get(), -1);
            else
                transform.computeTwoSided(static_cast<const ImageDataset*>(volume.dataset.get()), target.get());
            ASSERT_EQ(voxelsOf(*target), vorl::test::bruteForceDistanceMap(
                                             volume.inside, volume.dataset->dimensions(), plane))
                << "trial " << trial << " plane " << plane;
        }
    }
}

void expectSliceEntryWritesOnlyItsSlice(int typeId, const RandomVolumeMaker& make)
{
    std::mt19937 rng(99 + typeId);
    // Three different extents, so that mixed-up axes show as wrong distances or a wrong number of
    // slices and do not pass by symmetry.
    AnyRandomVolume volume = make(rng, 6, 5, 4, 0.4);
    const std::size_t* e = volume.dataset->dimensions();
    for (int plane = 0; plane < 3; ++plane) {
        const auto expected = vorl::test::bruteForceDistanceMap(volume.inside, e, plane);
        for (int slice = 0; slice < int(e[plane]); ++slice) {
            auto target = makeTarget(*volume.dataset);
            EuclideanDistanceTransform2D transform;
            transform.setPlane(static_cast<Plane>(plane));
            // Odd slices use the typed entry and even ones the dispatcher, so both are tried in
            // each plane.
            if (slice % 2)
                volume.typedEntry(transform, target.get(), slice);
            else
                transform.computeTwoSided(static_cast<const ImageDataset*>(volume.dataset.get()), target.get(),
                                          slice);
            for (std::size_t z = 0; z < e[2]; ++z)
                for (std::size_t y = 0; y < e[1]; ++y)
                    for (std::size_t x = 0; x < e[0]; ++x) {
                        const std::size_t p[3] = {x, y, z};
                        const std::size_t i = x + e[0] * (y + e[1] * z);
                        // Slices do not influence one another, so the chosen one must equal its
                        // part of the map for the whole volume. A voxel of any other slice must
                        // still hold the sentinel.
                        const float want = int(p[plane]) == slice ? expected[i] : sentinel;
                        ASSERT_EQ(vorl::test::voxel(*target, i), want)
                            << "plane " << plane << " slice " << slice << " at " << x << "," << y << "," << z;
                    }
        }
    }
}

template <typename T>
class DistanceTransformTyped : public ::testing::Test {};
using VoxelTypes = ::testing::Types<bool, signed char, unsigned char, short, unsigned short, int,
                                    unsigned int, long long, unsigned long long, float, double>;
// Runs both typed tests below once for each listed type. A type added here needs a typeIdOf value
// for the seed and must work with randomVoxel() and isInside().
TYPED_TEST_SUITE(DistanceTransformTyped, VoxelTypes);

TYPED_TEST(DistanceTransformTyped, VolumesMatchBruteForceInEveryPlane)
{
    expectVolumesMatchBruteForceInEveryPlane(vorl::typeIdOf<TypeParam>, randomVolume<TypeParam>);
}

TYPED_TEST(DistanceTransformTyped, SliceEntryWritesOnlyItsSlice)
{
    expectSliceEntryWritesOnlyItsSlice(vorl::typeIdOf<TypeParam>, randomVolume<TypeParam>);
}

// Larger slices exercise long parabola envelopes.
TEST(EuclideanDistanceTransform2D, BlobbySlicesMatchBruteForce)
{
    std::mt19937 rng(7);
    auto source = makeDataset<float>(61, 47, 2);
    std::vector<std::uint8_t> inside(61 * 47 * 2);
    std::uniform_real_distribution<double> pos(0.0, 60.0), radius(1.0, 9.0);
    // Discs may overlap or reach over the edge, since only their centres are kept in range. The y
    // centre is scaled by 47 / 60 to fit the smaller height.
    for (int blob = 0; blob < 6; ++blob) {
        const double cx = pos(rng), cy = pos(rng) * 47 / 60, r = radius(rng);
        // The squared radius is multiplied by z + 1, so the discs of the second slice are wider by
        // the root of 2 and the two slices differ.
        for (std::size_t z = 0; z < 2; ++z)
            for (std::size_t y = 0; y < 47; ++y)
                for (std::size_t x = 0; x < 61; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r * (z + 1)) {
                        const std::size_t i = x + 61 * (y + 47 * z);
                        inside[i] = 1;
                        vorl::test::setVoxel(*source, i, 1.0f);
                    }
    }
    auto target = makeTarget(*source);
    EuclideanDistanceTransform2D().computeTwoSidedT(source.get(), target.get());
    EXPECT_EQ(voxelsOf(*target), vorl::test::bruteForceDistanceMap(inside, source->dimensions(), 2));
}

TEST(EuclideanDistanceTransform2D, PlaneCutsSlicesAcrossItsAxis)
{
    // 10 x 20 x 30: plane 1 gives 20 slices of 10 x 30, plane 0 10 of 20 x 30.
    // A voxel alone in its slice sees only the sum of squares of that shape.
    auto source = makeDataset<short>(10, 20, 30);
    vorl::test::setVoxel(*source, 0, short(1));
    // The expected values are 1000, 1300 and 500. As they all differ, a plane that cut along the
    // wrong axis would be noticed.
    for (auto [plane, alone] : {std::pair<Plane, float>{EuclideanDistanceTransform2D::PlaneXZ, 10 * 10 + 30 * 30},
                                {EuclideanDistanceTransform2D::PlaneYZ, 20 * 20 + 30 * 30},
                                {EuclideanDistanceTransform2D::PlaneXY, 10 * 10 + 20 * 20}}) {
        auto target = makeTarget(*source);
        EuclideanDistanceTransform2D transform;
        transform.setPlane(plane);
        transform.computeTwoSidedT(source.get(), target.get());
        // Voxel (1, 1, 1) shares no slice with voxel 0 in any plane.
        EXPECT_EQ(vorl::test::voxel(*target, 1 + 10 * (1 + 20 * 1)), alone) << plane;
    }
}

TEST(EuclideanDistanceTransform2D, DefaultsToPlaneXYAndIgnoresOuterDistance)
{
    std::mt19937 rng(5);
    RandomVolume<int> volume(rng, 7, 6, 5, 0.5);
    EuclideanDistanceTransform2D transform;
    EXPECT_EQ(transform.getPlane(), EuclideanDistanceTransform2D::PlaneXY);
    auto plain = makeTarget(*volume.dataset);
    transform.computeTwoSidedT(volume.dataset.get(), plain.get());
    EXPECT_EQ(voxelsOf(*plain), vorl::test::bruteForceDistanceMap(volume.inside, volume.dataset->dimensions(), 2));
    // Set on the object that made the plain result. The two-sided distances must stay the same
    // inside and outside.
    transform.outerDist(true);
    auto outer = makeTarget(*volume.dataset);
    transform.computeTwoSidedT(volume.dataset.get(), outer.get());
    EXPECT_EQ(voxelsOf(*outer), voxelsOf(*plain));
}

// One object reused for slices of different sizes, and copies of it.
TEST(EuclideanDistanceTransform2D, ReusedAndCopiedObjectsStayCorrect)
{
    std::mt19937 rng(11);
    EuclideanDistanceTransform2D transform;
    // The sizes go down and up again, so working storage kept by an object must grow when needed
    // and also do its job when larger than the slice. Both copies are taken before this round's
    // runs and thus carry what the object kept from the round before.
    for (std::size_t n : {9u, 3u, 14u, 2u}) {
        RandomVolume<unsigned short> volume(rng, n, n + 1, 2, 0.4);
        EuclideanDistanceTransform2D copy(transform);
        EuclideanDistanceTransform2D assigned;
        assigned = transform;
        for (EuclideanDistanceTransform2D* t : {&transform, &copy, &assigned}) {
            auto target = makeTarget(*volume.dataset);
            t->computeTwoSidedT(volume.dataset.get(), target.get());
            EXPECT_EQ(voxelsOf(*target),
                      vorl::test::bruteForceDistanceMap(volume.inside, volume.dataset->dimensions(), 2));
        }
    }
}

// Slices across x are taken in batches; many and large ones must give what
// the same slices give when laid out along z.
template <typename T>
void expectAcrossXMatchesAlongZ(std::size_t X, std::size_t Y, std::size_t Z, unsigned seed)
{
    std::mt19937 rng(seed);
    // Voxel (x, y, z) of this volume is voxel (y, z, x) of the other. Slice x across the first
    // therefore has the same rows and columns as slice x along the third axis of the second.
    auto acrossX = makeDataset<T>(X, Y, Z);
    auto alongZ = makeDataset<T>(Y, Z, X);
    // About one voxel in fifty is inside, so small slices are often wholly outside and large ones
    // contain long distances.
    std::bernoulli_distribution coin(0.02);
    for (std::size_t z = 0; z < Z; ++z)
        for (std::size_t y = 0; y < Y; ++y)
            for (std::size_t x = 0; x < X; ++x) {
                const T value = T(coin(rng));
                vorl::test::setVoxel(*acrossX, x + X * (y + Y * z), value);
                vorl::test::setVoxel(*alongZ, y + Y * (z + Z * x), value);
            }
    auto targetX = makeTarget(*acrossX);
    auto targetZ = makeTarget(*alongZ);
    EuclideanDistanceTransform2D transform;
    // Must run before setPlane(), as it relies on the default plane XY.
    transform.computeTwoSidedT(alongZ.get(), targetZ.get());
    transform.setPlane(EuclideanDistanceTransform2D::PlaneYZ);
    transform.computeTwoSidedT(acrossX.get(), targetX.get());
    // Counted first and checked once, since the largest run compares 60 * 200 * 200 = 2.4 million
    // voxels.
    std::size_t mismatches = 0;
    for (std::size_t z = 0; z < Z; ++z)
        for (std::size_t y = 0; y < Y; ++y)
            for (std::size_t x = 0; x < X; ++x)
                mismatches += vorl::test::voxel(*targetX, x + X * (y + Y * z)) !=
                              vorl::test::voxel(*targetZ, y + Y * (z + Z * x));
    EXPECT_EQ(mismatches, 0u) << X << " x " << Y << " x " << Z;
}

TEST(EuclideanDistanceTransform2D, SlicesAcrossXMatchTheSameSlicesAlongZ)
{
    expectAcrossXMatchesAlongZ<unsigned char>(150, 7, 5, 1);   // several full batches
    expectAcrossXMatchesAlongZ<bool>(131, 6, 3, 2);            // bit runs at any offset
    expectAcrossXMatchesAlongZ<bool>(60, 200, 200, 3);         // batches bounded by size
}

// --- Calls that must change nothing ----------------------------------------

class NoTypeDataset : public ImageDataset {
public:
    // Leaves the dispatcher no voxel type to choose, while the other answers describe a dataset
    // that is not empty.
    vorl::TypeID type_id() const override { return vorl::TYPE_NONE; }
    bool isEmpty() const override { return false; }
    const std::size_t* dimensions() const override { return extent; }
    std::size_t extent[3] = {2, 2, 1};
};

TEST(EuclideanDistanceTransform2D, RejectedCallsLeaveTargetUnchanged)
{
    auto source = makeDataset<unsigned char>(4, 3, 2);
    vorl::test::setVoxel(*source, 5, (unsigned char)1);
    // 24 is 4 * 3 * 2, the voxels of the target. One target passes through the refused calls, so
    // each comparison with this covers every earlier call that was given it.
    const std::vector<float> untouched(24, sentinel);
    EuclideanDistanceTransform2D transform;

    auto target = makeTarget(*source);
    // A bare nullptr gives no voxel type to deduce, so it is named here. The casts in the next
    // calls give their null pointers a type for the same reason.
    transform.computeTwoSidedT<unsigned char>(nullptr, target.get());
    transform.computeTwoSidedT(source.get(), static_cast<TImageDataset<float, 3>*>(nullptr));
    transform.computeTwoSided(static_cast<const ImageDataset*>(nullptr), target.get());
    transform.computeTwoSided(static_cast<const ImageDataset*>(nullptr), target.get(), 0);
    transform.computeTwoSidedT(source.get(), static_cast<TImageDataset<float, 3>*>(nullptr), 0);
    // Plane XY has the slices 0 and 1 here, so -1 and 2 lie just outside. A negative slice does
    // not mean the whole volume to the transform; only typedEntry in these tests reads it that
    // way.
    transform.computeTwoSidedT(source.get(), target.get(), -1);
    transform.computeTwoSidedT(source.get(), target.get(), 2);
    EXPECT_EQ(voxelsOf(*target), untouched);

    auto smaller = makeDataset<float>(4, 3, 1);
    smaller->blocks.front().voxels.assign(12, sentinel);
    transform.computeTwoSidedT(source.get(), smaller.get());
    // Slice 0 exists in both volumes, yet the call is refused: the extents must agree as a whole
    // even when one slice is asked for.
    transform.computeTwoSidedT(source.get(), smaller.get(), 0);
    EXPECT_EQ(voxelsOf(*smaller), std::vector<float>(12, sentinel));

    // Was given no dimensions. It is tried first as the target, then as the source.
    OwnedDataset<float> empty(new TImageDataset<float, 3>());
    transform.computeTwoSidedT(source.get(), empty.get());
    transform.computeTwoSidedT(empty.get(), target.get());
    EXPECT_EQ(voxelsOf(*target), untouched);

    NoTypeDataset* untyped = new NoTypeDataset;
    transform.computeTwoSided(untyped, target.get());
    transform.computeTwoSided(untyped, target.get(), 0);
    // Gives back the reference held since creation, which an owning pointer would otherwise do
    // through DatasetReleaser.
    untyped->UnRegister();
    EXPECT_EQ(voxelsOf(*target), untouched);

    // setPlane() keeps this value as it is, which getPlane() confirms below. The refusal comes
    // from the compute calls, for the whole volume as well as for one slice.
    transform.setPlane(static_cast<Plane>(3));
    transform.computeTwoSidedT(source.get(), target.get());
    transform.computeTwoSidedT(source.get(), target.get(), 0);
    transform.computeTwoSided(static_cast<const ImageDataset*>(source.get()), target.get());
    EXPECT_EQ(transform.getPlane(), static_cast<Plane>(3));
    EXPECT_EQ(voxelsOf(*target), untouched);
}

// In place: a float source may be its own target.
TEST(EuclideanDistanceTransform2D, FloatSourceMayBeItsOwnTarget)
{
    std::mt19937 rng(3);
    RandomVolume<float> volume(rng, 8, 6, 3, 0.5);
    // The flags are held apart from the voxels, so the reference map does not depend on the data
    // that the call overwrites. The result matches only if no source value is needed after a
    // distance has replaced it.
    const auto expected = vorl::test::bruteForceDistanceMap(volume.inside, volume.dataset->dimensions(), 2);
    EuclideanDistanceTransform2D().computeTwoSidedT(volume.dataset.get(), volume.dataset.get());
    EXPECT_EQ(voxelsOf(*volume.dataset), expected);
}

}  // namespace
