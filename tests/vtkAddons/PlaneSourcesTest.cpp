/*
 * Checks three pieces of plane geometry against numbers worked out by hand: an editable polygon
 * kept on z = 0, a rectangle spanned by two axes, and the segment where a plane cuts a rectangle.
 * The polygon and rectangle tests place points through the setters, run the VTK pipeline with
 * Update where they need output cells, and read points, lengths and bounds back. The steps inside
 * a test build on each other, so later expectations hold only after the earlier moves.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkLineSource.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneSource.h>
#include <vtkPolyData.h>

#include "vtkAddons/PlaneSourceIntersection.h"
#include "vtkAddons/vtkPolygonPlaneSource.h"
#include "vtkAddons/vtkRectanglePlaneSource.h"

namespace {

// A null p ends only this helper, since ASSERT_NE returns from the function it stands in; the
// calling test carries on with the failure recorded.
void expectPoint(const double* p, double x, double y, double z)
{
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p[0], x, 1e-9);
    EXPECT_NEAR(p[1], y, 1e-9);
    EXPECT_NEAR(p[2], z, 1e-9);
}

}  // namespace

TEST(PolygonPlaneSource, PointsProjectedMovedRemovedAndOutput)
{
    vtkNew<vtkPolygonPlaneSource> source;
    const double a[3] = {0, 0, 5}, b[3] = {4, 0, -2}, c[3] = {0, 3, 1};
    source->AddPoint(a);
    source->AddPoint(b);
    source->AddPoint(c);
    expectPoint(source->GetPoint(1), 4, 0, 0);  // projected onto z = 0
    EXPECT_EQ(source->GetPoint(3), nullptr);
    source->SetGenerateLines(1);
    source->Update();
    vtkPolyData* out = source->GetOutput();
    EXPECT_EQ(out->GetNumberOfPolys(), 1);
    ASSERT_EQ(out->GetNumberOfLines(), 1);
    vtkNew<vtkIdList> ids;
    out->GetLines()->GetCellAtId(0, ids);
    // The outline is one closed polyline: three points give the ids 0, 1, 2 and again 0, hence
    // four ids.
    EXPECT_EQ(ids->GetNumberOfIds(), 4);
    EXPECT_EQ(ids->GetId(3), 0);

    // Moving all points: setting point 2 five to the right moves each.
    const double d[3] = {0, 0, 0};
    // Lands at index 3 on the same place as point 0, so both must read (5, 0, 0) after the move.
    source->AddPoint(d);
    source->SetMoveAllPoints(1);
    const double right[3] = {5, 3, 0};
    // Point 2 goes from (0, 3, 0) to (5, 3, 0), and that difference of (5, 0, 0) is what the other
    // points are shifted by.
    source->SetPoint(2, right);
    expectPoint(source->GetPoint(0), 5, 0, 0);
    expectPoint(source->GetPoint(3), 5, 0, 0);
    source->SetPoint(7, right);  // out of range: nothing

    // Takes out (9, 0, 0); the points behind it move down one index, so (5, 3, 0) is now point 1.
    source->RemovePoint(1);
    ASSERT_EQ(source->GetNumberOfPoints(), 3);
    expectPoint(source->GetPoint(0), 5, 0, 0);
    expectPoint(source->GetPoint(1), 5, 3, 0);
    double bounds[6];
    source->GetPolygonBounds(bounds);
    // Bounds run xmin, xmax, ymin, ymax, zmin, zmax. The points left are (5, 0, 0) twice and (5,
    // 3, 0), so xmin is 5 and ymax is 3.
    EXPECT_EQ(bounds[0], 5);
    EXPECT_EQ(bounds[3], 3);
    vtkNew<vtkPolygonPlaneSource> empty;
    empty->GetPolygonBounds(bounds);
    EXPECT_EQ(bounds[5], 0);
}

TEST(RectanglePlaneSource, CornersAxesAndPerpendicularRebuild)
{
    vtkNew<vtkRectanglePlaneSource> source;
    const double p[4][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0.5, 0}, {0, -0.5, 0}};
    // Points 0 and 1 are the ends of the first axis, 2 and 3 those of the second. With the flag
    // on, setting one end would turn the other axis, so the four ends are placed with it off.
    source->SetKeepAxesPerpendicular(0);
    for (int i = 0; i < 4; ++i)
        source->SetPlanePoint(i, p[i]);
    source->SetGenerateLines(1);
    source->Modified();
    source->Update();
    vtkPoints* corners = source->GetOutput()->GetPoints();
    ASSERT_EQ(corners->GetNumberOfPoints(), 4);
    // Each corner is the centre plus one half of either axis: ends 0 and 2 give (-1, 0) + (0, 0.5)
    // = (-1, 0.5), then follow ends 0 and 3, 1 and 3, 1 and 2.
    const double expected[4][3] = {{-1, 0.5, 0}, {-1, -0.5, 0}, {1, -0.5, 0}, {1, 0.5, 0}};
    for (int i = 0; i < 4; ++i)
        expectPoint(corners->GetPoint(i), expected[i][0], expected[i][1], expected[i][2]);
    EXPECT_EQ(source->GetOutput()->GetNumberOfLines(), 1);
    EXPECT_EQ(source->GetOutput()->GetNumberOfPolys(), 1);
    EXPECT_DOUBLE_EQ(source->GetFirstAxisLength(), 2);
    EXPECT_DOUBLE_EQ(source->GetSecondAxisLength(), 1);
    double bounds[6];
    source->GetRectangleBounds(bounds);
    EXPECT_DOUBLE_EQ(bounds[0], -1);
    EXPECT_DOUBLE_EQ(bounds[1], 1);
    EXPECT_DOUBLE_EQ(bounds[2], -0.5);
    EXPECT_DOUBLE_EQ(bounds[3], 0.5);
    EXPECT_EQ(source->GetPlanePoint(4), nullptr);
    EXPECT_EQ(source->GetPlanePoint(-1), nullptr);

    // Point 0 to (-1, 1, 0): the second axis turns to stay perpendicular
    // through the new midpoint, keeping its length (or the first's half
    // length with equal axes).
    for (int equal : {0, 1}) {
        vtkNew<vtkRectanglePlaneSource> r;
        r->SetKeepAxesPerpendicular(0);
        for (int i = 0; i < 4; ++i)
            r->SetPlanePoint(i, p[i]);
        r->SetKeepAxesPerpendicular(1);
        r->SetEqualAxes(equal);
        const double moved[3] = {-1, 1, 0};
        r->SetPlanePoint(0, moved);
        // The first axis now runs from (-1, 1) to (1, 0), so its length is sqrt(4 + 1) and its
        // half sqrt(5) / 2, about 1.118. Without equal axes the second keeps its old half length
        // of 0.5.
        const double h = equal ? std::sqrt(5.0) / 2 : 0.5;
        EXPECT_NEAR(r->GetSecondAxisLength(), 2 * h, 1e-9);
        const double* q2 = r->GetPlanePoint(2);
        const double* q3 = r->GetPlanePoint(3);
        EXPECT_NEAR((q2[0] + q3[0]) / 2, 0, 1e-9);
        EXPECT_NEAR((q2[1] + q3[1]) / 2, 0.5, 1e-9);
        // perpendicular to (2, -1)
        EXPECT_NEAR((q2[0] - q3[0]) * 2 + (q2[1] - q3[1]) * -1, 0, 1e-9);
    }
}

// Sliding: a set end point moves along its own axis and its partner mirrors it.
TEST(RectanglePlaneSource, SlideAlongAxes)
{
    vtkNew<vtkRectanglePlaneSource> r;
    const double p[4][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0.5, 0}, {0, -0.5, 0}};
    r->SetKeepAxesPerpendicular(0);
    for (int i = 0; i < 4; ++i)
        r->SetPlanePoint(i, p[i]);
    r->SetSlideAlongAxes(1);
    // The first axis lies along x, so only -2 counts and the 0.3 is dropped; the partner is
    // mirrored through the centre (0, 0) to (2, 0).
    const double q[3] = {-2, 0.3, 0};
    r->SetPlanePoint(0, q);
    expectPoint(r->GetPlanePoint(0), -2, 0, 0);
    expectPoint(r->GetPlanePoint(1), 2, 0, 0);
    const double t[3] = {0.4, 1.5, 0};
    r->SetPlanePoint(2, t);
    expectPoint(r->GetPlanePoint(2), 0, 1.5, 0);
    expectPoint(r->GetPlanePoint(3), 0, -1.5, 0);
}

// The cut of a plane source's rectangle with a plane, including the planes
// that must give no segment: same, opposite and nearly the same orientation.
TEST(PlaneSourceIntersection, SegmentsAndNoSegments)
{
    vtkNew<vtkPlaneSource> rect;
    rect->SetOrigin(0, 0, 0);
    rect->SetPoint1(10, 0, 0);
    rect->SetPoint2(0, 10, 0);
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(4, 0, 0);
    plane->SetNormal(1, 0, 0);
    auto line = krv::intersectPlaneSourceWithPlane(rect, plane);
    ASSERT_NE(line, nullptr);
    double a[3], b[3];
    line->GetPoint1(a);
    line->GetPoint2(b);
    EXPECT_NEAR(a[0], 4, 1e-9);
    EXPECT_NEAR(b[0], 4, 1e-9);
    // The cut runs along x = 4 from y = 0 to y = 10. Which end comes first is left open, hence the
    // absolute difference.
    EXPECT_NEAR(std::fabs(a[1] - b[1]), 10, 1e-9);

    struct Row {
        double normal[3];
        double origin[3];
    };
    // The fourth plane, x + y = 1, passes through (1, 0) and (0, 1), while the diagonal from (10,
    // 0) to (0, 10) lies on x + y = 10 and runs parallel to it, so the result is null there too.
    const Row none[] = {
        {{0, 0, 1}, {0, 0, 0}},            // same orientation
        {{0, 0, -1}, {0, 0, 0}},           // opposite: used to give NaN ends
        {{1e-12, 0, 1}, {0, 0, 0}},        // nearly parallel
        {{1, 1, 0}, {1, 0, 0}},            // cuts off a corner only, misses the diagonal
        {{1, 0, 0}, {20, 0, 0}},           // misses the rectangle
    };
    for (const Row& r : none) {
        plane->SetNormal(r.normal[0], r.normal[1], r.normal[2]);
        plane->SetOrigin(r.origin[0], r.origin[1], r.origin[2]);
        EXPECT_EQ(krv::intersectPlaneSourceWithPlane(rect, plane), nullptr)
            << r.normal[0] << " " << r.normal[1] << " " << r.normal[2];
    }
}
