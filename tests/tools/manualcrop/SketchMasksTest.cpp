// Outline masks against independent rasterisers: the 2D extrusion and the 3D
// ray bundle against skimage's polygon fill, the half-open crossing rule on
// a table of edge cases, and the outlines that must crop nothing or all.
#include <gtest/gtest.h>

#include <vtkBoxRepresentation.h>
#include <vtkNew.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <tuple>

#include "../TypedVolumes.h"
#include "actors/Curve.h"
#include "core/Progress.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "datasetops/VoxelAccess.h"
#include "support/DisplayRequirement.h"
#include "tools/crop/ClipBox.h"
#include "tools/manualcrop/SketchMasks.h"

namespace mc = krv::manualcrop;

namespace {

using Voxel = std::tuple<int, int, int>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Cancelled : vorl::Progress {
    void report(double) override {}
    bool canceled() const override { return true; }
};

vorl::DatasetCoordinates at(int x, int y, int z) { return vorl::DatasetCoordinates(x, y, z, 0, 0); }
vorl::DatasetBoundingBox boxOf(int x0, int y0, int z0, int x1, int y1, int z1)
{
    return vorl::DatasetBoundingBox(at(x0, y0, z0), at(x1, y1, z1));
}

std::shared_ptr<orv::Curve> curveOf(const std::vector<std::array<double, 3>>& points)
{
    auto c = std::make_shared<orv::Curve>();
    for (const auto& p : points)
        c->addPoint(vorl::WorldCoordinates(p[0], p[1], p[2], 0.0));
    c->close();
    c->setMode(orv::Curve::Straight);
    return c;
}

bool bit(const vorl::ImageDataset* m, int x, int y, int z)
{
    const std::size_t* d = m->dimensions();
    return ImageDatasetOps::detail::bitAt(ImageDatasetOps::detail::words(m),
                                          (std::size_t(z) * d[1] + std::size_t(y)) * d[0] + std::size_t(x));
}

std::set<Voxel> setVoxels(const vorl::ImageDataset* m, bool value)
{
    std::set<Voxel> s;
    const std::size_t* d = m->dimensions();
    for (int z = 0; z < int(d[2]); ++z)
        for (int y = 0; y < int(d[1]); ++y)
            for (int x = 0; x < int(d[0]); ++x)
                if (bit(m, x, y, z) == value)
                    s.insert({x, y, z});
    return s;
}

// skimage.draw.polygon over (rows, cols) in a rows x cols grid: the pixel
// (row, col) pairs it fills. Empty when python or skimage is missing.
std::set<std::pair<int, int>> skimagePolygon(const std::vector<std::pair<double, double>>& rc, int rows, int cols,
                                             bool& ok)
{
    std::string r = "[", c = "[";
    for (const auto& p : rc) {
        r += std::to_string(p.first) + ",";
        c += std::to_string(p.second) + ",";
    }
    r += "]", c += "]";
    const std::string cmd = "/usr/bin/python3 -c \"from skimage.draw import polygon\nrr, cc = polygon(" + r + "," + c +
                            ", shape=(" + std::to_string(rows) + "," + std::to_string(cols) +
                            "))\nfor a, b in zip(rr, cc): print(a, b)\nprint('end')\" 2>/dev/null";
    std::set<std::pair<int, int>> out;
    ok = false;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return out;
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        int a, b;
        if (std::string(line).rfind("end", 0) == 0)
            ok = true;
        else if (std::sscanf(line, "%d %d", &a, &b) == 2)
            out.insert({a, b});
    }
    pclose(f);
    return out;
}

// A concave outline in (row, col) with no voxel centre on it.
const std::vector<std::pair<double, double>> star = {{1.3, 2.2},  {4.6, 9.7},  {1.8, 17.4}, {9.4, 13.1},
                                                     {17.7, 18.3}, {13.2, 9.9}, {16.6, 1.6},  {8.7, 6.3}};

#define REQUIRE_SKIMAGE(ok) VORL_NEEDS(ok, "python3 with skimage is missing")

}  // namespace

// A 2D outline in each slice orientation equals skimage's polygon fill,
// extruded over the step box's slices only; negative crops are the complement.
TEST(SketchMasks, SliceOutlineEqualsSkimagePolygonExtrudedOverStepBox)
{
    const int N = 20;
    bool ok = false;
    const auto expected2d = skimagePolygon(star, N, N, ok);
    REQUIRE_SKIMAGE(ok);
    ASSERT_GT(expected2d.size(), 50u);
    for (int axis = 0; axis < 3; ++axis) {
        const int row = krv::crop::clipRowAxis(axis), col = krv::crop::clipColumnAxis(axis);
        auto input = datasetops_test::makeVolume<std::int16_t>(N, N, N);
        // The slice-axis component of the drawn points must not matter.
        std::vector<std::array<double, 3>> pts;
        for (const auto& p : star) {
            std::array<double, 3> q{};
            q[row] = p.first, q[col] = p.second, q[axis] = 7.25;
            pts.push_back(q);
        }
        auto world = curveOf(pts);
        auto sliceCurve = mc::makeSliceSketch(*world, input->worldEmbedding, axis);
        vorl::DatasetBoundingBox step = boxOf(0, 0, 0, N - 1, N - 1, N - 1);
        step.lower[axis] = 4, step.upper[axis] = 11;
        for (bool positive : {true, false}) {
            auto mask = mc::buildSliceSketchMask(*sliceCurve, input.get(), step, axis, positive, at(3, 3, 3), nullptr);
            ASSERT_TRUE(mask);
            std::set<Voxel> want;
            for (int s = 4; s <= 11; ++s)
                for (const auto& rc : expected2d) {
                    int v[3];
                    v[axis] = s, v[row] = rc.first, v[col] = rc.second;
                    want.insert({v[0], v[1], v[2]});
                }
            EXPECT_EQ(setVoxels(mask.get(), positive), want) << "axis " << axis << " positive " << positive;
        }
    }
}

// Voxel centres on the outline: crossings count only when less than the
// column (left edge out, right edge in), rows are half-open (bottom edge
// in, top edge out), a horizontal edge adds no crossing.
TEST(SketchMasks, HalfOpenRuleOnEdges)
{
    auto input = datasetops_test::makeVolume<std::uint8_t>(10, 10, 10);
    auto world = curveOf({{2, 2, 0}, {5, 2, 0}, {5, 5, 0}, {2, 5, 0}});
    auto curve = mc::makeSliceSketch(*world, input->worldEmbedding, 2);
    auto mask = mc::buildSliceSketchMask(*curve, input.get(), boxOf(0, 0, 2, 9, 9, 5), 2, true, at(0, 0, 0), nullptr);
    ASSERT_TRUE(mask);
    struct Case {
        int x, y, z;
        bool kept;
        const char* what;
    } cases[] = {
        {2, 3, 3, false, "on the left edge"},    {5, 3, 3, true, "on the right edge"},
        {3, 2, 3, true, "on the lower edge"},    {3, 5, 3, false, "on the upper edge"},
        {2, 2, 3, false, "lower left corner"},   {5, 2, 3, true, "lower right corner"},
        {5, 5, 3, false, "upper right corner"},  {4, 4, 2, true, "inside, first step slice"},
        {4, 4, 5, true, "inside, last step slice"}, {4, 4, 1, false, "inside, below the step box"},
        {4, 4, 6, false, "inside, above the step box"}, {6, 3, 3, false, "outside"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bit(mask.get(), c.x, c.y, c.z), c.kept) << c.what;
    EXPECT_EQ(setVoxels(mask.get(), true).size(), 3u * 3u * 4u);

    // Negative: only the square's voxels in the step slices are cleared.
    auto cut = mc::buildSliceSketchMask(*curve, input.get(), boxOf(0, 0, 2, 9, 9, 5), 2, false, at(0, 0, 0), nullptr);
    EXPECT_EQ(setVoxels(cut.get(), false), setVoxels(mask.get(), true));
}

// A 3D outline seen along z: slices along z, each cross-section filled only
// inside the clip box; outside the clip box nothing is cleared, and without
// a valid clip box nothing at all.
TEST(SketchMasks, ViewOutlineAlongZEqualsPolygonInsideClipBox)
{
    const int N = 20;
    bool ok = false;
    const auto poly = skimagePolygon(star, N, N, ok);
    REQUIRE_SKIMAGE(ok);
    auto input = datasetops_test::makeVolume<std::int16_t>(N, N, N);
    QVector<mc::SketchRay> rays;
    for (const auto& p : star)  // (row, col) = (y, x) for z slices
        rays.push_back({{p.second, p.first, -3.0}, {p.second, p.first, 40.0}});
    vtkNew<vtkBoxRepresentation> rep;
    rep->SetPlaceFactor(1.0);
    double bounds[6] = {3.2, 15.7, 5.1, 18.4, 2.6, 9.3};
    rep->PlaceWidget(bounds);
    const krv::crop::ClipBox clip(rep, input->worldEmbedding);
    ASSERT_TRUE(clip.isValid());
    for (bool positive : {true, false}) {
        auto mask = mc::buildViewSketchMask(rays, input.get(), clip, positive, at(0, 0, 0), nullptr);
        ASSERT_TRUE(mask);
        std::set<Voxel> want;
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    if (clip.isInside(x, y, z) && (poly.count({y, x}) > 0) != positive)
                        want.insert({x, y, z});
        EXPECT_EQ(setVoxels(mask.get(), false), want) << "positive " << positive;
    }
    auto untouched = mc::buildViewSketchMask(rays, input.get(), krv::crop::ClipBox(), true, at(0, 0, 0), nullptr);
    EXPECT_TRUE(setVoxels(untouched.get(), false).empty());
}

TEST(SketchMasks, RaysSliceAlongDominantAxis)
{
    auto input = datasetops_test::makeVolume<std::uint8_t>(4, 5, 6);
    struct Case {
        double d[3];
        int axis;
    } cases[] = {{{1, 0, 0}, 0}, {{0.3, -1, 0.2}, 1}, {{0, 0, -2}, 2}, {{1, 1, 0}, 1}, {{1, 1, 1}, 2}, {{-2, 1, 2}, 2}};
    for (const Case& c : cases) {
        QVector<mc::SketchRay> rays{{{0.5, 0.5, 0.5}, {0.5 + c.d[0], 0.5 + c.d[1], 0.5 + c.d[2]}}};
        int axis = -1;
        const auto curves = mc::sliceSketchRays(rays, input.get(), axis);
        EXPECT_EQ(axis, c.axis);
        ASSERT_EQ(int(curves.size()), int(input->dimensions()[c.axis]));
        // Each slice's point lies on the ray, in that slice.
        for (std::size_t i = 0; i < curves.size(); ++i) {
            auto p = curves[i]->firstPoint().current()->position;
            EXPECT_DOUBLE_EQ(p[c.axis], double(i));
            const double t = (double(i) - 0.5) / c.d[c.axis];
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(p[a], 0.5 + t * c.d[a], 1e-12);
        }
    }
    // A ray flat in the chosen axis adds no point.
    QVector<mc::SketchRay> flat{{{0, 0, 0}, {0, 0, 1}}, {{1, 1, 1}, {2, 1, 1}}};
    int axis = -1;
    const auto curves = mc::sliceSketchRays(flat, input.get(), axis);
    EXPECT_EQ(axis, 2);
    EXPECT_EQ(curves[3]->pointCount(), 1);
}

TEST(SketchMasks, RaysComeFromScreenPositionsOnly)
{
    struct Ortho : mc::SketchProjection {
        vorl::WorldCoordinates worldToDisplay(const vorl::WorldCoordinates& w) const override
        {
            return vorl::WorldCoordinates(2 * w[0], 2 * w[1], 0.37 * w[2], 0);
        }
        vorl::WorldCoordinates displayToWorld(double x, double y, double depth) const override
        {
            return vorl::WorldCoordinates(x / 2, y / 2, 10 * depth, 0);
        }
    } ortho;
    vorl::DatasetWorldEmbedding embedding(vorl::WorldCoordinates(1, 0, 0, 0), vorl::WorldCoordinates(0.5, 1, 2, 1));
    auto sketch = curveOf({{1, 2, 3}, {kNaN, 1, 1}, {4, 5, 6}});
    const auto rays = mc::makeSketchRays(*sketch, embedding, ortho);
    ASSERT_EQ(rays.size(), 2);
    EXPECT_DOUBLE_EQ(rays[0].nearPoint[0], 0.0);  // (1 - 1) / 0.5
    EXPECT_DOUBLE_EQ(rays[0].nearPoint[1], 2.0);
    EXPECT_DOUBLE_EQ(rays[0].nearPoint[2], 0.0);
    EXPECT_DOUBLE_EQ(rays[1].farPoint[0], 6.0);
    EXPECT_DOUBLE_EQ(rays[1].farPoint[2], 25.0);  // depth 5 -> z 50 -> voxel 25
}

TEST(SketchMasks, UnusableOutlines)
{
    struct Case {
        std::vector<std::array<double, 3>> pts;
        bool usable;
    } cases[] = {
        {{}, false},
        {{{1, 1, 0}}, false},
        {{{1, 1, 0}, {4, 2, 0}}, false},
        {{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, false},
        {{{1, 1, 0}, {2, 2, 0}, {5, 5, 0}, {3, 3, 0}}, false},
        {{{1, 1, 0}, {kNaN, 2, 0}, {5, 1, 0}}, false},
        {{{1, 1, 0}, {5, 1, 0}, {3, 4, 0}}, true},
        {{{1, 1, 0}, {kNaN, 2, 0}, {5, 1, 0}, {3, 4, 0}}, true},
    };
    for (auto& c : cases)
        EXPECT_EQ(mc::isUsableOutline(*curveOf(c.pts)), c.usable) << c.pts.size() << " points";
}

// Outlines that reach no voxel: a positive crop keeps nothing, a negative
// one everything; NaN points are dropped, not turned into huge boxes.
TEST(SketchMasks, OutlinesOutsideTheVolumeAndCancel)
{
    auto input = datasetops_test::makeVolume<std::uint8_t>(6, 7, 8);
    const auto whole = boxOf(0, 0, 0, 5, 6, 7);
    for (const auto& pts : std::vector<std::vector<std::array<double, 3>>>{
             {{-9, -9, 0}, {-3, -9, 0}, {-5, -2, 0}}, {{20, 30, 0}, {40, 31, 0}, {30, 50, 0}},
             {{kNaN, kNaN, 0}, {kNaN, 1, 0}, {1, kNaN, 0}}}) {
        auto curve = mc::makeSliceSketch(*curveOf(pts), input->worldEmbedding, 2);
        auto keep = mc::buildSliceSketchMask(*curve, input.get(), whole, 2, true, at(0, 0, 0), nullptr);
        auto cut = mc::buildSliceSketchMask(*curve, input.get(), whole, 2, false, at(0, 0, 0), nullptr);
        EXPECT_TRUE(setVoxels(keep.get(), true).empty());
        EXPECT_TRUE(setVoxels(cut.get(), false).empty());
    }
    Cancelled cancelled;
    auto curve = mc::makeSliceSketch(*curveOf({{1, 1, 0}, {5, 1, 0}, {3, 6, 0}}), input->worldEmbedding, 2);
    EXPECT_FALSE(mc::buildSliceSketchMask(*curve, input.get(), whole, 2, true, at(0, 0, 0), &cancelled));
}
