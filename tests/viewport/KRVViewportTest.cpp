/*
 * Drives KRVViewport objects through their public calls, VTK events and simulated mouse clicks,
 * and reads the outcome from renderers, cameras, signals and actors. Most tests show a
 * ViewportHost and return early without a display; the two about geometry and event positions need
 * only a widget. Index 3 gives a 3D view and the other indices slice views, and many expectations
 * turn on that difference. Meshes are known by their poly data object and get an actor only after
 * a mapper factory is set, while overlays need a shown dataset first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkClipClosedSurface.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "ViewportHost.h"
#include "resources/MeshDisplayGeometry.h"
#include "support/DisplayRequirement.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolView.h"
#include "views/CursorRequest.h"
#include "views/InteractorStyleCommon.h"
#include "views/ViewportLogo.h"
#include "volumerender/CursorManager.h"

using viewporttest::ViewportHost;
using viewporttest::skipWithoutDisplay;
using vorl::test::HeldDataset;

namespace {


// The returned smart pointer keeps the output alive after the source is gone. Each call makes a
// new object, so two spheres of the same size still count as two meshes for the viewport.
vtkSmartPointer<vtkPolyData> sphereMesh(double radius, int resolution = 32)
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(radius);
    s->SetCenter(0, 0, 0);
    s->SetThetaResolution(resolution);
    s->SetPhiResolution(resolution);
    s->Update();
    return s->GetOutput();
}

krv::KRVViewport::MapperFactory plainMappers()
{
    // Makes a new mapper at each call, so actors do not share one and replace each other's input.
    return []() { return vtkSmartPointer<vtkPolyDataMapper>::New(); };
}

// Looks straight down -z at the origin from 20 units.
void aimAtOrigin(krv::KRVViewport* v)
{
    vtkCamera* c = v->view()->renderer()->GetActiveCamera();
    c->SetParallelProjection(0);
    c->SetPosition(0, 0, 20);
    c->SetFocalPoint(0, 0, 0);
    c->SetViewUp(0, 1, 0);
    // At 20 units a view angle of 30 degrees shows 20 * tan(15°), about 5.4 units, above and below
    // the centre. The spheres of radius 3 and 4 used with this camera fit, with empty space left
    // around them.
    c->SetViewAngle(30);
    // The camera was moved by hand, so the near and far planes still belong to its former place;
    // they must enclose the mesh before anything is drawn or picked.
    v->view()->renderer()->ResetCameraClippingRange();
}

// Counts occurrences instead of asking whether the prop is there, so a prop added twice gives 2
// and fails a check for 1. The address is compared but never followed, which allows a pointer to
// an actor that has already been freed.
int propCount(vtkRenderer* r, vtkProp* p)
{
    int n = 0;
    vtkCollectionSimpleIterator it;
    r->GetViewProps()->InitTraversal(it);
    while (vtkProp* q = r->GetViewProps()->GetNextProp(it))
        n += q == p;
    return n;
}

// The poly data a mesh actor's mapper draws, brought up to date.
vtkPolyData* drawnMesh(vtkActor* actor)
{
    // Without this the mapper's input could still be the result of an earlier run, for example
    // from before the clipping planes were set.
    actor->GetMapper()->Update();
    return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0));
}

// Walks the pipeline backwards from the mapper: its input filter computes the normals, and the
// input of that one is the clip. The cast gives null if the stages are put together differently,
// so a change to the mesh pipeline has to be followed here.
vtkClipClosedSurface* meshClip(vtkActor* actor)
{
    vtkAlgorithm* normals = actor->GetMapper()->GetInputAlgorithm(0, 0);
    return vtkClipClosedSurface::SafeDownCast(normals->GetInputAlgorithm(0, 0));
}

// Same points, triangles and point normals, bit for bit.
void expectSameDrawing(vtkPolyData* a, vtkPolyData* b)
{
    // The assertions leave only this function, not the calling test, which goes on with its next
    // line.
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->GetNumberOfPoints(), b->GetNumberOfPoints());
    ASSERT_EQ(a->GetNumberOfPolys(), b->GetNumberOfPolys());
    // Two empty meshes would agree in everything below, so at least one triangle is demanded.
    ASSERT_GT(a->GetNumberOfPolys(), 0);
    vtkDataArray* na = a->GetPointData()->GetNormals();
    vtkDataArray* nb = b->GetPointData()->GetNormals();
    ASSERT_TRUE(na && nb);
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double pa[3], pb[3];
        a->GetPoint(i, pa);
        b->GetPoint(i, pb);
        ASSERT_TRUE(std::equal(pa, pa + 3, pb)) << "point " << i;
        // For one array and index GetTuple3 returns the same pointer each time, so begin and end
        // belong to one range.
        ASSERT_TRUE(std::equal(na->GetTuple3(i), na->GetTuple3(i) + 3, nb->GetTuple3(i))) << "normal " << i;
    }
    vtkCellArray* ca = a->GetPolys();
    vtkCellArray* cb = b->GetPolys();
    // One bound serves both arrays because the numbers of polygons were found equal above. Point
    // indices are compared in order, so a triangle with its corners turned round or stored
    // elsewhere counts as a difference.
    for (vtkIdType c = 0; c < ca->GetNumberOfCells(); ++c) {
        vtkIdType n1, n2;
        const vtkIdType *p1, *p2;
        ca->GetCellAtId(c, n1, p1);
        cb->GetCellAtId(c, n2, p2);
        ASSERT_EQ(n1, n2);
        ASSERT_TRUE(std::equal(p1, p1 + n1, p2)) << "triangle " << c;
    }
}

}  // namespace

TEST(KRVViewportFacade, IndexThreeHoldsTheThreeDViewOthersSliceViews)
{
    if (skipWithoutDisplay())
        return;
    for (int index : {0, 1, 2, 3}) {
        ViewportHost h(index);
        EXPECT_EQ(h.viewport->viewType(), index == 3 ? 2 : 1) << index;
        EXPECT_EQ(h.viewport->view3D() != nullptr, index == 3);
        EXPECT_EQ(h.viewport->view2D() != nullptr, index != 3);
        EXPECT_EQ(h.viewport->sliceAxis(), 2);
        // A 3D view has no slice and answers -1; a slice view must pass on the position of its
        // inner view.
        EXPECT_EQ(h.viewport->slicePosition(), index == 3 ? -1 : h.viewport->view2D()->slicePosition());
    }
}

TEST(KRVViewportFacade, GeometryGivesEveryRendererItsRectangleWithOnePixelOverlap)
{
    viewporttest::app();
    QWidget host;
    host.resize(200, 100);
    krv::KRVViewport v(0);
    v.setHostWidget(&host);
    QSignalSpy changed(&v, &krv::Viewport::viewportGeometryChanged);
    v.setGeometry(QRect(10, 20, 100, 50));
    ASSERT_EQ(changed.count(), 1);
    ASSERT_EQ(v.rendererList().size(), 3);
    for (vtkRenderer* r : v.rendererList()) {
        const double* vp = r->GetViewport();
        // The rectangle covers x 10 to 110 and y 20 to 70 of a host of 200 by 100, and grows by
        // one pixel on each side. That gives 9 / 200 = 0.045 and 111 / 200 = 0.555. Vertically VTK
        // counts from the bottom: (100 - 70 - 1) / 100 = 0.29 and (100 - 20 + 1) / 100 = 0.81.
        EXPECT_NEAR(vp[0], 0.045, 1e-12);
        EXPECT_NEAR(vp[1], 0.29, 1e-12);
        EXPECT_NEAR(vp[2], 0.555, 1e-12);
        EXPECT_NEAR(vp[3], 0.81, 1e-12);
    }
    EXPECT_TRUE(v.contains(QPoint(10, 20)));
    // The last pixel inside is 10 + 100 - 1 = 109 across and 20 + 50 - 1 = 69 down; the overlap of
    // the renderers does not count as part of the viewport.
    EXPECT_TRUE(v.contains(QPoint(109, 69)));
    EXPECT_FALSE(v.contains(QPoint(110, 20)));
    // Widget point (5, 5) inside the viewport -> display y from the host's bottom.
    EXPECT_EQ(v.widgetToDisplay(QPointF(5, 5)), QPointF(15, 100 - 1 - 25));
    v.setVisible(false);
    for (vtkRenderer* r : v.rendererList())
        EXPECT_FALSE(r->GetDraw());
}

// A mouse event of a viewport that does not fill its window gives pickers
// and styles the window's display position, not one relative to the
// viewport (which put a click in the top right view of the window hundreds of
// millimetres off, outside the volume).
TEST(KRVViewportFacade, SceneEventsGiveDisplayPositionsOfTheWholeWindow)
{
    viewporttest::app();
    QWidget host;
    host.resize(200, 100);
    krv::KRVViewport v(0);
    v.setHostWidget(&host);
    v.setGeometry(QRect(10, 20, 100, 50));
    // The event carries host coordinates. Taking away the viewport's corner (10, 20) gives the
    // local position (5, 5), while the display position keeps x = 15 and turns y = 25 into 100 - 1
    // - 25 = 74.
    const QMouseEvent click(QEvent::MouseButtonPress, QPointF(15, 25), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const krv::SceneMouseEvent scene(krv::SceneMouseEvent::pressType(), click, &v);
    EXPECT_EQ(scene.localPos(), QPointF(5, 5));
    double display[2];
    scene.displayPosition(display);
    EXPECT_EQ(display[0], 15);
    EXPECT_EQ(display[1], 100 - 1 - 25);
}

TEST(KRVViewportFacade, ZoomStepsMultiplyUntilResetOrPerspectiveChange)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    h.show(data.get());
    double factor = 1.1;
    vtkObject* style = h.viewport->view()->getInteractorStyle();
    // The style hands its zoom step over as a pointer to a double in the call data. Two steps of
    // 1.1 multiply to 1.21 rather than adding up to 1.2.
    style->InvokeEvent(vtkCommand::InteractionEvent, &factor);
    style->InvokeEvent(vtkCommand::InteractionEvent, &factor);
    EXPECT_NEAR(h.viewport->zoomFactor(), 1.21, 1e-12);
    h.viewport->reset();
    EXPECT_EQ(h.viewport->zoomFactor(), 1.0);
    style->InvokeEvent(vtkCommand::InteractionEvent, &factor);
    QSignalSpy perspective(h.viewport, &krv::KRVViewport::viewPerspectiveChanged);
    // The factor stands at 1.1 again here, so the 1.0 below shows that a change of perspective
    // starts a new count.
    h.viewport->setViewPerspective(1);
    EXPECT_EQ(h.viewport->zoomFactor(), 1.0);
    ASSERT_EQ(perspective.count(), 1);
    EXPECT_EQ(perspective.at(0).at(1).toInt(), 0);
}

// Each navigation mode change and each new volume replaces the 3D view's
// style and deletes the old one; the viewport must follow without touching
// the deleted style (ASan) and keep counting the new style's zoom steps.
TEST(KRVViewportFacade, ThreeDZoomFollowsEveryReplacedStyle)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(3);
    HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    h.show(data.get());
    double factor = 2.0, expected = 1.0;
    // Even steps set navigation modes 0, 1 and 2, odd steps set the volume again. Neither resets
    // the factor, so it doubles each time from 2 up to 64.
    for (int step = 0; step < 6; ++step) {
        if (step % 2)
            h.viewport->setVolumeRenderDataset(data.get(), true);
        else
            h.viewport->setNavigationMode(step / 2);
        // Fetched anew in each round, because a pointer kept from the round before may refer to a
        // deleted style.
        vtkObject* style = h.viewport->view()->getInteractorStyle();
        ASSERT_NE(style, nullptr) << "step " << step;
        style->InvokeEvent(vtkCommand::InteractionEvent, &factor);
        expected *= factor;
        EXPECT_DOUBLE_EQ(h.viewport->zoomFactor(), expected) << "step " << step;
    }
}

TEST(KRVViewportFacade, PerspectiveSteppingSkipsHiddenFreePlanesAndRestoresCameras)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(1);
    HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    h.show(data.get());
    h.viewport->setViewPerspective(0);
    krv::View2D* v = h.viewport->view2D();
    // Forward goes from 0 to 2, 1 and back to 0, backward the other way round. Numbers from 3 up
    // belong to free planes and are stepped over while those are hidden.
    struct Step {
        bool forward;
        int expected;
    } walk[] = {{true, 2}, {true, 1}, {true, 0}, {false, 1}, {false, 2}, {false, 0}};
    for (const Step& s : walk) {
        if (s.forward)
            h.viewport->incrementViewPerspective();
        else
            h.viewport->decrementViewPerspective();
        EXPECT_EQ(h.viewport->viewPerspective(), s.expected);
    }
    // A zoomed axial camera comes back when the walk returns to axial.
    v->setParallelScale(3.25);
    h.viewport->incrementViewPerspective();
    EXPECT_NE(v->parallelScale(), 3.25);
    h.viewport->decrementViewPerspective();
    EXPECT_EQ(h.viewport->viewPerspective(), 0);
    EXPECT_DOUBLE_EQ(v->parallelScale(), 3.25);
    // With free plane 1 shown, sagittal is followed by it.
    h.viewport->setFreePlaneVisible(0, true);
    h.viewport->setViewPerspective(1);
    h.viewport->incrementViewPerspective();
    // Free plane 0 has perspective number 3. The expectation asks the view whether the plane is
    // really shown; if it is not, the walk goes from 1 round to 0.
    EXPECT_EQ(h.viewport->viewPerspective(), v->isFreePlaneVisible(0) ? 3 : 0);
}

TEST(KRVViewportFacade, LogoIsBuiltOncePerBackgroundBrightness)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(3);
    h.viewport->showLogo();
    vtkProp* first = h.viewport->view()->logoActor();
    ASSERT_NE(first, nullptr);
    // A second call with the same background must keep the actor rather than build another.
    h.viewport->showLogo();
    EXPECT_EQ(h.viewport->view()->logoActor(), first);
    auto brightness = [](vtkProp* p) {
        vtkImageData* image = krv::ViewportLogo::SafeDownCast(p)->getImage();
        // The brightest opaque pixel of the picture.
        int dims[3];
        image->GetDimensions(dims);
        int best = -1;
        for (int y = 0; y < dims[1]; ++y)
            for (int x = 0; x < dims[0]; ++x) {
                auto* px = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
                // A picture with fewer than four components has no alpha and counts as opaque. The
                // order of the test matters, since px[3] would then belong to a neighbouring pixel
                // or lie past the end.
                if (image->GetNumberOfScalarComponents() < 4 || px[3] > 200)
                    best = std::max(best, int(px[0]));
            }
        return best;
    };
    EXPECT_GT(brightness(first), 200);  // light writing for the dark background
    h.viewport->setBackground3D(krv::Background3D::White);
    // The logo is asked for again after the change of background, and this call is what is
    // expected to bring the dark version.
    h.viewport->showLogo();
    vtkProp* second = h.viewport->view()->logoActor();
    EXPECT_NE(second, first);
    EXPECT_LT(brightness(second), 100);
    h.viewport->hideLogo();
    // Hiding switches the visibility off; the actor itself is still there to be asked.
    EXPECT_EQ(second->GetVisibility(), 0);
}

TEST(KRVViewportFacade, CursorEventFromTheThreeDViewWithdrawsCrosshairAndFreePlaneCursors)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h2(0), h3(3);
    // The manager is one object shared by the whole process, so the test brings the cursor back to
    // 0 after each part.
    krv::CursorManager* m = krv::CursorManager::instance();
    krv::CursorRequest request{krv::CursorRequest::KindFreePlane, 5, nullptr};
    // The request travels as the call data of a VTK event, and the viewport passes it on to the
    // manager.
    h2.viewport->view()->InvokeEvent(krv::CursorRequest::VtkEvent, &request);
    EXPECT_EQ(m->currentCursorKind(), 5);
    request.state = krv::CursorRequest::StateNone;
    h2.viewport->view()->InvokeEvent(krv::CursorRequest::VtkEvent, &request);
    EXPECT_EQ(m->currentCursorKind(), 0);
    // Two kinds are requested for the same viewport, so that withdrawing only one of them would
    // leave a cursor behind and fail the last check.
    m->requestCursor(krv::CursorRequest::KindFreePlane, h3.viewport, 4);
    m->requestCursor(krv::CursorRequest::KindCrosshair, h3.viewport, 3);
    EXPECT_NE(m->currentCursorKind(), 0);
    // The 3D view sends the event without a request; the null call data must be accepted and
    // withdraws both kinds.
    h3.viewport->view()->InvokeEvent(krv::CursorRequest::VtkEvent, nullptr);
    EXPECT_EQ(m->currentCursorKind(), 0);
}

TEST(KRVViewportFacade, OwnCameraReportDoesNotMoveItsCameraAgain)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost a(3), b(0);
    // The viewport is connected to its own slot on purpose, as happens when views are linked to
    // each other in a group. It has to recognise its own report and leave its camera alone, while
    // b takes the same values over.
    QObject::connect(a.viewport, &krv::KRVViewport::camera3dChanged, a.viewport, &krv::KRVViewport::setCamera3d);
    QObject::connect(a.viewport, &krv::KRVViewport::camera3dChanged, b.viewport, &krv::KRVViewport::setCamera3d);
    // The seventh number is the view angle. 42 is a value that a must not have already, otherwise
    // the last check would say nothing.
    const double call[7] = {1, 2, 3, 0, 0, -1, 42};
    a.viewport->view()->InvokeEvent(krv::ViewWidgetBase::CameraChangedEvent, const_cast<double*>(call));
    EXPECT_EQ(b.viewport->view()->getCamera3dViewAngle(), 42);
    EXPECT_NE(a.viewport->view()->getCamera3dViewAngle(), 42);
}

TEST(KRVViewportActors, PropsListedPerLayerAndMeshesReplacedNotDuplicated)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h3(3), h2(0);
    vtkNew<vtkActor> prop;
    h3.viewport->addActor(prop, 1);
    EXPECT_EQ(propCount(h3.viewport->view()->renderer(), prop), 1);  // layer ignored in 3D
    EXPECT_EQ(h3.viewport->actorList().size(), 1);
    // In a slice view layer 1 goes to the overlay renderer, whereas the 3D view above puts the
    // same layer into its only list of props.
    h2.viewport->addActor(prop, 1);
    EXPECT_EQ(propCount(h2.viewport->view()->overlayRenderer(), prop), 1);
    h2.viewport->removeActor(prop);
    EXPECT_EQ(propCount(h2.viewport->view()->overlayRenderer(), prop), 0);
    EXPECT_TRUE(h2.viewport->actorList().isEmpty());

    auto mesh = sphereMesh(2);
    EXPECT_EQ(h3.viewport->addMesh(mesh), nullptr);  // no mapper factory yet
    h3.viewport->setMeshMapperFactory(plainMappers());
    EXPECT_EQ(h2.viewport->addMesh(mesh), nullptr);  // 2D views take no meshes
    // Smart pointers keep the first actor alive after the viewport drops it. Otherwise the second
    // could be created at the same address, and the comparison of the two would mean nothing.
    vtkSmartPointer<vtkActor> first = h3.viewport->addMesh(mesh);
    vtkSmartPointer<vtkActor> second = h3.viewport->addMesh(mesh);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(h3.viewport->meshActor(mesh), second);
    // The first actor left the view: no ghost mesh that nothing can remove.
    EXPECT_EQ(propCount(h3.viewport->view()->renderer(), first), 0);
    h3.viewport->removeMesh(mesh);
    EXPECT_EQ(propCount(h3.viewport->view()->renderer(), second), 0);
    EXPECT_EQ(h3.viewport->meshActor(mesh), nullptr);

    krv::MeshProperties hidden;
    hidden.visible = false;
    // Properties for a mesh not yet shown create an actor only if they say visible; a hidden one
    // leaves no trace in the view.
    h3.viewport->setMeshProperties(mesh, hidden);
    EXPECT_EQ(h3.viewport->meshActor(mesh), nullptr);
    krv::MeshProperties shown;
    shown.color = QColor(255, 0, 0, 128);
    // The transform is stored row by row, so index 3 is row 0, column 3, the shift along x. The
    // alpha of 128 turns into an opacity of 128 / 255, about 0.5.
    shown.transform[3] = 5;
    h3.viewport->setMeshProperties(mesh, shown);
    vtkActor* actor = h3.viewport->meshActor(mesh);
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR(actor->GetProperty()->GetOpacity(), 128 / 255.0, 1e-9);
    EXPECT_EQ(actor->GetUserMatrix()->GetElement(0, 3), 5);

    auto previewMesh = sphereMesh(1);
    h3.viewport->setPreviewMesh(previewMesh);
    vtkActor* preview = h3.viewport->previewMeshActor();
    ASSERT_NE(preview, nullptr);
    h3.viewport->setPreviewMesh(nullptr);
    // The preview actor may be gone by now; its pointer serves only as an address to look for.
    EXPECT_EQ(propCount(h3.viewport->view()->renderer(), preview), 0);
    // An actor that left the view, however it left, is no longer any mesh's:
    // a mesh shown again gets a new actor instead of removing a freed one.
    EXPECT_EQ(h3.viewport->meshActor(previewMesh), nullptr) << "preview taken away";
    h3.viewport->setPreviewMesh(previewMesh);
    h3.viewport->removeActor(h3.viewport->previewMeshActor());
    EXPECT_EQ(h3.viewport->meshActor(previewMesh), nullptr) << "actor removed";
    h3.viewport->removeAllActors();
    EXPECT_EQ(h3.viewport->meshActor(mesh), nullptr) << "all actors removed";
    EXPECT_EQ(h3.viewport->previewMeshActor(), nullptr);
    // Both meshes are put back first, so that clearScene has something to clear.
    ASSERT_TRUE(h3.viewport->addMesh(mesh));
    ASSERT_TRUE(h3.viewport->addMesh(previewMesh));

    h3.viewport->clearScene();
    EXPECT_TRUE(h3.viewport->actorList().isEmpty());
    EXPECT_EQ(h3.viewport->meshActor(mesh), nullptr);
}

TEST(KRVViewportActors, PreparedMeshIsShownWithoutComputingItAgainAndLooksTheSame)
{
    if (skipWithoutDisplay())
        return;
    // Planes as the clip keeps them: the side the normal points to.
    auto planesOf = [](std::vector<std::array<double, 6>> list) {
        auto planes = vtkSmartPointer<vtkPlaneCollection>::New();
        for (const auto& p : list) {
            vtkNew<vtkPlane> plane;
            plane->SetOrigin(p[0], p[1], p[2]);
            plane->SetNormal(p[3], p[4], p[5]);
            planes->AddItem(plane);
        }
        return planes;
    };
    struct Case {
        const char* what;
        vtkSmartPointer<vtkPlaneCollection> planes;
        bool prepared;  // the prepared geometry is what is drawn
        bool cut;
    } cases[] = {
        {"no plane", planesOf({}), true, false},
        {"a box around the mesh",
         planesOf({{-5, 0, 0, 1, 0, 0}, {5, 0, 0, -1, 0, 0}, {0, -5, 0, 0, 1, 0}, {0, 5, 0, 0, -1, 0},
                   {0, 0, -5, 0, 0, 1}, {0, 0, 5, 0, 0, -1}}),
         true, false},
        {"a plane through the middle", planesOf({{0, 0, 0, 0, 0, -1}}), false, true},
        {"a plane touching the mesh", planesOf({{-4, 0, 0, 1, 0, 0}}), false, false},
        {"a plane cutting off a cap", planesOf({{-3.5, 0, 0, 1, 0, 0}}), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewportHost h(3);
        h.viewport->setMeshMapperFactory(plainMappers());
        // One surface of many triangles: orienting its normals is the long part.
        vtkSmartPointer<vtkPolyData> prepared = sphereMesh(4, 240);
        auto plain = vtkSmartPointer<vtkPolyData>::New();
        // Copied before prepare runs, so the copy carries nothing of its result and goes through
        // the full computation.
        plain->DeepCopy(prepared);

        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(krv::MeshDisplayGeometry::prepare(prepared));  // a worker's part
        const qint64 preparing = clock.nsecsElapsed();
        vtkSmartPointer<vtkActor> shown = h.viewport->addMesh(prepared);
        vtkSmartPointer<vtkActor> computed = h.viewport->addMesh(plain);
        ASSERT_TRUE(shown && computed);
        for (vtkActor* actor : {shown.Get(), computed.Get()})
            meshClip(actor)->SetClippingPlanes(c.planes);
        clock.restart();
        vtkPolyData* drawn = drawnMesh(shown);
        const qint64 showing = clock.nsecsElapsed();
        // Showing must take less than a quarter of the time for preparing. Comparing two times
        // from the same machine avoids a fixed limit that a slow one would miss; the 240 by 240
        // sphere makes the difference large enough to measure.
        if (c.prepared)
            EXPECT_LT(showing * 4, preparing) << "the GUI thread computed the prepared mesh again: " << showing
                                              << " ns to show, " << preparing << " ns to prepare";
        // A cut has to leave fewer polygons than the whole mesh, although the clip closes the
        // opening with new faces.
        EXPECT_EQ(drawn->GetNumberOfPolys() < prepared->GetNumberOfPolys(), c.cut);
        // Whichever way the geometry came about, the drawing must match that of the copy that was
        // never prepared.
        expectSameDrawing(drawn, drawnMesh(computed));
    }
}

TEST(KRVViewportActors, OverlaysNeedAnInputAndA2DView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    HeldDataset mask(vorl::test::volume<unsigned char>(20, 20, 20));
    QSignalSpy renders(h.viewport, &krv::Viewport::requestRenderTargetUpdate);
    // No dataset is shown yet, so the overlay is refused, and a refused overlay must not ask for a
    // new picture either.
    h.viewport->addOverlay(mask.get(), {{1, Qt::red}});
    EXPECT_FALSE(h.viewport->containsOverlay(mask.get()));
    EXPECT_EQ(renders.count(), 0);
    // A null mask is passed over without an error, both here and with regard to the later calls.
    h.viewport->addOverlay(nullptr, {{1, Qt::red}});
    HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    h.show(data.get());
    h.viewport->addOverlay(mask.get(), {{1, Qt::red}});
    EXPECT_TRUE(h.viewport->containsOverlay(mask.get()));
    h.viewport->clearScene();
    EXPECT_FALSE(h.viewport->containsOverlay(mask.get()));
}

// Held updates: many changes, one update when the last hold lets go; an
// update that was never asked for is not made up.
TEST(KRVViewportActors, HeldUpdatesRunOnceWhenTheLastHoldEnds)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h3(3);
    h3.viewport->setMeshMapperFactory(plainMappers());
    QSignalSpy renders(h3.viewport, &krv::Viewport::requestRenderTargetUpdate);
    h3.viewport->holdUpdates();
    // Holds are counted, not merely switched on, so two of them need two releases.
    h3.viewport->holdUpdates();
    krv::MeshProperties shown;
    for (int i = 0; i < 5; ++i) {
        shown.transform[3] = i;
        h3.viewport->setMeshProperties(sphereMesh(1 + i), shown);
        // Five requests are made while updates are held; they are remembered as one and sent when
        // the count reaches 0.
        h3.viewport->update();
    }
    EXPECT_EQ(renders.count(), 0);
    h3.viewport->releaseUpdates();
    EXPECT_EQ(renders.count(), 0) << "one hold is left";
    h3.viewport->releaseUpdates();
    EXPECT_EQ(renders.count(), 1);
    h3.viewport->holdUpdates();
    h3.viewport->releaseUpdates();
    h3.viewport->releaseUpdates();  // one release too many changes nothing
    EXPECT_EQ(renders.count(), 1);
    // Had the surplus release taken the count below 0, the balance of later holds would be off; a
    // plain update must get through at once.
    h3.viewport->update();
    EXPECT_EQ(renders.count(), 2);
}

// Meshes moved together: one update when a shown one moved, none when only
// hidden ones, unknown ones or none moved; each actor's bounds follow its
// new place (the place is written into the actor's own matrix).
TEST(KRVViewportActors, MeshesMovedTogetherAskForOneUpdate)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h3(3);
    h3.viewport->setMeshMapperFactory(plainMappers());
    auto shown = sphereMesh(1), hidden = sphereMesh(1), unknown = sphereMesh(1);
    h3.viewport->setMeshProperties(shown, krv::MeshProperties());
    h3.viewport->setMeshProperties(hidden, krv::MeshProperties());
    // Hides the actor directly and not through the mesh properties, so the mesh keeps an actor
    // that can still be moved and measured.
    h3.viewport->meshActor(hidden)->SetVisibility(0);
    QSignalSpy renders(h3.viewport, &krv::Viewport::requestRenderTargetUpdate);
    const auto at = [](vtkPolyData* mesh, double x) {
        krv::MeshPlace place;
        place.polyData = mesh;
        // The identity with x in the fourth place of the first row, which moves the mesh along the
        // x axis only.
        const double m[16] = {1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::copy(m, m + 16, place.transform);
        return place;
    };
    // The steps build on each other, as each starts from the places the last one left. The second
    // repeats the first and so changes nothing; the third moves the hidden mesh from 6 to -3,
    // which is no reason to draw. The order of the rows is therefore part of the test.
    struct Step {
        const char* what;
        std::vector<krv::MeshPlace> places;
        int updates;
        double shownX, hiddenX;
    } steps[] = {
        {"both move", {at(shown, 4), at(hidden, 6)}, 1, 4, 6},
        {"the same places", {at(shown, 4), at(hidden, 6)}, 0, 4, 6},
        {"only the hidden one", {at(shown, 4), at(hidden, -3)}, 0, 4, -3},
        {"a mesh without an actor", {at(unknown, 9)}, 0, 4, -3},
        {"nothing", {}, 0, 4, -3},
        {"the shown one again", {at(shown, -2)}, 1, -2, -3},
    };
    for (const Step& step : steps) {
        renders.clear();
        h3.viewport->setMeshPlaces(step.places);
        EXPECT_EQ(renders.count(), step.updates) << step.what;
        // The sphere is centred on the origin, so the centre of the actor's bounds equals its
        // shift. Bounds left over from the former place would show here.
        EXPECT_NEAR(h3.viewport->meshActor(shown)->GetCenter()[0], step.shownX, 1e-9) << step.what;
        EXPECT_NEAR(h3.viewport->meshActor(hidden)->GetCenter()[0], step.hiddenX, 1e-9) << step.what;
    }
    EXPECT_EQ(h3.viewport->meshActor(unknown), nullptr);
}

TEST(KRVViewportPicking, PlainLeftClickGivesOnePickSignal)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(3);
    h.viewport->setMeshMapperFactory(plainMappers());
    auto mesh = sphereMesh(3);
    vtkSmartPointer<vtkActor> actor = h.viewport->addMesh(mesh);
    aimAtOrigin(h.viewport);
    // Drawn after aiming, so that the click meets the picture that belongs to this camera.
    h.frame();
    std::vector<vtkActor*> picked3D;
    QObject::connect(h.viewport, &krv::KRVViewport::actor3DPicked, [&](vtkActor* a) { picked3D.push_back(a); });
    QSignalSpy picked2D(h.viewport, qOverload<const double*>(&krv::KRVViewport::actor2DPicked));
    // A left click that does not move gives one signal even in empty space, where the reported
    // actor is not that of the mesh. Moving from 100 to 101 makes it a drag and the right button
    // makes it something else; both give none.
    struct Case {
        const char* what;
        int x, releaseX;
        Qt::MouseButton button;
        int count;
        bool hit;
    } cases[] = {
        {"on the mesh", 100, -1, Qt::LeftButton, 1, true},
        {"empty space", 5, -1, Qt::LeftButton, 1, false},
        {"moved by a pixel", 100, 101, Qt::LeftButton, 0, false},
        {"right button", 100, -1, Qt::RightButton, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picked3D.clear();
        h.click(c.x, 100, c.button, c.releaseX);
        ASSERT_EQ(int(picked3D.size()), c.count);
        if (c.count)
            EXPECT_EQ(picked3D[0] == actor.Get(), c.hit);
    }
    EXPECT_EQ(picked2D.count(), 0);
}

TEST(KRVViewportPicking, TwoDClickReportsTheWorldPointOnTheSlice)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    h.show(data.get());
    h.frame();
    // The three numbers are copied inside the handler, because the pointer it receives need not be
    // valid after the signal.
    std::vector<std::array<double, 3>> points;
    QObject::connect(h.viewport, qOverload<const double*>(&krv::KRVViewport::actor2DPicked),
                     [&](const double* p) { points.push_back({p[0], p[1], p[2]}); });
    h.click(100, 100);
    ASSERT_EQ(points.size(), 1u);
    // The middle of 20 voxels numbered 0 to 19 is 19 / 2 = 9.5; clicking on a whole pixel may miss
    // it by up to one unit. The third coordinate has no such leeway, as it is the slice itself.
    EXPECT_NEAR(points[0][0], 9.5, 1.0);
    EXPECT_NEAR(points[0][1], 9.5, 1.0);
    EXPECT_EQ(points[0][2], h.viewport->slicePosition());
}

TEST(KRVViewportPicking, WorldPickOnAMeshMatchesTheExactRayIntersection)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(3, 300, 300);
    h.viewport->setMeshMapperFactory(plainMappers());
    auto mesh = sphereMesh(4, 64);
    h.viewport->addMesh(mesh);
    aimAtOrigin(h.viewport);
    h.frame();
    // Works out the expected point from the triangles, independently of the depth buffer.
    vtkNew<vtkOBBTree> tree;
    tree->SetDataSet(mesh);
    tree->BuildLocator();
    vtkRenderer* r = h.viewport->view()->renderer();
    for (auto [x, y] : {std::pair{150, 150}, std::pair{170, 140}, std::pair{120, 180}}) {
        double world[3];
        const double display[2] = {double(x), double(y)};
        ASSERT_TRUE(h.viewport->pickWorldPosition(display, world));
        // The exact point: the ray from the camera through the pixel.
        double near[4], far[4];
        // Depth 0 is the near plane and depth 1 the far plane, so the two points span the line of
        // sight through the pixel.
        r->SetDisplayPoint(x, y, 0);
        r->DisplayToWorld();
        r->GetWorldPoint(near);
        r->SetDisplayPoint(x, y, 1);
        r->DisplayToWorld();
        r->GetWorldPoint(far);
        // The points come in homogeneous coordinates. The loop stops before index 3, so the
        // divisor stays unchanged while it is used.
        for (int i = 0; i < 3; ++i) {
            near[i] /= near[3];
            far[i] /= far[3];
        }
        vtkNew<vtkPoints> hits;
        ASSERT_NE(tree->IntersectWithLine(near, far, hits, nullptr), 0);
        double exact[3];
        // The line passes through the sphere and meets it twice. The hits are in order from the
        // near end, so the first is the point the viewer sees.
        hits->GetPoint(0, exact);
        // Depth-buffer precision: 24 bits over the clipping range.
        const double* range = r->GetActiveCamera()->GetClippingRange();
        // The error grows with the clipping range, as the depth buffer divides that range into
        // steps. For a range of 10 units this allows 0.01 + 0.02 = 0.03.
        const double tolerance = 1e-3 * (range[1] - range[0]) + 0.02;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(world[i], exact[i], tolerance) << x << "," << y;
    }
}

namespace {
// Adds nothing to ToolView but its constructors, which is enough for a test of ownership.
class CountingView : public ToolView {
public:
    using ToolView::ToolView;
};
}  // namespace

TEST(KRVViewportToolView, ReplacingTheToolViewDeletesTheOldOneAndItsActorsLeave)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    // A QPointer turns null when its object is destroyed, which lets the test prove the deletion
    // without touching freed memory.
    QPointer<ToolView> first = new CountingView(nullptr);
    h.viewport->setToolView(first);
    EXPECT_EQ(first->parent(), h.viewport);
    EXPECT_EQ(first->viewport(), h.viewport);
    vtkNew<vtkActor> prop;
    first->addActor(prop, 1);
    EXPECT_EQ(propCount(h.viewport->view()->overlayRenderer(), prop), 1);
    // The viewport became the parent and owner in setToolView. Taking the view away must delete it
    // at once, not on a later turn of the event loop, and its actors must leave the renderer with
    // it.
    h.viewport->setToolView(nullptr);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(h.viewport->toolView(), nullptr);
    EXPECT_EQ(propCount(h.viewport->view()->overlayRenderer(), prop), 0);
}

namespace {
class MinimalTool : public Tool {
public:
    // Both factories return null, as the test makes its view itself and needs the tool only as the
    // argument of that view.
    ToolWidget* createWidget(QWidget*) override { return nullptr; }
    ToolView* createView(int) override { return nullptr; }
};

class DoubleClickView : public ToolView {
public:
    using ToolView::ToolView;
    int doubleClicks = 0, presses = 0;

protected:
    // The two handlers only count, so the test can tell a double click from a press that was
    // delivered in its place.
    void sceneDoubleClickEvent(krv::SceneMouseEvent*) override { ++doubleClicks; }
    void scenePressEvent(krv::SceneMouseEvent*) override { ++presses; }
};
}  // namespace

TEST(KRVViewportToolView, DoubleClicksReachTheToolAsSceneDoubleClicks)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0);
    HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    h.show(data.get());
    h.frame();
    MinimalTool tool;
    auto* view = new DoubleClickView(&tool);
    h.viewport->setToolView(view);
    // As VTK 9's Qt adapter reports a double click: an event of its own.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(50, 50), QPointF(50, 50), QPointF(50, 50), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    // VTK counts y from the bottom and Qt from the top, so the 50 of the Qt event goes with 150
    // here.
    h.viewport->interactor()->SetEventInformation(50, 150, 0, 0, 0, 1);
    h.viewport->interactor()->InvokeEvent(vtkCommand::LeftButtonDoubleClickEvent, &e);
    EXPECT_EQ(view->doubleClicks, 1);
    EXPECT_EQ(view->presses, 0);
    // The tool is destroyed before the host, being declared after it. Removing the view now keeps
    // it from outliving the tool it was given.
    h.viewport->setToolView(nullptr);
}
