/*
 * Checks how ComponentSetup finds the faces where two labels touch, groups them into surfaces and
 * turns each surface into a separation plane. Each test paints a small label image through Grid,
 * builds a ComponentSetup from it and compares the result with values worked out by hand. Label 0
 * is background and forms no contact. Points are in voxel index units, so a contact between z = 2
 * and z = 3 lies at 2.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/ComponentSetup.h"

namespace contact_test {

using Labels = vorl::TImageDataset<int, 3>;
using multimask_separation_planes::ComponentSetup;
using multimask_separation_planes::Point;
using multimask_separation_planes::SeparationPlane;

// A label image set voxel by voxel or by a function of the position. Cases that set only a few
// voxels count on setDimensions leaving the others 0.
struct Grid {
    Labels image;
    Grid(std::size_t X, std::size_t Y, std::size_t Z)
    {
        const std::size_t d[3] = {X, Y, Z};
        image.setDimensions(d);
    }
    int& at(int x, int y, int z)
    {
        return image.blocks[0].voxels[std::size_t(x) + image.extent[0] * (std::size_t(y) + image.extent[1] * std::size_t(z))];
    }
    template <typename F>
    void fill(F&& f)
    {
        for (int z = 0; z < int(image.extent[2]); ++z)
            for (int y = 0; y < int(image.extent[1]); ++y)
                for (int x = 0; x < int(image.extent[0]); ++x)
                    at(x, y, z) = f(x, y, z);
    }
};

struct Record : vorl::Progress {
    std::vector<double> values;
    void report(double v) override { values.push_back(v); }
};

TEST(ContactFaces, SurfacesByLabelPairAndConnection)
{
    {
        // Parts 2 below and 7 above z = 4, inside a border of 0.
        Grid g(8, 8, 9);
        // Both parts span x and y from 1 to 6, so the contact between z = 3 and z = 4 has 6 x 6 =
        // 36 faces.
        g.fill([](int x, int y, int z) { return x < 1 || y < 1 || x > 6 || y > 6 || z < 1 || z > 7 ? 0 : z < 4 ? 2 : 7; });
        const ComponentSetup<int> s(g.image, nullptr);
        ASSERT_EQ(s.contactSurfaces().size(), 1u);
        EXPECT_EQ(s.contactFaces().size(), 36u);
        for (std::size_t f = 0; f < s.contactFaces().size(); ++f) {
            EXPECT_EQ(s.contactFaces()[f].second, 2);
            EXPECT_EQ(s.contactLabels()[f], std::make_pair(2, 7));
        }
    }
    {
        // Two patches of one pair, apart: two surfaces.
        Grid g(9, 5, 6);
        // One layer at y = 2, in which the empty column x = 4 splits the contact into x = 1 to 3
        // and x = 5 to 7. An equal label pair alone must not join them.
        g.fill([](int x, int y, int z) {
            if (y != 2 || z < 1 || z > 4 || x < 1 || x > 7 || x == 4)
                return 0;
            return z < 3 ? 1 : 3;
        });
        const ComponentSetup<int> s(g.image, nullptr);
        EXPECT_EQ(s.contactSurfaces().size(), 2u);
    }
    {
        // Three labels meeting along a line: one surface per pair.
        Grid g(6, 6, 5);
        g.fill([](int x, int y, int z) {
            if (x < 1 || x > 4 || y < 1 || y > 4 || z < 1 || z > 3)
                return 0;
            return x < 3 ? 1 : y < 3 ? 2 : 3;
        });
        const ComponentSetup<int> s(g.image, nullptr);
        std::set<std::pair<int, int>> pairs(s.contactLabels().begin(), s.contactLabels().end());
        EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}}));
        EXPECT_EQ(s.contactSurfaces().size(), 3u);
    }
    {
        // A bent contact: an L of label 5 resting in a corner of label 4
        // is one surface through the faces that meet at its edge.
        Grid g(7, 7, 5);
        // Label 5 fills x and y from 3 to 5 and label 4 wraps round two of its sides, so the faces
        // turn from axis 0 at x = 2.5 to axis 1 at y = 2.5.
        g.fill([](int x, int y, int z) {
            if (z < 1 || z > 3 || x < 1 || y < 1 || x > 5 || y > 5)
                return 0;
            return (x <= 2 || y <= 2) ? 4 : 5;
        });
        const ComponentSetup<int> s(g.image, nullptr);
        ASSERT_EQ(s.contactSurfaces().size(), 1u);
        std::set<int> axes;
        for (const auto& f : s.contactFaces())
            axes.insert(f.second);
        EXPECT_EQ(axes, (std::set<int>{0, 1}));
    }
}

TEST(ContactFaces, ThinImagesHaveNoFacesAndThreeSlicesReportNoNaN)
{
    // In the image 2 voxels wide the labels 1 and 2 do touch, yet no faces are expected. The
    // extent of 0 gives an image without voxels.
    for (auto d : {std::array<std::size_t, 3>{2, 5, 5}, std::array<std::size_t, 3>{5, 5, 0}}) {
        Grid g(d[0], d[1], d[2]);
        g.fill([](int x, int, int) { return x + 1; });
        const ComponentSetup<int> s(g.image, nullptr);
        EXPECT_TRUE(s.contactFaces().empty());
        EXPECT_TRUE(s.contactSurfaces().empty());
    }
    Grid g(5, 5, 3);
    g.fill([](int x, int, int) { return x + 1; });
    Record r;
    const ComponentSetup<int> s(g.image, &r);
    EXPECT_FALSE(s.contactFaces().empty());
    for (double v : r.values)
        EXPECT_TRUE(std::isfinite(v) && v >= 0 && v <= 1) << v;
    EXPECT_EQ(r.values.back(), 1.0);
}

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(SeparationPlanes, CrossesAndOutlines)
{
    {
        // A flat 4 x 4 contact at z = 2.5: centres spread sqrt(1.25) along x
        // and y, the cross reaches twice that.
        Grid g(6, 6, 5);
        g.fill([](int x, int y, int z) { return x < 1 || y < 1 || x > 4 || y > 4 || z < 1 || z > 3 ? 0 : z <= 2 ? 1 : 2; });
        const ComponentSetup<int> s(g.image, nullptr);
        std::vector<SeparationPlane> planes;
        s.computePlanes(0, planes);
        ASSERT_EQ(planes.size(), 1u);
        const auto& p = planes[0].points;
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(planes[0].lowerLabel, 1);
        EXPECT_EQ(planes[0].upperLabel, 2);
        const double sd = std::sqrt(1.25);
        // Points 0 and 1 end one arm, points 2 and 3 the other. An arm runs from -2 to +2
        // deviations, hence the factor 4.
        EXPECT_NEAR(distance(p[0], p[1]), 4 * sd, 1e-9);
        EXPECT_NEAR(distance(p[2], p[3]), 4 * sd, 1e-9);
        for (const Point& q : p)
            EXPECT_NEAR(q[2], 2.5, 1e-9);
    }
    {
        // One face of axis 2 between (2,2,1) and (2,2,2).
        Grid g(5, 5, 4);
        g.at(2, 2, 1) = 1;
        g.at(2, 2, 2) = 2;
        const ComponentSetup<int> s(g.image, nullptr);
        std::vector<SeparationPlane> cross, outline, none;
        s.computePlanes(1, cross);
        ASSERT_EQ(cross.size(), 1u);
        const Point centre{2, 2, 1.5};
        for (const Point& q : cross[0].points) {
            // A single centre has no spread, so the voxel diagonal sqrt(3) takes the place of the
            // deviation and each arm reaches 2 * sqrt(3).
            EXPECT_NEAR(distance(q, centre), 2 * std::sqrt(3.0), 1e-9);
            EXPECT_NEAR(q[2], 1.5, 1e-9);
        }
        s.computePlanes(2, outline);
        ASSERT_EQ(outline[0].points.size(), 4u);
        for (const Point& q : outline[0].points) {
            EXPECT_NEAR(std::fabs(q[0] - 2), 0.5, 1e-9);
            EXPECT_NEAR(std::fabs(q[1] - 2), 0.5, 1e-9);
        }
        // Counter-clockwise: a positive area in the plane's own axes.
        const auto& o = outline[0].points;
        double area = 0;
        // The sum is twice the signed area, so the unit square gives 2 in size. Corners listed in
        // a crossed order would cancel to 0.
        for (std::size_t i = 0; i < 4; ++i) {
            const Point& a = o[i];
            const Point& b = o[(i + 1) % 4];
            area += (a[0] - 2) * (b[1] - 2) - (b[0] - 2) * (a[1] - 2);
        }
        EXPECT_NEAR(std::fabs(area), 2.0, 1e-9);
        // Types without a point layout still yield a plane with its type and labels. The vector is
        // reused and must hold one plane each time, so computePlanes replaces the old contents.
        for (int type : {3, -1}) {
            s.computePlanes(type, none);
            ASSERT_EQ(none.size(), 1u);
            EXPECT_TRUE(none[0].points.empty());
            EXPECT_EQ(none[0].type, type);
            EXPECT_EQ(none[0].upperLabel, 2);
        }
    }
    {
        // A row of five faces of axis 1 along x: normal y, the long arm x,
        // the short one the voxel diagonal.
        Grid g(8, 4, 3);
        for (int x = 1; x <= 5; ++x) {
            g.at(x, 1, 1) = 1;
            g.at(x, 2, 1) = 2;
        }
        const ComponentSetup<int> s(g.image, nullptr);
        std::vector<SeparationPlane> planes;
        s.computePlanes(0, planes);
        ASSERT_EQ(planes.size(), 1u);
        const auto& p = planes[0].points;
        // Centres at x = 1 to 5 have variance (4 + 1 + 0 + 1 + 4) / 5 = 2, so this arm measures 4
        // * sqrt(2). Along z there is no spread and the voxel diagonal steps in, which makes the
        // other arm the longer one.
        EXPECT_NEAR(std::fabs(p[0][0] - p[1][0]), 4 * std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(distance(p[2], p[3]), 4 * std::sqrt(3.0), 1e-9);
        for (const Point& q : p)
            EXPECT_NEAR(q[1], 1.5, 1e-9);
    }
}

}  // namespace contact_test
