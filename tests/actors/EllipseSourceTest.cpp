// The ellipse source: axis-point rules, output ring, bounds, refused
// resolutions.
#include <cmath>

#include <gtest/gtest.h>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "vtkAddons/vtkEllipsePlaneSource.h"

namespace {

void expectPoint(const double* p, double x, double y, double z, const char* what)
{
    ASSERT_NE(p, nullptr) << what;
    EXPECT_NEAR(p[0], x, 1e-12) << what;
    EXPECT_NEAR(p[1], y, 1e-12) << what;
    EXPECT_NEAR(p[2], z, 1e-12) << what;
}

vtkSmartPointer<vtkEllipsePlaneSource> ellipse(double a, double b)
{
    // Axes along x (length 2a) and y (length 2b), centred on the origin.
    auto s = vtkSmartPointer<vtkEllipsePlaneSource>::New();
    s->SetKeepAxesPerpendicular(0);
    const double p[4][3] = {{a, 0, 0}, {-a, 0, 0}, {0, b, 0}, {0, -b, 0}};
    for (int i = 0; i < 4; ++i)
        s->SetAxisPoint(i, p[i]);
    s->SetKeepAxesPerpendicular(1);
    return s;
}

}  // namespace

TEST(EllipseSource, AxisPointRules)
{
    // Projection onto the plane z = 2 and the perpendicular second axis.
    auto s = ellipse(2, 1);
    const double center[3] = {0, 0, 2};
    s->SetCenter(center);
    const double p0[3] = {0, 4, 7};
    s->SetAxisPoint(0, p0);
    expectPoint(s->GetAxisPoint(0), 0, 4, 2, "projected");
    // First axis now from (0, 4, 2) to (-2, 0, 0): its half length and
    // midpoint carry the second axis, which keeps its half length 1.
    const double* a0 = s->GetAxisPoint(0);
    const double* a1 = s->GetAxisPoint(1);
    const double* a2 = s->GetAxisPoint(2);
    const double* a3 = s->GetAxisPoint(3);
    const double u[3] = {a0[0] - a1[0], a0[1] - a1[1], a0[2] - a1[2]};
    const double v[3] = {a2[0] - a3[0], a2[1] - a3[1], a2[2] - a3[2]};
    EXPECT_NEAR(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], 0, 1e-12);
    EXPECT_NEAR(s->GetSecondAxisLength(), 2, 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((a2[k] + a3[k]) / 2, (a0[k] + a1[k]) / 2, 1e-12);

    // Equal axes: moving an end of the second axis makes the first as long.
    auto e = ellipse(2, 1);
    e->SetEqualAxes(1);
    const double p3[3] = {0, -3, 0};
    e->SetAxisPoint(3, p3);
    EXPECT_NEAR(e->GetSecondAxisLength(), 4, 1e-12);
    EXPECT_NEAR(e->GetFirstAxisLength(), 4, 1e-12);

    // Moving all points shifts the ellipse by the offset of the one moved.
    auto m = ellipse(2, 1);
    m->SetMoveAllPoints(1);
    const double to[3] = {3, 1, 5};  // projected to z = 0
    m->SetAxisPoint(0, to);
    expectPoint(m->GetAxisPoint(0), 3, 1, 0, "moved");
    expectPoint(m->GetAxisPoint(3), 1, 0, 0, "moved along");

    // Sliding keeps a point dragged off its axis on the axis line, and its
    // partner moves symmetrically about the first axis's centre.
    auto l = ellipse(2, 1);
    l->SetSlideAlongAxes(1);
    const double off[3] = {3, 5, 0};
    l->SetAxisPoint(0, off);
    expectPoint(l->GetAxisPoint(0), 3, 0, 0, "slid");
    expectPoint(l->GetAxisPoint(1), -3, 0, 0, "partner");
    const double up[3] = {4, 1.5, 0};
    l->SetAxisPoint(2, up);
    expectPoint(l->GetAxisPoint(2), 0, 1.5, 0, "slid second");
    expectPoint(l->GetAxisPoint(3), 0, -1.5, 0, "second partner");

    // A zero first axis collapses the second onto the moved point.
    auto z = vtkSmartPointer<vtkEllipsePlaneSource>::New();
    const double origin[3] = {0, 0, 0};
    z->SetAxisPoint(0, origin);
    expectPoint(z->GetAxisPoint(2), 0, 0, 0, "collapsed");

    EXPECT_EQ(s->GetAxisPoint(4), nullptr);
    EXPECT_EQ(s->GetAxisPoint(-1), nullptr);
    const double before[3] = {s->GetAxisPoint(0)[0], s->GetAxisPoint(0)[1], s->GetAxisPoint(0)[2]};
    s->SetAxisPoint(4, p0);
    s->SetAxisPoint(-1, p0);
    expectPoint(s->GetAxisPoint(0), before[0], before[1], before[2], "ignored index");
}

TEST(EllipseSource, OutputRingBoundsAndResolution)
{
    auto s = ellipse(3, 1);
    s->SetGenerateLines(1);
    s->SetResolution(1);
    s->SetResolution(0);
    s->SetResolution(-5);
    EXPECT_EQ(s->GetResolution(), 32);
    s->SetResolution(9);
    s->Update();
    vtkPolyData* out = s->GetOutput();
    ASSERT_EQ(out->GetNumberOfPoints(), 9);
    EXPECT_EQ(out->GetNumberOfLines(), 1);
    EXPECT_EQ(out->GetNumberOfPolys(), 1);
    double first[3], last[3], quarter[3];
    out->GetPoint(0, first);
    out->GetPoint(8, last);
    out->GetPoint(2, quarter);
    EXPECT_NEAR(first[0], 3, 1e-12);
    EXPECT_NEAR(last[0], 3, 1e-12);
    EXPECT_NEAR(last[1], 0, 1e-12);
    EXPECT_NEAR(quarter[0], 0, 1e-12);
    EXPECT_NEAR(quarter[1], 1, 1e-12);
    for (vtkIdType i = 0; i < 9; ++i) {
        double p[3];
        out->GetPoint(i, p);
        EXPECT_NEAR(p[0] * p[0] / 9 + p[1] * p[1], 1, 1e-12) << i;
    }
    double b[6];
    s->GetEllipseBounds(b);
    // The 100 points start on the first axis and then step from the
    // second axis's end: that end itself is not among them.
    const double step = std::cos(2 * M_PI / 100);
    const double expected[6] = {-3, 3, -1, step, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(b[i], expected[i], 1e-12) << i;

    // All axis points at the origin: `resolution` coincident points.
    auto zero = vtkSmartPointer<vtkEllipsePlaneSource>::New();
    zero->Update();
    EXPECT_EQ(zero->GetOutput()->GetNumberOfPoints(), 32);
    double p[3];
    zero->GetOutput()->GetPoint(17, p);
    EXPECT_EQ(p[0], 0);
    EXPECT_FALSE(std::isnan(p[1]));
}
