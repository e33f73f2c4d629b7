// The 3D distance actor: label texts, proportions from the length, shape
// and display modes, picking, and the drawn arrow whose label turns to the
// viewer.
#include <cmath>

#include <QImage>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkImageSlice.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "ActorScene.h"
#include "actors/DistanceActor.h"
#include "actors/MeasurementArrowSource.h"
#include "actors/ViewportMath.h"

using actorstest::ActorScene;
using krv::DistanceActor;

TEST(DistanceActor, LabelTextsAndProportionsFollowTheLength)
{
    struct Case {
        double length;
        bool inverted;
        const char* text;
    };
    const Case cases[] = {
        {10, false, "10 mm"}, {0.5, false, "< 1 mm"}, {0.5, true, "< -1 mm"},
        {12.4, true, "-12 mm"}, {0, false, "< 1 mm"}, {1e9, false, "1000000000 mm"},
    };
    for (const Case& c : cases) {
        auto d = vtkSmartPointer<DistanceActor>::New();
        d->setInvertedValue(c.inverted);
        d->setEndPoint(c.length, 0, 0);
        EXPECT_EQ(d->labelText(), c.text) << c.length;
        const double* b = d->GetBounds();
        for (int k = 0; k < 6; ++k)
            EXPECT_FALSE(std::isnan(b[k])) << c.length;
    }
    auto d = vtkSmartPointer<DistanceActor>::New();
    d->setEndPoint(10, 0, 0);
    EXPECT_NEAR(d->getShaftRadius(), 1.0 / 9, 1e-12);
    EXPECT_NEAR(d->arrowSource()->GetTipRadius(), 1.0 / 3, 1e-12);
    EXPECT_NEAR(d->arrowSource()->GetTipLength(), 4.0 / 3, 1e-12);
    EXPECT_NEAR(d->endSphereSource()->GetRadius(), 1.0 / 3, 1e-12);
    EXPECT_GT(d->arrowSource()->GetShaftGap(), 0);  // the label's gap
    const vtkMTimeType t = d->GetMTime();
    d->setStartPoint(0, 0, 0);
    EXPECT_EQ(d->GetMTime(), t);

    // A custom text: the gap is at most max(0.6 L, 1) and the text shrinks.
    const double plainScale = d->labelAssembly()->GetScale()[0];
    d->setText("a much longer custom label");
    EXPECT_EQ(d->labelText(), "a much longer custom label");
    EXPECT_LE(d->arrowSource()->GetShaftGap(), 6 + 1e-12);
    EXPECT_LT(d->labelAssembly()->GetScale()[0], plainScale);
    d->setTextPosition(0);
    EXPECT_EQ(d->arrowSource()->GetShaftGap(), 0);
    d->labelOff();
    EXPECT_FALSE(d->labelActor()->GetVisibility());
}

TEST(DistanceActor, ShapeDisplayModesAndPicking)
{
    auto d = vtkSmartPointer<DistanceActor>::New();
    d->setEndPoint(20, 0, 0);
    d->startTipOff();
    d->setShapeMode(2);
    EXPECT_FALSE(d->arrowActor()->GetVisibility());
    EXPECT_TRUE(d->endSphere()->GetVisibility());
    d->setShapeMode(1);
    EXPECT_TRUE(d->arrowActor()->GetVisibility());
    EXPECT_FALSE(d->arrowSource()->GetStartTip());
    EXPECT_FALSE(d->arrowSource()->GetEndTip());
    d->setShapeMode(0);
    EXPECT_FALSE(d->endSphere()->GetVisibility());
    EXPECT_FALSE(d->arrowSource()->GetStartTip());  // as the flag says
    EXPECT_TRUE(d->arrowSource()->GetEndTip());

    // Display mode 1 without a picture keeps the text label.
    d->setDisplayMode(1);
    EXPECT_TRUE(d->labelActor()->GetVisibility());
    EXPECT_FALSE(d->pictureSlice()->GetVisibility());
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    d->setText("caption");
    d->setImage(&picture);
    EXPECT_EQ(d->pictureWidth(), 40);
    EXPECT_TRUE(d->pictureSlice()->GetVisibility());
    EXPECT_TRUE(d->captionActor()->GetVisibility());
    EXPECT_FALSE(d->labelActor()->GetVisibility());
    QImage empty;
    d->setImage(&empty);
    EXPECT_EQ(d->pictureWidth(), 0);
    EXPECT_FALSE(d->pictureSlice()->GetVisibility());
    EXPECT_TRUE(d->labelActor()->GetVisibility());

    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm, parallel, from +z
    s.frame();
    auto p = vtkSmartPointer<DistanceActor>::New();
    p->setStartPoint(0, 0, 0);
    p->setEndPoint(4, 0, 0);  // 8 px apart: both ends within 10 px
    struct Pick {
        double x, y;
        int answer;
    };
    const Pick picks[] = {{0, 0, 1}, {1, 0, 1}, {3, 0, 2}, {2, 0, 2}, {2, 6, 0}, {-6, 0, 0}, {9, 0, 0}};
    for (const Pick& q : picks) {
        const double w[3] = {q.x, q.y, 0};
        EXPECT_EQ(p->pickPoint(s.renderer, w), q.answer) << q.x << "," << q.y;
    }
    EXPECT_EQ(p->pickPoint(nullptr, picks[0].x == 0 ? p->getStartPoint() : nullptr), 0);
}

TEST(DistanceActor, ArrowAndLabelDrawnAndTheLabelTurnsToTheViewer)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s(400);
    vtkCamera* c = s.camera();
    c->ParallelProjectionOff();
    c->SetPosition(0, 0, 160);
    c->SetFocalPoint(0, 0, 0);
    c->SetViewUp(0, 1, 0);
    auto d = vtkSmartPointer<DistanceActor>::New();
    d->setStartPoint(-40, 0, 0);
    d->setEndPoint(40, 0, 0);
    d->arrowProperty()->SetColor(1, 0, 0);  // the label stays flat green
    s.renderer->AddActor(d);
    s.renderer->ResetCameraClippingRange();
    EXPECT_EQ(d->labelText(), "80 mm");

    // Label pixels: flat green in the middle; arrow pixels: red at the ends.
    auto count = [](const vorl::test::RenderedFrame& f, int x0, int x1, int y0, int y1, bool green) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += green ? (f.g(x, y) > 200 && f.r(x, y) < 60) : (f.r(x, y) > 100 && f.g(x, y) < 60);
        return n;
    };
    auto front = s.frame("distance_actor_front.png");
    const int labelFront = count(front, 130, 270, 185, 215, true);
    EXPECT_GT(labelFront, 100) << "label seen from the front";
    EXPECT_GT(count(front, 40, 110, 190, 210, false), 30) << "start arrowhead";
    EXPECT_GT(count(front, 290, 360, 190, 210, false), 30) << "end arrowhead";

    // A quarter turn about the arrow: the camera looks along -y now. The
    // label turns with it instead of showing its edge.
    c->SetPosition(0, 160, 0);
    c->SetViewUp(0, 0, -1);
    s.renderer->ResetCameraClippingRange();
    auto side = s.frame("distance_actor_side.png");
    const int labelSide = count(side, 130, 270, 185, 215, true);
    EXPECT_GT(labelSide, labelFront / 2) << "label after the turn";

    // A point that is not a number hides the whole actor.
    d->setEndPoint(NAN, 0, 0);
    auto none = s.frame();
    EXPECT_EQ(count(none, 0, 400, 0, 400, true) + count(none, 0, 400, 0, 400, false), 0);
}
