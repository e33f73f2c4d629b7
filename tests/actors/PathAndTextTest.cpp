// Path actors (points added, moved, removed and picked; the part off the
// slice faint) and the text annotation actors.
#include <gtest/gtest.h>

#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkProperty2D.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>

#include "ActorScene.h"
#include "actors/View2DPathActor.h"
#include "actors/View2DPolyDataClippingActor.h"
#include "actors/View2DTextActor.h"
#include "actors/View3DTextActor.h"
#include "vtkAddons/vtkKrvTextActor.h"

using actorstest::ActorScene;
using actorstest::peakAround;

TEST(PathActor, PointsAreAppendedReplacedAndRemovedByIndex)
{
    auto p2 = vtkSmartPointer<View2DPathActor>::New();
    auto p3 = vtkSmartPointer<View3DPathActor>::New();
    for (AnnotationActor* p : {static_cast<AnnotationActor*>(p2), static_cast<AnnotationActor*>(p3)}) {
        EXPECT_EQ(p->addPoint(0, 0, 0), 1);
        p->setStartPoint(1, 0, 0);
        p->setEndPoint(2, 0, 0);
        EXPECT_EQ(p->addPoint(3, 0, 0), 4);
        EXPECT_EQ(p->annotationType(), Path);
        p->setText("ignored");
    }
    const double moved[3] = {7, 8, 9};
    for (int bad : {-1, 4}) {
        p2->removePointAt(bad);
        p3->removePointAt(bad);
        p2->setPointAt(bad, moved);
        p3->setPointAt(bad, moved);
    }
    EXPECT_EQ(p2->getPointCount(), 4);
    EXPECT_EQ(p3->getPointCount(), 4);
    EXPECT_EQ(p3->getPoint(4), nullptr);
    EXPECT_EQ(p3->getPoint(-1), nullptr);
    p3->setPointAt(0, moved);
    EXPECT_EQ(p3->getPoint(0)[2], 9);
    p3->removePointAt(1);  // the middle joins its neighbours
    ASSERT_EQ(p3->getPointCount(), 3);
    EXPECT_EQ(p3->getPoint(1)[0], 2);
    p2->removePointAt(1);
    const double* b = p2->GetBounds();
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 3);

    auto empty = vtkSmartPointer<View2DPathActor>::New();
    const double* e = empty->GetBounds();
    EXPECT_GT(e[0], e[1]) << "no points: bounds stay inverted";
}

TEST(PathActor, PicksTheNearestPointWithinTheToleranceAndFadesOffTheSlice)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm: the tolerance of 10 px is 5 mm
    auto path = vtkSmartPointer<View2DPathActor>::New();
    const double q0[3] = {0, 0, 0};
    path->addPoint(-40, 0, 0);
    path->addPoint(0, 0, 0);
    path->addPoint(40, 0, 20);  // leaves the slice towards the camera
    EXPECT_EQ(path->pickPointIndex(q0), -1) << "before the first render";
    path->setColor(1, 0, 0);
    path->setLineWidth(3);
    s.renderer->AddViewProp(path);
    const auto f = s.frame("path-crossing-slices.png");
    EXPECT_GT(peakAround(f, ActorScene::px(-20), 100, 1).r, 250);
    const int faint = peakAround(f, ActorScene::px(20), 100, 1).r;
    EXPECT_GT(faint, 30);
    EXPECT_LT(faint, 80);  // outside opacity 0.2

    struct Case {
        double x, y;
        int index;
    };
    const Case cases[] = {{0, 0, 1}, {-37, 0, 0}, {-35, 0, 0}, {-34.9, 0, -1}, {0, 4.99, 1}, {0, 5.1, -1}};
    for (const Case& c : cases) {
        const double q[3] = {c.x, c.y, 0};
        EXPECT_EQ(path->pickPointIndex(q), c.index) << c.x << "," << c.y;
    }
    // Two points at the same distance: the lower index.
    auto twin = vtkSmartPointer<View2DPathActor>::New();
    twin->addPoint(-2, 0, 0);
    twin->addPoint(2, 0, 0);
    s.renderer->AddViewProp(twin);
    s.frame();
    EXPECT_EQ(twin->pickPointIndex(q0), 0);

    // One point draws nothing; a path wholly in front of the slab neither.
    auto single = vtkSmartPointer<View2DPathActor>::New();
    single->addPoint(0, 0, 0);
    EXPECT_EQ(single->RenderOverlay(s.renderer), 0);
    auto ahead = vtkSmartPointer<View2DPathActor>::New();
    ahead->addPoint(0, 0, 5);
    ahead->addPoint(10, 0, 6);
    EXPECT_EQ(ahead->RenderOverlay(s.renderer), 0);
}

TEST(TextActor, LabelFollowsThePointUntilPlacedAndKindFollowsPointMode)
{
    auto t = vtkSmartPointer<krv::View2DTextActor>::New();
    EXPECT_EQ(t->annotationType(), Text);
    t->setPointMode(true);
    EXPECT_EQ(t->annotationType(), Point) << "reported before any redraw";
    t->setStartPoint(1, 2, 3);
    EXPECT_DOUBLE_EQ(t->labelAnchor()->GetValue()[0], 1);
    t->setEndPoint(10, 20, 30);
    t->setStartPoint(4, 5, 6);
    EXPECT_DOUBLE_EQ(t->labelAnchor()->GetValue()[0], 10) << "the placed label stays";
    const double* b = t->GetBounds();
    EXPECT_DOUBLE_EQ(b[0], 4);
    EXPECT_DOUBLE_EQ(b[1], 10);
    for (int bad : {0, -3}) {
        t->setFontSize(bad);
        EXPECT_EQ(t->labelActor()->GetTextProperty()->GetFontSize(), 14);
    }
    t->setFontSize(20);
    EXPECT_EQ(t->labelActor()->GetTextProperty()->GetFontSize(), 20);
    t->setColor(1, 0, 0);
    EXPECT_DOUBLE_EQ(t->markerColor()[0], 1);
    EXPECT_TRUE(t->IsA("ViewTextActor"));
    EXPECT_TRUE(t->IsA("AnnotationActor"));
    auto t3 = vtkSmartPointer<krv::View3DTextActor>::New();
    EXPECT_TRUE(t3->IsA("ViewTextActor"));
    EXPECT_EQ(t3->addPoint(1, 1, 1), 1);
}

TEST(TextActor, DrawsMarkerAndLabelOnlyWhenOnTheSlabAndGiven)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    struct Case {
        const char* name;
        bool pointMode;
        const char* text;
        double zPoint, zLabel;
        bool marker, label;
    };
    const Case cases[] = {
        {"point with label", true, "Apex", 0, 0, true, true},
        {"text only", false, "Apex", 0, 0, false, true},
        {"point without text", true, "", 0, 0, true, false},
        {"text mode, empty", false, "", 0, 0, false, false},
        {"both in front", true, "Apex", 3, 4, false, false},
        {"one in front, one behind", true, "Apex", 3, -3, true, true},
    };
    for (const Case& c : cases) {
        s.renderer->RemoveAllViewProps();
        auto t = vtkSmartPointer<krv::View2DTextActor>::New();
        t->setPointMode(c.pointMode);
        t->setColor(1, 0, 0);
        t->setStartPoint(0, 0, c.zPoint);
        t->setEndPoint(0, -20, c.zLabel);
        t->setText(c.text);
        s.renderer->AddViewProp(t);
        const auto f = s.frame(c.pointMode && c.zPoint == 0 && *c.text ? "text-point-annotation.png" : nullptr);
        EXPECT_EQ(peakAround(f, 100, 100, 1).r > 200, c.marker) << c.name;
        // In point mode the label sits a font height above the label position.
        const int labelY = ActorScene::px(-20) + (c.pointMode ? 14 : 0) + 4 + 6;
        EXPECT_EQ(peakAround(f, 100, labelY, 6).r > 150, c.label) << c.name;
    }
}
