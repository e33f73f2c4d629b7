// The window state a snapshot records, on the real window: view toggles and
// the side panels' display buttons read and set, the layout's focus, the 3D
// window and level that masks in 3D bring, and the appearances of
// structures and annotations, also through a saved, reopened and restored
// snapshot.
#include "../support/DisplayRequirement.h"
#include "MainWindowTestApp.h"
#include "ToolResultFixtures.h"
#include "ToolWindow.h"
#include "ViewFrames.h"

#include "annotations/AnnotationControlsPanel.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStateHelper.h"
#include "mainwindow/MeshMotionPlan.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewStateControl.h"
#include "renderwidget/RenderWidget.h"
#include "resources/KRV_ResourceMesh.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "snapshots/SnapshotManager.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "viewport/KRVViewport.h"
#include "views/RenderWindow.h"
#include "views/ViewWidgetBase.h"

#include <QDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeCollection.h>

namespace {

using toolresults::ToolWindow;

// The twelve view toggles of a record with what the window shows for each.
struct ViewToggle {
    // Goes into the failure message, so a mismatch names the toggle and not just its place in the
    // list.
    const char* name;
    // A pointer to the record's member: `state.*t.field` reads or writes it, so the loops over the
    // table need no case for single toggles.
    bool krv::SnapshotState::*field;
    // Asks the live window through its view state control and not through the helper. A helper
    // that read and wrote the same wrong field would agree with itself, but not with this.
    std::function<bool(krv::ViewStateControl&)> shown;
};

// The table that togglesOf, inverted and the first test walk. A view toggle without a row here is
// neither turned, compared nor checked on the window, and no test fails for it.
const std::vector<ViewToggle>& viewToggles()
{
    using S = krv::SnapshotState;
    using V = krv::ViewStateControl;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The lambdas capture nothing and get the window's control as their argument.
    static const std::vector<ViewToggle> toggles{
        {"ruler", &S::rulerVisible, [](V& v) { return v.rulerVisible(); }},
        {"crosshair", &S::crosshairVisible, [](V& v) { return v.crosshairVisible(); }},
        {"bounding box", &S::boundingBoxVisible, [](V& v) { return v.boundingBoxVisible(); }},
        {"clipping box", &S::clippingBoxEnabled, [](V& v) { return v.clippingBoxEnabled(); }},
        {"orientation marker", &S::orientationMarkerVisible, [](V& v) { return v.orientationMarkerVisible(); }},
        {"XY plane", &S::planeXYVisible, [](V& v) { return v.viewPlaneVisible(krv::XYPlane); }},
        {"XZ plane", &S::planeXZVisible, [](V& v) { return v.viewPlaneVisible(krv::XZPlane); }},
        {"YZ plane", &S::planeYZVisible, [](V& v) { return v.viewPlaneVisible(krv::YZPlane); }},
        {"free plane 1", &S::freePlane1Visible, [](V& v) { return v.viewPlaneVisible(krv::FreePlane1); }},
        {"free plane 2", &S::freePlane2Visible, [](V& v) { return v.viewPlaneVisible(krv::FreePlane2); }},
        {"coordinate system", &S::coordinateSystemVisible, [](V& v) { return v.coordinateSystemVisible(); }},
        {"volume", &S::volumeVisible, [](V& v) { return v.volumeVisible(); }},
    };
    return toggles;
}

// Every toggle of a record, view toggles first, then the panel buttons.
std::vector<bool> togglesOf(const krv::SnapshotState& state)
{
    // The order is fixed by the table and then by the panel array, so two records can be compared
    // with one `==`. Twelve view toggles come first, which makes index 12 the first panel button.
    std::vector<bool> all;
    for (const ViewToggle& t : viewToggles())
        all.push_back(state.*t.field);
    // The panel buttons follow in the order of the krv::PanelToggle values, since the tests index
    // this array by them.
    all.insert(all.end(), state.panelToggles.begin(), state.panelToggles.end());
    return all;
}

// The record comes in by value, so the caller's stays as it was. Only the toggles turn; layout,
// viewport states and appearances pass through, and inverting twice gives the first record back.
krv::SnapshotState inverted(krv::SnapshotState state)
{
    for (const ViewToggle& t : viewToggles())
        state.*t.field = !(state.*t.field);
    // Needs the reference: a plain `bool` would flip a copy and leave the record's panel buttons
    // unchanged.
    for (bool& b : state.panelToggles)
        b = !b;
    return state;
}

// The view mode of viewports 0 to 2, in that order. A viewport that does not exist gives -1, so
// one that vanished shows up as a difference in the comparison instead of a crash.
QVector<int> perspectivesOf2DViews(MainWindow& window)
{
    QVector<int> modes;
    for (int v = 0; v < 3; ++v)
        modes << (window.viewport(v) ? window.viewport(v)->viewportState().viewMode : -1);
    return modes;
}

// Looks a structure up by its "Id" attribute, not by its displayed name. Category 1 holds the
// masks and 2 the meshes; without a match the result is null.
kernel::CRSegmentedStructure* structureNamed(TreeWidgetWrapper* trees, int category, const std::string& id)
{
    for (kernel::CRSegmentedStructure* s : trees->structuresInTreeOrder(category))
        if (kernel::getId(s)->getValue() == id)
            return s;
    return nullptr;
}

// Writes the record's colour with alpha 255 and tells nobody. Where the trees and views must
// follow, the caller adds updateItem afterwards.
void setColour(kernel::CRSegmentedStructure* s, int r, int g, int b)
{
    kernel::getColor(s)->setValue({{r, g, b, 255}});
}

// Colour, transparency and visibility of each annotation, by name.
QStringList annotationLooks(const krv::AnnotationAppearances& map)
{
    // One line of text for each annotation, so that a failed comparison prints readable values.
    // QColor::name() gives the form "#0000ff" without alpha, so two colours that differ just in
    // alpha count as equal here.
    QStringList looks;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        looks << QString("%1 %2 %3 %4")
                     .arg(QString::fromStdString(it.key()), it->color.name())
                     .arg(it->transparency)
                     .arg(it->visible);
    return looks;
}

// A missing attribute gives an empty string, which differs from both "0" and "1": a comparison
// with either then fails in the test instead of following a null pointer.
std::string text(kernel::CRSegmentedStructure* s, const char* attribute)
{
    kernel::InformationTreeAttribute* a = s->findByPath(attribute);
    return a ? a->toString() : std::string();
}

// Shown opaque meshes (the fixtures' triangle at the origin) in the window
// with only the 3D view, looked at straight down onto the plane they lie in,
// x from -4 to 16 across the view.
void showMeshesFromAbove(ToolWindow& w, int count, QList<kernel::CRSegmentedStructure*>& meshes)
{
    // An ASSERT in a helper leaves the helper, not the test. The meshes therefore go out through
    // the reference, and the callers check the list's size right after the call.
    ASSERT_TRUE(w.opened);
    // The same triangle `count` times at the same place: until a tick gives them different
    // matrices, they cover one another.
    QList<ToolResult> results;
    for (int i = 0; i < count; ++i)
        results << toolresults::meshResult(toolresults::triangle(false));
    ASSERT_TRUE(w.apply(results));
    meshes = w.trees()->structuresInTreeOrder(2);
    ASSERT_EQ(meshes.size(), count);
    // Set before the window shows. A hidden, transparent or clipped mesh would not give the plain
    // colours that the pixel checks look for.
    for (kernel::CRSegmentedStructure* mesh : meshes) {
        mesh->findByPath("Visibility")->fromText("1");
        mesh->findByPath("Transparency")->fromText("0");
        mesh->findByPath("Clipping")->fromText("0");
    }
    w.window.resize(1400, 900);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    // Mode 0 is the maximised layout and 3 the 3D view's index.
    krv::RenderWidget* widget = w.window.viewContainer()->renderWidget();
    ASSERT_TRUE(widget->layoutAnimationControl()->setViewportLayout(0, 3));
    // The layout changes by an animation. Ending it here and then running the event loop lets the
    // view take its final size before GetSize is read below; the scale and the pixel positions
    // depend on it.
    widget->layoutAnimationControl()->finishImmediately();
    QCoreApplication::processEvents();
    vtkRenderer* renderer = w.window.getViewport3D()->view()->renderer();
    vtkCamera* camera = renderer->GetActiveCamera();
    // The camera stands 80 above (6, 6) and looks down the z axis with y upwards, so x runs to the
    // right in the frame. Parallel projection keeps distances in the picture proportional to those
    // in the plane.
    camera->SetFocalPoint(6, 6, 0);
    camera->SetPosition(6, 6, 80);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelProjection(1);
    const int* size = renderer->GetSize();
    // A view that is not laid out yet would have next to no width, and the division below would
    // give a useless scale.
    ASSERT_GT(size[0], 50);
    // VTK's parallel scale is half the visible height, so 10 * height / width makes half the width
    // 10: x runs from 6 - 10 = -4 to 6 + 10 = 16. For a view of 1000 x 800 the scale is 8 and y
    // runs from -2 to 14.
    camera->SetParallelScale(10.0 * size[1] / size[0]);
    // The camera was placed by hand, so its near and far planes still belong to the old position
    // and could cut the meshes away.
    renderer->ResetCameraClippingRange();
    // The meshes lie on the volume's bottom face: seen from above, its
    // rendering covers them. Only the meshes are looked at here.
    vtkVolumeCollection* volumes = renderer->GetVolumes();
    // Starts the collection's own cursor at its first volume; GetNextVolume moves it on and
    // returns null at the end.
    volumes->InitTraversal();
    while (vtkVolume* volume = volumes->GetNextVolume())
        volume->VisibilityOff();
    // All set behind the views' back: drawn as on any request.
    w.window.viewContainer()->renderAll();
    // Waits until the requested drawing is over, so that a caller that counts frames starts from a
    // window at rest.
    mainwindowtest::settleViews(w.window.viewContainer());
}

// The 3D view as the display shows it once the window has drawn.
QImage shown3D(ToolWindow& w, vtkRenderer* renderer)
{
    // Settled first, otherwise the picture could be that of a frame drawn before the last change.
    mainwindowtest::settleViews(w.window.viewContainer());
    return mainwindowtest::shownFrame(w.window.viewContainer(), renderer);
}

}  // namespace

// Captured toggles come back after every one of them was turned the other
// way, the buttons are those of the panels, and no plane turns a 2D view.
TEST(MainWindowStateHelper, ViewTogglesAndPanelButtonsComeBackAsCaptured)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    ASSERT_TRUE(helper);
    MainWindowForm& f = *w.window.form();
    // The buttons are fetched from the form and its panels, not from the helper, so that
    // panelButton is checked against an independent source.
    const std::vector<std::pair<krv::PanelToggle, QToolButton*>> buttons{
        {krv::GrayscaleToggle3D, f.datasetsControlsPanel->findChild<QToolButton*>("volumeRendererGreyscaleButton")},
        {krv::GrayscaleToggle2D, f.datasetsControlsPanel->findChild<QToolButton*>("volumeRendererViewsButton")},
        {krv::MaterialToggle, f.volumeRendererMaterialsButton},
        {krv::MaskToggle3D, f.volumeRendererMasksButton},
        {krv::MaskToggle2D, f.volumeRendererMasks2DButton},
        {krv::MeshToggle, f.volumeRendererMeshesButton},
        {krv::AnnotationToggle2D, f.annotationControlsPanel->toggle2D()},
        {krv::AnnotationToggle3D, f.annotationControlsPanel->toggle3D()},
    };
    for (const auto& [toggle, button] : buttons) {
        // Checked first, because a button missing on both sides would be null twice and pass the
        // comparison below.
        ASSERT_TRUE(button) << "toggle " << toggle;
        EXPECT_EQ(helper->panelButton(toggle), button) << "toggle " << toggle;
    }
    krv::ViewStateControl& view = *w.window.viewStateControl();
    // Read before the first change; the plane toggles turned below must leave these modes alone.
    const QVector<int> perspectives = perspectivesOf2DViews(w.window);
    const krv::SnapshotState captured = helper->viewOptions();
    // The view options come without appearances: those are read by structureAppearances and
    // annotationAppearances.
    EXPECT_TRUE(captured.structureAppearances.isEmpty());
    EXPECT_TRUE(captured.annotationAppearances.isEmpty());
    EXPECT_EQ(captured.viewportStates.size(), 4);

    // The inverted record goes first. Applying the captured one to the unchanged window would pass
    // even if the helper did nothing. This way a toggle that starts on must go off and then on
    // again.
    for (const krv::SnapshotState& wanted : {inverted(captured), captured}) {
        helper->applyViewOptions(wanted);
        // Three readings must agree with the wanted record: the window's state, the buttons, and
        // the record the helper captures anew.
        for (const ViewToggle& t : viewToggles())
            EXPECT_EQ(t.shown(view), wanted.*t.field) << t.name;
        for (const auto& [toggle, button] : buttons)
            EXPECT_EQ(button->isChecked(), wanted.panelToggles[std::size_t(toggle)]) << "toggle " << toggle;
        EXPECT_EQ(togglesOf(helper->viewOptions()), togglesOf(wanted));
        EXPECT_EQ(perspectivesOf2DViews(w.window), perspectives) << "a plane never turns a 2D view";
    }
    // The datasets panel's own reading agrees with the button.
    EXPECT_EQ(f.datasetsControlsPanel->is2DVisible(), captured.panelToggles[krv::GrayscaleToggle2D]);
}

// A focus is kept only for the maximised view; any other layout stores none.
TEST(MainWindowStateHelper, OnlyTheMaximisedLayoutKeepsItsFocusedView)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::ViewportLayoutAnimationControl* layout = w.window.viewContainer()->renderWidget()->layoutAnimationControl();
    // The layout mode and focus to set, and the focus the record should then hold. -1 stands for
    // none: {3, 1, -1} sets view 1 in mode 3 and expects nothing stored.
    struct Case {
        int mode, focus, stored;
    } cases[] = {{0, 2, 2}, {0, 3, 3}, {3, 1, -1}, {4, 1, -1}, {5, 3, -1}};
    for (const Case& c : cases) {
        layout->setViewportLayout(c.mode, c.focus);
        // The control reaches the layout over time. For mode 0 the focus is waited for as well:
        // from {0, 2} to {0, 3} the mode is already right, so without it the check could read the
        // old focus 2.
        ASSERT_TRUE(mainwindowtest::waitFor(
            [&] { return layout->currentMode() == c.mode && (c.mode != 0 || layout->currentFocus() == c.focus); }))
            << c.mode;
        const krv::SnapshotState state = w.window.windowStateHelper()->viewOptions();
        EXPECT_EQ(state.viewportLayout, c.mode);
        EXPECT_EQ(state.focusedViewport, c.stored) << "layout " << c.mode << " focus " << c.focus;
    }
}

// Masks in 3D take the snapshot's 3D window and level at once; without them
// no viewport's window or level changes.
TEST(MainWindowStateHelper, MasksInThreeDBringTheThreeDWindowAndLevel)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    krv::KRVViewport* view3D = w.window.viewport(3);
    ASSERT_TRUE(view3D);
    // Copies taken before any change. They are the values to return to and the base for the
    // offsets below.
    const krv::ViewportState before = view3D->viewportState();
    const krv::ViewportState slice = w.window.viewport(0)->viewportState();
    krv::SnapshotState state = helper->viewOptions();
    ASSERT_EQ(state.viewportStates.size(), 4);
    // Within the ramp volume's range, which bounds both.
    state.viewportStates[3].colorWindow = before.colorWindow - 20;
    state.viewportStates[3].colorLevel = before.colorLevel - 10;
    // A bait: the record asks for another window in slice view 0 too, and the checks at the end
    // show that it is not applied.
    state.viewportStates[0].colorWindow = slice.colorWindow + 50;

    // First with the masks' 3D button off. The record differs from the viewport in window and
    // level, but both must stay exactly as they were.
    state.panelToggles[krv::MaskToggle3D] = false;
    helper->applyViewOptions(state);
    EXPECT_DOUBLE_EQ(view3D->viewportState().colorWindow, before.colorWindow);
    EXPECT_DOUBLE_EQ(view3D->viewportState().colorLevel, before.colorLevel);

    // The same record with the button on. The values are read straight after the call, without
    // running the event loop, so they must be set by the call itself.
    state.panelToggles[krv::MaskToggle3D] = true;
    helper->applyViewOptions(state);
    EXPECT_NEAR(view3D->viewportState().colorWindow, before.colorWindow - 20, 1e-6);
    EXPECT_NEAR(view3D->viewportState().colorLevel, before.colorLevel - 10, 1e-6);
    // Still the old value, although the record asks for 50 more.
    EXPECT_DOUBLE_EQ(w.window.viewport(0)->viewportState().colorWindow, slice.colorWindow)
        << "only the 3D view's values are taken";
    EXPECT_EQ(w.window.viewport(0)->viewportState().slice, slice.slice);
}

// Appearances by "Id", masks before meshes; a structure made after the
// capture is hidden and unclipped; the mesh mover moves meshes only.
TEST(MainWindowStateHelper, StructureAppearancesComeBackAndNewcomersAreHidden)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    // The smart pointers stay in this scope and keep the masks alive for the whole test; the tool
    // results get bare pointers.
    auto a = toolresults::boxMask(1, 3), b = toolresults::boxMask(5, 8);
    ASSERT_TRUE(w.apply({toolresults::maskResult(a.get()), toolresults::maskResult(b.get()),
                         toolresults::meshResult(toolresults::triangle(false))}));
    TreeWidgetWrapper* trees = w.trees();
    const QList<kernel::CRSegmentedStructure*> masks = trees->structuresInTreeOrder(1);
    const QList<kernel::CRSegmentedStructure*> meshes = trees->structuresInTreeOrder(2);
    ASSERT_EQ(masks.size(), 2);
    ASSERT_EQ(meshes.size(), 1);
    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    // A map from "Id" to appearance with one entry for each of the three structures, and the state
    // that is put back further down.
    const krv::StructureAppearances captured = helper->structureAppearances();
    ASSERT_EQ(captured.size(), 3);
    for (kernel::CRSegmentedStructure* s : masks + meshes)
        EXPECT_TRUE(captured.contains(kernel::getId(s)->getValue()));
    // Taken from the record itself and not from the captured appearance, so the colour check below
    // does not depend on the helper's own reading.
    const auto colour = kernel::getColor(masks[0])->getValue();

    // Another colour, a hidden mesh and a newcomer that is clipped.
    setColour(masks[0], 1, 2, 3);
    meshes[0]->findByPath("Visibility")->fromText("0");
    const std::string meshId = kernel::getId(meshes[0])->getValue();
    // Makes sure the change took hold. If the visibility were still the captured one, the check
    // after the restore would prove nothing.
    ASSERT_NE(helper->structureAppearances()[meshId].visibility, captured[meshId].visibility);
    auto c = toolresults::boxMask(9, 10);
    ASSERT_TRUE(w.apply({toolresults::maskResult(c.get())}));
    // Found by its "Id" missing from the captured map, so the test does not rely on where in the
    // tree a new mask is placed.
    kernel::CRSegmentedStructure* newcomer = nullptr;
    for (kernel::CRSegmentedStructure* s : trees->structuresInTreeOrder(1))
        if (!captured.contains(kernel::getId(s)->getValue()))
            newcomer = s;
    ASSERT_TRUE(newcomer);
    newcomer->findByPath("Clipping")->fromText("1");
    // The newcomer must be shown to start with, or its being hidden later would prove nothing.
    ASSERT_NE(text(newcomer, "Visibility"), "0");

    // With false as second argument masks and meshes are both set; the calls with true further
    // down are the mover's and leave the masks alone.
    helper->applyStructureAppearances(captured, false);
    EXPECT_EQ(kernel::getColor(masks[0])->getValue(), colour);
    EXPECT_EQ(helper->structureAppearances()[meshId].visibility, captured[meshId].visibility);
    EXPECT_EQ(text(newcomer, "Visibility"), "0");
    EXPECT_EQ(text(newcomer, "Clipping"), "0");
    EXPECT_EQ(helper->structureAppearances().value(kernel::getId(masks[0])->getValue()).color,
              captured.value(kernel::getId(masks[0])->getValue()).color);

    // The mover: the mesh takes matrix and opaque colour, masks keep theirs.
    krv::StructureAppearances moved = captured;
    // A reference into the map. It is used again for the last tick, where writing 8 through it
    // changes `moved` itself.
    krv::StructureAppearance& mesh = moved[kernel::getId(meshes[0])->getValue()];
    // The matrix is stored row by row, so element 3 is row 0, column 3: the shift in x. The actor
    // is checked at GetElement(0, 3) for the same value.
    mesh.worldMatrix[3] = 7;
    mesh.color = QColor(9, 8, 7, 10);
    // A bait for the mover: the map asks for a red mask, and the mask must still have its first
    // colour afterwards.
    moved[kernel::getId(masks[0])->getValue()].color = QColor(200, 0, 0);
    helper->applyStructureAppearances(moved, true);
    const auto* matrix = meshes[0]->getMesh(0)->getChild<kernel::ITVec16dAttribute>("WorldMatrix");
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->getValue()[3], 7);
    // The appearance asked for alpha 10, but the record ends up with 255. How far a mesh can be
    // seen through is a matter of its "Transparency" level.
    EXPECT_EQ(kernel::getColor(meshes[0])->getValue(), (decltype(colour){9, 8, 7, 255}));
    EXPECT_EQ(kernel::getColor(masks[0])->getValue(), colour);
    // Still in the tree under its "Id": a newcomer is hidden, not removed.
    EXPECT_EQ(structureNamed(trees, 1, kernel::getId(newcomer)->getValue()), newcomer);

    // The 3D view's actor follows each tick: place, colour and the opacity
    // of the mesh's transparency level; a tick that changes nothing leaves
    // it untouched.
    auto resource = std::dynamic_pointer_cast<KRV_ResourceMesh>(
        w.window.resourceManager()->getResource(int(kernel::getDbId(meshes[0]->getMesh(0))->getValue())));
    ASSERT_TRUE(resource);
    // The view finds an actor by the mesh data it draws, which is why the resource had to be
    // looked up by its id first.
    vtkActor* actor = w.window.getViewport3D()->meshActor(resource->polyData());
    ASSERT_TRUE(actor);
    // Compares exactly, which is fine for whole numbers like 7 and 8. An ASSERT in here leaves
    // just this lambda.
    const auto expectActorAt = [&](double x, const char* what) {
        ASSERT_TRUE(actor->GetUserMatrix()) << what;
        EXPECT_EQ(actor->GetUserMatrix()->GetElement(0, 3), x) << what;
        double rgb[3];
        actor->GetProperty()->GetColor(rgb);
        // VTK keeps colour channels from 0 to 1; 9 / 255 comes back as 9 through fromRgbF, so the
        // colours can be compared as equal.
        EXPECT_EQ(QColor::fromRgbF(rgb[0], rgb[1], rgb[2]), QColor(9, 8, 7)) << what;
        EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(),
                         MainWindow::meshOpacity(QString::fromStdString(text(meshes[0], "Transparency")).toInt()))
            << what;
    };
    meshes[0]->findByPath("Visibility")->fromText("1");
    helper->applyStructureAppearances(moved, true);
    expectActorAt(7, "moved");
    // VTK raises this stamp whenever the actor, its property or its user matrix is modified. The
    // same number after a repeated tick means that nothing was written, not even equal values.
    const vtkMTimeType unchanged = actor->GetMTime();
    helper->applyStructureAppearances(moved, true);
    expectActorAt(7, "the same tick again");
    EXPECT_EQ(actor->GetMTime(), unchanged);
    // A real change after the idle tick: the actor must follow again, so leaving it untouched did
    // not mean that it was forgotten.
    mesh.worldMatrix[3] = 8;
    helper->applyStructureAppearances(moved, true);
    expectActorAt(8, "the next place");
}

// Annotation appearances go through the annotation panel; an annotation
// missing from the map is hidden.
TEST(MainWindowStateHelper, AnnotationAppearancesGoThroughThePanel)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    ASSERT_TRUE(w.apply({toolresults::textAnnotationResult("first"), toolresults::textAnnotationResult("second")}));
    AnnotationControlsPanel* panel = w.window.form()->annotationControlsPanel;
    QList<kernel::CRAnnotationLeaf*> leaves;
    panel->collectAnnotations(leaves);
    ASSERT_EQ(leaves.size(), 2);
    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    krv::AnnotationAppearances captured = helper->annotationAppearances();
    // The helper should hand on exactly what the panel reports, with nothing dropped or added.
    EXPECT_EQ(annotationLooks(captured), annotationLooks(panel->annotationAppearances()));
    ASSERT_EQ(captured.size(), 2);
    // The annotation must be visible beforehand, or its staying visible further down would say
    // little.
    ASSERT_TRUE(annotationAppearanceOf(leaves[0]).visible);

    krv::AnnotationAppearances changed = captured;
    changed[leaves[0]->getKey()].color = QColor(10, 200, 30);
    // Taking the key out of the copy stands for an annotation that did not exist when the state
    // was captured.
    changed.remove(leaves[1]->getKey());
    helper->applyAnnotationAppearances(changed);
    EXPECT_EQ(annotationAppearanceOf(leaves[0]).color, QColor(10, 200, 30));
    EXPECT_TRUE(annotationAppearanceOf(leaves[0]).visible);
    EXPECT_FALSE(annotationAppearanceOf(leaves[1]).visible);

    // The first map still holds both keys, so this must bring back the old colour and also show
    // the annotation that was just hidden.
    helper->applyAnnotationAppearances(captured);
    EXPECT_EQ(annotationLooks(helper->annotationAppearances()), annotationLooks(captured));
}

// Asks for the geometry twice with the same two arrays: a window without a dataset must refuse and
// leave them alone, a window with one must overwrite them.
TEST(MainWindowStateHelper, DatasetGeometryNeedsADataset)
{
    // Comes before the window, since Qt needs its application object before the first widget is
    // made.
    mainwindowtest::app();
    MainWindow empty;
    // No dataset can have a size or spacing of -1, so the values show whether the call wrote
    // anything.
    std::array<int, 3> dimensions{{-1, -1, -1}};
    std::array<double, 3> spacing{{-1, -1, -1}};
    EXPECT_FALSE(empty.windowStateHelper()->datasetGeometry(dimensions, spacing));
    EXPECT_EQ(dimensions, (std::array<int, 3>{{-1, -1, -1}})) << "nothing read without a dataset";

    ToolWindow w;
    ASSERT_TRUE(w.opened);
    ASSERT_TRUE(w.window.windowStateHelper()->datasetGeometry(dimensions, spacing));
    const int side = toolresults::volumeSide;
    // The fixture's volume is a cube with voxels of size 1, so each axis must give the same
    // numbers.
    EXPECT_EQ(dimensions, (std::array<int, 3>{{side, side, side}}));
    EXPECT_EQ(spacing, (std::array<double, 3>{{1, 1, 1}}));
}

// A snapshot keeps toggles and appearances through save and reopen; after
// the views changed, restoring it brings them back, and a structure made
// later leaves the slice views.
TEST(MainWindowStateHelper, ASnapshotKeepsTogglesAndAppearancesThroughSaveReopenAndRestore)
{
    mainwindowtest::app();
    // Declared before both windows and so destroyed after them: the folder and the saved case stay
    // on disk as long as a window may use them. Qt replaces the XXXXXX with a unique ending.
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/state-helper-XXXXXX"));
    const QString target = QDir(folder.path()).filePath("state.qvnm");
    // These three outlive the block below. They carry the expected values over from the first
    // window to the reopened one.
    krv::SnapshotState stored;
    krv::StructureAppearances storedStructures;
    krv::AnnotationAppearances storedAnnotations;
    {
        // The first window lives only in this block. It is gone before the case is opened again,
        // so what the second window shows must come from the file.
        ToolWindow w;
        ASSERT_TRUE(w.opened);
        auto a = toolresults::boxMask(2, 9);
        ASSERT_TRUE(w.apply({toolresults::maskResult(a.get()), toolresults::meshResult(toolresults::triangle(false)),
                             toolresults::textAnnotationResult("note")}));
        krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
        // Away from the defaults, so that the reopened window cannot match by chance.
        krv::SnapshotState options = inverted(helper->viewOptions());
        // The slice views keep showing the dataset and the masks.
        options.panelToggles[krv::MaskToggle2D] = true;
        // Set by hand because inverting may have turned them off, and the pixel checks at the end
        // need masks drawn over the slices.
        options.panelToggles[krv::GrayscaleToggle2D] = true;
        // Without the crosshair and plane lines (a plane shown in 3D draws its
        // line in the slice views), whose colours would count as masks'.
        options.crosshairVisible = options.freePlane1Visible = options.freePlane2Visible = false;
        options.planeXYVisible = options.planeXZVisible = options.planeYZVisible = false;
        helper->applyViewOptions(options);
        kernel::CRSegmentedStructure* mask = w.trees()->structuresInTreeOrder(1).first();
        setColour(mask, 255, 0, 0);
        // The colour was written to the record alone; this makes the tree take it up before the
        // snapshot is made.
        w.trees()->updateItem(mask);
        QList<kernel::CRAnnotationLeaf*> leaves;
        w.window.form()->annotationControlsPanel->collectAnnotations(leaves);
        ASSERT_EQ(leaves.size(), 1);
        krv::AnnotationAppearances notes = helper->annotationAppearances();
        notes[leaves[0]->getKey()].color = QColor(0, 0, 255);
        helper->applyAnnotationAppearances(notes);

        // Made after all changes, so it records them. A negative id means that no snapshot was
        // created.
        const int id = w.window.snapshotManager()->createSnapshot(krv::SnapshotManager::GUI);
        ASSERT_GE(id, 0);
        // Read right after the snapshot with nothing changed in between: what the snapshot should
        // hold, and the yardstick for both the file and the restore.
        stored = helper->viewOptions();
        storedStructures = helper->structureAppearances();
        storedAnnotations = helper->annotationAppearances();
        // Connected before the save starts, so that an early end cannot be missed and leave the
        // wait below running out.
        QSignalSpy ended(w.window.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(w.window.project()->saveCaseAsync(target, QStringLiteral("qvnm")));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }));
        // The first signal's first argument tells whether the save succeeded; its arrival alone
        // does not.
        ASSERT_TRUE(ended.first().first().toBool());
    }
    ToolWindow reopenedWindow(target);
    ASSERT_TRUE(reopenedWindow.opened);
    MainWindow& reopened = reopenedWindow.window;
    // Without a display the window stays hidden and the checks of the record still run; the part
    // that reads pixels comes last.
    if (mainwindowtest::haveDisplay()) {
        reopened.show();
        reopened.resize(1400, 900);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reopened));
    }
    krv::SnapshotManager* snapshots = reopened.snapshotManager();
    // Opening may still be playing something back. Reading ids or changing views before it is idle
    // could mix with that.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return snapshots->isPlaybackIdle(); }));
    const QList<int> ids = snapshots->snapshotIds(krv::SnapshotManager::GUI);
    ASSERT_EQ(ids.size(), 1);
    const krv::SnapshotState read = snapshots->viewStatesFor(ids).first();
    EXPECT_EQ(togglesOf(read), togglesOf(stored)) << "the toggles were saved";
    // Compares just which structures and annotations were saved. Their values are checked after
    // the restore.
    EXPECT_EQ(read.structureAppearances.keys(), storedStructures.keys());
    EXPECT_EQ(read.annotationAppearances.keys(), storedAnnotations.keys());

    // The views change: every toggle turned, other colours, and a new mask.
    krv::MainWindowStateHelper* helper = reopened.windowStateHelper();
    // Inverted from the stored record, so the restore has to turn every toggle and none can match
    // by chance.
    helper->applyViewOptions(inverted(stored));
    TreeWidgetWrapper* trees = reopened.treeWrapper();
    kernel::CRSegmentedStructure* mask = trees->structuresInTreeOrder(1).first();
    setColour(mask, 0, 255, 0);
    trees->updateItem(mask);
    QList<kernel::CRAnnotationLeaf*> leaves;
    reopened.form()->annotationControlsPanel->collectAnnotations(leaves);
    ASSERT_EQ(leaves.size(), 1);
    krv::AnnotationAppearances notes = helper->annotationAppearances();
    notes[leaves[0]->getKey()].color = QColor(255, 255, 0);
    helper->applyAnnotationAppearances(notes);
    // A larger box than the first mask's 2 to 9. If it stayed visible, its green would show in the
    // slices around the red.
    auto later = toolresults::boxMask(0, 11);
    ASSERT_TRUE(reopened.tools()->rewriteStructures(nullptr, {toolresults::maskResult(later.get())}));
    kernel::CRSegmentedStructure* newcomer = nullptr;
    for (kernel::CRSegmentedStructure* s : trees->structuresInTreeOrder(1))
        if (!storedStructures.contains(kernel::getId(s)->getValue()))
            newcomer = s;
    ASSERT_TRUE(newcomer);
    // The same green as the old mask was just given. One count of green pixels then covers both
    // faults: a mask that kept the wrong colour and a newcomer that was not hidden.
    setColour(newcomer, 0, 255, 0);
    trees->updateItem(newcomer);

    snapshots->restoreSnapImmediate(ids.first());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return snapshots->isPlaybackIdle(); }));
    EXPECT_EQ(togglesOf(helper->viewOptions()), togglesOf(stored));
    const krv::StructureAppearances now = helper->structureAppearances();
    // Walks the stored structures and not the present ones, because the present map also holds the
    // newcomer.
    for (auto it = storedStructures.cbegin(); it != storedStructures.cend(); ++it) {
        ASSERT_TRUE(now.contains(it.key()));
        EXPECT_EQ(now[it.key()].color, it->color) << it.key();
        EXPECT_EQ(now[it.key()].visibility, it->visibility) << it.key();
    }
    EXPECT_EQ(text(newcomer, "Visibility"), "0") << "made after the snapshot";
    EXPECT_EQ(annotationLooks(helper->annotationAppearances()), annotationLooks(storedAnnotations));

    // Placed after the record's checks, so that those also run where there is no display.
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "the slice views' pixels need GL on X");
    // The slice views as the display shows them: the red mask shows, the
    // newcomer's green does not.
    mainwindowtest::settleViews(reopened.viewContainer());
    // Summed over the three slice views, so the mask does not have to be equally large in each.
    int red = 0, green = 0;
    for (int v = 0; v < 3; ++v) {
        const QImage frame = mainwindowtest::shownFrame(reopened.viewContainer(),
                                                        reopened.viewContainer()->view(v)->renderer());
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                // Red must lead both other channels by more than 60. The volume's greys have equal
                // channels and do not count, while a mask blended over grey does: (200, 100, 100)
                // counts, (130, 100, 100) does not.
                red += qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60;
                green += qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60;
            }
    }
    // A threshold well above a few stray pixels; green, in contrast, may not appear at all.
    EXPECT_GT(red, 1000);
    EXPECT_EQ(green, 0);
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        mainwindowtest::onScreen(&reopened).save(QString("%1/state-helper-restored.png").arg(shots));
}

// A tick of the mesh animation in the shown window draws one frame, and that
// frame shows the meshes where the tick put them, in its colours; the mesh
// tree keeps showing each mesh's colour.
TEST(MainWindowStateHelper, AMeshTickDrawsOneFrameWithTheMeshesInTheirNewPlaces)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "the window's views need GL on X");
    ToolWindow w;
    QList<kernel::CRSegmentedStructure*> meshes;
    showMeshesFromAbove(w, 2, meshes);
    ASSERT_EQ(meshes.size(), 2);
    krv::RenderWidget* widget = w.window.viewContainer()->renderWidget();
    vtkRenderer* renderer = w.window.getViewport3D()->view()->renderer();

    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    // Starts from the present appearances, so the tick differs from the record just where the test
    // changes it.
    krv::StructureAppearances tick = helper->structureAppearances();
    const std::string first = kernel::getId(meshes[0])->getValue();
    const std::string second = kernel::getId(meshes[1])->getValue();
    tick[first].color = QColor(255, 0, 0);
    tick[second].color = QColor(0, 255, 0);
    // Element 7 is row 1, column 3 of the matrix: the shift in y. It moves the second triangle off
    // the first, which would otherwise lie in the same pixels.
    tick[second].worldMatrix[7] = 6;
    // Counts the frames one call causes. The first wait lets earlier requests finish so they are
    // not counted; the second gives the tick's own frame time to be drawn.
    const auto framesOf = [&](const krv::StructureAppearances& appearances) {
        QTest::qWait(100);
        const int before = widget->renderWindow()->renderCount();
        helper->applyStructureAppearances(appearances, true);
        QTest::qWait(100);
        return widget->renderWindow()->renderCount() - before;
    };
    // Two colours and one move in a single call must still make one frame, not one for each mesh
    // or each change.
    EXPECT_EQ(framesOf(tick), 1);
    tick[first].worldMatrix[3] = 6;
    EXPECT_EQ(framesOf(tick), 1) << "a tick that only moves";

    // The frame that tick drew.
    const QImage frame = shown3D(w, renderer);
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        frame.save(QString("%1/state-helper-mesh-tick.png").arg(shots));
    const auto colourAt = [&](double x, double y) {
        // The offset of 5/3 leads from the place of a triangle's corner to its centroid, away from
        // the edges. For the mesh moved to (6, 0) the pixel is taken at about (7.67, 1.67).
        const double centroid[3] = {x + 5.0 / 3, y + 5.0 / 3, 0};
        return QColor(frame.pixel(mainwindowtest::framePixelOf(renderer, centroid)));
    };
    // Shading can darken the pure colour, so the main channel needs just 150 of 255 while the
    // others must stay below 60.
    const auto isRed = [](const QColor& c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; };
    const auto isGreen = [](const QColor& c) { return c.green() > 150 && c.red() < 60 && c.blue() < 60; };
    EXPECT_TRUE(isRed(colourAt(6, 0))) << colourAt(6, 0).name().toStdString();
    EXPECT_FALSE(isRed(colourAt(0, 0))) << "the first mesh left its old place";
    EXPECT_TRUE(isGreen(colourAt(0, 6))) << colourAt(0, 6).name().toStdString();

    // The trees show the colours the ticks wrote.
    for (const auto& [structure, rgb] : {std::pair{meshes[0], "255,0,0"}, std::pair{meshes[1], "0,255,0"}}) {
        // Column 2 of a mesh's row holds its colour as text. Comparing the beginning leaves room
        // for whatever follows the three channels.
        const QModelIndex row = w.trees()->structureIndexMap(2).value(structure);
        // The map gives an invalid index for a structure without a row, and the reads below would
        // then return empty text.
        ASSERT_TRUE(row.isValid());
        EXPECT_TRUE(row.siblingAtColumn(2).data(Qt::EditRole).toString().startsWith(rgb))
            << row.siblingAtColumn(2).data(Qt::EditRole).toString().toStdString();
    }
}

// A tick that moves some meshes moves those and leaves the others where they
// are; one that changes nothing draws nothing and modifies nothing; a hidden
// mesh moved meanwhile shows at its new place once shown. The project is
// modified once per tick that changed it.
TEST(MainWindowStateHelper, ATickMovesOnlyTheMeshesItChanges)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "the window's views need GL on X");
    ToolWindow w;
    QList<kernel::CRSegmentedStructure*> meshes;
    showMeshesFromAbove(w, 3, meshes);
    ASSERT_EQ(meshes.size(), 3);
    krv::RenderWidget* widget = w.window.viewContainer()->renderWidget();
    vtkRenderer* renderer = w.window.getViewport3D()->view()->renderer();
    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    // One map is kept for the whole test and changed step by step, so a tick differs from the one
    // before by that step's change alone.
    krv::StructureAppearances tick = helper->structureAppearances();
    std::string id[3];
    for (int i = 0; i < 3; ++i)
        id[i] = kernel::getId(meshes[i])->getValue();
    // Red and blue (to be hidden) at the origin, green up at y 6.
    tick[id[0]].color = QColor(255, 0, 0);
    tick[id[1]].color = QColor(0, 255, 0);
    tick[id[1]].worldMatrix[7] = 6;
    tick[id[2]].color = QColor(0, 0, 255);
    QSignalSpy modified(w.trees(), &TreeWidgetWrapper::treeWidgetModified);
    const auto framesOf = [&](const krv::StructureAppearances& appearances) {
        QTest::qWait(100);
        const int before = widget->renderWindow()->renderCount();
        // Clears the spy after the first wait, so that signals from earlier work do not count
        // towards this tick.
        modified.clear();
        helper->applyStructureAppearances(appearances, true);
        QTest::qWait(100);
        return widget->renderWindow()->renderCount() - before;
    };
    EXPECT_EQ(framesOf(tick), 1);
    // Three meshes changed, but the project is reported as modified once for the tick, not once
    // for each mesh.
    EXPECT_EQ(modified.count(), 1);
    meshes[2]->findByPath("Visibility")->fromText("0");
    w.trees()->updateItems({meshes[2]});
    // Hiding the mesh draws a frame of its own; it must be over before the steps count theirs.
    QTest::qWait(100);

    struct Step {
        const char* what;
        // Changes the running map in place. The first step leaves it alone, which makes its tick
        // equal to the last one.
        std::function<void(krv::StructureAppearances&)> change;
        // What the tick may cause. The two numbers differ for the hidden mesh: its record changes,
        // so there is one modification, but there is nothing to draw.
        int frames, modifications;
    } steps[] = {
        {"the same tick again", [](krv::StructureAppearances&) {}, 0, 0},
        {"only the red one moves, to (6, 0)", [&](krv::StructureAppearances& t) { t[id[0]].worldMatrix[3] = 6; }, 1, 1},
        // Hidden: nothing shown moves, the record does.
        {"only the hidden blue one moves, to (6, 6)",
         [&](krv::StructureAppearances& t) { t[id[2]].worldMatrix[3] = t[id[2]].worldMatrix[7] = 6; }, 0, 1},
        {"the green one turns red where it is", [&](krv::StructureAppearances& t) { t[id[1]].color = Qt::red; }, 1, 1},
    };
    for (const Step& step : steps) {
        step.change(tick);
        EXPECT_EQ(framesOf(tick), step.frames) << step.what;
        EXPECT_EQ(modified.count(), step.modifications) << step.what;
    }
    // The blue mesh was moved to (6, 6) while hidden. Showing it involves no tick, so its actor
    // has to take the place from what was recorded meanwhile.
    meshes[2]->findByPath("Visibility")->fromText("1");
    w.trees()->updateItems({meshes[2]});
    QTest::qWait(100);

    const QImage frame = shown3D(w, renderer);
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        frame.save(QString("%1/state-helper-some-meshes-move.png").arg(shots));
    const auto colourAt = [&](double x, double y) {
        const double centroid[3] = {x + 5.0 / 3, y + 5.0 / 3, 0};
        return QColor(frame.pixel(mainwindowtest::framePixelOf(renderer, centroid)));
    };
    const auto isRed = [](const QColor& c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; };
    const auto isBlue = [](const QColor& c) { return c.blue() > 150 && c.red() < 60 && c.green() < 60; };
    // Anything that is neither clearly red, blue nor green. The exact background colour does not
    // matter, and red and blue both started at the place where this is used.
    const auto isBackground = [&](const QColor& c) { return !isRed(c) && !isBlue(c) && c.green() < 150; };
    EXPECT_TRUE(isRed(colourAt(6, 0))) << "the moved one: " << colourAt(6, 0).name().toStdString();
    EXPECT_TRUE(isBackground(colourAt(0, 0))) << "where both were: " << colourAt(0, 0).name().toStdString();
    // The mesh that began green at y 6: recoloured by the last step without being moved.
    EXPECT_TRUE(isRed(colourAt(0, 6))) << "the recoloured one stayed: " << colourAt(0, 6).name().toStdString();
    EXPECT_TRUE(isBlue(colourAt(6, 6))) << "the shown one: " << colourAt(6, 6).name().toStdString();
    const QModelIndex row = w.trees()->structureIndexMap(2).value(meshes[1]);
    ASSERT_TRUE(row.isValid());
    EXPECT_TRUE(row.siblingAtColumn(2).data(Qt::EditRole).toString().startsWith("255,0,0"));
}

// A mesh's points written in place, only their array marked modified (not
// the mesh), show in the next frame the window draws: during a tick that
// moves another mesh, and in a frame asked for without any tick.
TEST(MainWindowStateHelper, AMeshWrittenInPlaceShowsInTheNextFrame)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "the window's views need GL on X");
    ToolWindow w;
    QList<kernel::CRSegmentedStructure*> meshes;
    showMeshesFromAbove(w, 2, meshes);
    ASSERT_EQ(meshes.size(), 2);
    vtkRenderer* renderer = w.window.getViewport3D()->view()->renderer();
    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    krv::StructureAppearances tick = helper->structureAppearances();
    const std::string red = kernel::getId(meshes[0])->getValue();
    const std::string green = kernel::getId(meshes[1])->getValue();
    tick[red].color = QColor(255, 0, 0);
    tick[green].color = QColor(0, 255, 0);
    tick[green].worldMatrix[7] = 6;
    // Gives the meshes their colours and sets the green one apart before any points are written.
    helper->applyStructureAppearances(tick, true);
    QTest::qWait(100);
    auto* mesh = w.resourceOf<KRV_ResourceMesh>(meshes[0]->getMesh(0));
    ASSERT_TRUE(mesh && mesh->polyData());
    // The array inside the mesh that is being drawn, not a copy. Writing to it moves the triangle
    // while its matrix stays as it is.
    vtkDataArray* points = mesh->polyData()->GetPoints()->GetData();
    const auto isRed = [](const QColor& c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; };
    const auto isGreen = [](const QColor& c) { return c.green() > 150 && c.red() < 60 && c.blue() < 60; };
    struct Step {
        const char* what;
        int component;  // of the red one's points, moved by 6
        bool tick;      // the green one moves by 0.5 in x
        // Where the red triangle must be after the step. The steps build on each other: x + 6
        // leads to (6, 0), then y + 6 to (6, 6).
        double redX, redY;
    } steps[] = {
        {"during a tick", 0, true, 6, 0},
        {"without a tick", 1, false, 6, 6},
    };
    double greenX = 0;
    // The reference picture for the first step; afterwards each step's frame serves the next one.
    QImage before = shown3D(w, renderer);
    for (const Step& step : steps) {
        for (vtkIdType k = 0; k < points->GetNumberOfTuples(); ++k)
            points->SetComponent(k, step.component, points->GetComponent(k, step.component) + 6);
        // Direct writes do not change VTK's time stamp; without this nothing would tell the
        // drawing code that the points are new.
        points->Modified();
        if (step.tick) {
            greenX += 0.5;
            // The tick names a new place for the green mesh alone. Red's appearance is the same as
            // before, so its written points must be noticed by other means than a changed
            // appearance.
            tick[green].worldMatrix[3] = greenX;
            helper->applyStructureAppearances(tick, true);
        } else {
            w.window.viewContainer()->renderAll();
        }
        const QImage frame = shown3D(w, renderer);
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
            frame.save(QString("%1/state-helper-mesh-written-in-place-%2.png").arg(shots).arg(step.component));
        // Takes the frame as an argument to look at the same place before and after. That works
        // because the camera does not move between the pictures.
        const auto colourAt = [&](const QImage& f, double x, double y) {
            const double centroid[3] = {x + 5.0 / 3, y + 5.0 / 3, 0};
            return QColor(f.pixel(mainwindowtest::framePixelOf(renderer, centroid)));
        };
        // Takes the step's 6 back out of the axis that was moved. The first step gives 6 - 6 = 0,
        // so (0, 0); the second leaves x at 6 and gives y = 0.
        const double oldX = step.component == 0 ? step.redX - 6 : step.redX;
        const double oldY = step.component == 1 ? step.redY - 6 : step.redY;
        // Red must have been there before, or its absence in the new frame would mean nothing.
        EXPECT_TRUE(isRed(colourAt(before, oldX, oldY))) << step.what << ": red before";
        EXPECT_TRUE(isRed(colourAt(frame, step.redX, step.redY)))
            << step.what << ": " << colourAt(frame, step.redX, step.redY).name().toStdString();
        EXPECT_FALSE(isRed(colourAt(frame, oldX, oldY))) << step.what << ": the red one left its old points";
        // Green stands at 0.5 after the first step and stays there in the second, which has no
        // tick.
        EXPECT_TRUE(isGreen(colourAt(frame, greenX, 6))) << step.what;
        before = frame;
    }
}

// The window finds each moved mesh's record elements, resource and actor
// once for a run of ticks; a record that changed shape between two ticks (a
// structure deleted, one added, a mesh's matrix element replaced, a mesh
// entry swapped for another), trees that changed (a row moved, renamed) and
// a mesh given another resource, mesh or actor are found again, so every
// tick moves the actors of the structures the record holds now, through the
// elements it holds now.
TEST(MainWindowStateHelper, MeshTicksFollowTheRecordWhenItChangesShape)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    ASSERT_TRUE(w.apply({toolresults::meshResult(toolresults::triangle(false)),
                         toolresults::meshResult(toolresults::triangle(false)),
                         toolresults::meshResult(toolresults::triangle(false))}));
    TreeWidgetWrapper* trees = w.trees();
    for (kernel::CRSegmentedStructure* s : trees->structuresInTreeOrder(2))
        s->findByPath("Visibility")->fromText("1");
    krv::MainWindowStateHelper* helper = w.window.windowStateHelper();
    // Grows by 1 with each tick, so an actor or a record element that missed a tick still holds a
    // smaller number and is found out.
    double x = 0;
    // A tick to x for every mesh structure there is; then each one's actor
    // must stand at x.
    const auto tickAndCheck = [&](const char* what) {
        x += 1;
        // Read anew for each tick: a deleted structure drops out of the map and an added one comes
        // in.
        krv::StructureAppearances tick = helper->structureAppearances();
        for (krv::StructureAppearance& a : tick)
            a.worldMatrix[3] = x;
        helper->applyStructureAppearances(tick, true);
        // The list is also read anew, after the tick, so the checks follow what the record holds
        // now and not pointers from before the change.
        const QList<kernel::CRSegmentedStructure*> meshes = trees->structuresInTreeOrder(2);
        ASSERT_FALSE(meshes.isEmpty()) << what;
        for (kernel::CRSegmentedStructure* s : meshes) {
            const auto* matrix = s->getMesh(0)->getChild<kernel::ITVec16dAttribute>("WorldMatrix");
            ASSERT_TRUE(matrix) << what;
            // Checks the chain in its order: first the matrix element in the record, then the
            // resource its id leads to, then the actor drawing that resource's mesh.
            EXPECT_EQ(matrix->getValue()[3], x) << what;
            auto* mesh = w.resourceOf<KRV_ResourceMesh>(s->getMesh(0));
            ASSERT_TRUE(mesh) << what;
            vtkActor* actor = w.window.getViewport3D()->meshActor(mesh->polyData());
            ASSERT_TRUE(actor && actor->GetUserMatrix()) << what;
            EXPECT_EQ(actor->GetUserMatrix()->GetElement(0, 3), x) << what << " " << kernel::getId(s)->getValue();
        }
    };
    tickAndCheck("first tick");
    // Asked for after the first tick, which had to look the entries up; the second tick should
    // then reuse them.
    const krv::MeshMotionPlan* plan = helper->meshMotionPlan();
    ASSERT_TRUE(plan);
    // The number of lookups so far. An unchanged record must not raise it; this is the one check
    // for reuse, as the places would be right either way.
    const int looked = plan->recordLookups();
    tickAndCheck("an unchanged record");
    EXPECT_EQ(plan->recordLookups(), looked) << "the entries were found again although nothing changed";

    // Looked up at each call, since the changes delete, add and reorder rows; a pointer kept from
    // before could belong to a deleted structure.
    const auto first = [&] { return trees->structuresInTreeOrder(2).first(); };
    const auto last = [&] { return trees->structuresInTreeOrder(2).last(); };
    const auto rowOf = [&](kernel::CRSegmentedStructure* s) { return trees->structureIndexMap(2).value(s); };
    krv::KRVViewport* view3D = w.window.getViewport3D();
    // Set by one change and used by the next, so these two must stay in this order.
    KRV_ResourceMesh* added = nullptr;
    // The changes run in the listed order on the same window, and each starts from what the ones
    // before left behind.
    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"a structure deleted",
         [&] { ASSERT_TRUE(trees->deleteIndex(trees->structureIndexMap(2).value(first()))); }},
        // The last new model is selected: asked whether to overwrite it, the
        // answer is a new one.
        {"a structure added",
         [&] {
             w.answers << int(QDialogButtonBox::No);
             ASSERT_TRUE(w.apply({toolresults::meshResult(toolresults::triangle(false))}));
         }},
        {"a mesh's matrix element replaced",
         [&] {
             kernel::InformationTreeNode* entry = first()->getMesh(0);
             auto* fresh = new kernel::ITVec16dAttribute("WorldMatrix");
             // The new element gets the old one's value, so the numbers in the record stay the
             // same and just the element itself is another. Writing through the old pointer would
             // miss it.
             fresh->setValue(entry->getChild<kernel::ITVec16dAttribute>("WorldMatrix")->getValue());
             ASSERT_TRUE(entry->setChild(fresh));
         }},
        {"a mesh entry swapped for a copy",
         [&] {
             kernel::CRSegmentedStructure* s = first();
             kernel::ITListDataContainer* entries = kernel::getMeshList(s)->getEntries();
             kernel::InformationTreeAttribute* old = entries->childAt(0);
             // Copied as a string before the entry is deleted; the new entry is put in under the
             // same name.
             const std::string name = old->getAttributeName();
             auto* copy = new kernel::CRSegmentationMesh();
             kernel::ITSLongAttribute* id = kernel::getDbId(copy);
             ASSERT_TRUE(id);
             // The copy refers to the same mesh resource as the old entry, so the tick must reach
             // the same actor through a different record entry.
             id->setValue(kernel::getDbId(static_cast<kernel::InformationTreeNode*>(old))->getValue());
             ASSERT_TRUE(copy->setChild(new kernel::ITVec16dAttribute("WorldMatrix")));
             entries->deleteEntry(name);
             ASSERT_TRUE(entries->insertChildAt(name, copy, 0));
         }},
        {"the last row moved first",
         [&] {
             const QModelIndex row = rowOf(last());
             auto* model = const_cast<QAbstractItemModel*>(row.model());
             // Qt hands the mime data over to the caller, who has to delete it.
             std::unique_ptr<QMimeData> data(model->mimeData({row}));
             ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, row.parent()));
         }},
        {"a structure renamed",
         [&] {
             // Column 1 is the name, set through the model as an edit in the tree would do it.
             const QModelIndex name = rowOf(first()).siblingAtColumn(1);
             ASSERT_TRUE(const_cast<QAbstractItemModel*>(name.model())->setData(name, QStringLiteral("renamed")));
         }},
        {"a mesh resource added",
         [&] { ASSERT_TRUE(added = w.window.resourceManager()->addMeshResource(toolresults::triangle(false))); }},
        {"a structure given that mesh (its resource id changed)",
         [&] {
             // The structure now points at another resource, so its earlier actor belongs to a
             // mesh it no longer uses.
             kernel::getDbId(first()->getMesh(0))->setValue(added->id());
             trees->updateItems({first()});
         }},
        {"the resource's mesh replaced",
         [&] {
             auto* mesh = w.resourceOf<KRV_ResourceMesh>(last()->getMesh(0));
             ASSERT_TRUE(mesh);
             // The resource keeps its id but holds new mesh data. As actors are found by the mesh
             // data, the id alone does not show that the actor is another one.
             mesh->setPolyData(toolresults::triangle(false));
             trees->updateItems({last()});
         }},
        {"a mesh's actor made again",
         [&] {
             // Record and resource stay as they are; just the actor goes, and updateItems has it
             // made again.
             view3D->removeMesh(w.resourceOf<KRV_ResourceMesh>(first()->getMesh(0))->polyData());
             trees->updateItems({first()});
         }},
        {"a mesh's resource removed",
         [&] {
             kernel::CRSegmentedStructure* s = first();
             auto* mesh = w.resourceOf<KRV_ResourceMesh>(s->getMesh(0));
             ASSERT_TRUE(mesh);
             w.window.resourceManager()->removeResource(mesh->id());
             // The structure then takes a new one.
             auto* back = w.window.resourceManager()->createMeshResource(toolresults::triangle(false));
             ASSERT_TRUE(back);
             // The new resource has its id already, so the structure can refer to it before it is
             // added to the manager.
             kernel::getDbId(s->getMesh(0))->setValue(back->id());
             w.window.resourceManager()->addResource(back);
             trees->updateItems({s});
         }},
    };
    for (const Change& change : changes) {
        change.make();
        tickAndCheck(change.what);
        // The second tick runs on an unchanged record again. It checks the entries that the first
        // one found anew, not just the act of finding them.
        tickAndCheck(change.what);
    }
}
