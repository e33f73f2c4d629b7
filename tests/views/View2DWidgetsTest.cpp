// The 3D-camera and free-plane widgets driven directly over a renderer of
// known geometry: 10 pixels per millimetre, world (0, 0) at the centre of a
// 200 x 200 window, looking down -z.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <QVTKInteractor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "ViewsTestApp.h"
#include "support/RenderedFrame.h"
#include "support/DisplayRequirement.h"
#include "views/CursorRequest.h"
#include "views/View2DCameraWidget.h"
#include "views/View2DFreePlaneWidget.h"

namespace {

// Stands in for the 2D view around a widget under test. A test puts the mouse somewhere with at()
// and then calls the widget's select(), move() or endSelect() itself. Those take no coordinates:
// the widget asks the fixture's providers, which read mouse and mouseValid. What it sends to the
// plain vtkObject serving as its view lands in events, cursors and cameras, in order of arrival,
// for the test to compare.
struct Scene {
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    // Take adopts the reference that New already counts; a plain assignment would add a second one
    // and leak the interactor.
    vtkSmartPointer<QVTKInteractor> interactor = vtkSmartPointer<QVTKInteractor>::Take(QVTKInteractor::New());
    vtkNew<vtkObject> view;
    vorl::DatasetWorldEmbedding embedding;
    double mouse[3] = {0, 0, 0};
    bool mouseValid = true;
    std::vector<krv::CursorRequest> cursors;
    // One entry per camera change, seven doubles each: position in 0 to 2, direction in 3 to 5,
    // view angle in degrees in 6.
    std::vector<std::vector<double>> cameras;
    std::vector<unsigned long> events;
    vtkNew<vtkCallbackCommand> record;

    Scene()
    {
        viewstest::app();
        window->SetOffScreenRendering(1);
        window->SetSize(200, 200);
        window->AddRenderer(renderer);
        interactor->SetRenderWindow(window);
        vtkCamera* c = renderer->GetActiveCamera();
        c->ParallelProjectionOn();
        // The parallel scale is half the view height: 10 mm over 100 pixels gives 10 pixels per
        // millimetre, the factor at() divides by.
        c->SetParallelScale(10);
        c->SetFocalPoint(0, 0, 0);
        c->SetPosition(0, 0, 100);
        // Measured from the camera at z = 100, this keeps the slab from z = 50 down to z = -50, so
        // the plane z = 0 that the mouse moves on lies in its middle.
        c->SetClippingRange(50, 150);
        record->SetClientData(this);
        record->SetCallback([](vtkObject*, unsigned long id, void* client, void* call) {
            auto* s = static_cast<Scene*>(client);
            s->events.push_back(id);
            // The call data belongs to the sender and is only good during the callback, so it is
            // copied here, as the seven doubles are below.
            if (id == krv::CursorRequest::VtkEvent)
                s->cursors.push_back(*static_cast<krv::CursorRequest*>(call));
            if (id == krv::View2DCameraWidget::CameraChangedEvent) {
                auto* p = static_cast<const double*>(call);
                s->cameras.emplace_back(p, p + 7);
            }
        });
        view->AddObserver(vtkCommand::AnyEvent, record);
    }
    // The callback's client data is this scene, so it is detached before the members it writes to
    // are destroyed.
    ~Scene() { view->RemoveObserver(record); }
    // World point under display pixel (x, y) on z = 0.
    void at(double x, double y)
    {
        // The window centre, pixel (100, 100), is the world origin: pixel (130, 120) becomes (3,
        // 2, 0). This only stores the position; a widget notices it at its next call.
        mouse[0] = (x - 100) / 10.0;
        mouse[1] = (y - 100) / 10.0;
        mouse[2] = 0;
    }
};

}  // namespace

class CameraWidget : public ::testing::Test {
protected:
    Scene s;
    // Declared after s so that it is destroyed first: its providers point into the scene, and its
    // interactor and renderer live there.
    vtkSmartPointer<krv::View2DCameraWidget> w = vtkSmartPointer<krv::View2DCameraWidget>::New();
    void SetUp() override
    {
        w->SetDefaultRenderer(s.renderer);
        w->CreateDefaultRepresentation();
        w->cameraRepresentation()->SetRenderer(s.renderer);
        w->setView(s.view);
        w->setEmbeddingProvider([this]() { return &s.embedding; });
        // Returning mouseValid lets a test report a mouse that is off the image while the
        // coordinates are still filled in.
        w->setMouseProvider([this](double p[3]) {
            for (int i = 0; i < 3; ++i)
                p[i] = s.mouse[i];
            return s.mouseValid;
        });
        w->SetInteractor(s.interactor);
        const double pos[3] = {0, 0, 0}, dir[3] = {1, 0, 0};
        w->setCamera(pos, dir);
        w->setViewAngle(30);
    }
};

TEST_F(CameraWidget, MarkerArrowAndViewAngleDrags)
{
    // The marker: moving it moves the camera, 1003 carries seven doubles.
    s.at(100, 100);
    // The camera sits at the origin, which is pixel (100, 100), so the press hits the marker
    // itself.
    w->select();
    EXPECT_EQ(w->getWidgetState(), krv::View2DCameraWidget::Moving);
    ASSERT_FALSE(s.cursors.empty());
    EXPECT_EQ(s.cursors.back().kind, krv::CursorRequest::KindCamera3d);
    EXPECT_EQ(s.cursors.back().state, krv::CursorRequest::StateMove);
    s.at(130, 120);
    w->move();
    ASSERT_EQ(s.cameras.size(), 1u);
    // 30 pixels right and 20 up are 3 and 2 mm. Direction and angle keep their values from SetUp.
    // The comparison can be exact because these positions are whole millimetres.
    EXPECT_EQ(s.cameras[0], (std::vector<double>{3, 2, 0, 1, 0, 0, 30}));
    w->endSelect();
    EXPECT_EQ(s.cursors.back().state, krv::CursorRequest::StateNone);
    EXPECT_EQ(w->getWidgetState(), krv::View2DCameraWidget::Idle);

    // The arrow, 25 pixels ahead: turning points the camera at the mouse.
    s.at(130 + 25, 120);
    w->select();
    EXPECT_EQ(w->getWidgetState(), krv::View2DCameraWidget::Turning);
    EXPECT_EQ(s.cursors.back().state, krv::CursorRequest::StateRotate);
    // Straight above the marker, which is now at pixel (130, 120): the offset (0, 3) mm normalises
    // to the direction (0, 1, 0) checked below.
    s.at(130, 150);
    w->move();
    EXPECT_NEAR(s.cameras.back()[3], 0, 1e-9);
    EXPECT_NEAR(s.cameras.back()[4], 1, 1e-9);
    // Onto the camera itself: the old direction stays.
    const std::size_t sent = s.cameras.size();
    // From here the offset to the mouse has no length and so gives no direction. The widget must
    // send nothing rather than a zero or NaN direction.
    s.at(130, 120);
    w->move();
    EXPECT_EQ(s.cameras.size(), sent);
    w->endSelect();

    // A view-angle line (30 degrees off the arrow, now pointing up): widened to 45.
    const double a = (90 + 30) * M_PI / 180;
    s.at(130 + 30 * std::cos(a), 120 + 30 * std::sin(a));
    w->select();
    EXPECT_EQ(w->getWidgetState(), krv::View2DCameraWidget::ChangingAngle);
    const double b = (90 + 45) * M_PI / 180;
    s.at(130 + 30 * std::cos(b), 120 + 30 * std::sin(b));
    w->move();
    EXPECT_NEAR(s.cameras.back()[6], 45, 1e-6);
    w->endSelect();
}

TEST_F(CameraWidget, ClicksPlaceTheCameraModifiersPassThrough)
{
    s.at(20, 30);
    w->select();
    // A press away from the marker changes nothing yet; the camera is placed at the release, and
    // only if the mouse is still where it was pressed.
    EXPECT_EQ(w->getWidgetState(), krv::View2DCameraWidget::ClickPending);
    w->endSelect();
    ASSERT_EQ(s.cameras.size(), 1u);
    EXPECT_EQ(s.cameras[0][0], -8);
    EXPECT_EQ(s.cameras[0][1], -7);

    // Press and release at different places: nothing.
    s.at(40, 30);
    w->select();
    // One pixel, 0.1 mm, is already enough to make it no click.
    s.at(41, 30);
    w->endSelect();
    EXPECT_EQ(s.cameras.size(), 1u);

    // With Ctrl held away from the marker the press is left alone.
    s.interactor->SetControlKey(1);
    // The earlier click left the marker at pixel (20, 30), so this press is far from it and from
    // its arrow and angle lines.
    s.at(120, 170);
    w->select();
    EXPECT_EQ(w->getWidgetState(), krv::View2DCameraWidget::Idle);
    s.interactor->SetControlKey(0);
}

TEST_F(CameraWidget, MarkerSnapsToTheVoxelCentreAndFadesOffTheSlab)
{
    const double pos[3] = {0.3, -0.2, 0}, dir[3] = {1, 0, 0};
    w->setCamera(pos, dir);
    // With the default embedding, 0.3 and -0.2 both snap to the voxel centre at 0. These checks
    // draw nothing, so they come before the display is required.
    EXPECT_EQ(w->cameraRepresentation()->getCameraPosition()[0], 0);
    EXPECT_EQ(w->cameraRepresentation()->getCameraPosition()[1], 0);
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    s.renderer->AddViewProp(w->cameraRepresentation());
    s.window->Render();
    vorl::test::pinGlDriver();
    EXPECT_EQ(w->cameraRepresentation()->getOpacity(), 1.0);
    // z = 80 is 20 mm from the renderer's camera, nearer than the clipping range's start at 50,
    // while the marker at z = 0 was 100 mm away and inside it.
    const double far[3] = {0, 0, 80};  // beyond the clipping range's slab
    w->setCamera(far, dir);
    s.window->Render();
    EXPECT_EQ(w->cameraRepresentation()->getOpacity(), 0.2);
    // Frees what the renders created while the window that owns the graphics context still exists.
    w->cameraRepresentation()->ReleaseGraphicsResources(s.window);
}

class FreePlaneWidget : public ::testing::Test {
protected:
    Scene s;
    vtkSmartPointer<krv::View2DFreePlaneWidget> w = vtkSmartPointer<krv::View2DFreePlaneWidget>::New();
    // Borrowed from the widget, which owns it: valid from SetUp for as long as w lives.
    krv::View2DFreePlaneRepresentation* rep = nullptr;
    int displaySlice[3] = {0, 0, 0};

    void SetUp() override
    {
        w->SetDefaultRenderer(s.renderer);
        w->CreateDefaultRepresentation();
        rep = w->planeRepresentation();
        rep->SetRenderer(s.renderer);
        w->setView(s.view);
        w->setCameraProvider([this](double p[3], double f[3]) {
            s.renderer->GetActiveCamera()->GetPosition(p);
            s.renderer->GetActiveCamera()->GetFocalPoint(f);
        });
        w->setMouseProvider([this](double world[3], int ds[3]) {
            for (int i = 0; i < 3; ++i) {
                world[i] = s.mouse[i];
                ds[i] = displaySlice[i];
            }
            return s.mouseValid;
        });
        w->SetInteractor(s.interactor);
        // The recorder listens on the widget as well as on the view, so events mixes both streams
        // and a test must pick out the ids it wants.
        w->AddObserver(vtkCommand::AnyEvent, s.record);
        // An upright plane through x = 0, from y = -8 to 8.
        rep->setOrigin(0, -8, -5);
        // The two edges from the origin run 16 mm along y and 10 mm along z, which puts the
        // plane's centre at the world origin. Cut by the slice z = 0, it leaves a line from y = -8
        // to 8.
        rep->setPoint1(0, 8, -5);
        rep->setPoint2(0, -8, 5);
        rep->updatePlane();
        rep->setCutAxis(2);
        rep->setCutIndex(0);
        rep->setLineVisible(true);
    }
    // Moves the mouse and tells the widget at once, unlike at() alone. During a drag each call is
    // therefore one drag step.
    void hover(double x, double y)
    {
        s.at(x, y);
        displaySlice[0] = int(x);
        displaySlice[1] = int(y);
        w->move();
    }
};

TEST_F(FreePlaneWidget, HoverArmsMovingOrRotatingAndLeaveResets)
{
    double a[3], b[3];
    ASSERT_TRUE(rep->segment(a, b));
    EXPECT_NEAR(std::fabs(a[1] - b[1]), 16, 1e-9);
    hover(101, 110);  // on the line, far from its ends
    EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::OverLine);
    EXPECT_EQ(s.cursors.back().kind, krv::CursorRequest::KindFreePlane);
    EXPECT_EQ(s.cursors.back().state, krv::CursorRequest::StateMove);
    hover(101, 175);  // 7.5 mm up: within 16 / 8 = 2 mm of the end
    EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::NearEnd);
    EXPECT_EQ(s.cursors.back().state, krv::CursorRequest::StateRotate);
    // 4 mm to the side of the line, which is too far to grab it, so the cursor request is
    // withdrawn as well.
    hover(140, 110);
    EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::Idle);
    EXPECT_EQ(s.cursors.back().state, krv::CursorRequest::StateNone);
    hover(101, 110);
    w->leave();
    EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::Idle);
}

// A hidden plane still crosses the slice; its undrawn line must leave the
// mouse to the tools beneath it.
TEST_F(FreePlaneWidget, AHiddenLineTakesNoHoverNorPress)
{
    rep->setLineVisible(false);
    // One spot would arm moving and the other rotating if the line were drawn, so both ways of
    // grabbing it are covered.
    for (const auto& at : {std::pair<double, double>{101, 110}, {101, 175}}) {
        hover(at.first, at.second);
        EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::Idle) << at.first << "," << at.second;
        w->select();
        EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::Idle);
    }
    EXPECT_EQ(std::count(s.events.begin(), s.events.end(), vtkCommand::StartInteractionEvent), 0);
    rep->setLineVisible(true);
    // The same spot arms again as soon as the line is shown, so hiding it leaves nothing behind in
    // the widget.
    hover(101, 110);
    EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::OverLine);
}

TEST_F(FreePlaneWidget, DragMovesThePlane)
{
    hover(100, 100);
    w->select();
    EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::Moving);
    // 30 pixels to the right are 3 mm along x. The whole plane shifts by that, so the origin and
    // point 1 both reach x = 3 while point 2 keeps its y of -8.
    hover(130, 100);
    w->endSelect();
    double o[3], p1[3], p2[3];
    rep->planePoints(o, p1, p2);
    EXPECT_NEAR(o[0], 3, 1e-9);
    EXPECT_NEAR(p1[0], 3, 1e-9);
    EXPECT_NEAR(p2[1], -8, 1e-9);
    const std::vector<unsigned long> expected{vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent,
                                              vtkCommand::EndInteractionEvent};
    std::vector<unsigned long> interaction;
    for (unsigned long e : s.events)
        if (e == vtkCommand::StartInteractionEvent || e == vtkCommand::InteractionEvent ||
            e == vtkCommand::EndInteractionEvent)
            interaction.push_back(e);
    // Exactly one of each, in this order: the hover before the press must not count as an
    // interaction, and the single drag step gives a single InteractionEvent.
    EXPECT_EQ(interaction, expected);
}

// Angles are signed per move: a whole turn around the centre returns the
// plane to where it started.
TEST_F(FreePlaneWidget, RotationThroughAFullCircleReturns)
{
    double before[3][3];
    rep->planePoints(before[0], before[1], before[2]);
    hover(100, 175);
    ASSERT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::NearEnd);
    w->select();
    for (int step = 1; step <= 36; ++step) {
        // Starts at the 90 degrees of the grabbed end and goes on in steps of 10, so step 36 is
        // back at pixel (100, 175). The radius of 75 pixels keeps the mouse 7.5 mm from the pivot.
        const double a = M_PI / 2 + step * 2 * M_PI / 36;
        hover(100 + 75 * std::cos(a), 100 + 75 * std::sin(a));
    }
    w->endSelect();
    double after[3][3];
    rep->planePoints(after[0], after[1], after[2]);
    // The tolerance of 0.05 mm leaves room for rounding that adds up over the 36 rotations.
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(after[p][i], before[p][i], 0.05) << p << "," << i;
}

TEST_F(FreePlaneWidget, ParallelOrOppositePlanesDrawNoLine)
{
    // With -1 the two points trade places, (5, -5) and (-5, 5), which turns the plane's normal
    // from +z to -z. Either way it is parallel to the slice's normal and there is no line of
    // intersection.
    for (double sign : {1.0, -1.0}) {
        // The plane source lies in z = 0 like the slice, facing either way.
        rep->setOrigin(-5, -5, 0);
        rep->setPoint1(sign * 5, sign * -5, 0);
        rep->setPoint2(sign * -5, sign * 5, 0);
        rep->updatePlane();
        double a[3], b[3];
        EXPECT_FALSE(rep->segment(a, b)) << sign;
        hover(100, 100);
        EXPECT_EQ(w->getWidgetState(), krv::View2DFreePlaneWidget::Idle);
    }
    // Point 1 equal to point 2 rebuilds without updating the source.
    rep->setPoint1(1, 1, 1);
    rep->setPoint2(1, 1, 1);
    rep->updatePlane();
    double o[3], p1[3], p2[3];
    rep->planePoints(o, p1, p2);
    // Equal points span no plane, yet the representation must still report the point it was given.
    EXPECT_EQ(p1[0], 1);
}
