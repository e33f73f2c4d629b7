// Area actors: placement rules, values through the actor, picking, and the
// drawn outline, handles and label in a slice view and in a 3D view.
#include <cmath>

#include <QColor>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>

#include "ActorScene.h"
#include "actors/View2DAreaMeasurementActor.h"
#include "actors/ViewportMath.h"
#include "actors/View3DAreaMeasurementActor.h"
#include "actors/vtkMovePoint.h"
#include "vtkAddons/vtkEllipsePlaneSource.h"
#include "vtkAddons/vtkKrvTextActor.h"
#include "vtkAddons/vtkPolygonPlaneSource.h"

using actorstest::ActorScene;
using actorstest::peakAround;
using krv::BaseAreaMeasurementActor;
using krv::View2DAreaMeasurementActor;
using krv::View3DAreaMeasurementActor;

namespace {

const double areaNormal[3] = {0, 0, 1};
const double areaOrigin[3] = {0, 0, 0};

// Returns an actor with no points yet, on the plane z = 0; type 0 is an ellipse, 1 a rectangle, 2
// a polygon. The magenta handles let the pixel tests tell them from the outlines by colour.
template <class T>
vtkSmartPointer<T> area(int type)
{
    auto a = vtkSmartPointer<T>::New();
    a->setAreaType(type);
    a->setPlane(areaNormal, areaOrigin, true);
    a->setHandleColor(QColor(255, 0, 255));
    return a;
}

// An ellipse as the area tool restores a stored one: axis ends given as
// they are.
template <class T>
vtkSmartPointer<T> ellipseOrRectangle(int type, double a, double b, double cx = 0, double cy = 0)
{
    auto s = area<T>(type);
    // Both rules are off while the ends are set, so the coordinates are taken as given. The first
    // addPoint already creates all four ends, which is why the other three are moved with
    // setPoint. Ends 0 and 1 span the first axis, 2 and 3 the second: a = 7, b = 2.5 around (3, 4)
    // gives (10, 4), (-4, 4), (3, 6.5) and (3, 1.5).
    s->setKeepAxesPerpendicular(false);
    s->setProjectToPlane(false);
    s->addPoint(cx + a, cy, 0);
    const double p[3][3] = {{cx - a, cy, 0}, {cx, cy + b, 0}, {cx, cy - b, 0}};
    for (int i = 0; i < 3; ++i)
        s->setPoint(i + 1, p[i]);
    // Back on before placement ends, so later moves of the returned actor follow the usual rules
    // again.
    s->setKeepAxesPerpendicular(true);
    s->setProjectToPlane(true);
    s->finishPlacement();
    return s;
}

}  // namespace

TEST(AreaActor, PlacementRulesOfEachKind)
{
    // The slice and 3D actors go through the same checks by way of their common base; only the
    // handle class differs.
    for (int kind = 0; kind < 2; ++kind) {
        vtkSmartPointer<BaseAreaMeasurementActor> e;
        if (kind == 0)
            e = area<View2DAreaMeasurementActor>(0);
        else
            e = area<View3DAreaMeasurementActor>(0);
        EXPECT_TRUE(e->IsA("BaseAreaMeasurementActor"));
        EXPECT_TRUE(e->IsA("AnnotationActor"));
        EXPECT_EQ(e->annotationType(), EllipseArea);
        EXPECT_EQ(e->geometryParameters().pointCount, -1);  // nothing placed: empty
        EXPECT_EQ(e->remainingPoints(), 2);
        EXPECT_GE(e->addPoint(4, 0, 3), 0);
        // One point gives the four axis ends: a circle of diameter 4 around
        // the middle between the point (projected to z = 0) and the origin.
        EXPECT_EQ(e->numberOfPoints(), 4);
        EXPECT_EQ(e->numberOfHandles(), 4);
        EXPECT_FALSE(e->canAddPoint());
        EXPECT_LT(e->remainingPoints(), 0);
        EXPECT_EQ(e->point(0)[2], 0);
        EXPECT_NEAR(e->ellipseSource()->GetSecondAxisLength(), 4, 1e-12);
        // A refused point answers 0, which an accepted one may do as well, so the unchanged point
        // count is what proves the refusal.
        EXPECT_EQ(e->addPoint(9, 9, 9), 0);
        EXPECT_EQ(e->numberOfPoints(), 4);
        const double* anchor = e->labelAnchor();
        EXPECT_NEAR(anchor[0], 2, 1e-12);
        EXPECT_NEAR(anchor[1], 0, 1e-12);
        // Moving end 0 from (4, 0) to (6, 0) leaves the opposite end at the origin, hence a first
        // axis of 6. Had the middle (2, 0) stayed fixed, it would be 8.
        const double to[3] = {6, 0, 0};
        EXPECT_TRUE(e->setPoint(0, to));
        EXPECT_NEAR(e->ellipseSource()->GetFirstAxisLength(), 6, 1e-12);
        EXPECT_FALSE(e->setPoint(4, to));
        EXPECT_FALSE(e->setPoint(-1, to));
        EXPECT_EQ(e->point(4), nullptr);
        EXPECT_TRUE(e->handle(0)->IsA(kind == 0 ? "vtkMovePoint2D" : "vtkMovePoint3D"));
    }

    // A rectangle likewise: one point, the four middles of its sides.
    auto r = area<View3DAreaMeasurementActor>(1);
    EXPECT_EQ(r->annotationType(), RectangleArea);
    EXPECT_GE(r->addPoint(2, 2, 0), 0);
    EXPECT_EQ(r->numberOfPoints(), 4);
    EXPECT_FALSE(r->canAddPoint());
    EXPECT_EQ(r->addPoint(5, 5, 0), 0);
    EXPECT_EQ(r->numberOfHandles(), 4);

    auto p = area<View2DAreaMeasurementActor>(2);
    EXPECT_EQ(p->annotationType(), PolygonArea);
    // A polygon has no fixed number of points: it answers -1 while open and 0 once finished.
    EXPECT_EQ(p->remainingPoints(), -1);
    const double pts[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {3, 3, 0}};
    for (const auto& q : pts)
        EXPECT_GE(p->addPoint(q[0], q[1], q[2]), 0);
    EXPECT_EQ(p->numberOfPoints(), 4);
    EXPECT_EQ(p->polygonSource()->GetNumberOfPoints(), 4);
    p->finishPlacement();
    EXPECT_EQ(p->numberOfPoints(), 3);  // the point that followed the mouse is gone
    EXPECT_EQ(p->numberOfHandles(), 3);
    EXPECT_EQ(p->polygonSource()->GetNumberOfPoints(), 3);
    EXPECT_EQ(p->point(2)[0], 10);
    EXPECT_EQ(p->addPoint(1, 1, 0), 0);
    EXPECT_EQ(p->remainingPoints(), 0);
    // The corners left are (0, 0), (10, 0) and (10, 10), half of a 10 by 10 square.
    EXPECT_NEAR(p->geometryParameters().area, 50, 1e-9);
    EXPECT_EQ(p->geometryParameters().pointCount, 3);

    // An unknown kind takes nothing and answers everything harmlessly.
    auto u = area<View2DAreaMeasurementActor>(7);
    EXPECT_EQ(u->annotationType(), NoAnnotation);
    EXPECT_EQ(u->addPoint(1, 2, 3), 0);
    EXPECT_EQ(u->numberOfPoints(), 0);
    EXPECT_EQ(u->remainingPoints(), 0);
    EXPECT_EQ(u->GetBounds(), nullptr);
    u->finishPlacement();
    // Starts as true so that the check below shows the call clears it even when nothing is picked.
    bool onOutline = true;
    EXPECT_EQ(u->pickControlPoint(nullptr, areaOrigin, onOutline), -1);
    EXPECT_FALSE(onOutline);
    EXPECT_EQ(u->geometryParameters().area, 0);
}

TEST(AreaActor, ValuesColoursOpacityAndHandleSize)
{
    auto e = ellipseOrRectangle<View3DAreaMeasurementActor>(0, 7, 2.5, 3, 4);
    const krv::AreaGeometryParameters g = e->geometryParameters();
    // Width and height are full axis lengths, hence the division by 4. The tolerance is relative
    // to the area.
    EXPECT_NEAR(g.area, M_PI * 14 * 5 / 4, 1e-9 * g.area);
    EXPECT_EQ(g.width, 14);
    EXPECT_EQ(g.height, 5);
    auto r = ellipseOrRectangle<View2DAreaMeasurementActor>(1, 1.5, 2);
    // Half sides of 1.5 and 2 make a 3 by 4 rectangle: area 12, and its diagonal 5 is the largest
    // extent.
    EXPECT_NEAR(r->geometryParameters().area, 12, 1e-12);
    EXPECT_NEAR(r->geometryParameters().largestExtent, 5, 1e-12);

    // Label colour moved 0.3 away from the middle grey.
    struct Colour {
        double in[3], out[3];
    };
    // All three channels shift by the same 0.3 and stop at the ends of the range: 0.2 rises to
    // 0.5, while (1, 1, 0) falls to (0.7, 0.7, 0) with blue held at 0.
    const Colour colours[] = {{{0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}}, {{1, 1, 0}, {0.7, 0.7, 0}}};
    for (const Colour& c : colours) {
        e->setColor(c.in);
        const double* t = e->label()->GetTextProperty()->GetColor();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(t[k], c.out[k], 1e-12);
    }
    // The boundary case: at 0.5 the fill is still fully transparent, at 0.6 it takes the given
    // opacity.
    e->setOpacity(0.5);
    EXPECT_EQ(e->fillActor()->GetProperty()->GetOpacity(), 0);
    e->setOpacity(0.6);
    EXPECT_EQ(e->fillActor()->GetProperty()->GetOpacity(), 0.6);

    // 3D handles: the cube root-ish size of the shape's bounds, capped.
    double radius = e->handle(0)->maxRadius;
    EXPECT_GT(radius, 1e300);
    e->setMaxHandleSize(0);
    // The size chosen for 0 depends on the shape, so the getter is compared with a handle instead
    // of a number.
    EXPECT_EQ(e->maxHandleSize(), e->handle(0)->maxRadius);
    e->setMaxHandleSize(0.1);
    EXPECT_EQ(e->handle(3)->maxRadius, 0.1);
}

TEST(AreaActor, BadPointsLeaveNoNaNAndHideTheActor)
{
    // Coincident points: a zero ellipse and polygon, finite everywhere.
    auto e = ellipseOrRectangle<View2DAreaMeasurementActor>(0, 0, 0, 5, 5);
    const krv::AreaGeometryParameters g = e->geometryParameters();
    EXPECT_EQ(g.area, 0);
    EXPECT_FALSE(std::isnan(g.perimeter));
    EXPECT_FALSE(std::isnan(e->labelAnchor()[0]));
    auto p = area<View3DAreaMeasurementActor>(2);
    for (int i = 0; i < 4; ++i)
        p->addPoint(1, 1, 0);
    p->finishPlacement();
    EXPECT_EQ(p->geometryParameters().area, 0);
    EXPECT_FALSE(std::isnan(p->labelAnchor()[1]));
    // Points 1e9 apart.
    auto far = area<View2DAreaMeasurementActor>(2);
    // The last point is the one finishPlacement drops. What remains is a right triangle with legs
    // of 1e9, so the area is 1e18 / 2 and the longest side sqrt(2) * 1e9.
    const double big[4][3] = {{0, 0, 0}, {1e9, 0, 0}, {0, 1e9, 0}, {0, 0, 0}};
    for (const auto& q : big)
        far->addPoint(q[0], q[1], q[2]);
    far->finishPlacement();
    // Doubles near 5e17 lie 64 apart, so a tolerance of 1e3 allows only a few rounding steps.
    EXPECT_NEAR(far->geometryParameters().area, 5e17, 1e3);
    EXPECT_NEAR(far->geometryParameters().largestExtent, std::sqrt(2.0) * 1e9, 1e-3);

    // Needed only from here on; the numeric checks above come first so that they also run without
    // a display.
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    auto nan = area<View2DAreaMeasurementActor>(2);
    const double pts[3][3] = {{0, 0, 0}, {NAN, 10, 0}, {10, 10, 0}};
    for (const auto& q : pts)
        nan->addPoint(q[0], q[1], q[2]);
    // With a text set, a label drawn at a bad position would light pixels too.
    nan->setText("x");
    s.renderer->AddActor(nan);
    const auto f = s.frame();
    // The background is black, so a single lit pixel means that some part of the actor was drawn.
    int lit = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            lit += f.g(x, y) > 20 || f.r(x, y) > 20;
    EXPECT_EQ(lit, 0);
}

TEST(AreaActor, SliceViewDrawsOutlineHandlesAndLabel)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s(400);  // 2 px per mm
    auto e = ellipseOrRectangle<View2DAreaMeasurementActor>(0, 30, 15, -50, 50);
    auto r = ellipseOrRectangle<View2DAreaMeasurementActor>(1, 25, 15, 40, 50);
    auto p = area<View2DAreaMeasurementActor>(2);
    // The sixth point is dropped by finishPlacement. The other five form a 50 by 60 rectangle with
    // a triangular notch of 50 * 30 / 2 cut from its top: 3000 - 750 = 2250.
    const double pts[6][3] = {{-70, -80, 0}, {-20, -80, 0}, {-20, -20, 0}, {-45, -50, 0}, {-70, -20, 0}, {0, 0, 0}};
    for (const auto& q : pts)
        p->addPoint(q[0], q[1], q[2]);
    p->finishPlacement();
    // The label texts are set by hand here; the actor's own area values are not what this test
    // checks.
    e->setText("1413.72 mm\xc2\xb2");
    r->setText("1500.00 mm\xc2\xb2");
    p->setText("2250.00 mm\xc2\xb2");
    for (BaseAreaMeasurementActor* a : {static_cast<BaseAreaMeasurementActor*>(e), static_cast<BaseAreaMeasurementActor*>(r),
                                        static_cast<BaseAreaMeasurementActor*>(p)}) {
        a->setColor(0, 1, 0);  // the label in (0.3, 1, 0.3)
        a->setLineWidth(2);
        a->setFontSize(14);
        s.renderer->AddActor(a);
    }
    // ActorScene::px assumes a 200 pixel window with the origin at 100. This window has 400
    // pixels, so the origin is at 200.
    auto px = [](double v) { return int(std::lround(200 + 2 * v)); };
    auto f = s.frame("area_actors_slice.png");
    // Outlines: the ellipse's top at (-50, 65), the rectangle's right side
    // at x = 65, the polygon's bottom side at y = -80.
    // The ellipse at 45 degrees, away from its handles.
    EXPECT_GT(peakAround(f, px(-50 + 30 * M_SQRT1_2), px(50 + 15 * M_SQRT1_2), 2).g, 200) << "ellipse outline";
    // Sampled at y = 40 because the handle in the middle of this side sits at (65, 50) and would
    // cover the outline.
    EXPECT_GT(peakAround(f, px(65), px(40), 2).g, 200) << "rectangle outline";
    EXPECT_GT(peakAround(f, px(-35), px(-80), 2).g, 200) << "polygon outline";
    // Half way between the corners (-20, -20) and (-45, -50), clear of both handles.
    EXPECT_GT(peakAround(f, px(-32.5), px(-35), 2).g, 200) << "polygon's notch side";
    // Handles in magenta on the axis ends and polygon corners.
    for (auto [x, y] : {std::pair{-80.0, 50.0}, {40.0, 65.0}, {-20.0, -20.0}}) {
        const auto h = peakAround(f, px(x), px(y), 2);
        EXPECT_GT(h.r, 200) << x << "," << y;
        EXPECT_GT(h.b, 200) << x << "," << y;
    }
    // Labels above the middle of each shape: some pixels there, none before.
    auto labelPixels = [&](double cx, double cy) {
        int n = 0;
        // Scans a band just above the middle. The label's red of 0.3 is about 77 and passes the
        // filter, while the pure green outline has no red and the magenta handles no green.
        for (int y = px(cy) + 4; y < px(cy) + 30; ++y)
            for (int x = px(cx) - 40; x < px(cx) + 40; ++x)
                n += f.g(x, y) > 120 && f.r(x, y) > 40 && f.r(x, y) < 200;
        return n;
    };
    EXPECT_GT(labelPixels(-50, 50), 20) << "ellipse label";
    EXPECT_GT(labelPixels(40, 50), 20) << "rectangle label";

    // Off the slab on one side: nothing; the outline hides with handles off.
    s.sliceAt(3);
    // The slab now covers z from 2.5 to 3.5, while the shapes stay at z = 0.
    e->setHandlesVisible(0);
    f = s.frame();
    EXPECT_LT(peakAround(f, px(-50), px(65), 3).g, 20);
    EXPECT_LT(peakAround(f, px(-80), px(50), 3).r, 20);
}

TEST(AreaActor, ThreeDViewDrawsFillOutlineAndPicksTheOutline)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s(400);
    vtkCamera* c = s.camera();
    c->ParallelProjectionOff();
    c->SetPosition(0, -150, 250);
    c->SetFocalPoint(0, 0, 0);
    c->SetViewUp(0, 1, 0);
    auto e = ellipseOrRectangle<View3DAreaMeasurementActor>(0, 30, 15, -40, 20);
    auto r = ellipseOrRectangle<View3DAreaMeasurementActor>(1, 20, 12, 40, 20);
    auto p = area<View3DAreaMeasurementActor>(2);
    const double pts[5][3] = {{-20, -60, 0}, {20, -60, 0}, {20, -20, 0}, {-20, -20, 0}, {0, 0, 0}};
    for (const auto& q : pts)
        p->addPoint(q[0], q[1], q[2]);
    p->finishPlacement();
    const double colours[3][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}};
    int i = 0;
    for (View3DAreaMeasurementActor* a : {e.Get(), r.Get(), p.Get()}) {
        a->setColor(colours[i++]);
        a->setOpacity(0.8);
        a->setText("area");
        a->setFontSize(16);
        s.renderer->AddActor(a);
    }
    // The scene's clipping range of 99.5 to 100.5 suits a camera 100 away. This one is about 291
    // from the origin, so without the reset the shapes would be cut off.
    s.renderer->ResetCameraClippingRange();
    auto f = s.frame("area_actors_3d.png");
    // The tilted perspective has no fixed scale, so world positions are projected through the
    // renderer to find their pixels.
    auto at = [&](double x, double y) {
        double d[3];
        const double w[3] = {x, y, 0};
        krv::worldToDisplay(s.renderer, w, d);
        return std::pair{int(std::lround(d[0])), int(std::lround(d[1]))};
    };
    auto [ex, ey] = at(-40, 20);
    // Fills at opacity 0.8 over black: evenly, with no layer missing.
    EXPECT_GT(f.r(ex, ey), 150) << "ellipse fill";
    // One layer gives about 0.8 * 255 = 204. A second one blended over it would reach 0.96 * 255,
    // about 245, and fail here.
    EXPECT_LT(f.r(ex, ey), 230);
    EXPECT_LT(f.b(ex, ey), 60);
    auto [rx, ry] = at(40, 20);
    EXPECT_GT(f.b(rx, ry), 120) << "rectangle fill";
    auto [qx, qy] = at(0, -40);
    EXPECT_GT(f.r(qx, qy), 150) << "polygon fill";
    EXPECT_GT(f.g(qx, qy), 150);
    EXPECT_LT(f.b(qx, qy), 40);
    // Handles: magenta spheres at the axis ends.
    auto [hx, hy] = at(-70, 20);
    // The ellipse is pure red, so blue at this spot can only come from the handle.
    EXPECT_GT(peakAround(f, hx, hy, 2).b, 120) << "handle";

    // Outline picking in this view: a handle, the outline away from the
    // handles, the inside.
    bool onOutline = false;
    const double handle[3] = {-70, 20, 0};
    // End 1 is the one at cx - a, here -40 - 30 = -70. A hit on a handle leaves the outline flag
    // false.
    EXPECT_EQ(e->pickControlPoint(s.renderer, handle, onOutline), 1);
    EXPECT_FALSE(onOutline);
    // An angle of 0.8 radians is about half way between the handles at 0 and 90 degrees. The
    // outline hit answers 0, the same number as handle 0, so callers need the flag to tell them
    // apart.
    const double onEllipse[3] = {-40 + 30 * std::cos(0.8), 20 + 15 * std::sin(0.8), 0};
    EXPECT_EQ(e->pickControlPoint(s.renderer, onEllipse, onOutline), 0);
    EXPECT_TRUE(onOutline);
    const double inside[3] = {-40, 20, 0};
    EXPECT_EQ(e->pickControlPoint(s.renderer, inside, onOutline), -1);
    // The point lies 15 to the right of handle 2, the middle of the top side. For a rectangle the
    // outline hit answers with the handle of the side that was hit.
    const double side[3] = {40 + 15, 20 + 12, 0};  // top side of the rectangle
    EXPECT_EQ(r->pickControlPoint(s.renderer, side, onOutline), 2);
    EXPECT_TRUE(onOutline);
    // On the edge too, but only 2 from corner 2 at (20, -20): a near handle wins over the outline.
    const double edge[3] = {18, -20, 0};
    EXPECT_EQ(p->pickControlPoint(s.renderer, edge, onOutline), 2);
    EXPECT_FALSE(onOutline);
}
