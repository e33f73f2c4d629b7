/*
 * Checks the crosshair from its stored voxel position up to the mouse gestures that move it. A
 * Crosshair holds the position and the visibility switches; the representation turns them into
 * line styles and world end points, and the widget and the slicing interaction write new positions
 * back into it. The widget tests run on HitScene, where a fake mouse position goes through a
 * provider callback into the widget, and the cursor requests that come out are recorded from a
 * plain vtkObject acting as the view. Expected numbers follow from the small boxes and the fixed
 * camera set up here.
 */
#include <vector>

#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "views/Crosshair.h"
#include "views/CrosshairRepresentation.h"
#include "views/CrosshairSlicingInteraction.h"
#include "views/CrosshairWidget.h"
#include "views/CursorRequest.h"

using krv::Crosshair;
using krv::CrosshairRepresentation;

namespace {

// Both corners are inclusive voxel indices, so box(9, 9, 9) is 10 voxels wide on each axis and 9
// is the last valid position.
vorl::DatasetBoundingBox box(int x, int y, int z)
{
    return vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(x, y, z, 0, 0));
}

}  // namespace

TEST(Crosshair, PositionIsClampedAndAnnouncedOncePerChange)
{
    Crosshair c;
    c.setDataset(vorl::DatasetWorldEmbedding(), box(9, 9, 9), true);
    int changes = 0;
    QObject::connect(&c, &Crosshair::positionChanged, [&] { ++changes; });
    c.setPosition(0, 42);
    EXPECT_EQ(c.position(0), 9);
    // The request is clamped to 9 again, which is already the position, so no second signal may
    // follow and the count stays at 1.
    c.setPosition(0, 42);
    EXPECT_EQ(changes, 1);
    c.setPosition(1, -3);
    EXPECT_EQ(c.position(1), 0);
    EXPECT_EQ(c.worldPosition()[1], 0.0);

    // A slot that moves the crosshair again during the announcement has no effect.
    QObject::connect(&c, &Crosshair::positionChanged, [&] { c.setPosition(2, 1); });
    // The slot above runs inside this call and asks for 1. The nested request must be dropped, or
    // the position would end at 1 instead of 7.
    c.setPosition(2, 7);
    EXPECT_EQ(c.position(2), 7);
}

TEST(Crosshair, NewDatasetCentresOrKeepsThePosition)
{
    Crosshair c;
    c.setDataset(vorl::DatasetWorldEmbedding(), box(511, 511, 511), true);
    // The middle of 0 .. 511 is 255.5 and comes out as 256 here, whereas the re-centring with
    // false further down turns 49.5 into 49.
    EXPECT_EQ(c.position(0), 256);
    c.setPosition(0, 100);
    c.setPosition(2, 500);
    c.setDataset(vorl::DatasetWorldEmbedding(), box(199, 99, 299), false);
    EXPECT_EQ(c.position(0), 100);  // inside the new box: stays
    // The condition is constant, so 49 is expected: y still stood at 256 from the first dataset,
    // outside 0 .. 99, and went to the middle of the new box.
    EXPECT_EQ(c.position(1), 256 > 99 ? 49 : 256);
    // Each axis is decided on its own: z was 500, beyond 299, and is centred although x kept its
    // place.
    EXPECT_EQ(c.position(2), 149);
}

// Which lines a view draws, and how, from the crosshair's switches.
TEST(CrosshairRepresentation, LinesFollowVisibilityAndShownPlanes)
{
    Crosshair c;
    c.setDataset(vorl::DatasetWorldEmbedding(), box(9, 9, 9), true);
    auto rep = vtkSmartPointer<CrosshairRepresentation>::New();
    rep->setCrosshair(&c);
    struct Case {
        int perspective;
        bool visible;
        bool planeX;
        // 1 when the view has no line to offer, 0 as soon as one is drawn.
        int state;
        // Indexed by the axis whose position the line marks: 0 is no line, 1 solid, 2 dashed.
        int styles[3];
    } cases[] = {
        {0, false, false, 1, {0, 0, 0}},  // hidden, no plane: nothing drawn, nothing hit
        {0, true, false, 0, {2, 2, 0}},   // axial: x and y lines dashed
        {0, false, true, 0, {1, 0, 0}},   // the x plane shown in 3D: that line alone, solid
        {0, true, true, 0, {1, 2, 0}},
        {1, true, false, 0, {0, 2, 2}},   // sagittal: y and z lines
        {3, true, true, 1, {0, 0, 0}},    // free plane: no lines
    };
    // Every case sets both switches and the perspective, so none depends on the one before. No
    // rebuild() stands between the setters and the checks: state and styles have to follow the
    // switches without it.
    for (const Case& k : cases) {
        c.setVisible(k.visible);
        c.setPlaneShown(0, k.planeX);
        rep->setPerspective(k.perspective);
        EXPECT_EQ(rep->GetInteractionState(), k.state) << k.perspective << k.visible << k.planeX;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rep->lineStyle(i), k.styles[i]) << "axis " << i << " case " << k.perspective << k.visible << k.planeX;
    }
}

TEST(CrosshairRepresentation, LinesSpanTheDatasetThroughTheSlice)
{
    Crosshair c;
    // Origin 10 and voxel size 2 on x only, so mixing up the axes or leaving out the scale shows
    // in the results.
    const vorl::DatasetWorldEmbedding e(vorl::WorldCoordinates(10, 0, 0, 0), vorl::WorldCoordinates(2, 1, 1, 0));
    c.setDataset(e, box(9, 19, 4), false);
    c.setPosition(0, 3);
    c.setPosition(1, 5);
    auto rep = vtkSmartPointer<CrosshairRepresentation>::New();
    rep->setCrosshair(&c);
    rep->setPerspective(0);
    rep->setSlicePosition(2);
    rep->updateLines();
    double p1[3], p2[3];
    rep->line(0)->GetPoint1(p1);
    rep->line(0)->GetPoint2(p2);
    // Voxel 3 on x lies at 10 + 3 * 2 = 16. Along y the line runs half a voxel past the outer
    // voxel centres, from 0 - 0.5 to 19 + 0.5.
    EXPECT_DOUBLE_EQ(p1[0], 16.0);
    EXPECT_DOUBLE_EQ(p1[1], -0.5);
    EXPECT_DOUBLE_EQ(p2[1], 19.5);
    EXPECT_DOUBLE_EQ(p1[2], 2.0);
    rep->line(1)->GetPoint1(p1);
    rep->line(1)->GetPoint2(p2);
    // Half a voxel is 1 world unit on x: the line starts at 10 - 1 = 9 and ends at 10 + 9 * 2 + 1
    // = 29.
    EXPECT_DOUBLE_EQ(p1[0], 9.0);
    EXPECT_DOUBLE_EQ(p2[0], 29.0);
    EXPECT_DOUBLE_EQ(p1[1], 5.0);
}

namespace {

// An axial view of a 100 x 100 voxel slice in a 200 x 200 window: 2 pixels
// per voxel, the crosshair at voxel (50, 50), display (101, 101).
struct HitScene {
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    Crosshair crosshair;
    vtkSmartPointer<krv::CrosshairWidget> widget = vtkSmartPointer<krv::CrosshairWidget>::New();
    // Stands in for the view: the widget sends its cursor requests and interaction events through
    // this object.
    vtkNew<vtkObject> view;
    std::vector<krv::CursorRequest> requests;
    vtkNew<vtkCallbackCommand> recorder;
    double mouse[2] = {0, 0};
    bool overImage = true;

    HitScene()
    {
        window->SetSize(200, 200);
        window->AddRenderer(renderer);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        // The focal point 49.5 falls on display 100, the window's middle, and a parallel scale of
        // 50 spreads 100 world units over 200 pixels. Voxel 50 is half a unit further, hence
        // display 101.
        camera->SetFocalPoint(49.5, 49.5, 0);
        camera->SetPosition(49.5, 49.5, 100);
        camera->SetParallelScale(50);
        crosshair.setDataset(vorl::DatasetWorldEmbedding(), box(99, 99, 0), true);
        crosshair.setVisible(true);
        // Has to come first, as the next lines configure the representation it creates. The
        // perspective is then given to the representation and the widget separately.
        widget->CreateDefaultRepresentation();
        widget->crosshairRepresentation()->setCrosshair(&crosshair);
        widget->crosshairRepresentation()->setPerspective(0);
        widget->setPerspective(0);
        widget->setCrosshair(&crosshair);
        widget->setView(view);
        widget->SetDefaultRenderer(renderer);
        // Replaces the view's picking with the fields mouse and overImage. The lambda keeps a
        // pointer to this scene, so a scene must not be copied or moved. Either output pointer may
        // be null, and when false is returned neither is written.
        widget->setMousePositionProvider([this](double* world, int* voxel) {
            if (!overImage)
                return false;
            // With a parallel camera looking along z, the depth given here affects only the world
            // z; x and y, which the tests rely on, stay the same.
            renderer->SetDisplayPoint(mouse[0], mouse[1], 0);
            renderer->DisplayToWorld();
            double w[4];
            renderer->GetWorldPoint(w);
            if (world)
                for (int i = 0; i < 3; ++i)
                    world[i] = w[i] / w[3];
            // The default embedding makes world and voxel coordinates equal. Rounding with floor
            // also works below zero: -0.7 becomes -1, where a plain cast of -0.2 would give 0.
            if (voxel)
                for (int i = 0; i < 3; ++i)
                    voxel[i] = int(std::floor(w[i] / w[3] + 0.5));
            return true;
        });
        recorder->SetClientData(&requests);
        // Requests are stored by value, so the checks can read them after the event has ended.
        recorder->SetCallback([](vtkObject*, unsigned long, void* data, void* call) {
            static_cast<std::vector<krv::CursorRequest>*>(data)->push_back(*static_cast<krv::CursorRequest*>(call));
        });
        view->AddObserver(krv::CursorRequest::VtkEvent, recorder);
    }
    // Old requests are dropped first, so the result belongs to this move alone; -1 means that
    // move() sent none.
    int hover(double x, double y)
    {
        mouse[0] = x;
        mouse[1] = y;
        requests.clear();
        widget->move();
        return requests.empty() ? -1 : requests.back().state;
    }
};

}  // namespace

TEST(CrosshairWidget, HoverAsksForTheCursorOfTheLinesNearby)
{
    HitScene s;
    ASSERT_EQ(s.crosshair.position(0), 50);
    double c[3];
    s.renderer->SetWorldPoint(50, 50, 0, 1);
    s.renderer->WorldToDisplay();
    s.renderer->GetDisplayPoint(c);
    // The vertical line (x) is hit from 21 pixels left to 19 right of it,
    // the horizontal one (y) from 20.25 below to 19.75 above.
    struct Case {
        // Display pixels from the crossing. An offset of 60 is far outside the other line's reach
        // of about 20, so a single line decides the state.
        double dx, dy;
        int state;
    } cases[] = {
        {0, 0, krv::CursorRequest::StateBothLines},
        {-20.9, 60, krv::CursorRequest::StateVerticalLine},
        {-21.1, 60, krv::CursorRequest::StateNone},
        {18.9, 60, krv::CursorRequest::StateVerticalLine},
        {19.1, 60, krv::CursorRequest::StateNone},
        {60, -20.2, krv::CursorRequest::StateHorizontalLine},
        {60, -20.3, krv::CursorRequest::StateNone},
        {60, 19.7, krv::CursorRequest::StateHorizontalLine},
        {60, 19.8, krv::CursorRequest::StateNone},
    };
    for (const Case& k : cases)
        EXPECT_EQ(s.hover(c[0] + k.dx, c[1] + k.dy), k.state) << k.dx << ", " << k.dy;
    ASSERT_FALSE(s.requests.empty());
    EXPECT_EQ(s.requests.back().kind, krv::CursorRequest::KindCrosshair);
    EXPECT_EQ(s.requests.back().requester, s.widget.Get());
    // The pointer is back on the crossing, but with no image under it the lines must not count as
    // hit.
    s.overImage = false;
    EXPECT_EQ(s.hover(c[0], c[1]), krv::CursorRequest::StateNone);
    s.requests.clear();
    s.widget->leave();
    // The state was already none, yet leaving must still send one request.
    ASSERT_EQ(s.requests.size(), 1u);
    EXPECT_EQ(s.requests.back().state, krv::CursorRequest::StateNone);
}

TEST(CrosshairWidget, DraggingALineMovesTheCrosshair)
{
    HitScene s;
    int starts = 0, ends = 0;
    vtkNew<vtkCallbackCommand> count;
    count->SetClientData(&starts);
    count->SetCallback([](vtkObject*, unsigned long, void* d, void*) { ++*static_cast<int*>(d); });
    vtkNew<vtkCallbackCommand> countEnd;
    countEnd->SetClientData(&ends);
    countEnd->SetCallback([](vtkObject*, unsigned long, void* d, void*) { ++*static_cast<int*>(d); });
    s.view->AddObserver(vtkCommand::StartInteractionEvent, count);
    s.view->AddObserver(vtkCommand::EndInteractionEvent, countEnd);

    double c[3];
    s.renderer->SetWorldPoint(50, 50, 0, 1);
    s.renderer->WorldToDisplay();
    s.renderer->GetDisplayPoint(c);
    s.mouse[0] = c[0];
    s.mouse[1] = c[1] + 60;  // on the vertical line only
    // Nothing is passed in: the widget asks the provider for the position, so mouse has to be set
    // before each call.
    s.widget->select();
    EXPECT_EQ(s.widget->grabbed().size(), 1);
    EXPECT_EQ(starts, 1);
    s.mouse[0] += 20;  // 10 voxels to the right
    s.widget->move();
    // 20 pixels at 2 pixels per voxel take x from 50 to 60. The pointer is 30 voxels above the y
    // line, which stays at 50 because it was not grabbed.
    EXPECT_EQ(s.crosshair.position(0), 60);
    EXPECT_EQ(s.crosshair.position(1), 50);
    s.widget->endSelect();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(s.widget->grabbed().isEmpty());

    // Far from both lines: nothing is grabbed, nothing starts.
    s.mouse[0] = c[0] + 80;
    s.mouse[1] = c[1] + 80;
    // The x line now stands 20 pixels right of c, so the pointer is 60 pixels from it and 80 from
    // the y line.
    s.widget->select();
    EXPECT_TRUE(s.widget->grabbed().isEmpty());
    EXPECT_EQ(starts, 1);
}

TEST(CrosshairSlicingInteraction, DragsMoveOneSlicePerFourPixelsAndStopAtTheEnds)
{
    Crosshair c;
    c.setDataset(vorl::DatasetWorldEmbedding(), box(9, 9, 19), false);
    c.setPosition(2, 10);
    krv::CrosshairSlicingInteraction slicing;
    slicing.setCrosshair(&c);
    slicing.setAxis(2);
    slicing.startSlicing(0, 100);
    // Counted from the press at 100: 8 / 4 = 2 slices up from 10.
    slicing.slicingMove(0, 108);
    EXPECT_EQ(c.position(2), 12);
    slicing.slicingMove(0, 97);
    EXPECT_EQ(c.position(2), 10);  // -3 px: toward zero, no slice
    // 200 / 4 = 50 slices would lead to 60, so the position stops at 19. With the anchor left at
    // 100, the move to 296 would still ask for 59 and nothing would change.
    slicing.slicingMove(0, 300);
    EXPECT_EQ(c.position(2), 19);
    // The anchor followed the end: dragging back acts at once.
    slicing.slicingMove(0, 296);
    EXPECT_EQ(c.position(2), 18);
    slicing.singleSliceStep(false);
    EXPECT_EQ(c.position(2), 17);
    slicing.setEnabled(false);
    slicing.singleSliceStep(true);
    EXPECT_EQ(c.position(2), 17);
}

TEST(CrosshairSlicingInteraction, ANewAxisDuringADragSlicesFromThatAxisOwnSlice)
{
    // The view changed its perspective under a slicing drag: the drag goes on
    // from the new axis' slice, and no other axis takes over the old slice.
    Crosshair c;
    c.setDataset(vorl::DatasetWorldEmbedding(), box(39, 29, 19), false);
    c.setPosition(0, 20);
    c.setPosition(1, 15);
    c.setPosition(2, 10);
    krv::CrosshairSlicingInteraction slicing;
    slicing.setCrosshair(&c);
    slicing.setAxis(2);
    slicing.startSlicing(0, 100);
    slicing.slicingMove(40, 108);
    EXPECT_EQ(c.position(2), 12);
    // The drag is based anew on slice 15 of axis 1 and the last pointer height, 108. The next move
    // changes only the horizontal position and so moves no slice.
    slicing.setAxis(1);
    slicing.slicingMove(80, 108);
    EXPECT_EQ(c.position(1), 15);
    EXPECT_EQ(c.position(2), 12);
    // 116 - 108 = 8 pixels, 2 slices: 15 + 2 = 17.
    slicing.slicingMove(80, 116);
    EXPECT_EQ(c.position(1), 17);
    slicing.setAxis(1);  // the same axis again changes nothing
    slicing.slicingMove(80, 120);
    EXPECT_EQ(c.position(1), 18);
    EXPECT_EQ(c.position(0), 20);
}
