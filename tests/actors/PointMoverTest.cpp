// Handles of the area actors: radius limits, fixed pixel size and the
// off-slice opacity of the 2D circle.
#include <QColor>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "ActorScene.h"
#include "actors/vtkMovePoint2D.h"
#include "actors/vtkMovePoint3D.h"

using actorstest::ActorScene;
using actorstest::peakAround;

// The maximum is set before the radii it limits. The circle's glyph scale is eight times the
// radius: 1.5 gives 12, while 7 is cut to 2 and gives 16. The sphere takes the limited radius as
// it is.
TEST(PointMover, RadiusIsLimitedToTheMaximum)
{
    auto h2 = vtkSmartPointer<krv::vtkMovePoint2D>::New();
    auto h3 = vtkSmartPointer<krv::vtkMovePoint3D>::New();
    EXPECT_TRUE(h2->IsA("vtkMovePoint"));
    EXPECT_TRUE(h3->IsA("vtkProp"));
    h2->maxRadius = 2;
    h3->maxRadius = 2;
    h2->setRadius(1.5);
    h3->setRadius(1.5);
    EXPECT_DOUBLE_EQ(h2->glyphSource()->GetScale(), 12);
    EXPECT_DOUBLE_EQ(h3->sphere()->GetRadius(), 1.5);
    h2->setRadius(7);
    h3->setRadius(7);
    EXPECT_DOUBLE_EQ(h2->glyphSource()->GetScale(), 16);
    EXPECT_DOUBLE_EQ(h3->sphere()->GetRadius(), 2);
    const double p[3] = {1, 2, 3};
    h3->setPosition(p);
    EXPECT_DOUBLE_EQ(h3->getPosition()[2], 3);
    h3->setColor(QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(h3->handleActor()->GetProperty()->GetColor()[0], 1);
}

TEST(PointMover, CircleKeepsItsPixelSizeAndFadesOffTheSlice)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm
    auto h = vtkSmartPointer<krv::vtkMovePoint2D>::New();
    h->setColor(QColor(255, 0, 255));
    h->setRadius(2);  // 16 px across
    const double p[3] = {10, 0, 0};
    h->setPosition(p);
    // This value does not survive drawing, which picks 1 on the slice and 0.2 off it.
    h->setOpacity(0.5);
    s.renderer->AddActor(h);
    auto f = s.frame();
    const int x = ActorScene::px(10), y = ActorScene::px(0);
    EXPECT_GT(f.r(x, y), 240);                 // on the slice: opaque, overriding 0.5
    EXPECT_GT(f.b(x + 6, y), 240);             // inside the 8 px radius
    EXPECT_LT(peakAround(f, x + 11, y, 1).r, 10);  // outside it
    EXPECT_DOUBLE_EQ(h->handleActor()->GetProperty()->GetOpacity(), 1);

    s.camera()->SetParallelScale(25);  // zoomed in twice: same pixel size
    f = s.frame();
    // Half the parallel scale means 4 px per mm, so the point 10 mm from the centre moves to pixel
    // 140, while the circle must still end 8 px from there.
    const int x2 = 100 + 4 * 10;
    EXPECT_GT(f.r(x2 + 6, y), 240);
    EXPECT_LT(peakAround(f, x2 + 11, y, 1).r, 10);
    s.camera()->SetParallelScale(50);

    s.sliceAt(5);  // the point is off the slab
    f = s.frame();
    // Full red at opacity 0.2 comes to about 51, between the two limits below.
    EXPECT_DOUBLE_EQ(h->handleActor()->GetProperty()->GetOpacity(), 0.2);
    EXPECT_GT(f.r(x, y), 30);
    EXPECT_LT(f.r(x, y), 80);

    // A position that is not a number must make the circle vanish, not leave it at its old place.
    const double nan[3] = {NAN, 0, 0};
    h->setPosition(nan);
    f = s.frame();
    EXPECT_LT(peakAround(f, x, y, 3).r, 5);
}
