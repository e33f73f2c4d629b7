/*
 * Exercises the shared view base through a stub subclass that stores window and level and counts
 * the calls the base makes on it. Each test builds its own view with newView(), then drives it
 * through setters, Qt signals of an interactor style or crosshair, or VTK events. The checks read
 * the stub's counters, signals sent by the view, or the contents of its renderers. Nothing is
 * rendered, so no pixels are compared.
 */
#include <gtest/gtest.h>

#include <QVTKInteractor.h>
#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "ViewsTestApp.h"
#include "views/Crosshair.h"
#include "views/InteractorStyleCommon.h"
#include "views/SceneRenderer.h"
#include "views/ViewWidgetBase.h"
#include "views/ViewportRuler.h"

namespace {

// The least view that can be made: records what the base asks of it.
class RecordingView : public krv::ViewWidgetBase {
public:
    static RecordingView* New()
    {
        auto* v = new RecordingView;
        // A plain new skips VTK's object setup, so it is done by hand here, as vtkStandardNewMacro
        // would do it.
        v->InitializeObjectBase();
        return v;
    }
    void setNavigationMode(int) override {}
    int viewPerspective() override { return 0; }
    bool computeCameraForBounds(const double*, krv::CameraPlacement&) override { return false; }
    void setWindowLevel(double w, double l) override
    {
        window = w;
        level = l;
    }
    void getWindowLevel(double& w, double& l) override
    {
        w = window;
        l = level;
    }
    void setWindowSensitivity(double s) override { windowSens = s; }
    void setLevelSensitivity(double s) override { levelSens = s; }
    double windowSensitivity() override { return windowSens; }
    double levelSensitivity() override { return levelSens; }
    void setAnnotationColor(const double*) override {}
    void setDarkerAnnotationColor(const double*) override {}
    void setLighterAnnotationColor(const double*) override {}
    void setDefaultWindowLevel(double, double, bool) override {}
    void resetWindowLevel() override { ++resets; }
    void setFreePlaneVisible(int, bool) override {}
    bool isFreePlaneVisible(int) override { return false; }
    void setFreePlaneGeometry(int, const double*, const double*, const double*) override {}
    void setLineWidth(double) override {}
    void setVoxelInterpolation(const int&) override {}
    void zoomGesture(const double*, double) override {}
    void panGesture(const double*, const double*) override {}
    void updateCamera3d() override { ++cameraUpdates; }
    void onCrosshairPositionChanged() override { ++crosshairMoves; }

    // The counters are never reset, so a test compares running totals.
    double window = 0, level = 0, windowSens = 1, levelSens = 1;
    int resets = 0, cameraUpdates = 0, crosshairMoves = 0;
};

// The application has to exist before the view, which is a QObject. Take() adopts the reference
// that New() returns; an ordinary assignment would add a second one and leak the view.
vtkSmartPointer<RecordingView> newView()
{
    viewstest::app();
    return vtkSmartPointer<RecordingView>::Take(RecordingView::New());
}

}  // namespace

TEST(ViewWidgetBase, NewViewDefaults)
{
    auto view = newView();
    EXPECT_EQ(view->freePlaneIndex(), -1);
    EXPECT_EQ(view->getProfile(), 2);
    EXPECT_EQ(view->getCamera3dViewAngle(), 30.0);
    EXPECT_EQ(view->getWindowLevelInteractionScale(), 1.0);
    // The higher layer is drawn over the scene, and being non-interactive keeps the overlay from
    // being picked as the renderer under the mouse.
    EXPECT_EQ(view->overlayRenderer()->GetLayer(), 1);
    EXPECT_FALSE(view->overlayRenderer()->GetInteractive());
    EXPECT_EQ(view->renderer()->GetLayer(), 0);
    EXPECT_TRUE(view->renderer()->IsA("SceneRenderer"));
    EXPECT_EQ(view->pickRenderer(), view->renderer());
    EXPECT_NE(view->getRuler(), nullptr);
    EXPECT_NE(view->getInteractor(), nullptr);
    double o[2], p1[2], p2[2];
    EXPECT_FALSE(view->viewportCorners(o, p1, p2));
    // The rectangle is x, y, width, height. A width of 1.5 is refused and leaves the view without
    // corners, just as before any geometry was set.
    const double narrow[4] = {10, 20, 1.5, 100}, window[2] = {800, 600};
    view->setViewportGeometry(narrow, window);
    EXPECT_FALSE(view->viewportCorners(o, p1, p2));
    const double rect[4] = {10, 20, 300, 200};
    view->setViewportGeometry(rect, window);
    ASSERT_TRUE(view->viewportCorners(o, p1, p2));
    // The corners are offsets from the origin (10, 20): 10 + 300 = 310 along x and 20 + 200 = 220
    // along y.
    EXPECT_EQ(p1[0], 310);
    EXPECT_EQ(p2[1], 220);
}

// The drag arithmetic restarts from the press values at every step.
TEST(ViewWidgetBase, WindowLevelDragIsNotCumulative)
{
    auto view = newView();
    auto style = vtkSmartPointer<krv::InteractorStyleCommon>::Take(krv::InteractorStyleCommon::New());
    view->connectInteractorStyle(style);
    view->setWindowLevel(400, 40);
    view->setWindowSensitivity(2);
    view->setLevelSensitivity(1);
    std::vector<std::pair<double, double>> updates;
    QObject::connect(view.Get(), &krv::ViewWidgetBase::windowLevelInteractionUpdated,
                     [&](double w, double l) { updates.emplace_back(w, l); });
    // The start signal marks the press, when window is 400 and level is 40.
    emit style->windowLevelInteractionStarted();
    emit style->windowLevelInteractionUpdated(10, -5);
    emit style->windowLevelInteractionUpdated(20, 0);
    ASSERT_EQ(updates.size(), 2u);
    // Offsets are scaled by the sensitivities, and the level moves against y: 400 + 10 * 2 = 420
    // and 40 - (-5) * 1 = 45. The second step gives 400 + 20 * 2 = 440; adding it to the first
    // would give 460.
    EXPECT_EQ(updates[0], std::make_pair(420.0, 45.0));
    EXPECT_EQ(updates[1], std::make_pair(440.0, 40.0));
    emit style->resetWindowLevelPanZoom();
    EXPECT_EQ(view->resets, 1);
    int renders = 0;
    QObject::connect(view.Get(), &krv::ViewWidgetBase::requestRenderTargetUpdate, [&] { ++renders; });
    emit style->requestRenderTargetUpdate();
    EXPECT_EQ(renders, 1);
}

TEST(ViewWidgetBase, ReplacedCrosshairNoLongerReachesTheView)
{
    auto view = newView();
    // Declared after the view, the crosshairs are destroyed before it, so the view must survive
    // their going first.
    krv::Crosshair first, second;
    // The box spans 0 to 9 on the first three axes, so positions 3 and 4 lie inside. Setting it
    // before the view is attached keeps it out of the count.
    first.setDataset(vorl::DatasetWorldEmbedding(),
                     vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(9, 9, 9, 0, 0)),
                     false);
    view->setCrosshair(&first);
    first.setPosition(0, 3);
    EXPECT_EQ(view->crosshairMoves, 1);
    view->setCrosshair(&second);
    // The position really changes, from 3 to 4, so a connection left over from the first crosshair
    // would raise the count to 2.
    first.setPosition(0, 4);
    EXPECT_EQ(view->crosshairMoves, 1);
}

TEST(ViewWidgetBase, LogoAndToolDisplayAreHeldOnceAndReleasedWithTheView)
{
    // Created outside the inner scope so that the actors outlive the view and their reference
    // counts can be read afterwards.
    auto logo = vtkSmartPointer<vtkActor2D>::New();
    auto tool = vtkSmartPointer<vtkActor2D>::New();
    {
        auto view = newView();
        view->setLogoActor(logo);
        view->setLogoActor(logo);
        view->setToolDisplayActor(tool);
        EXPECT_EQ(view->overlayRenderer()->GetViewProps()->GetNumberOfItems(), 2);
        EXPECT_EQ(view->logoActor(), logo.Get());
        view->setLogoActor(nullptr);
        EXPECT_EQ(view->overlayRenderer()->GetViewProps()->GetNumberOfItems(), 1);
        EXPECT_EQ(view->logoActor(), nullptr);
        // Put back so that the view still holds both actors when it is destroyed.
        view->setLogoActor(logo);
    }
    // Only our own references are left.
    EXPECT_EQ(logo->GetReferenceCount(), 1);
    EXPECT_EQ(tool->GetReferenceCount(), 1);
}

TEST(ViewWidgetBase, CameraInteractionAndStoredCamera)
{
    auto view = newView();
    const double pos[3] = {1, 2, 3}, dir[3] = {0, 0, -2};
    view->setCamera3d(pos, dir, 45);
    EXPECT_EQ(view->cameraUpdates, 1);
    EXPECT_EQ(view->getCamera3dViewAngle(), 45);

    auto style = vtkSmartPointer<krv::InteractorStyleCommon>::Take(krv::InteractorStyleCommon::New());
    int reports = 0;
    vtkNew<vtkCallbackCommand> count;
    count->SetClientData(&reports);
    count->SetCallback([](vtkObject*, unsigned long, void* d, void*) { ++*static_cast<int*>(d); });
    view->AddObserver(krv::ViewWidgetBase::CameraChangedEvent, count);
    view->setCameraObserverEnabled(true);  // no style yet: nothing
    view->connectInteractorStyle(style);
    view->setCameraObserverEnabled(true);
    // One event must give exactly one report; an observer registered twice would give 2.
    style->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    EXPECT_EQ(reports, 1);
    view->setCameraObserverEnabled(false);
    style->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    EXPECT_EQ(reports, 1);

    double d[3];
    // The view direction runs from position to focal point, (0, 0, 4 - 10) = (0, 0, -6), and comes
    // back with unit length, hence -1.
    view->renderer()->GetActiveCamera()->SetPosition(0, 0, 10);
    view->renderer()->GetActiveCamera()->SetFocalPoint(0, 0, 4);
    ASSERT_TRUE(view->viewDirection(d));
    EXPECT_DOUBLE_EQ(d[2], -1.0);
}
