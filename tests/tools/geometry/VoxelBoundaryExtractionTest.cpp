// Mask boundaries as primitives: every voxel type against brute-force counts
// on small random masks (bool ones with rows that end inside a bit word),
// with every face triangle checked to face into the foreground; then the
// fixed cases one by one and the world placement of the points.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/geometry/VoxelBoundaryExtraction.h"

namespace {

using namespace geometry;
using vorl::test::HeldDataset;

// Foreground lookup with the outside as background, written from the
// definition (voxel values compared with zero, bool by value) and read from
// the voxels' foreground flags, so the checks are compiled once for all types.
template <typename T>
std::vector<std::uint8_t> foregroundOf(const vorl::TImageDataset<T, 3>* m)
{
    // One flag per voxel in storage order, x fastest, then y, then z, which is the order Lookup
    // indexes by.
    std::vector<std::uint8_t> on(m->extent[0] * m->extent[1] * m->extent[2]);
    for (std::size_t i = 0; i < on.size(); ++i) {
        const T v = m->blocks[0].voxels[i];
        // NaN differs from 0 and counts as foreground, while -0.0 equals 0 and counts as
        // background.
        on[i] = v != T(0);
    }
    return on;
}

// Reads the flags by signed coordinates, so callers can step to -1 or past the end without checks
// of their own. It keeps only a reference to the flags, which must outlive it.
struct Lookup {
    const std::vector<std::uint8_t>& on;
    long X, Y, Z;
    Lookup(const vorl::ImageDataset* m, const std::vector<std::uint8_t>& on)
        : on(on), X(long(m->dimensions()[0])), Y(long(m->dimensions()[1])), Z(long(m->dimensions()[2]))
    {
    }
    bool operator()(long x, long y, long z) const
    {
        // The test has to come before the index is formed: x = -1 in row 1 would otherwise land on
        // the last voxel of row 0.
        if (x < 0 || y < 0 || z < 0 || x >= X || y >= Y || z >= Z)
            return false;
        return on[std::size_t(x + X * (y + Y * z))] != 0;
    }
};

// Expected sizes of the extracted sets, counted straight from the definitions.
struct Counts {
    std::size_t faces = 0, surfaceVoxels = 0, corners = 0;
    std::size_t outline[3] = {0, 0, 0};  // summed over all slices of each axis
};

// Visits each voxel for faces and surface voxels, then each lattice corner. It shares no code with
// the extraction, so an error there cannot cancel out here.
Counts bruteForce(const Lookup& fg)
{
    Counts c;
    const long n[3] = {fg.X, fg.Y, fg.Z};
    for (long z = 0; z < fg.Z; ++z)
        for (long y = 0; y < fg.Y; ++y)
            for (long x = 0; x < fg.X; ++x) {
                if (!fg(x, y, z))
                    continue;
                const long d6[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
                for (const auto& d : d6) {
                    // Neighbours outside the volume read as background, so voxels on the border
                    // contribute their outer sides too.
                    if (!fg(x + d[0], y + d[1], z + d[2])) {
                        // A side appears as a segment in the slices of the two axes it is not
                        // normal to. A lone voxel has 6 faces, and so 4 segments for each axis.
                        ++c.faces;
                        // The side lies in the slices normal to both other axes.
                        for (int axis = 0; axis < 3; ++axis)
                            if (d[axis] == 0)
                                ++c.outline[axis];
                    }
                }
                // Considers the full 3 x 3 x 3 block, so a background voxel touching only at a
                // corner also makes this a surface voxel. The centre itself is foreground and
                // changes nothing.
                bool surface = false;
                for (long dz = -1; dz <= 1; ++dz)
                    for (long dy = -1; dy <= 1; ++dy)
                        for (long dx = -1; dx <= 1; ++dx)
                            surface = surface || !fg(x + dx, y + dy, z + dz);
                c.surfaceVoxels += surface ? 1 : 0;
            }
    // There is one corner more than voxels along each axis, hence the <=. Corner (i, j, k) touches
    // the voxels i - 1 and i, and likewise in y and z.
    for (long k = 0; k <= n[2]; ++k)
        for (long j = 0; j <= n[1]; ++j)
            for (long i = 0; i <= n[0]; ++i) {
                int on = 0;
                for (long dz = -1; dz <= 0; ++dz)
                    for (long dy = -1; dy <= 0; ++dy)
                        for (long dx = -1; dx <= 0; ++dx)
                            on += fg(i + dx, j + dy, k + dz) ? 1 : 0;
                // With 0 of its 8 voxels set a corner lies outside and with 8 inside; the numbers
                // between put it on the boundary.
                c.corners += on >= 1 && on <= 7 ? 1 : 0;
            }
    return c;
}

template <typename T>
vorl::TImageDataset<T, 3>* randomMask(std::mt19937& rng, std::size_t X, std::size_t Y, std::size_t Z, double fill)
{
    auto* d = vorl::test::volume<T>(X, Y, Z);
    std::bernoulli_distribution on(fill);
    // Values start at 1, so a voxel drawn as foreground never turns out 0, and they end at 100,
    // which fits even a signed 8-bit type.
    std::uniform_int_distribution<int> value(1, 100);
    for (std::size_t i = 0; i < X * Y * Z; ++i)
        d->blocks[0].voxels[i] = on(rng) ? T(value(rng)) : T(0);
    return d;
}

// The direction follows from the order of the vertices. For half of a unit square the length is 1,
// twice its area, so the result serves as a unit normal.
Vector3 crossOf(const Triangle3& t)
{
    const Vector3 a = t[1] - t[0], b = t[2] - t[0];
    return Vector3(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

// The typed test's checks; makeMask draws a random mask of the test's type
// and its foreground flags.
using MaskMaker = std::function<vorl::ImageDataset*(std::mt19937&, const std::size_t*, double,
                                                    std::vector<std::uint8_t>&)>;

// Takes the mask through a callback that also delivers the foreground flags, so nothing in here
// depends on the voxel type.
void expectRandomMasksMatchBruteForceCountsAndFacesPointInward(const MaskMaker& makeMask)
{
    std::mt19937 rng(11);
    // 11 x 3 = 33 voxels per slice: bool slices start inside a bit word.
    // Dense masks have long runs inside, sparse ones long runs outside, which
    // the scans pass over a word at a time.
    struct Shape {
        std::size_t s[3];
        double fill;
    };
    // The 1 x 1 x 1 and 1 x 9 x 1 shapes put every voxel on the border, and the last two have rows
    // longer than 64 voxels.
    const Shape shapes[] = {{{11, 3, 4}, 0.45}, {{1, 1, 1}, 0.45}, {{5, 7, 2}, 0.45}, {{1, 9, 1}, 0.45},
                            {{6, 6, 6}, 0.45}, {{70, 4, 4}, 0.97}, {{67, 3, 3}, 0.03}};
    for (const Shape& shape : shapes) {
        const std::size_t* s = shape.s;
        std::vector<std::uint8_t> on;
        // The call fills the flags as well as the mask, so it must run before Lookup and
        // bruteForce use them.
        HeldDataset held(makeMask(rng, s, shape.fill, on));
        const vorl::ImageDataset* mask = held.get();
        SCOPED_TRACE(::testing::Message() << s[0] << "x" << s[1] << "x" << s[2]);
        const Lookup fg(mask, on);
        const Counts expected = bruteForce(fg);

        auto faces = buildVoxelFaceOctree(mask, nullptr);
        ASSERT_TRUE(faces);
        // Each exposed unit square is cut into two triangles.
        EXPECT_EQ(faces->primitives.size(), 2 * expected.faces);
        for (const Triangle3& t : faces->primitives) {
            const Vector3 n = crossOf(t);
            const Point3 c = CGAL::centroid(t[0], t[1], t[2]);
            // Voxel centres sit at whole numbers and faces halfway between. A quarter step either
            // way from a face at x = 0.5 gives 0.75 and 0.25, which round to voxels 1 and 0. At
            // the border, -0.75 rounds to -1, which Lookup reads as background.
            const Point3 in = c + n * 0.25, out = c - n * 0.25;
            auto at = [](const Point3& p, int i) { return long(std::lround(p[i])); };
            EXPECT_TRUE(fg(at(in, 0), at(in, 1), at(in, 2)));
            EXPECT_FALSE(fg(at(out, 0), at(out, 1), at(out, 2)));
        }
        EXPECT_EQ(buildSurfaceVoxelCentreOctree(mask)->primitives.size(), expected.surfaceVoxels);
        EXPECT_EQ(buildSurfaceCornerOctree(mask)->primitives.size(), expected.corners);
        for (int axis = 0; axis < 3; ++axis) {
            std::size_t total = 0;
            // The outlines are summed over all slices, because bruteForce counts per axis and not
            // per slice.
            for (std::size_t slice = 0; slice < s[axis]; ++slice) {
                auto outline = buildSliceOutlineOctree(mask, axis, slice);
                for (const Segment3& seg : outline->primitives) {
                    // Unit length, along one axis, increasing, in the slice.
                    const Vector3 d = seg.target() - seg.source();
                    // Exact comparison works because the ends lie on halves and whole numbers,
                    // which a double holds without rounding.
                    EXPECT_EQ(d.squared_length(), 1.0);
                    EXPECT_GT(d.x() + d.y() + d.z(), 0.0);
                    EXPECT_EQ(seg.source()[axis], double(slice));
                }
                total += outline->primitives.size();
            }
            EXPECT_EQ(total, expected.outline[axis]) << "axis " << axis;
        }
    }
}

template <typename T>
class VoxelBoundaryTyped : public ::testing::Test {};
using VoxelTypeList =
    ::testing::Types<bool, vorl::VoxelTypeOf<vorl::TYPE_INT8>, vorl::VoxelTypeOf<vorl::TYPE_UINT8>,
                     vorl::VoxelTypeOf<vorl::TYPE_INT16>, vorl::VoxelTypeOf<vorl::TYPE_UINT16>,
                     vorl::VoxelTypeOf<vorl::TYPE_INT32>, vorl::VoxelTypeOf<vorl::TYPE_UINT32>,
                     vorl::VoxelTypeOf<vorl::TYPE_INT64>, vorl::VoxelTypeOf<vorl::TYPE_UINT64>, float, double>;
TYPED_TEST_SUITE(VoxelBoundaryTyped, VoxelTypeList);

TYPED_TEST(VoxelBoundaryTyped, RandomMasksMatchBruteForceCountsAndFacesPointInward)
{
    using T = TypeParam;
    expectRandomMasksMatchBruteForceCountsAndFacesPointInward(
        [](std::mt19937& rng, const std::size_t* s, double fill, std::vector<std::uint8_t>& on) {
            // The typed pointer is needed for foregroundOf to read the voxels; only afterwards
            // does the mask leave as the untyped base.
            auto* mask = randomMask<T>(rng, s[0], s[1], s[2], fill);
            on = foregroundOf(mask);
            return static_cast<vorl::ImageDataset*>(mask);
        });
}

// Sets the voxels at the given linear indices, x + X * (y + Y * z), and relies on a new volume
// being all zero. The value can be chosen so that NaN and -0.0 can be placed too.
template <typename T>
vorl::TImageDataset<T, 3>* maskOf(std::size_t X, std::size_t Y, std::size_t Z, const std::vector<std::size_t>& on,
                                  T value = T(1))
{
    auto* d = vorl::test::volume<T>(X, Y, Z);
    for (std::size_t i : on)
        d->blocks[0].voxels[i] = value;
    return d;
}

TEST(VoxelBoundaryExtraction, FixedCases)
{
    using U8 = vorl::VoxelTypeOf<vorl::TYPE_UINT8>;
    // A row gives a mask and the slice to outline, then the expected sizes of the four sets. The
    // last three do not depend on axis or slice.
    struct Case {
        const char* name;
        vorl::ImageDataset* mask;
        int axis;
        std::uint64_t slice;
        std::size_t segments, triangles, centres, corners;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::size_t> all(4 * 3 * 2);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    // Index 13 is the centre of the 3 x 3 x 3 mask. Two voxels touching along an edge share 2 of
    // their 16 corners, which leaves 14. Index 8 is voxel (0, 0, 2), in the last slice, so slice
    // 99 giving 4 segments means that it is clamped to slice 2. An axis of 3 gives an empty
    // outline instead.
    const std::vector<Case> cases = {
        {"single voxel, its slice", maskOf<U8>(3, 3, 3, {13}), 2, 1, 4, 12, 1, 8},
        {"single voxel, another slice", maskOf<U8>(3, 3, 3, {13}), 2, 0, 0, 12, 1, 8},
        {"side by side in the slice", maskOf<U8>(3, 3, 1, {3, 4}), 2, 0, 6, 20, 2, 12},
        {"touching at a corner", maskOf<U8>(3, 3, 1, {0, 4}), 2, 0, 8, 24, 2, 14},
        // 4 x 3 x 2 full: perimeter 2 (4 + 3) in z slices, faces 2 (12 + 8 + 6),
        // every voxel on the border, the 5 x 4 x 3 corners but the 3 x 2 x 1
        // inner ones.
        {"full mask", maskOf<U8>(4, 3, 2, all), 2, 0, 14, 104, 24, 54},
        {"slice beyond the last", maskOf<U8>(2, 2, 3, {8}), 2, 99, 4, 12, 1, 8},
        {"axis 3", maskOf<U8>(2, 2, 3, {8}), 3, 0, 0, 12, 1, 8},
        {"empty mask", maskOf<U8>(2, 2, 2, {}), 0, 0, 0, 0, 0, 0},
        {"NaN is foreground", maskOf<double>(2, 1, 1, {0}, nan), 2, 0, 4, 12, 1, 8},
        {"-0.0 is background", maskOf<float>(2, 1, 1, {0}, -0.0f), 2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldDataset held(c.mask);
        auto outline = buildSliceOutlineOctree(c.mask, c.axis, c.slice);
        auto faces = buildVoxelFaceOctree(c.mask, nullptr);
        auto centres = buildSurfaceVoxelCentreOctree(c.mask);
        auto corners = buildSurfaceCornerOctree(c.mask);
        // An empty mask, a slice too high and an unknown axis still give a tree, if need be one
        // without primitives.
        ASSERT_TRUE(outline && faces && centres && corners);
        EXPECT_EQ(outline->primitives.size(), c.segments);
        EXPECT_EQ(faces->primitives.size(), c.triangles);
        EXPECT_EQ(centres->primitives.size(), c.centres);
        EXPECT_EQ(corners->primitives.size(), c.corners);
        // The builder does not split its tree.
        EXPECT_TRUE(faces->isLeaf());
    }
}

// A dataset that only names a voxel type.
class TypeOnlyDataset : public vorl::ImageDataset {
public:
    explicit TypeOnlyDataset(vorl::TypeID id) : id(id) {}
    // The object holds no voxels and is no TImageDataset, so the builders must decide on this id
    // before they treat it as one.
    vorl::TypeID type_id() const override { return id; }
    // Not empty and 2 x 2 x 2 in size, so only the voxel type can be the reason for a null result.
    bool isEmpty() const override { return false; }
    const std::size_t* dimensions() const override { return extent; }

private:
    vorl::TypeID id;
    std::size_t extent[3] = {2, 2, 2};
};

TEST(VoxelBoundaryExtraction, NullMaskAndUnknownTypesGiveNull)
{
    TypeOnlyDataset none(vorl::TYPE_NONE), rgb(vorl::TYPE_RGB8);
    // The casts give the list entries one common type, without which the loop's initializer list
    // could not be deduced.
    for (const vorl::ImageDataset* mask : {static_cast<const vorl::ImageDataset*>(nullptr),
                                           static_cast<const vorl::ImageDataset*>(&none),
                                           static_cast<const vorl::ImageDataset*>(&rgb)}) {
        EXPECT_FALSE(buildSliceOutlineOctree(mask, 0, 0));
        EXPECT_FALSE(buildVoxelFaceOctree(mask, nullptr));
        EXPECT_FALSE(buildSurfaceVoxelCentreOctree(mask));
        EXPECT_FALSE(buildSurfaceCornerOctree(mask));
    }
}

TEST(VoxelBoundaryExtraction, VoxelFacesStopOnTheCancelFlag)
{
    using U8 = vorl::VoxelTypeOf<vorl::TYPE_UINT8>;
    HeldDataset held(maskOf<U8>(2, 2, 2, {0}));
    std::atomic<bool> flag(true);
    EXPECT_FALSE(buildVoxelFaceOctree(held.get(), &flag));
    HeldDataset empty(maskOf<U8>(2, 2, 2, {}));
    // Without any foreground there are no faces to build, yet the set flag still gives null,
    // whereas the same mask uncancelled would give an empty tree.
    EXPECT_FALSE(buildVoxelFaceOctree(empty.get(), &flag));
    flag = false;
    EXPECT_TRUE(buildVoxelFaceOctree(held.get(), &flag));
}

TEST(VoxelBoundaryExtraction, PointsGoThroughTheWorldEmbeddingOneByOne)
{
    using U8 = vorl::VoxelTypeOf<vorl::TYPE_UINT8>;
    // The index is 10, voxel (1, 1, 1).
    HeldDataset held(maskOf<U8>(3, 2, 2, {1 + 3 * 1 + 6 * 1}));
    vorl::TransformationMatrix rotation;
    // A quarter turn in the xy plane. Together with numbers that differ for each axis below, it
    // makes a swapped axis or a wrong order of steps change the result.
    rotation(0, 0) = 0.0;
    rotation(0, 1) = -1.0;
    rotation(1, 0) = 1.0;
    rotation(1, 1) = 0.0;
    held->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(10.0, -4.0, 2.5, 0.0),
                                                       vorl::WorldCoordinates(0.7, 1.3, 2.0, 0.0), rotation);
    // The expected points come from exactVoxelToWorld itself and are compared exactly. Adding up
    // world steps from a neighbouring point could round differently and fail.
    auto world = [&](double x, double y, double z) {
        const vorl::WorldCoordinates w = held->worldEmbedding.exactVoxelToWorld(vorl::WorldCoordinates(x, y, z, 0.0));
        return Point3(w[0], w[1], w[2]);
    };
    auto centres = buildSurfaceVoxelCentreOctree(held.get());
    ASSERT_EQ(centres->primitives.size(), 1u);
    EXPECT_EQ(centres->primitives[0], world(1, 1, 1));
    auto faces = buildVoxelFaceOctree(held.get(), nullptr);
    ASSERT_EQ(faces->primitives.size(), 12u);
    // The x - 1 side comes first: c000, c010, c011.
    EXPECT_EQ(faces->primitives[0][0], world(0.5, 0.5, 0.5));
    // In voxel coordinates the first triangle goes up in y and then in z, so its normal points
    // along +x, into the voxel.
    EXPECT_EQ(faces->primitives[0][1], world(0.5, 1.5, 0.5));
    EXPECT_EQ(faces->primitives[0][2], world(0.5, 1.5, 1.5));
    auto outline = buildSliceOutlineOctree(held.get(), 0, 1);
    ASSERT_EQ(outline->primitives.size(), 4u);
    // The segment lies in the plane x = 1 through the voxel centres, not on a face at 0.5 or 1.5.
    // It is the side towards y - 1 and runs up in z.
    EXPECT_EQ(outline->primitives[0].source(), world(1, 0.5, 0.5));
    EXPECT_EQ(outline->primitives[0].target(), world(1, 0.5, 1.5));
}

}  // namespace
