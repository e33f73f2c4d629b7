// Free plane 1 laid through annotation points: normal and centre against
// numpy, in the image space of a dataset with spacing and an offset origin.
#include "annotations/PlaneAlignment.h"

#include "NumpyOracle.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

using Vec = PlaneAlignment::Vec;

struct Plane {
    double origin[3] = {0, 0, 0};
    double p1[3] = {100, 0, 0};
    double p2[3] = {0, 60, 0};
};

vorl::DatasetWorldEmbedding embedding()
{
    return vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(10.0, -4.0, 2.0, 0.0),
                                       vorl::WorldCoordinates(0.5, 2.0, 1.0, 1.0));
}

Vec sub(const double* a, const double* b)
{
    return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}};
}

Vec cross(const Vec& a, const Vec& b)
{
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}

double length(const Vec& a)
{
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

// Unit normal of the plane and its centre.
std::pair<Vec, Vec> normalAndCentre(const Plane& p)
{
    Vec n = cross(sub(p.p1, p.origin), sub(p.p2, p.origin));
    const double l = length(n);
    return {{{n[0] / l, n[1] / l, n[2] / l}}, {{(p.p1[0] + p.p2[0]) / 2, (p.p1[1] + p.p2[1]) / 2, (p.p1[2] + p.p2[2]) / 2}}};
}

// The plane through the points in image space (x / spacing ... the
// embedding maps world to voxel, times the spacing): normal from the SVD of
// the centred points, and the centre each kind asks for.
const char* const numpyPlane = R"(
import json, sys
import numpy as np
origin, spacing = np.array([10.0, -4.0, 2.0]), np.array([0.5, 2.0, 1.0])
out = []
for case in json.load(sys.stdin):
    # Voxel index times spacing.
    q = (np.array(case["points"], dtype=float).reshape(-1, 3) - origin) / spacing * spacing
    n = np.linalg.svd(q - q.mean(axis=0))[2][2]
    centre = q[2] if case['kind'] == 'angle' else q.mean(axis=0)
    out.append({'normal': list(n), 'centre': list(centre), 'direction': list((q[1] - q[0]) / np.linalg.norm(q[1] - q[0]))})
print(json.dumps(out))
)";

TEST(PlaneAlignment, FreePlaneOneLiesThroughADistanceAnAngleAndAPolygon)
{
    ANNOTATIONS_REQUIRE_NUMPY();
    struct Case {
        const char* kind;
        std::vector<std::array<double, 3>> points;
    };
    const Case cases[] = {
        // A distance needs a third point for numpy's plane: the plane keeps
        // the line, so its normal is checked against the line only.
        {"distance", {{{12, 0, 5}}, {{30, 4, 9}}}},
        {"angle", {{{20, 6, 2}}, {{11, 14, 2}}, {{10, 2, 2}}}},
        {"angle", {{{15, 3, 7}}, {{8, 12, -3}}, {{11, 1, 4}}}},
        // On the plane z = x / 4 + y / 10 - 2.
        {"polygon", {{{10, 0, 0.5}}, {{30, 2, 5.7}}, {{34, 20, 8.5}}, {{18, 24, 4.9}}, {{9, 12, 1.45}}}},
    };
    QJsonArray input;
    for (const Case& c : cases) {
        QJsonArray points;
        for (const auto& p : c.points)
            points << p[0] << p[1] << p[2];
        input << QJsonObject{{"kind", c.kind}, {"points", points}};
    }
    const QJsonArray expected = annotationstest::runPython(numpyPlane, QJsonDocument(input)).array();
    ASSERT_EQ(expected.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.kind << " " << i);
        Plane plane;
        const double size1 = length(sub(plane.p1, plane.origin)), size2 = length(sub(plane.p2, plane.origin));
        PlaneAlignment alignment(0, embedding(), plane.origin, plane.p1, plane.p2);
        std::vector<vorl::WorldCoordinates> world;
        for (const auto& p : c.points)
            world.emplace_back(p[0], p[1], p[2], 0.0);
        const QString kind = c.kind;
        ASSERT_TRUE(kind == "polygon" ? alignment.alignToPolygon(world) : alignment.alignToPoints(world));
        const auto [normal, centre] = normalAndCentre(plane);
        const QJsonObject e = expected[i].toObject();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centre[std::size_t(k)], e["centre"].toArray()[k].toDouble(), 1e-9);
        double dot = 0;
        for (int k = 0; k < 3; ++k)
            dot += normal[std::size_t(k)] *
                   (kind == "distance" ? e["direction"].toArray()[k].toDouble() : e["normal"].toArray()[k].toDouble());
        // The distance lies in the plane; the other kinds share numpy's normal.
        EXPECT_NEAR(std::abs(dot), kind == "distance" ? 0.0 : 1.0, 1e-9);
        // Turned and moved, never resized.
        EXPECT_NEAR(length(sub(plane.p1, plane.origin)) * length(sub(plane.p2, plane.origin)), size1 * size2, 1e-6);
    }
}

TEST(PlaneAlignment, PointsThatSpanNoPlaneLeaveItUnchanged)
{
    const std::vector<std::vector<std::array<double, 3>>> cases = {
        {},
        {{{1, 1, 1}}, {{1, 1, 1}}},
        {{{0, 0, 0}}, {{1, 1, 1}}, {{2, 2, 2}}},
        {{{5, 5, 5}}, {{5, 5, 5}}, {{1, 2, 3}}},
        {{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}, {{3, 0, 0}}},
        {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}}},  // four points are no annotation's
    };
    for (const auto& points : cases) {
        std::vector<vorl::WorldCoordinates> world;
        for (const auto& p : points)
            world.emplace_back(p[0], p[1], p[2], 0.0);
        for (bool polygon : {false, true}) {
            if (polygon && points.size() == 4 && points[3][1] == 1)
                continue;  // a real polygon
            Plane plane;
            const Plane before = plane;
            PlaneAlignment alignment(0, vorl::DatasetWorldEmbedding(), plane.origin, plane.p1, plane.p2);
            EXPECT_FALSE(polygon ? alignment.alignToPolygon(world) : alignment.alignToPoints(world)) << points.size();
            EXPECT_TRUE(std::equal(plane.origin, plane.origin + 3, before.origin) &&
                        std::equal(plane.p1, plane.p1 + 3, before.p1) && std::equal(plane.p2, plane.p2 + 3, before.p2))
                << points.size() << (polygon ? " polygon" : " points");
        }
    }
    // A point that is no number leaves the plane where it was.
    {
        Plane plane;
        const Plane before = plane;
        PlaneAlignment alignment(0, vorl::DatasetWorldEmbedding(), plane.origin, plane.p1, plane.p2);
        EXPECT_FALSE(alignment.alignToPoints({vorl::WorldCoordinates(std::nan(""), 8.0, 9.0, 0.0)}));
        EXPECT_TRUE(std::equal(plane.p1, plane.p1 + 3, before.p1) && std::equal(plane.origin, plane.origin + 3, before.origin));
    }
    // One point only moves the plane.
    Plane plane;
    PlaneAlignment alignment(0, vorl::DatasetWorldEmbedding(), plane.origin, plane.p1, plane.p2);
    ASSERT_TRUE(alignment.alignToPoints({vorl::WorldCoordinates(7.0, 8.0, 9.0, 0.0)}));
    EXPECT_EQ(sub(plane.p1, plane.origin), (Vec{{100, 0, 0}}));
    EXPECT_EQ(sub(plane.p2, plane.origin), (Vec{{0, 60, 0}}));
    EXPECT_EQ(normalAndCentre(plane).second, (Vec{{7, 8, 9}}));
}

// A distance along the plane's diagonal lies in the plane already: the plane
// goes through it without turning, instead of being refused.
TEST(PlaneAlignment, ADistanceAlongThePlanesDiagonalKeepsThePlaneTurned)
{
    Plane plane;  // diagonal P2 - P1 along (-100, 60, 0)
    PlaneAlignment alignment(0, vorl::DatasetWorldEmbedding(), plane.origin, plane.p1, plane.p2);
    ASSERT_TRUE(alignment.alignToPoints({vorl::WorldCoordinates(50.0, 0.0, 3.0, 0.0),
                                         vorl::WorldCoordinates(-50.0, 60.0, 3.0, 0.0)}));
    const auto [normal, centre] = normalAndCentre(plane);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(centre[k], (Vec{{0, 30, 3}})[k], 1e-9);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::isfinite(plane.origin[k]) && std::isfinite(plane.p1[k]) && std::isfinite(plane.p2[k]));
    // The size is kept.
    EXPECT_NEAR(length(sub(plane.p1, plane.origin)), 100.0, 1e-9);
    EXPECT_NEAR(length(sub(plane.p2, plane.origin)), 60.0, 1e-9);
}

}  // namespace
