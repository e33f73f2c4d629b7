// The clipping actor splits world lines at the camera's near and far planes:
// the part on the slab in the inside style, the rest in the outside style.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty2D.h>
#include <vtkSmartPointer.h>

#include "ActorScene.h"
#include "actors/View2DPolyDataClippingActor.h"

using actorstest::ActorScene;
using actorstest::peakAround;
using krv::View2DPolyDataClippingActor;

namespace {

// A segment as the line measurement hands it over: one cell (a, b, b)
// whose edges are the segment.
vtkSmartPointer<vtkPolyData> segment(const double a[3], const double b[3])
{
    vtkNew<vtkPoints> p;
    p->InsertNextPoint(a);
    p->InsertNextPoint(b);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 1};
    cells->InsertNextCell(3, ids);
    auto d = vtkSmartPointer<vtkPolyData>::New();
    d->SetPoints(p);
    d->SetPolys(cells);
    return d;
}

// Inside red, front green, behind blue, all opaque; the whole line hidden.
vtkSmartPointer<View2DPolyDataClippingActor> styledActor()
{
    auto a = vtkSmartPointer<View2DPolyDataClippingActor>::New();
    a->setWholeVisible(false);
    a->setFrontVisible(true);
    a->setBehindVisible(true);
    a->setInsideColor(1, 0, 0);
    a->setOutsideOpacity(1);
    a->frontActor()->GetProperty()->SetColor(0, 1, 0);
    a->behindActor()->GetProperty()->SetColor(0, 0, 1);
    a->setLineWidth(3);
    return a;
}

}  // namespace

TEST(ClippingActor, EachPartIsDrawnByItsOwnStyleWithParallelAndPerspectiveCameras)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    struct Case {
        const char* name;
        double a[3], b[3];
        int expectRed, expectGreen, expectBlue;  // at the segment's middle pixel column
    };
    // Horizontal segments at y = 10 mm; the slab is |z| <= 0.5.
    const Case cases[] = {
        {"on the slab", {-20, 10, 0}, {20, 10, 0}, 1, 0, 0},
        {"in front of the near plane", {-20, 10, 5}, {20, 10, 5}, 0, 1, 0},
        {"behind the far plane", {-20, 10, -5}, {20, 10, -5}, 0, 0, 1},
    };
    ActorScene s;
    for (bool perspective : {false, true}) {
        for (const Case& c : cases) {
            s.renderer->RemoveAllViewProps();
            if (perspective) {
                s.camera()->ParallelProjectionOff();
                s.camera()->SetViewAngle(53.13010235415598);  // 50 mm half-height at 100 mm
            }
            auto actor = styledActor();
            actor->setInputEdges(segment(c.a, c.b));
            s.renderer->AddViewProp(actor);
            const auto f = s.frame();
            // Perspective moves off-slab lines a little; search a tall box.
            const auto p = peakAround(f, 100, ActorScene::px(10), 3);
            EXPECT_EQ(p.r > 200, c.expectRed == 1) << c.name << " perspective " << perspective;
            EXPECT_EQ(p.g > 200, c.expectGreen == 1) << c.name << " perspective " << perspective;
            EXPECT_EQ(p.b > 200, c.expectBlue == 1) << c.name << " perspective " << perspective;
        }
    }
}

TEST(ClippingActor, ACrossingSegmentSplitsAndThePlanesFollowOnlyCameraChanges)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    auto actor = styledActor();
    // From z = +2 at x = -40 to z = -2 at x = +40: on the slab for |x| <= 10.
    const double a[3] = {-40, 0, 2}, b[3] = {40, 0, -2};
    actor->setInputEdges(segment(a, b));
    s.renderer->AddViewProp(actor);
    auto f = s.frame("clipping-actor-crossing.png");
    const auto left = peakAround(f, ActorScene::px(-30), 100, 1);
    const auto middle = peakAround(f, ActorScene::px(0), 100, 1);
    const auto right = peakAround(f, ActorScene::px(30), 100, 1);
    EXPECT_GT(left.g, 200);
    EXPECT_EQ(left.r + left.b, 0);
    EXPECT_GT(middle.r, 200);
    EXPECT_EQ(middle.g + middle.b, 0);
    EXPECT_GT(right.b, 200);
    EXPECT_EQ(right.r + right.g, 0);

    vtkPlane* nearPlane = actor->nearPlane();
    s.frame();
    EXPECT_EQ(actor->nearPlane(), nearPlane) << "unchanged camera, planes kept";
    s.sliceAt(1.5);  // the slab moves to 1 <= z <= 2
    f = s.frame();
    EXPECT_NE(actor->nearPlane(), nearPlane);
    EXPECT_NEAR(actor->nearPlane()->GetNormal()[2], -1, 1e-9);
    EXPECT_NEAR(actor->nearPlane()->EvaluateFunction(0, 0, 2), 0, 1e-9);
    EXPECT_GT(peakAround(f, ActorScene::px(-30), 100, 1).r, 200);
    EXPECT_GT(peakAround(f, ActorScene::px(0), 100, 1).b, 200);

    // No geometry: nothing drawn.
    actor->setInputData(nullptr);
    f = s.frame();
    const auto none = peakAround(f, 100, 100, 60);
    EXPECT_EQ(none.r + none.g + none.b, 0);
}

TEST(ClippingActor, OtherViewportsKeepTheInitialPlanes)
{
    auto actor = vtkSmartPointer<View2DPolyDataClippingActor>::New();
    EXPECT_DOUBLE_EQ(actor->nearPlane()->GetNormal()[2], 1);
    EXPECT_DOUBLE_EQ(actor->farPlane()->GetNormal()[2], -1);
    EXPECT_DOUBLE_EQ(actor->getOutsideOpacity(), 1);
    actor->setOutsideOpacity(0.2);
    EXPECT_DOUBLE_EQ(actor->getOutsideOpacity(), 0.2);
    actor->setLineWidth(4);
    EXPECT_FLOAT_EQ(actor->getLineWidth(), 4);
    EXPECT_TRUE(actor->IsA("vtkProp"));
    EXPECT_FALSE(actor->IsA("PointsActor"));
}
