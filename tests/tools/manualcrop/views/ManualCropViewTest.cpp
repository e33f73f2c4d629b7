// Shift gestures on a real axial 2D view reaching the manual crop view:
// outlines kept or cut away (Ctrl at the release), clicks on a connected
// part, aborted sketches, and the outline and preview overlay on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "View2DHost.h"
#include "View3DHost.h"
#include "app/services/ColorManager.h"
#include "datasetops/VoxelAccess.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"
#include "support/SliceToolViewport.h"
#include "tools/framework/SceneEvents.h"
#include "tools/manualcrop/ManualCropTool.h"
#include "tools/manualcrop/ManualCropToolImplementation.h"
#include "tools/manualcrop/ManualCropToolView.h"
#include "tools/manualcrop/ManualDatasetCropTool.h"
#include "views/View2D.h"
#include "views/View3D.h"

#include <vtkBoxRepresentation.h>
#include <vtkCamera.h>

namespace {

// The Python snippets spell these sizes out as (12,40,40), (40,40) and [k]*12, so a change here
// must be made in those strings too, or the compared text differs in length.
constexpr int N = 40, Z = 12;

using vorl::test::SliceToolViewport;

using Points = std::vector<std::pair<int, int>>;

// Python's view of the volume below: the same formula.
const char* const pyValues = "v=np.fromfunction(lambda z,y,x:(7*x+3*y+5*z)%11,(12,40,40))";
// Results run from 0 to 10, which is the range the scene declares for its patterned volume. The
// numpy version takes its arguments as z, y, x, so both sides list voxels with x changing fastest.
double valueAt(int x, int y, int z) { return (7 * x + 3 * y + 5 * z) % 11; }

// Holds one loaded 2D view with the tool attached. Member order matters: port is built from
// host.view, and the destructor body deletes the tool view while port, tool, data and host are all
// still alive.
struct Scene {
    viewstest::View2DHost host;
    vorl::ImageDatasetPtr data;
    krv::ManualCropTool tool;
    SliceToolViewport port{host.view};
    krv::ManualCropToolView* view;

    // With black set, every voxel is 0 and only the shape of an edit matters. Otherwise the voxels
    // follow valueAt, so that thresholds split the volume into parts.
    explicit Scene(bool black)
    {
        auto* d = vorl::test::volume<short>(N, N, Z);
        auto& v = d->blocks.front().voxels;
        for (int z = 0; z < Z; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    v[(std::size_t(z) * N + y) * N + x] = black ? 0 : short(valueAt(x, y, z));
        // A black volume still declares 0 to 1, which keeps its value range from having zero
        // width.
        d->setMinMaxValue(0, black ? 1 : 10);
        data.reset(d);
        host.show(d);
        tool.setInputDataset(d);
        tool.setInputStructure(nullptr);
        // The work started by the new input has to finish before the view is created, so that each
        // test begins with an idle engine and an empty preview queue.
        settle();
        view = static_cast<krv::ManualCropToolView*>(tool.createView(1));
        view->attachToView(&port);
        goToSlice(Z / 2);
    }
    ~Scene() { delete view; }

    krv::ManualCropToolImplementation* engine() { return tool.engine(); }
    // Runs the event loop until the engine is idle and no preview is queued. After 20 seconds it
    // gives up without reporting anything, so a hang shows up as a failed expectation in the
    // caller. The last processEvents handles what was posted as the work ended.
    void settle()
    {
        QElapsedTimer t;
        t.start();
        while ((engine()->isBusy() || engine()->preview()->queued() > 0) && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    // The displayed slice and the tool's position are separate state, so both are set; the tool
    // gets the centre voxel (20, 20) of the slice.
    void goToSlice(int z)
    {
        host.view->setSlice(z);
        tool.setCurrentPosition(vorl::DatasetCoordinates(N / 2, N / 2, z, 0, 0));
    }
    // Feeds one mouse event straight to the interactor, bypassing Qt's own delivery. The modifiers
    // go in twice, as the interactor's control and shift flags and inside the Qt event passed as
    // call data, so a handler reading either one sees the same keys.
    void mouse(QEvent::Type type, int x, int y, Qt::KeyboardModifiers mods, Qt::MouseButtons held)
    {
        QVTKInteractor* i = host.view->getInteractor();
        i->SetEventInformation(x, y, (mods & Qt::ControlModifier) ? 1 : 0, (mods & Qt::ShiftModifier) ? 1 : 0);
        unsigned long e = vtkCommand::MouseMoveEvent;
        if (type == QEvent::MouseButtonPress)
            e = vtkCommand::LeftButtonPressEvent;
        else if (type == QEvent::MouseButtonRelease)
            e = vtkCommand::LeftButtonReleaseEvent;
        // Qt reports no causing button for a move; the button being dragged appears only in the
        // held set.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // VTK counts rows from the bottom and Qt from the top, so y = 61 becomes 138. The constant
        // 199 fits a view 200 pixels high.
        QMouseEvent q(type, QPointF(x, 199 - y), button, held, mods);
        i->InvokeEvent(e, &q);
    }
    // Shift + left drag; releaseMods decide keep (Shift) or cut (Shift+Ctrl).
    void drag(const Points& pts, Qt::KeyboardModifiers releaseMods = Qt::ShiftModifier, bool release = true,
              Qt::KeyboardModifiers pressMods = Qt::ShiftModifier)
    {
        // The list needs at least one point. A single point gives a press and a release with no
        // move between them, which is how the tests make a plain click.
        mouse(QEvent::MouseButtonPress, pts[0].first, pts[0].second, pressMods, Qt::LeftButton);
        for (std::size_t k = 1; k < pts.size(); ++k)
            mouse(QEvent::MouseMove, pts[k].first, pts[k].second, Qt::ShiftModifier, Qt::LeftButton);
        // Without the release the sketch stays open, and the caller has to end it with its own
        // mouse event.
        if (release)
            mouse(QEvent::MouseButtonRelease, pts.back().first, pts.back().second, releaseMods, Qt::NoButton);
        settle();
    }
    // Turns a display point into fractional voxel coordinates on the current slice, for use as a
    // polygon corner in Python. The check is an EXPECT because the fatal ASSERT macros cannot be
    // used in a function that returns a value.
    std::pair<double, double> voxelAt(int x, int y)
    {
        double d[2] = {double(x), double(y)}, w[3];
        EXPECT_TRUE(port.worldPositionAt(d, w));
        const vorl::WorldCoordinates v = data->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(w, 3));
        return {v[0], v[1]};
    }
    // The current region as '#' and '.', z slowest.
    std::string region()
    {
        // Reads the mask of the current history step, so after an undo this gives the earlier
        // region again. The mask is bit-packed, hence the lookup bit by bit.
        const vorl::ImageDataset* m = engine()->history().current()->mask.get();
        const auto* w = ImageDatasetOps::detail::words(m);
        std::string s;
        for (std::size_t i = 0; i < std::size_t(N) * N * Z; ++i)
            s += ImageDatasetOps::detail::bitAt(w, i) ? '#' : '.';
        return s;
    }
    // Does the job of the surrounding application by putting the tool's overlays and actors into
    // the host view. Only signals sent after this call arrive, so call it before the gesture whose
    // drawing is to be seen.
    void showOverlaysAndActors()
    {
        QObject::connect(view, &ToolView::overlayAdded,
                         [this](const vorl::ImageDataset* d, QMap<int, QColor> colours, double a) {
                             auto* list = host.view->maskOverlays();
                             // The signal can come again for a dataset already in the list; then
                             // only its colours and opacity are updated, and no second overlay is
                             // stacked on the first.
                             if (!list->containsOverlay(d))
                                 list->addOverlay(d, host.view->sliceAxis(), host.view->currentSlice(),
                                                  *host.view->inputEmbedding());
                             list->setOverlayColors(d, colours, a);
                         });
        QObject::connect(view, &ToolView::overlayRemoved,
                         [this](const vorl::ImageDataset* d) { host.view->maskOverlays()->removeOverlay(d); });
        QObject::connect(view, &ToolView::actorAdded,
                         [this](vtkProp* p, int) { host.view->overlayRenderer()->AddViewProp(p); });
        QObject::connect(view, &ToolView::actorRemoved,
                         [this](vtkProp* p) { host.view->overlayRenderer()->RemoveViewProp(p); });
    }
};

// Runs a script and returns its standard output without trailing newlines. The script sits between
// single quotes in the shell command, so it must not contain one itself. If the pipe cannot be
// opened or the script prints nothing, the result is empty and the caller's comparison fails.
std::string python(const std::string& body)
{
    const std::string cmd = "/usr/bin/python3 -c '" + body + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    char buf[8192];
    // One printed mask is longer than the buffer: 12 * 40 * 40 = 19200 characters arrive in three
    // reads, which are joined here.
    while (pipe && std::fgets(buf, sizeof buf, pipe))
        out += buf;
    if (pipe)
        pclose(pipe);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// skimage's polygon of an outline in voxel (x, y), as a numpy expression.
std::string polygonExpr(const std::vector<std::pair<double, double>>& xy)
{
    // The polygon call takes rows before columns, so y goes into the first list and x into the
    // second.
    std::ostringstream r, c;
    // Seventeen significant digits carry a double through text unchanged, so Python fills exactly
    // the same corners; fewer could move an edge across a voxel centre.
    r.precision(17);
    c.precision(17);
    for (auto p : xy) {
        r << p.second << ",";
        c << p.first << ",";
    }
    return "poly(np.array([" + r.str() + "]),np.array([" + c.str() + "]))";
}

// poly fills an outline into one 40 x 40 slice, and show prints a mask in the same '#' and '.'
// order that region() uses. The strings use double quotes because python() wraps the script in
// single ones.
const char* const pyHead =
    "import numpy as np, skimage.draw as d, scipy.ndimage as nd\n"
    "def poly(r,c):\n"
    "  rr,cc=d.polygon(r,c,(40,40)); m=np.zeros((40,40),bool); m[rr,cc]=True; return m\n"
    "def show(m): print(\"\".join(\"#\" if b else \".\" for b in m.ravel()))\n";

// Tries the real imports with the same interpreter that python() runs, so a missing module is
// noticed before any result is compared.
bool needPython()
{
    return std::system("/usr/bin/python3 -c 'import skimage.draw, scipy.ndimage' 2>/dev/null") == 0;
}

#define NEEDS_ORACLE()                                                   \
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");        \
    VORL_NEEDS(needPython(), "python3-skimage or python3-scipy is missing")

// Draws two outlines in turn and compares the whole region with Python after each. The second
// outline lies inside the first, so cutting it away leaves a hole, and the second expectation is
// the first polygon minus the other.
TEST(ManualCropView, OutlinesKeepOrCutTheirExtrusionAsScikitImageFillsThem)
{
    NEEDS_ORACLE();
    Scene s(true);
    // Display points chosen so that no voxel centre lies on an edge.
    const Points keep = {{53, 61}, {131, 57}, {147, 121}, {97, 149}, {61, 113}};
    const Points cut = {{81, 83}, {121, 79}, {103, 127}};
    std::vector<std::pair<double, double>> keepXY, cutXY;
    for (auto p : keep)
        keepXY.push_back(s.voxelAt(p.first, p.second));
    for (auto p : cut)
        cutXY.push_back(s.voxelAt(p.first, p.second));

    // Ctrl held only at the press keeps; Ctrl at the release cuts away.
    s.drag(keep, Qt::ShiftModifier, true, Qt::ShiftModifier | Qt::ControlModifier);
    // The release must take the sketch off the view and add exactly one history step; index 0 is
    // the untouched region.
    EXPECT_FALSE(s.view->hasActor(s.view->sketchActor()));
    EXPECT_EQ(s.engine()->history().currentIndex(), 1);
    // The outline is drawn on slice 6 only, but the edit runs through the whole depth, so the
    // expected mask repeats one filled slice 12 times.
    const std::string kept = python(std::string(pyHead) + "k=" + polygonExpr(keepXY) + "\nshow(np.stack([k]*12))");
    EXPECT_EQ(s.region(), kept);

    s.drag(cut, Qt::ShiftModifier | Qt::ControlModifier);
    const std::string cutAway = python(std::string(pyHead) + "k=" + polygonExpr(keepXY) + "\nc=" +
                                       polygonExpr(cutXY) + "\nshow(np.stack([k&~c]*12))");
    EXPECT_EQ(s.region(), cutAway);
    EXPECT_EQ(s.engine()->history().currentIndex(), 2);
    // While a sketch is open the engine is restricted to the view that draws it. A finished edit
    // has to lift that, or the other views would stay locked out.
    EXPECT_FALSE(s.engine()->isSketchRestricted());
}

// Compares both click results with scipy's labelling. Its default structure in three dimensions
// joins voxels through faces only, which is the six-neighbour rule under test.
TEST(ManualCropView, AClickKeepsOrErasesTheSixConnectedPartScipyFinds)
{
    NEEDS_ORACLE();
    Scene s(false);
    s.tool.setThreshold(3, 8);
    s.settle();
    const int px = 97, py = 103;
    const auto at = s.voxelAt(px, py);
    // Voxel centres lie at whole coordinates, so rounding to the nearest integer gives the voxel
    // under the cursor.
    const int sx = int(std::lround(at.first)), sy = int(std::lround(at.second)), sz = Z / 2;
    // The clicked voxel has to lie within the threshold. Otherwise its label would be 0, and the
    // script would select the whole background instead of a part.
    ASSERT_GE(valueAt(sx, sy, sz), 3);
    ASSERT_LE(valueAt(sx, sy, sz), 8);
    std::ostringstream py_;
    // m is the thresholded volume, l numbers its connected parts, and k is the part that holds the
    // clicked voxel.
    py_ << pyHead << pyValues << "\nm=(v>=3)&(v<=8)\nl,_=nd.label(m)\nk=l==l[" << sz << "," << sy << "," << sx
        << "]\n";
    // A click without movement (one point) and with one move (two points).
    s.drag({{px, py}});
    EXPECT_EQ(s.region(), python(py_.str() + "show(k)"));
    // Undo restores the region from before the first click, so the erasing click starts from the
    // same thresholded volume as the keeping one.
    s.engine()->undo();
    s.settle();
    // A move of one pixel still counts as a click, since two points enclose no area. Erasing
    // leaves m without k, not the whole volume without k.
    s.drag({{px, py}, {px + 1, py}}, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(s.region(), python(py_.str() + "show(m&~k)"));
}

TEST(ManualCropView, LettingGoOfShiftAbortsAndBusyViewsIgnoreGestures)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s(true);
    // Leaves the sketch open after three points, so that the next lines can look at its state and
    // then abort it.
    s.drag({{53, 61}, {131, 57}, {147, 121}}, Qt::ShiftModifier, false);
    EXPECT_TRUE(s.view->hasActor(s.view->sketchActor()));
    EXPECT_TRUE(s.engine()->isSketchView(s.port.perspective()));
    // The button is still held but Shift is gone. This single move must remove the actor, drop the
    // points and lift the restriction.
    s.mouse(QEvent::MouseMove, 100, 140, Qt::NoModifier, Qt::LeftButton);
    EXPECT_FALSE(s.view->hasActor(s.view->sketchActor()));
    EXPECT_EQ(s.view->sketch().pointCount(), 0);
    EXPECT_FALSE(s.engine()->isSketchRestricted());
    // The button comes up after the abort, as it would for a user. It must not finish anything, so
    // the history stays at step 0.
    s.mouse(QEvent::MouseButtonRelease, 100, 140, Qt::NoModifier, Qt::NoButton);
    s.settle();
    EXPECT_EQ(s.engine()->history().currentIndex(), 0);

    // While the engine computes the view takes no input.
    s.view->enableGUI(false);
    // A full outline that would otherwise become an edit. It must leave no step behind while the
    // view's input is disabled.
    s.drag({{53, 61}, {131, 57}, {147, 121}});
    EXPECT_EQ(s.engine()->history().currentIndex(), 0);
    s.view->enableGUI(true);
    // Collinear outlines enclose nothing: no edit, no restriction left.
    s.drag({{53, 61}, {93, 81}, {133, 101}});
    // The three points advance by (40, 20) each time, so they lie on one line and the enclosed
    // area is zero.
    EXPECT_EQ(s.engine()->history().currentIndex(), 0);
    EXPECT_FALSE(s.engine()->isSketchRestricted());
    // A window/level request from a 2D view changes nothing.
    const auto before = s.engine()->threshold();
    emit s.engine()->windowLevelUpdateNeeded();
    EXPECT_EQ(s.engine()->threshold().lower, before.lower);
    EXPECT_EQ(s.engine()->threshold().upper, before.upper);
}

// The outline while drawn and the preview overlay after a cut, on screen
// (saved as PNGs when QV_SCREENSHOT_DIR is set) and checked pixel by pixel.
TEST(ManualCropView, OutlineWhileDrawnAndPreviewOverlayAfterACut)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s(true);
    s.showOverlaysAndActors();
    // The first preview covers the whole slice; start from a fresh overlay.
    const Points outline = {{40, 40}, {160, 45}, {150, 160}, {45, 150}};
    // The release is held back, because the outline is on screen only while the sketch is open.
    s.drag(outline, Qt::ShiftModifier, false);
    const vorl::test::RenderedFrame drawing =
        vorl::test::renderAndCapture(s.host.window, viewstest::screenshotPath("manual-crop-outline.png"));
    const QColor annotation = ColorManager::getAnnotationColor();
    auto isAnnotation = [&](const std::uint8_t* p) {
        return std::abs(p[0] - annotation.red()) < 40 && std::abs(p[1] - annotation.green()) < 40 &&
               std::abs(p[2] - annotation.blue()) < 40;
    };
    // Some pixel along the top edge (y from 40 to 45) shows the outline.
    int onEdge = 0;
    // The edge runs from (40, 40) to (160, 45), so between x = 60 and 139 it stays at about y =
    // 40.8 to 44.1. The band from 38 to 47 holds it with room for the line's width.
    for (int x = 60; x < 140; ++x)
        for (int y = 38; y < 48; ++y)
            onEdge += isAnnotation(drawing.at(x, y));
    EXPECT_GT(onEdge, 20);
    // This row crosses the middle of the outline, far from all its edges, including the closing
    // one near x = 43. A hit here would mean that the sketch is drawn filled.
    int offEdge = 0;
    for (int x = 80; x < 120; ++x)
        offEdge += isAnnotation(drawing.at(x, 100));
    EXPECT_EQ(offEdge, 0);
    // Finishes the sketch left open above at its last point. Shift without Ctrl keeps the inside.
    s.mouse(QEvent::MouseButtonRelease, outline.back().first, outline.back().second, Qt::ShiftModifier, Qt::NoButton);
    s.settle();
    ASSERT_TRUE(s.view->previewOverlay());

    s.host.view->maskOverlays()->setSlice(2, Z / 2, *s.host.view->inputEmbedding());
    const vorl::test::RenderedFrame cutFrame =
        vorl::test::renderAndCapture(s.host.window, viewstest::screenshotPath("manual-crop-preview.png"));
    // Inside: the green overlay over the black slice; outside: black.
    const std::uint8_t* in = cutFrame.at(100, 100);
    const std::uint8_t* out = cutFrame.at(15, 185);
    // The slice below is black, so any colour comes from the overlay. Green must be clearly
    // present and red less than half of it, while the pixel outside must stay nearly black in all
    // three channels together.
    EXPECT_GT(in[1], 60);
    EXPECT_LT(in[0], in[1] / 2);
    EXPECT_LT(out[0] + out[1] + out[2], 30);
}

// The 3D view: an outline cuts along the viewing rays inside the clipping
// box only, and the preview volume shows the cut.
class ViewToolViewport : public krv::ToolViewport {
public:
    // Does not own the view, which has to outlive this object. The view type 2 reported below
    // matches the value later given to createView.
    explicit ViewToolViewport(krv::View3D* view) : view3D(view) {}
    int viewType() const override { return 2; }
    krv::ViewWidgetBase* view() const override { return view3D; }
    QRect rect() const override { return QRect(0, 0, 240, 240); }
    // A point on the focal plane: the rays do not depend on its depth.
    bool worldPositionAt(const double display[2], double world[3]) override
    {
        vtkRenderer* r = view3D->renderer();
        r->SetDisplayPoint(display[0], display[1], 0.5);
        r->DisplayToWorld();
        double h[4];
        r->GetWorldPoint(h);
        // The unprojected point is homogeneous, so dividing by the fourth component is needed to
        // get a world position.
        for (int k = 0; k < 3; ++k)
            world[k] = h[k] / h[3];
        return true;
    }
    void toggleToolDisplays(bool) override {}

private:
    krv::View3D* view3D;
};

// Drives the sketch methods directly instead of through mouse events: start, continue for each
// further point, then finish. One outline is applied with half the depth in the box and again with
// all of it, followed by two clicks.
TEST(ManualCropView, A3DOutlineCutsAlongTheRaysInsideTheClipBoxOnly)
{
    NEEDS_ORACLE();
    constexpr int S = 40;
    viewstest::View3DHost host;
    vtkSmartPointer<krv::View3D>& view3D = host.view;
    vtkRenderWindow* window = host.window;

    auto* d = vorl::test::volume<std::int16_t>(S, S, S);
    for (auto& v : d->blocks[0].voxels)
        v = 250;
    // One zero voxel makes the declared range of 0 to 250 true for the data, which is uniform
    // otherwise.
    d->blocks[0].voxels[0] = 0;
    d->setMinMaxValue(0, 250);
    vorl::ImageDatasetPtr data(d);
    view3D->setInput(d);
    view3D->setBackground3D(krv::Background3D::Black);
    view3D->setDisplayBoundingBox(false);
    view3D->reset(true, true);
    // Looking down z with a parallel projection: the outline seen along z.
    vtkCamera* camera = view3D->renderer()->GetActiveCamera();
    camera->ParallelProjectionOn();
    // The volume's centre is (40 - 1) / 2 = 19.5 on each axis. A parallel scale of 26 shows 52
    // units over 240 pixels, so the 40 voxels cover about 185 pixels and leave a margin of
    // background.
    camera->SetFocalPoint(19.5, 19.5, 19.5);
    camera->SetPosition(19.5, 19.5, 300);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(26);
    // The near and far planes still belong to the previous camera position and could cut off the
    // volume if they were kept.
    view3D->renderer()->ResetCameraClippingRange();
    // A voxel belongs to the clipping box when its cube reaches the box:
    // z up to 19.2 takes the slices z = 0 .. 19.
    double half[6] = {-0.5, 39.5, -0.5, 39.5, -0.5, 19.2};
    // Slice 19 begins at 18.5 and is reached by 19.2, while slice 20 begins at 19.5 and is not.
    view3D->clippingBoxRepresentation()->PlaceWidget(half);

    krv::ManualDatasetCropTool tool;
    tool.setInputDataset(d);
    ViewToolViewport port(view3D);
    // Declared after the tool and the viewport, so the view is destroyed before either of them.
    std::unique_ptr<krv::ManualCropToolView> view(static_cast<krv::ManualCropToolView*>(tool.createView(2)));
    view->attachToView(&port);
    const auto settle = [&] {
        QElapsedTimer t;
        t.start();
        while ((tool.engine()->isBusy() || tool.engine()->preview()->queued() > 0) && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    };
    settle();
    // Renders the engine's current preview volume under fixed conditions. The camera is set again
    // after the volume is handed over, so the same pixel shows the same voxel column in every
    // frame whatever the calls before did to it.
    const auto frameOf = [&](const char* name) {
        view3D->setVolumeRenderDataset(tool.engine()->preview()->output().previewVolume.get(), true);
        krv::VolumeRendererState on;
        on.volumeOn = true;
        on.windowLevelFunctionOn = true;
        view3D->refreshVolumeRenderer(on);
        // A window of 100 around level 100 spans 50 to 150, so voxels of 250 come out bright and
        // removed ones of 0 dark.
        view3D->setWindowLevel(100, 100);
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(19.5, 19.5, 19.5);
        camera->SetPosition(19.5, 19.5, 300);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelScale(26);
        view3D->renderer()->ResetCameraClippingRange();
        return vorl::test::renderAndCapture(window, viewstest::screenshotPath(name));
    };
    const vorl::test::RenderedFrame before = frameOf("manual-crop-3d-before.png");

    const Points outline = {{61, 67}, {183, 59}, {171, 177}, {79, 163}};
    std::vector<std::pair<double, double>> xy;
    for (auto p : outline) {
        double disp[2] = {double(p.first), double(p.second)}, w[3];
        // Under this projection a ray keeps its x and y along the whole depth, so the polygon
        // corners do not depend on which point of the ray is returned.
        port.worldPositionAt(disp, w);
        const vorl::WorldCoordinates v = d->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(w, 3));
        xy.push_back({v[0], v[1]});
    }
    view->startSketch(nullptr);  // no world position: nothing starts
    EXPECT_FALSE(tool.engine()->isSketchRestricted());
    for (std::size_t k = 0; k < outline.size(); ++k) {
        double disp[2] = {double(outline[k].first), double(outline[k].second)}, w[3];
        port.worldPositionAt(disp, w);
        if (k == 0)
            view->startSketch(w);
        else
            view->continueSketch(w);
    }
    EXPECT_TRUE(tool.engine()->isSketchView(5));
    const double release[2] = {double(outline.back().first), double(outline.back().second)};
    // The flag is true for keeping the inside; the clicks at the end pass false to erase.
    view->finishSketch(release, true);
    settle();
    ASSERT_EQ(tool.engine()->history().currentIndex(), 1);

    const vorl::ImageDataset* m = tool.engine()->history().current()->mask.get();
    const auto* words = ImageDatasetOps::detail::words(m);
    std::string ours;
    for (std::size_t i = 0; i < std::size_t(S) * S * S; ++i)
        ours += ImageDatasetOps::detail::bitAt(words, i) ? '#' : '.';
    // Slices 0 to 19 take the polygon, and the 20 behind them stay completely set because the box
    // does not reach them.
    const std::string expected = python(std::string(pyHead) + "k=" + polygonExpr(xy) +
                                        "\nm=np.ones((40,40,40),bool)\nm[:20]=k\nshow(m)");
    EXPECT_EQ(ours, expected);

    // The 3D preview: the voxels cut away vanish, the rest stay bright.
    const vorl::test::RenderedFrame after = frameOf("manual-crop-3d-preview.png");
    // At height 120 the outline's left edge lies near x = 71. So (45, 120) is outside the outline
    // but still on the volume, at about x = 3 in voxels.
    const int inside[2] = {120, 120}, outside[2] = {45, 120};
    EXPECT_GT(before.r(outside[0], outside[1]), 100);
    EXPECT_GT(after.r(inside[0], inside[1]), 100);
    // Seen along z, the slices z >= 20 still cover the cut-away columns.
    EXPECT_GT(after.r(outside[0], outside[1]), 100);
    // A cut through the whole depth leaves the background there.
    double all[6] = {-0.5, 39.5, -0.5, 39.5, -0.5, 39.5};
    view3D->clippingBoxRepresentation()->PlaceWidget(all);
    for (std::size_t k = 0; k < outline.size(); ++k) {
        double disp[2] = {double(outline[k].first), double(outline[k].second)}, w[3];
        port.worldPositionAt(disp, w);
        k == 0 ? view->startSketch(w) : view->continueSketch(w);
    }
    view->finishSketch(release, true);
    settle();
    const vorl::test::RenderedFrame through = frameOf("manual-crop-3d-preview-through.png");
    // "Window / Level (3D)": the 3D view's window and level become the range.
    emit tool.engine()->windowLevelUpdateNeeded();
    double w = 0, l = 0;
    view3D->getWindowLevel(w, l);
    // With window and level at 100 the lower bound becomes 100 - 50 = 50. The upper bound is
    // expected at 250, the top of the data, and not at 150.
    EXPECT_DOUBLE_EQ(tool.engine()->threshold().lower, l - w / 2);
    EXPECT_DOUBLE_EQ(tool.engine()->threshold().upper, 250);

    // Clicks: one beside the volume picks nothing; a Ctrl click on it erases
    // the part under the cursor within the 3D view's range, here all of it.
    const int steps = tool.engine()->history().currentIndex();
    // Pixel 4 lies about 116 pixels from the centre, or 25 units, which puts it near -5.6 and so
    // off the volume.
    const double beside[2] = {4, 4}, onVolume[2] = {120, 120};
    double w3[3];
    port.worldPositionAt(beside, w3);
    view->startSketch(w3);
    view->finishSketch(beside, false);
    settle();
    EXPECT_EQ(tool.engine()->history().currentIndex(), steps);
    port.worldPositionAt(onVolume, w3);
    view->startSketch(w3);
    view->finishSketch(onVolume, false);
    settle();
    // Only the second click adds a step. It removes the last connected part, which leaves an empty
    // region, and the tool then has no results to offer.
    EXPECT_EQ(tool.engine()->history().currentIndex(), steps + 1);
    EXPECT_TRUE(tool.engine()->hasEmptyRegion());
    EXPECT_TRUE(tool.results().isEmpty());
    EXPECT_GT(through.r(inside[0], inside[1]), 100);
    EXPECT_LT(through.r(outside[0], outside[1]) + through.g(outside[0], outside[1]), 20);
    window->Finalize();
}

}  // namespace
