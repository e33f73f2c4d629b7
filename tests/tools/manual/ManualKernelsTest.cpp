/*
 * Exercises the manual segmentation kernels on small in-memory volumes and compares the resulting
 * masks voxel by voxel with expected values. A case fills an input volume, sets bits in the drawn
 * or interpolated mask, runs a kernel with a threshold range, then reads back the two previews.
 * The label preview holds 0, 1 or 2, while the drawn preview holds a bit only where the label is
 * 2. Later cases cover indices off the grid, a mask loaded through world coordinates, planes cut
 * to a slice range, and masks whose sizes disagree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ManualTestVolumes.h"
#include "tools/manual/ManualMasks.h"

namespace {

using namespace manualtest;
using manualseg::ManualMasks;

// One voxel of each type read through the rule: (value, lower, upper) ->
// whether it is in range. Covers both closed ends, NaN, the empty start
// range and uint64 above 2^63 read as unsigned.
template <typename T>
void expectRule(T value, double lower, double upper, bool in, const char* what)
{
    // The whole volume holds the same value but only the centre voxel is drawn. A neighbour on the
    // same slice is therefore just as much in range, and its label of 0 shows that the threshold
    // alone never selects a voxel.
    ManualMasks m = masksOver<T>(3, 3, 3, value);
    setDrawn(m, 1, 1, 1, true);
    manualseg::writeSliceThresholded(m, 2, 1, m.drawn.get(), lower, upper);
    EXPECT_EQ(label(m, 1, 1, 1), in ? 2 : 0) << what;
    EXPECT_EQ(drawnPreview(m, 1, 1, 1), in ? 1 : 0) << what;
    EXPECT_EQ(label(m, 0, 1, 1), 0) << what << ": unselected voxel";
    EXPECT_EQ(label(m, 1, 1, 0), 0) << what << ": other slice untouched";
}

TEST(ManualPreviewRule, AllVoxelTypes)
{
    expectRule<bool>(true, 1.0, 1.0, true, "bool 1 in [1,1]");
    expectRule<bool>(false, 0.5, 2.0, false, "bool 0 below");
    expectRule<std::int8_t>(-128, -128.0, -128.0, true, "int8 min");
    // The bound must not be rounded to the voxel type: 254.9 turned into 255 would let this voxel
    // in.
    expectRule<std::uint8_t>(255, 0.0, 254.9, false, "uint8 above");
    expectRule<std::int16_t>(-3, -3.0, 0.0, true, "int16 lower end");
    expectRule<std::uint16_t>(65535, 0.0, 65535.0, true, "uint16 upper end");
    // With lower 1 above upper 0 no value can satisfy both ends, so an inverted range selects
    // nothing.
    expectRule<std::int32_t>(-7, 1.0, 0.0, false, "int32 empty start range");
    expectRule<std::uint32_t>(4000000000u, 3e9, 5e9, true, "uint32 high");
    expectRule<long long>(1LL << 62, 4e18, 5e18, true, "int64 large");
    // The value is about 9.223e18, inside 9e18 to 1e19. Read as signed it would be about
    // -9.223e18, which the next line's range of -1e19 to 0 would accept, so the pair catches a
    // wrong cast from both sides. Doubles near 2^63 are 2048 apart, so adding 4096 survives the
    // conversion exactly.
    expectRule<unsigned long long>((1ULL << 63) + 4096ULL, 9e18, 1e19, true, "uint64 above 2^63");
    expectRule<unsigned long long>((1ULL << 63) + 4096ULL, -1e19, 0.0, false, "uint64 not negative");
    expectRule<float>(std::nanf(""), -1e30, 1e30, false, "float NaN");
    expectRule<float>(0.25f, 0.25, 0.25, true, "float exact");
    // Even an unbounded range must refuse NaN. Comparisons with NaN are false, so a test written
    // as "reject when below or above" would let it pass; the value has to be accepted by both
    // comparisons instead.
    expectRule<double>(std::nan(""), -INFINITY, INFINITY, false, "double NaN");
    expectRule<double>(-INFINITY, -INFINITY, 0.0, true, "double -inf");
}

TEST(ManualPreviewRule, InterpolatedVoxelsGetLabelOne)
{
    ManualMasks m = masksOver<short>(4, 4, 4, 10);
    setDrawn(m, 1, 1, 2, true);
    setDrawn(m, 2, 1, 2, true);
    // Voxel (2,1,2) is now both drawn and interpolated, and (3,3,2) is interpolated only. The
    // first call selects by the drawn mask, so the former gets label 1 rather than 2.
    m.interpolated->blocks.front().voxels[at(m, 2, 1, 2)] = true;
    m.interpolated->blocks.front().voxels[at(m, 3, 3, 2)] = true;
    manualseg::writeSliceThresholded(m, 2, 2, m.drawn.get(), 0, 20);
    EXPECT_EQ(label(m, 1, 1, 2), 2);
    EXPECT_EQ(drawnPreview(m, 1, 1, 2), 1);
    EXPECT_EQ(label(m, 2, 1, 2), 1);
    EXPECT_EQ(drawnPreview(m, 2, 1, 2), 0);
    // The same slice is written again with the interpolated mask as the selection. Voxel (1,1,2)
    // is drawn but not in that selection, so its earlier label 2 has to go, and no drawn preview
    // bit remains because the selected voxels are all interpolated.
    manualseg::writeSliceThresholded(m, 2, 2, m.interpolated.get(), 0, 20);
    EXPECT_EQ(label(m, 3, 3, 2), 1);
    EXPECT_EQ(label(m, 1, 1, 2), 0);  // visited and overwritten with 0
    for (std::size_t y = 0; y < 4; ++y)
        for (std::size_t x = 0; x < 4; ++x)
            EXPECT_EQ(drawnPreview(m, x, y, 2), 0);
}

TEST(ManualPreviewRule, SliceIndicesAndAxesOffTheGridDoNothing)
{
    ManualMasks m = masksOver<short>(4, 5, 6, 1);
    // Every voxel drawn and in range, the previews holding a pattern: a call
    // that wrote anywhere would change one of them.
    for (std::size_t z = 0; z < 6; ++z)
        for (std::size_t y = 0; y < 5; ++y)
            for (std::size_t x = 0; x < 4; ++x) {
                setDrawn(m, x, y, z, true);
                m.labelPreview->blocks.front().voxels[at(m, x, y, z)] = (x + y + z) % 3 == 0 ? 2 : 0;
                m.drawnPreview->blocks.front().voxels[at(m, x, y, z)] = (x + 2 * y + z) % 2;
            }
    // Flattens the four masks into one vector in a fixed voxel order, so a single comparison with
    // the earlier snapshot reveals a change in any of them.
    const auto masks = [&] {
        std::vector<int> all;
        for (std::size_t z = 0; z < 6; ++z)
            for (std::size_t y = 0; y < 5; ++y)
                for (std::size_t x = 0; x < 4; ++x)
                    all.insert(all.end(), {int(drawn(m, x, y, z)), label(m, x, y, z), drawnPreview(m, x, y, z),
                                           int(m.interpolated->blocks.front().voxels[at(m, x, y, z)])});
        return all;
    };
    const std::vector<int> before = masks();
    // Where the axis and slice are on the grid, the call does write.
    ManualMasks probe = masksOver<short>(4, 5, 6, 1);
    setDrawn(probe, 1, 1, 5, true);
    manualseg::writeSliceThresholded(probe, 2, 5, probe.drawn.get(), 0, 2);
    ASSERT_EQ(label(probe, 1, 1, 5), 2);
    // Slices 4, 5 and 6 are the first ones past the end along x, y and z. Slice 4 is thus off the
    // grid for axis 0 but valid for axis 1, whose extent is 5, and is skipped there.
    for (int axis : {-1, 0, 1, 2, 3})
        for (int slice : {-1, 4, 5, 6, 1 << 30}) {
            // An axis outside 0 to 2 gets extent 0, so none of its slices is skipped and
            // dimensions() is not indexed out of bounds.
            const int extent = axis >= 0 && axis < 3 ? int(m.input->dimensions()[axis]) : 0;
            if (slice >= 0 && slice < extent)
                continue;  // on the grid
            SCOPED_TRACE(testing::Message() << "axis " << axis << ", slice " << slice);
            manualseg::writeSliceThresholded(m, axis, slice, m.drawn.get(), 0, 2);
            EXPECT_EQ(masks(), before);  // and the sanitizer build reports any write outside
        }
}

TEST(ManualStructureMask, LandsAtItsOffsetAndIsClippedOffTheGrid)
{
    struct Case {
        double originX, originY, originZ;  // in input voxels
        int setCount;                       // drawn voxels after the load
    };
    // A 4x3x2 all-set mask.
    const Case cases[] = {
        {10, 20, 5, 24}, {-2, 0, 0, 12}, {30, 0, 0, 0}, {-1e300, 0, 0, 0},
        {10.4, 20.4, 5.4, 24}, {29, 39, 9, 1}, {std::nan(""), 0, 0, 0},
    };
    // Expected counts follow from clipping the 4x3x2 box. An x origin of -2 leaves 2 of 4 columns,
    // so 2 * 3 * 2 = 12; origin (29,39,9) leaves just the grid's last corner voxel; x origin 30
    // starts one past the last column. Fractions of 0.4 still land on voxel 10, 20, 5. Origins of
    // -1e300 and NaN fit no integer index and must set nothing.
    for (const Case& k : cases) {
        ManualMasks m = masksOver<short>(30, 40, 10, 50);
        m.input->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(1, 2, 3, 0),
                                                             vorl::WorldCoordinates(0.5, 2, 1, 1));
        m.resizeToInput();
        // A bit drawn beforehand must not survive the load: the cases expecting 0 voxels would
        // otherwise count 1.
        setDrawn(m, 0, 0, 0, true);
        auto* mask = volume<float>(4, 3, 2);
        vorl::ImageDatasetPtr hold(mask);
        for (auto& v : mask->blocks.front().voxels)
            v = std::nanf("");  // NaN counts as set
        // Turns the voxel offset into world coordinates using the input's own origin and spacing,
        // for example x offset 10 becomes 1 + 10 * 0.5 = 6. Equal spacing makes one mask voxel
        // cover one input voxel.
        mask->worldEmbedding = vorl::DatasetWorldEmbedding(
            vorl::WorldCoordinates(1 + k.originX * 0.5, 2 + k.originY * 2, 3 + k.originZ, 0),
            vorl::WorldCoordinates(0.5, 2, 1, 1));
        manualseg::loadStructureMask(m, mask, 0, 100);
        int set = 0, labelled = 0;
        for (std::size_t z = 0; z < 10; ++z)
            for (std::size_t y = 0; y < 40; ++y)
                for (std::size_t x = 0; x < 30; ++x) {
                    set += drawn(m, x, y, z);
                    labelled += label(m, x, y, z) == 2;
                }
        EXPECT_EQ(set, k.setCount) << k.originX;
        EXPECT_EQ(labelled, k.setCount) << k.originX;
        if (k.setCount == 24) {
            EXPECT_TRUE(drawn(m, 10, 20, 5));
            EXPECT_TRUE(drawn(m, 13, 22, 6));
            EXPECT_FALSE(drawn(m, 14, 22, 6));
        }
        // The maximum stays 2 even when the mask misses the grid and no voxel carries that label.
        EXPECT_EQ(m.labelPreview->getMaxValue(), 2.0);
    }
}

TEST(ManualPlanes, ThreePlanesNarrowedToTheDrawnSlices)
{
    ManualMasks m = masksOver<short>(8, 8, 30, 5);
    auto& bits = m.drawn->blocks.front().voxels;
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = true;
    const int pos[3] = {3, 4, 15};
    manualseg::rethresholdPlanes(m, 2, true, 12, 20, pos, 0, 10);
    int n = 0;
    for (std::size_t z = 0; z < 30; ++z)
        for (std::size_t y = 0; y < 8; ++y)
            for (std::size_t x = 0; x < 8; ++x) {
                // The plane z = 15 is perpendicular to the narrowing axis and inside 12 to 20, so
                // it is kept whole; the x and y planes are cut to those 9 slices.
                const bool onPlane = z == 15 || ((x == 3 || y == 4) && z >= 12 && z <= 20);
                EXPECT_EQ(label(m, x, y, z), onPlane ? 2 : 0) << x << y << z;
                n += onPlane;
            }
    // In numbers, 64 + 135 - 15 = 184. A slice holds 15 voxels of the x and y planes, since they
    // share one, and the 15 on z = 15 are already in the 64.
    EXPECT_EQ(n, 64 + (8 + 8 - 1) * 9 - (8 + 8 - 1));  // z plane, two narrowed planes, shared lines
    // A position off the grid skips that plane and writes nothing outside.
    const int off[3] = {-1, 100, 1 << 30};
    manualseg::rethresholdPlanes(m, 2, false, 0, 0, off, 0, 10);
}

// Each plane narrowed along each axis on an uneven grid: every voxel gets
// the rule's labels where it lies on a plane inside the box, and keeps its
// zeros elsewhere (the walk over a plane may take its rows in either order).
TEST(ManualPlanes, EveryNarrowingAxisMatchesTheRuleVoxelByVoxel)
{
    // Three different extents make a mixed-up axis or stride land on the wrong voxel, which a cube
    // could hide.
    const std::size_t nx = 7, ny = 9, nz = 11;
    const int pos[3] = {2, 5, 6};
    for (int axis = 0; axis < 3; ++axis) {
        for (bool narrow : {false, true}) {
            ManualMasks m = masksOver<short>(nx, ny, nz);
            auto* input = static_cast<vorl::TImageDataset<short, 3>*>(m.input.get());
            auto& v = input->blocks.front().voxels;
            auto& interp = m.interpolated->blocks.front().voxels;
            for (std::size_t z = 0; z < nz; ++z)
                for (std::size_t y = 0; y < ny; ++y)
                    for (std::size_t x = 0; x < nx; ++x) {
                        const std::size_t i = at(m, x, y, z);
                        // Values run from 0 to 12, so the range 3 to 10 used below has voxels
                        // beyond both of its ends.
                        v[i] = short((x * 3 + y * 5 + z * 7) % 13);
                        interp[i] = (x + 2 * y + z) % 4 == 0;
                        setDrawn(m, x, y, z, (x + y * z) % 3 != 0);
                    }
            // Axis 0 ends at index 6, so its box stops at 4 to stay on the grid. The plane
            // positions 2, 5 and 6 lie inside their boxes, so the plane across the narrowed axis
            // is still written.
            const int first = 2, last = axis == 0 ? 4 : 7;
            manualseg::rethresholdPlanes(m, axis, narrow, first, last, pos, 3, 10);
            for (std::size_t z = 0; z < nz; ++z)
                for (std::size_t y = 0; y < ny; ++y)
                    for (std::size_t x = 0; x < nx; ++x) {
                        const std::size_t c[3] = {x, y, z};
                        const bool inBox = !narrow || (int(c[axis]) >= first && int(c[axis]) <= last);
                        const bool onPlane = (x == 2 || y == 5 || z == 6) && inBox;
                        const std::size_t i = at(m, x, y, z);
                        // Recomputes the expected result without the kernel. Voxel (2,0,0) has
                        // value 6, is drawn and not interpolated, so it gets label 2; narrowed
                        // along z it lies below slice 2 and stays 0.
                        const bool sel = onPlane && drawn(m, x, y, z) && v[i] >= 3 && v[i] <= 10;
                        const bool in = interp[i];
                        ASSERT_EQ(label(m, x, y, z), sel ? (in ? 1 : 2) : 0)
                            << "axis " << axis << " narrow " << narrow << " at " << x << " " << y << " " << z;
                        ASSERT_EQ(drawnPreview(m, x, y, z), sel && !in ? 1 : 0)
                            << "axis " << axis << " narrow " << narrow << " at " << x << " " << y << " " << z;
                    }
        }
    }
}

TEST(ManualMasks, KernelsRefuseMasksOfAnotherSize)
{
    ManualMasks m = masksOver<short>(4, 4, 4, 1);
    const std::size_t small[3] = {2, 2, 2};
    // Only the label preview shrinks, to 2x2x2, while the other masks keep 4x4x4. Slice 3 is valid
    // for those but past the end of the small one, so a kernel checking just one mask would write
    // out of bounds.
    m.labelPreview->setDimensions(small);
    EXPECT_FALSE(m.fits());
    manualseg::writeSliceThresholded(m, 2, 3, m.drawn.get(), 0, 2);
    manualseg::paintSpans(m, 2, 3, {{3, 0, 3}}, true, 0, 2);
    // The painted row 3 on slice 3 would include this voxel, so a clear bit shows that painting
    // was refused as a whole, even for the mask that still had the right size.
    EXPECT_FALSE(drawn(m, 0, 3, 3));
}

}  // namespace
