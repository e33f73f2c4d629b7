/*
 * Draws strokes on one slice of small mask volumes and compares the drawn bits, and in places the
 * labels, with results worked out by hand or by scikit-image. A test prepares the masks, builds a
 * ManualSlice for an axis and index, then hands it a curve through addStroke or
 * closeAlongShortestPath. The slice writes into the same masks that the test then reads. In the
 * calls here fill 0 adds voxels and fill 1 removes them, while an automatic stroke picks between
 * the two itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ManualTestVolumes.h"
#include "actors/Curve.h"
#include "support/DisplayRequirement.h"
#include "tools/manual/ManualSlice.h"

namespace {

using namespace manualtest;
using manualseg::ManualMasks;
using vorl::WorldCoordinates;

// A polygon in (x, y) on slice z of an axial (axis 2) slice; identity
// embedding, so world = voxel.
void polygon(orv::Curve& c, const std::vector<std::pair<double, double>>& xy, double z, bool close = true)
{
    for (auto p : xy)
        c.addPoint(WorldCoordinates(p.first, p.second, z, 0));
    if (close)
        c.close();
    c.setMode(2);
}

// Voxel (x, y) ends up at index y * (d[0] + 1) + x, since each row closes with a newline.
std::string sliceString(const ManualMasks& m, std::size_t z, bool labels = false)
{
    std::string s;
    const std::size_t* d = m.input->dimensions();
    for (std::size_t y = 0; y < d[1]; ++y) {
        for (std::size_t x = 0; x < d[0]; ++x)
            s += labels ? char('0' + label(m, x, y, z)) : (drawn(m, x, y, z) ? '#' : '.');
        s += '\n';
    }
    return s;
}

// Pins down the edge rule for corners exactly on voxel centres. The square x 2..5, y 1..4 takes
// columns 3..5 and rows 1..3: the low-x edge is left out and the high-x edge counted, while for y
// it is the other way round. That gives 9 voxels, not the 16 that counting both edges would give.
TEST(ManualSliceFill, CornersOnVoxelCentresCountOnTheirRight)
{
    ManualMasks m = masksOver<short>(8, 6, 3, 5);
    ManualSlice slice(m, 2, 1);
    slice.setLowerThreshold(0);
    slice.setUpperThreshold(10);
    orv::Curve c;
    polygon(c, {{2, 1}, {5, 1}, {5, 4}, {2, 4}}, 1);
    slice.addStroke(c, 0, false);
    EXPECT_EQ(sliceString(m, 1),
              "........\n"
              "...###..\n"
              "...###..\n"
              "...###..\n"
              "........\n"
              "........\n");
    EXPECT_EQ(sliceString(m, 1, true).find('2'), 8u + 1 + 3);
    EXPECT_EQ(sliceString(m, 0), std::string(6, '.') + "..\n" + sliceString(m, 0).substr(9));
}

// The corners at 1.5 and 6.5 fall between voxel centres, so columns and rows 2..6 are inside
// whatever the edge rule, 5 * 5 = 25 voxels on any axis.
TEST(ManualSliceFill, AddAndRemoveOnEveryAxis)
{
    struct Case {
        int axis;
        int fill;
        bool startRange;  // the slice keeps its empty start range
    };
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, false}, {2, 0, true}, {2, 1, false}};
    for (const Case& k : cases) {
        ManualMasks m = masksOver<float>(9, 9, 9, 3.0f);
        ManualSlice slice(m, k.axis, 4);
        // The input value 3 lies in 0..5, so newly drawn voxels get label 2. With the empty start
        // range the stroke still sets the drawn bits but gives no labels.
        if (!k.startRange) {
            slice.setLowerThreshold(0);
            slice.setUpperThreshold(5);
        }
        // A removal needs something to remove, so the whole volume starts drawn and labelled.
        // Counting cleared voxels over all nine slices then also shows that the other eight kept
        // theirs.
        if (k.fill == 1) {
            auto& bits = m.drawn->blocks.front().voxels;
            for (std::size_t i = 0; i < bits.size(); ++i)
                bits[i] = true;
            auto& labels = m.labelPreview->blocks.front().voxels;
            for (auto& l : labels)
                l = 2;
        }
        orv::Curve c;
        // (col, row) square 1.5..6.5 in the slice's own axes.
        const manualseg::SlicePlane pl = manualseg::slicePlane(k.axis);
        // Filling p through pl.u and pl.v, the volume axes used as column and row, lets one square
        // serve any slice axis.
        for (auto cr : std::vector<std::pair<double, double>>{{1.5, 1.5}, {6.5, 1.5}, {6.5, 6.5}, {1.5, 6.5}}) {
            double p[3];
            p[k.axis] = 4;
            p[pl.u] = cr.first;
            p[pl.v] = cr.second;
            c.addPoint(WorldCoordinates(p[0], p[1], p[2], 0));
        }
        c.close();
        c.setMode(2);
        slice.addStroke(c, k.fill, false);
        int changed = 0, labelled = 0;
        for (std::size_t z = 0; z < 9; ++z)
            for (std::size_t y = 0; y < 9; ++y)
                for (std::size_t x = 0; x < 9; ++x) {
                    const bool inSlice = (k.axis == 0 ? x : k.axis == 1 ? y : z) == 4;
                    const bool isDrawn = drawn(m, x, y, z);
                    if (k.fill == 0) {
                        changed += isDrawn;
                        labelled += label(m, x, y, z) == 2;
                        EXPECT_TRUE(!isDrawn || inSlice);
                    } else {
                        changed += !isDrawn;
                        labelled += label(m, x, y, z) == 0;
                    }
                }
        EXPECT_EQ(changed, 25) << k.axis << k.fill;
        EXPECT_EQ(labelled, k.startRange ? 0 : 25) << k.axis << k.fill;
    }
}

// The strokes in the loop have no expected picture: they just have to run through without a crash,
// with a given fill and with an automatic one. The volume is one voxel thick, so slice 0 has no
// neighbour on either side.
TEST(ManualSliceFill, DegenerateAndHostileStrokesStayInside)
{
    const double nan = std::nan("");
    // The covering square is picked again by its index 4 below, so the entries before it must keep
    // their places.
    const std::vector<std::vector<std::pair<double, double>>> strokes = {
        {},
        {{3, 3}},
        {{1, 1}, {5, 5}},
        {{-50, -50}, {-40, -50}, {-40, -40}},                 // off the volume
        {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}},             // covers all of it
        {{1, 1}, {6, 6}, {6, 1}, {1, 6}},                     // self-crossing bow tie
        {{nan, 1}, {5, 1}, {5, nan}},                         // failed picks
        {{1e300, 1}, {-1e300, 4}, {3, INFINITY}},
    };
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        for (bool automatic : {false, true}) {
            ManualMasks m = masksOver<short>(8, 8, 1, 1);  // one voxel thick
            ManualSlice slice(m, 2, 0);
            orv::Curve c;
            polygon(c, strokes[s], 0);
            slice.addStroke(c, 0, automatic);
        }
    }
    // The covering square fills the whole slice.
    ManualMasks m = masksOver<short>(8, 8, 1, 1);
    ManualSlice slice(m, 2, 0);
    orv::Curve c;
    polygon(c, strokes[4], 0);
    slice.addStroke(c, 0, false);
    EXPECT_EQ(sliceString(m, 0).find('.'), std::string::npos);
}

// Neighbouring points lie about 0.006 voxels apart, so only about 400 of the 100000 edges cross a
// row of voxel centres. The circle spans 28..228 and stays clear of the border.
TEST(ManualSliceFill, HundredThousandPointStroke)
{
    ManualMasks m = masksOver<short>(256, 256, 1, 1);
    ManualSlice slice(m, 2, 0);
    orv::Curve c;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        c.addPoint(WorldCoordinates(128 + 100 * std::cos(a), 128 + 100 * std::sin(a), 0, 0));
    }
    c.close();
    c.setMode(2);
    slice.addStroke(c, 0, false);
    int set = 0;
    for (std::size_t y = 0; y < 256; ++y)
        for (std::size_t x = 0; x < 256; ++x)
            set += drawn(m, x, y, 0);
    // The ideal area is about 31416 voxels. The tolerance of 400 is below the circumference of
    // about 628, so a result one voxel off all the way round would fail.
    EXPECT_NEAR(set, M_PI * 100 * 100, 400);
}

// Automatic closings on a 20x20 slice with a drawn 8x8 block at 6..13.
TEST(ManualSliceClosing, AutomaticStrokesChooseAddOrRemove)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> stroke;  // open strokes
        int expectDrawnChange;                           // + added, - removed
    };
    // The counts follow the edge rule: low x out, high x in, low y in, high y out. The loop from
    // (4, 4) to (9, 9) covers columns 5..9 and rows 4..8 and shares columns 6..9 and rows 6..8
    // with the block, 4 * 3 = 12. The loop from (12, 12) to (17, 17) covers 25 voxels, of which
    // two in column 13 are already drawn, so 23 are new.
    const Case cases[] = {
        {"loop outside adds", {{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1.2, 1}}, +9},
        {"loop inside removes", {{7, 7}, {10, 7}, {10, 10}, {7, 10}, {7.2, 7}}, -9},
        {"in to out changes nothing", {{9, 9}, {17, 9}}, 0},
        // Across the block from outside to outside: the cut-off part goes.
        {"cut across removes", {{8, 4}, {8, 16}}, -24},  // columns 6..8 of rows 6..13
        // A loop around the block's corner holds mask and non-mask voxels and
        // closes on equal end voxels: it starts outside, so it removes.
        {"mixed loop from outside", {{4, 4}, {9, 4}, {9, 9}, {4, 9}, {4, 4}}, -12},
        {"mixed loop from inside", {{12, 12}, {17, 12}, {17, 17}, {12, 17}, {12, 12}}, +23},
    };
    for (const Case& k : cases) {
        ManualMasks m = masksOver<short>(20, 20, 3, 1);
        for (std::size_t y = 6; y <= 13; ++y)
            for (std::size_t x = 6; x <= 13; ++x)
                setDrawn(m, x, y, 1, true);
        ManualSlice slice(m, 2, 1);
        orv::Curve c;
        // The stroke is handed over open, so the slice has to close it.
        polygon(c, k.stroke, 1, false);
        slice.addStroke(c, 0, true);
        int count = 0;
        for (std::size_t y = 0; y < 20; ++y)
            for (std::size_t x = 0; x < 20; ++x)
                count += drawn(m, x, y, 1);
        EXPECT_EQ(count - 64, k.expectDrawnChange) << k.what << "\n" << sliceString(m, 1);
    }
}

TEST(ManualSliceClosing, ShortestPathFollowsCheapSpacingAndTheFrame)
{
    // Spacing 1 along rows (y) and 3 along columns (x): the path around a
    // tall block prefers row steps; a block touching the top border can
    // still be passed along the one-voxel frame.
    ManualMasks m = masksOver<short>(12, 12, 1, 1);
    m.input->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0),
                                                         vorl::WorldCoordinates(3, 1, 1, 1));
    m.resizeToInput();
    for (std::size_t y = 0; y <= 5; ++y)
        for (std::size_t x = 4; x <= 7; ++x)
            setDrawn(m, x, y, 0, true);
    ManualSlice slice(m, 2, 0);
    orv::Curve c;
    c.addPoint(WorldCoordinates(3 * 2, 2, 0, 0));  // world: x scaled by 3
    c.addPoint(WorldCoordinates(3 * 9, 2, 0, 0));
    c.setMode(2);
    int fill = -1;
    // closeAlongShortestPath works in voxel coordinates, so x is 2 and 9 here, while addStroke
    // takes world positions, where the same ends are 6 and 27.
    orv::Curve local;
    local.addPoint(WorldCoordinates(2, 2, 0, 0));
    local.addPoint(WorldCoordinates(9, 2, 0, 0));
    ASSERT_TRUE(slice.closeAlongShortestPath(local, fill));
    EXPECT_EQ(fill, 1);
    EXPECT_TRUE(local.isClosed());
    // It goes round below the block (rows 6), not over the top frame row -1
    // only if that is shorter: down 4 + across 7*3 + up 4 = 29 against up
    // 3 + across 21 + down 3 = 27: the frame route wins.
    bool usedFrame = false;
    for (auto it = local.firstPoint(); it.isValid(); it.next())
        usedFrame |= it.current()->position[1] == -1;
    EXPECT_TRUE(usedFrame);
    slice.addStroke(c, 0, true);
    // Rows -1..1 between the stroke and the frame route are cut off; the
    // stroke's own row and the block below it stay.
    EXPECT_FALSE(drawn(m, 5, 0, 0));
    EXPECT_FALSE(drawn(m, 5, 1, 0));
    // The region cut off spans y -1 to 2, and by the edge rule its high-y edge, row 2, is left
    // out.
    EXPECT_TRUE(drawn(m, 5, 2, 0));
    EXPECT_TRUE(drawn(m, 5, 5, 0));
}

TEST(ManualSliceClosing, EqualOrClampedEndsCloseWithoutExtraPoints)
{
    ManualMasks m = masksOver<short>(10, 10, 1, 1);
    ManualSlice slice(m, 2, 0);
    // The first pair of ends, (-30, -40) and (-37, -39.95), lies off the volume and clamps to one
    // corner voxel. The second, (3.2, 3.4) and (3.2, 3.45), falls in voxel (3, 3). With both ends
    // in one voxel there is no path to add, so three points stay three.
    for (auto ends : std::vector<std::pair<double, double>>{{-30, -40}, {3.2, 3.4}}) {
        orv::Curve c;
        c.addPoint(WorldCoordinates(ends.first, ends.second, 0, 0));
        c.addPoint(WorldCoordinates(5, 5, 0, 0));
        c.addPoint(WorldCoordinates(ends.first - (ends.first < 0 ? 7 : 0), ends.second + 0.05, 0, 0));
        int fill = -1;
        ASSERT_TRUE(slice.closeAlongShortestPath(c, fill));
        EXPECT_EQ(c.pointCount(), 3);
        EXPECT_TRUE(c.isClosed());
        EXPECT_EQ(fill, 1);
    }
}

// clearSlice resets the drawn bit and the label but leaves the interpolated bit of the same voxel.
// All three are set by hand, so the test depends on neither strokes nor interpolation.
TEST(ManualSliceClear, KeepsTheInterpolatedMask)
{
    ManualMasks m = masksOver<short>(5, 5, 5, 1);
    setDrawn(m, 2, 2, 2, true);
    m.interpolated->blocks.front().voxels[at(m, 2, 2, 2)] = true;
    m.labelPreview->blocks.front().voxels[at(m, 2, 2, 2)] = 1;
    ManualSlice slice(m, 2, 2);
    slice.clearSlice();
    EXPECT_FALSE(drawn(m, 2, 2, 2));
    EXPECT_EQ(label(m, 2, 2, 2), 0);
    EXPECT_TRUE(m.interpolated->blocks.front().voxels[at(m, 2, 2, 2)]);
}

// The filled slice equals skimage.draw.polygon of the same outline, for
// random star polygons whose vertices avoid voxel centres.
TEST(ManualSliceFill, MatchesScikitImagePolygon)
{
    const char* python = "/usr/bin/python3";
    VORL_NEEDS(std::system("/usr/bin/python3 -c 'import skimage.draw' 2>/dev/null") == 0, "python3-skimage is missing");
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> radius(5, 30);
    for (int round = 0; round < 5; ++round) {
        const int n = 7 + round * 13;
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            const double r = radius(rng);
            pts.push_back({32.37 + r * std::cos(a), 32.61 + r * std::sin(a)});
        }
        ManualMasks m = masksOver<short>(64, 64, 1, 1);
        ManualSlice slice(m, 2, 0);
        orv::Curve c;
        polygon(c, pts, 0);
        slice.addStroke(c, 0, false);

        std::ostringstream cmd;
        // 17 significant digits carry a double through text without loss, so both sides fill the
        // very same outline.
        cmd.precision(17);
        cmd << python << " -c 'import numpy as np, skimage.draw as d\n"
            << "r=np.array([";
        for (auto p : pts)
            cmd << p.second << ",";
        cmd << "]);c=np.array([";
        for (auto p : pts)
            cmd << p.first << ",";
        cmd << "])\nrr,cc=d.polygon(r,c,(64,64))\nm=np.zeros((64,64),bool);m[rr,cc]=True\n"
            << "print(\"\".join(\"#\" if v else \".\" for v in m.ravel()))'";
        FILE* pipe = popen(cmd.str().c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[4096];
        // The line is 4096 characters plus a newline, more than fgets takes at once with this
        // buffer, so it arrives in pieces.
        while (std::fgets(buf, sizeof buf, pipe))
            out += buf;
        // popen succeeds as soon as the shell starts; a failing Python script shows up here, in
        // the exit status.
        ASSERT_EQ(pclose(pipe), 0);
        std::string ours;
        for (std::size_t y = 0; y < 64; ++y)
            for (std::size_t x = 0; x < 64; ++x)
                ours += drawn(m, x, y, 0) ? '#' : '.';
        ASSERT_GE(out.size(), ours.size());
        int differ = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            differ += ours[i] != out[i];
        EXPECT_EQ(differ, 0) << "polygon of " << n << " vertices";
    }
}

}  // namespace
