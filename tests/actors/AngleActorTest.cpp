// Angle actors: the measured angle and its label, invalid and straight
// angles, the arc plane near 180 degrees, picking, and the drawn legs, vertex
// marker, arc and label in a slice view and in a 3D view.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkProperty2D.h>
#include <vtkSectorSource.h>
#include <vtkSmartPointer.h>

#include "ActorScene.h"
#include "actors/AngleMath.h"
#include "actors/View2DAngleMeasurementActor.h"
#include "actors/View3DAngleMeasurementActor.h"
#include "actors/ViewportMath.h"

using actorstest::ActorScene;
using actorstest::peakAround;
using krv::View2DAngleMeasurementActor;
using krv::View3DAngleMeasurementActor;

namespace {

template <class T>
vtkSmartPointer<T> angleActor(const double a[3], const double v[3], const double b[3])
{
    auto s = vtkSmartPointer<T>::New();
    s->setAnglePoint(v);
    s->setStartPoint(a);
    s->setEndPoint(b);
    return s;
}

}  // namespace

TEST(AngleActor, LabelsArcAndInvalidAngles)
{
    const double a[3] = {1, 0, 0}, v[3] = {0, 0, 0}, b[3] = {0, 1, 0};
    auto a2 = angleActor<View2DAngleMeasurementActor>(a, v, b);
    auto a3 = angleActor<View3DAngleMeasurementActor>(a, v, b);
    EXPECT_EQ(a2->labelText(), "90\xc2\xb0");
    EXPECT_EQ(a3->labelText(), "90");
    EXPECT_DOUBLE_EQ(a2->arcSource()->GetEndAngle(), 270);
    EXPECT_TRUE(a2->angleValid());
    EXPECT_EQ(a2->annotationType(), Angle);

    // A custom text replaces the angle; emptied, the angle comes back.
    a2->setText("mine");
    EXPECT_EQ(a2->labelText(), "mine");
    a2->setText("");
    EXPECT_EQ(a2->labelText(), "90\xc2\xb0");

    // Zero-length legs: invalid, 0, and nothing that is not a number.
    for (const double* same : {v, a}) {
        auto z2 = angleActor<View2DAngleMeasurementActor>(same, v, same == v ? b : a);
        auto z3 = angleActor<View3DAngleMeasurementActor>(same, v, same == v ? b : a);
        EXPECT_FALSE(z2->angleValid());
        EXPECT_EQ(z2->labelText(), "0\xc2\xb0");
        EXPECT_EQ(z3->labelText(), "0");
        vtkMatrix4x4* m = z3->arcActor()->GetUserMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_FALSE(std::isnan(m->GetData()[i])) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(std::isnan(z3->arcNormal()[k]));
    }

    // A point that is not a number: invalid, 0 degrees.
    const double nan[3] = {NAN, 0, 0};
    auto n2 = angleActor<View2DAngleMeasurementActor>(nan, v, b);
    EXPECT_FALSE(n2->angleValid());
    EXPECT_EQ(n2->labelText(), "0\xc2\xb0");

    // Straight angles read 180: the cosine of opposite unit vectors rounds
    // below -1 for some of these, which the arccosine would turn into NaN.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> uni(-10, 10);
    int roundedBelow = 0;
    for (int i = 0; i < 2000; ++i) {
        const double u[3] = {uni(rng), uni(rng), uni(rng)};
        const double f = -std::fabs(uni(rng)) - 0.1;
        const double w[3] = {f * u[0], f * u[1], f * u[2]};
        const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        roundedBelow += (u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) / (lu * lw) < -1;
        EXPECT_NEAR(krv::angleBetween(u, w), 180, 1e-5) << i;
    }
    EXPECT_GT(roundedBelow, 0);
    const double s1[3] = {0.1, 0.7, 0.3}, s2[3] = {-0.3, -2.1, -0.9};
    auto straight = angleActor<View3DAngleMeasurementActor>(s1, v, s2);
    EXPECT_EQ(straight->labelText(), "180");
}

TEST(AngleActor, ArcPlaneBlendsWithTheViewNearAStraightAngle)
{
    const double v[3] = {0, 0, 0}, a[3] = {10, 0, 0};
    const double t = 178 * M_PI / 180;
    const double b[3] = {10 * std::cos(t), 10 * std::sin(t), 0};
    auto s = angleActor<View3DAngleMeasurementActor>(a, v, b);
    EXPECT_NEAR(s->angle(), 178, 1e-9);
    const double camera[3] = {3, 100, 0};  // seen from +y (its x part is dropped)
    s->setCameraPosition(camera);
    const double l = std::hypot(0.6, 0.4);
    EXPECT_NEAR(s->arcNormal()[0], 0, 1e-9);
    EXPECT_NEAR(s->arcNormal()[1], 0.6 / l, 1e-9);
    EXPECT_NEAR(s->arcNormal()[2], 0.4 / l, 1e-9);
    // Away from 180 the legs' own normal.
    const double b90[3] = {0, 0, 5};
    s->setEndPoint(b90);
    EXPECT_NEAR(s->arcNormal()[1], -1, 1e-12);
}

TEST(AngleActor, PickRule)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm
    s.frame();
    const double a[3] = {20, 0, 0}, v[3] = {0, 0, 0}, b[3] = {0, 3, 0};
    auto a2 = angleActor<View2DAngleMeasurementActor>(a, v, b);
    auto a3 = angleActor<View3DAngleMeasurementActor>(a, v, b);
    struct Pick {
        double x, y;
        int answer;
    };
    const Pick picks[] = {
        {20, 1, 1}, {0.5, 0, 2}, {0, 2.6, 3}, {0, 1.5, 0} /* V and B equally near */,
        {10, 10, 0}, {-6, 0, 0},
    };
    for (const Pick& p : picks) {
        const double w[3] = {p.x, p.y, 0};
        EXPECT_EQ(a2->pickPoint(s.renderer, w), p.answer) << p.x << "," << p.y;
        EXPECT_EQ(a3->pickPoint(s.renderer, w), p.answer) << p.x << "," << p.y;
    }
}

TEST(AngleActor, SliceViewDrawsLegsMarkerArcAndLabel)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm, 200 px
    const double a[3] = {40, 0, 0}, v[3] = {0, 0, 0}, b[3] = {0, 40, 0};
    auto m = angleActor<View2DAngleMeasurementActor>(a, v, b);
    m->setLineWidth(2);
    m->setColor(1, 1, 0);
    s.renderer->AddActor(m);
    auto px = ActorScene::px;
    auto f = s.frame("angle_actor_slice.png");
    EXPECT_GT(peakAround(f, px(30), px(0), 1).g, 200) << "first leg";
    EXPECT_GT(peakAround(f, px(0), px(30), 1).g, 200) << "second leg";
    EXPECT_GT(f.r(px(0), px(0)), 200) << "vertex marker";
    // The arc's outer border at 30 % of the shorter leg, half way round.
    const double r = 0.3 * 40 * M_SQRT1_2;
    EXPECT_GT(peakAround(f, px(r), px(r), 2).r, 200) << "arc";
    // The label outside the angle, below and left of the vertex.
    int label = 0;
    for (int y = px(0) - 30; y < px(0) - 5; ++y)
        for (int x = px(0) - 25; x < px(0) + 25; ++x)
            label += f.r(x, y) > 100 && f.g(x, y) > 100;
    EXPECT_GT(label, 15) << "label";
    EXPECT_EQ(m->labelText(), "90\xc2\xb0");

    // The vertex off the slab while the first leg crosses it: both legs
    // drawn, the vertex marker faint.
    const double a2[3] = {40, 0, -5}, v2[3] = {0, 0, 5}, b2[3] = {0, 40, 5};
    m->setAnglePoint(v2);
    m->setStartPoint(a2);
    m->setEndPoint(b2);
    f = s.frame();
    EXPECT_GT(peakAround(f, px(20), px(0), 1).g, 200) << "first leg on the slab";
    EXPECT_GT(peakAround(f, px(0), px(20), 1).g, 30) << "second leg, faint";
    EXPECT_NEAR(m->vertexMarker()->GetProperty()->GetOpacity(), 0.2, 1e-12);
    // Faint marker and faint leg ends overlap there: weaker than on the slab.
    const int faint = f.r(px(0), px(0));
    EXPECT_GT(faint, 20);
    EXPECT_LT(faint, 200);

    // A zero-length leg: no arc, still no fault.
    m->setStartPoint(v2);
    f = s.frame();
    EXPECT_FALSE(m->angleValid());
}

TEST(AngleActor, ThreeDViewDrawsLegsArcAndLabel)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s(400);
    vtkCamera* c = s.camera();
    c->ParallelProjectionOff();
    c->SetPosition(0, 0, 150);
    c->SetFocalPoint(0, 0, 0);
    c->SetViewUp(0, 1, 0);
    const double a[3] = {40, -10, 0}, v[3] = {-10, -10, 0}, b[3] = {-10, 40, 0};
    auto m = angleActor<View3DAngleMeasurementActor>(a, v, b);
    m->setColor(1, 0.5, 0);
    s.renderer->AddActor(m);
    s.renderer->ResetCameraClippingRange();
    auto f = s.frame("angle_actor_3d.png");
    auto at = [&](double x, double y) {
        double d[3];
        const double w[3] = {x, y, 0};
        krv::worldToDisplay(s.renderer, w, d);
        return std::pair{int(std::lround(d[0])), int(std::lround(d[1]))};
    };
    // The arc ring at 20 % of the leg, half way round.
    const double r = 0.2 * 50 * M_SQRT1_2;
    auto [ax, ay] = at(-10 + r, -10 + r);
    EXPECT_GT(peakAround(f, ax, ay, 2).r, 100) << "arc";
    auto [lx, ly] = at(15, -10);
    EXPECT_GT(peakAround(f, lx, ly, 2).r, 100) << "first leg";
    // The label: outside the angle, about a fifteenth of the mean leg
    // length from the vertex, in the flat label colour.
    auto [tx, ty] = at(-10 - 3.3 * M_SQRT1_2 * 2, -10 - 3.3 * M_SQRT1_2 * 2);
    int label = 0;
    for (int y = ty - 20; y < ty + 20; ++y)
        for (int x = tx - 20; x < tx + 20; ++x)
            label += f.r(x, y) > 200 && f.g(x, y) > 100 && f.g(x, y) < 160;
    EXPECT_GT(label, 10) << "label";
    EXPECT_EQ(m->labelText(), "90");
}
