// Marker actors: cross size from the line width, hit tests at the size
// distance, on- and off-slice drawing, labels.
#include <gtest/gtest.h>

#include <vtkActor2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkMapper2D.h>
#include <vtkPolyData.h>
#include <vtkProperty2D.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

#include "ActorScene.h"
#include "actors/View2DMarkerActor.h"
#include "actors/View3DMarkerActor.h"

using actorstest::ActorScene;
using actorstest::peakAround;
using krv::View2DMarkerActor;
using krv::View3DMarkerActor;

TEST(MarkerActor, CrossScaleFollowsTheLineWidthAndSetPositionMarksOnlyChanges)
{
    auto m = vtkSmartPointer<View2DMarkerActor>::New();
    EXPECT_DOUBLE_EQ(m->glyphSource()->GetScale(), 10);
    for (auto [width, scale] : {std::pair{1u, 5.0}, {3u, 11.0}, {2u, 8.0}}) {
        m->setLineWidth(width);
        EXPECT_DOUBLE_EQ(m->glyphSource()->GetScale(), scale) << width;
    }
    m->setPosition(1, 2, 3);
    const vtkMTimeType t = m->GetMTime();
    m->setPosition(1, 2, 3);
    m->setSize(10);
    EXPECT_EQ(m->GetMTime(), t);
    m->setSize(4);
    EXPECT_GT(m->GetMTime(), t);
    const double* b = m->GetBounds();
    const double expected[6] = {-3, 5, -2, 6, -1, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(b[i], expected[i]);

    auto m3 = vtkSmartPointer<View3DMarkerActor>::New();
    m3->setLineWidth(7);  // no effect, and no fault
    EXPECT_DOUBLE_EQ(m3->getSize(), 10);
}

TEST(MarkerActor, HitTestsAnswerInsideTheSizeOnly)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm
    s.frame();
    struct Case {
        double dx, dy, dz;  // query offset in mm
        bool hit2D, hit3D;
    };
    const Case cases[] = {
        {0, 0, 0, true, true},
        {4.9, 0, 0, true, true},    // 9.8 px
        {5, 0, 0, false, false},    // exactly the size: no hit
        {3, 4, 0, false, false},    // 10 px on the diagonal
        {0, 0, 40, true, false},    // depth ignored in 2D, counted in 3D
        {-2, 2, 0, true, true},
    };
    for (int kind = 0; kind < 2; ++kind) {
        vtkSmartPointer<MarkerActor> m;
        if (kind == 0)
            m = vtkSmartPointer<View2DMarkerActor>::New();
        else
            m = vtkSmartPointer<View3DMarkerActor>::New();
        m->setPosition(10, 10, 0);
        for (const Case& c : cases) {
            const double q[3] = {10 + c.dx, 10 + c.dy, c.dz};
            EXPECT_EQ(m->hitTest(q, s.renderer), kind == 0 ? c.hit2D : c.hit3D)
                << kind << " " << c.dx << "," << c.dy << "," << c.dz;
        }
        const double q[3] = {10, 10, 0};
        EXPECT_FALSE(m->hitTest(q, nullptr));
    }
}

TEST(MarkerActor, DrawsOpaqueOnTheSliceFaintOffItAndLabelsOnlyWhenGiven)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    struct Case {
        const char* name;
        double z;
        bool onSlice;
    };
    const Case cases[] = {
        {"on the slice", 0, true},      {"depth exactly 0", 0.5, true}, {"depth exactly 1", -0.5, true},
        {"in front", 3, false},         {"behind", -3, false},
    };
    ActorScene s;
    for (const Case& c : cases) {
        s.renderer->RemoveAllViewProps();
        auto m = vtkSmartPointer<View2DMarkerActor>::New();
        m->setColor(1, 0, 0);
        m->setLineWidth(2);
        m->setPosition(-20, 0, c.z);
        s.renderer->AddViewProp(m);
        const auto f = s.frame();
        EXPECT_DOUBLE_EQ(m->glyphActor()->GetProperty()->GetOpacity(), c.onSlice ? 1 : 0.25) << c.name;
        // The two bars of the cross overlap at the centre: a faint centre
        // shows 1 - 0.75^2 of the colour.
        const int r = peakAround(f, ActorScene::px(-20), 100, 2).r;
        if (c.onSlice) {
            EXPECT_GT(r, 250) << c.name;
        } else {
            EXPECT_GT(r, 50) << c.name;
            EXPECT_LT(r, 120) << c.name;
        }
    }
    // The 3D kind: all or nothing by the clipping range (here 90 to 110).
    for (auto [z, drawn] : {std::pair{0.0, true}, {9.0, true}, {-9.0, true}, {11.0, false}, {-11.0, false}}) {
        s.renderer->RemoveAllViewProps();
        auto m = vtkSmartPointer<View3DMarkerActor>::New();
        m->setColor(0, 0, 1);
        m->setText("3D");
        m->setPosition(20, 0, z);
        s.renderer->AddViewProp(m);
        s.camera()->SetClippingRange(90, 110);
        const auto f = s.frame();
        EXPECT_EQ(peakAround(f, ActorScene::px(20), 100, 1).b > 60, drawn) << z;
        // The label starts one font height above the centre.
        EXPECT_EQ(peakAround(f, ActorScene::px(20) + 8, 100 + 14 + 8, 8).b > 60, drawn) << z;
    }

    // Labels: none while empty; the given text to the right of the cross.
    s.renderer->RemoveAllViewProps();
    s.camera()->SetClippingRange(99.5, 100.5);
    auto m = vtkSmartPointer<View2DMarkerActor>::New();
    m->setColor(1, 1, 0);
    m->setPosition(-30, 0, 0);
    s.renderer->AddViewProp(m);
    auto f = s.frame();
    const int labelX = ActorScene::px(-30) + 20;
    EXPECT_EQ(peakAround(f, labelX, 100, 8).r, 0);
    m->setText("Seed 1");
    f = s.frame("marker-2d-label.png");
    EXPECT_GT(peakAround(f, labelX, 100, 8).r, 150);
    EXPECT_EQ(m->label(), "Seed 1");
}

// The cross is placed in pixels by the actor: it follows a pan, and a slice
// step, which moves nothing on the screen, leaves its geometry alone.
TEST(MarkerActor, CrossFollowsAPanButNotASliceStep)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    auto m = vtkSmartPointer<View2DMarkerActor>::New();
    m->setColor(1, 0, 0);
    m->setPosition(-20, 0, 0);
    s.renderer->AddViewProp(m);
    EXPECT_GT(peakAround(s.frame(), ActorScene::px(-20), 100, 1).r, 250);
    auto* shape = vtkPolyData::SafeDownCast(m->glyphActor()->GetMapper()->GetInputDataObject(0, 0));
    ASSERT_NE(shape, nullptr);
    const vtkMTimeType placed = shape->GetMTime();
    s.sliceAt(0.25);
    EXPECT_GT(peakAround(s.frame(), ActorScene::px(-20), 100, 1).r, 250);
    EXPECT_EQ(shape->GetMTime(), placed) << "a slice step rebuilt the cross";

    s.camera()->SetFocalPoint(10, 0, 0.25);
    s.camera()->SetPosition(10, 0, 100.25);
    const auto f = s.frame();
    EXPECT_GT(peakAround(f, ActorScene::px(-30), 100, 1).r, 250) << "the cross did not follow the pan";
    EXPECT_EQ(peakAround(f, ActorScene::px(-20), 100, 1).r, 0) << "the cross stayed behind";
}
