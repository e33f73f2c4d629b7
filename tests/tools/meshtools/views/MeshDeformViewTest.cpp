// Shift gestures on real 2D and 3D views reaching the mesh deform tool's
// view: hover preview, drags along the normal (3D) and in the slice (2D),
// smoothing clicks, the wheel; frames saved under QV_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <QMouseEvent>
#include <QVTKInteractor.h>
#include <QWheelEvent>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "MeshViewHosts.h"
#include "View2DHost.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"
#include "tools/framework/SceneEvents.h"
#include "tools/manual/ui/CurveSegmentationToolCurve.h"
#include "tools/meshtools/ui/MeshDeformTool.h"
#include "tools/meshtools/ui/MeshDeformToolView.h"
#include "tools/meshtools/MeshDeformation.h"
#include "views/View3D.h"

namespace {

using meshviewtest::HostViewport;
using meshviewtest::View3DHost;
using meshviewtest::side;

// A sphere of radius 10 about (40, 40, 30) in an 80 x 80 x 30 dataset of
// spacing 1 x 1 x 2, and a deform tool on it whose view sits in `port`.
struct DeformScene {
    KRV_ResourceManager manager{nullptr, nullptr};
    KRV_ResourceMesh* resource;
    kernel::CRSegmentedStructure structure{"s"};
    vorl::ImageDatasetPtr data;
    MeshDeformTool tool;
    std::unique_ptr<MeshDeformToolView> view;

    DeformScene()
    {
        vtkNew<vtkSphereSource> source;
        source->SetCenter(40, 40, 30);
        source->SetRadius(10);
        source->SetThetaResolution(40);
        source->SetPhiResolution(40);
        source->Update();
        resource = new KRV_ResourceMesh("/d/mesh.vtp", source->GetOutput());
        manager.addResource(resource);
        kernel::getOriginalDataType(&structure)->getValue() = "Mesh";
        kernel::getDbId(structure.getMesh(0))->getValue() = resource->id();
        auto* d = vorl::test::volume<short>(80, 80, 30);
        d->worldEmbedding =
            vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0), vorl::WorldCoordinates(1, 1, 2, 0));
        d->setMinMaxValue(0, 1000);
        data.reset(d);
        tool.setResourceManager(&manager);
        tool.setInputDataset(d);
        tool.setCurrentPosition(vorl::DatasetCoordinates(40, 40, 15, 0, 0));
    }
    void attach(krv::ToolViewport* port, vtkRenderer* layer0, vtkRenderer* layer1, int kind)
    {
        view.reset(static_cast<MeshDeformToolView*>(tool.createView(kind)));
        meshviewtest::routeActors(view.get(), layer0, layer1);
        view->attachToView(port);
        tool.setInputStructure(&structure);
    }
    // A mouse event at a VTK display position (y up).
    void mouse(QEvent::Type type, Qt::MouseButton button, double x, double y,
               Qt::KeyboardModifiers mods = Qt::ShiftModifier)
    {
        QMouseEvent e(type, QPointF(x, side - 1 - y), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons(), mods);
        QCoreApplication::sendEvent(view.get(), &e);
    }
    vtkPolyData* work() { return tool.workingPolyData(); }
};

bool colourOf(vtkActor* a, double r, double g, double b)
{
    const double* c = a->GetProperty()->GetColor();
    return std::abs(c[0] - r) < 1e-9 && std::abs(c[1] - g) < 1e-9 && std::abs(c[2] - b) < 1e-9;
}

// Pixels of a frame that are clearly of one primary colour.
int countPixels(const vorl::test::RenderedFrame& f, int channel)
{
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t* p = f.at(x, y);
            const int others = channel == 0 ? std::max(p[1], p[2]) : channel == 1 ? std::max(p[0], p[2])
                                                                                  : std::max(p[0], p[1]);
            if (p[channel] > 150 && others < 90)
                ++n;
        }
    return n;
}

}  // namespace

TEST(MeshDeformView3D, HoverPreviewsAndShiftDragMovesAlongTheNormal)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    View3DHost host;
    HostViewport port(2, host.view);
    DeformScene s;
    s.attach(&port, host.view->renderer(), host.view->overlayRenderer(), 2);
    ASSERT_NE(s.view->meshActor(), nullptr);
    vtkRenderer* r = host.view->renderer();
    r->GetActiveCamera()->SetPosition(40, 40, 100);
    r->GetActiveCamera()->SetFocalPoint(40, 40, 30);
    r->GetActiveCamera()->SetViewUp(0, 1, 0);
    r->ResetCamera(s.work()->GetBounds());
    host.window->Render();
    const vorl::test::RenderedFrame before = vorl::test::renderAndCapture(host.window);

    // Hover over a vertex on the sphere's right flank, 60 degrees off the
    // view direction: its normal is not along the ray.
    const double flank[3] = {40 + 10 * std::sin(vtkMath::Pi() / 3), 40, 30 + 10 * std::cos(vtkMath::Pi() / 3)};
    double d[2];
    host.displayOf(flank, d);
    s.mouse(QEvent::MouseMove, Qt::NoButton, d[0], d[1], Qt::NoModifier);
    ASSERT_NE(s.view->lineActor()->GetMapper(), nullptr);
    EXPECT_TRUE(s.view->lineActor()->GetVisibility());
    EXPECT_TRUE(colourOf(s.view->lineActor(), 1, 0, 0));
    ASSERT_NE(s.view->pointsActor()->GetMapper(), nullptr);
    EXPECT_TRUE(colourOf(s.view->pointsActor(), 0, 0, 1));
    EXPECT_GT(s.view->pointsActor()->GetMapper()->GetInput()->GetNumberOfPoints(), 3);
    // The red line is 2 x radius long through the vertex.
    double lb[6];
    s.view->lineActor()->GetMapper()->Update();
    s.view->lineActor()->GetMapper()->GetInput()->GetBounds(lb);
    EXPECT_NEAR(std::sqrt(std::pow(lb[1] - lb[0], 2) + std::pow(lb[3] - lb[2], 2) + std::pow(lb[5] - lb[4], 2)),
                2 * s.tool.smoothingRadius(), 1e-3);
    const vorl::test::RenderedFrame hover =
        vorl::test::renderAndCapture(host.window, viewstest::screenshotPath("mesh_deform_3d_hover.png"));
    EXPECT_GT(countPixels(hover, 0), 5) << "no red normal line";

    // Without Shift a press starts nothing.
    s.mouse(QEvent::MouseButtonPress, Qt::LeftButton, d[0], d[1], Qt::NoModifier);
    EXPECT_FALSE(s.view->isDragging());
    s.mouse(QEvent::MouseButtonPress, Qt::LeftButton, d[0], d[1]);
    ASSERT_TRUE(s.view->isDragging());
    const int handle = s.tool.deformation().handle();
    double p0[3], n[3];
    s.tool.vertexPointAndNormal(handle, p0, n);
    // Drag outwards and upwards: the handle only slides along its normal.
    s.mouse(QEvent::MouseMove, Qt::NoButton, d[0] + 25, d[1] + 20);
    double p1[3];
    s.work()->GetPoint(handle, p1);
    double moved[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    EXPECT_GT(vtkMath::Norm(moved), 1.0);
    double across[3];
    vtkMath::Cross(moved, n, across);
    EXPECT_LT(vtkMath::Norm(across), 1e-3 * vtkMath::Norm(moved));
    EXPECT_GT(vtkMath::Dot(moved, n), 0.0);
    const vorl::test::RenderedFrame dragged =
        vorl::test::renderAndCapture(host.window, viewstest::screenshotPath("mesh_deform_3d_drag.png"));
    s.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, d[0] + 25, d[1] + 20, Qt::NoModifier);
    EXPECT_FALSE(s.view->isDragging());
    // The bump shows: frames differ around the handle's new position.
    int changed = 0;
    for (int i = 0; i < side * side; ++i)
        changed += std::abs(int(dragged.rgba[4 * i]) - int(before.rgba[4 * i])) > 40;
    EXPECT_GT(changed, 30);
    // The input mesh stays as it was.
    double in[3];
    s.resource->polyData()->GetPoint(handle, in);
    EXPECT_NEAR(vtkMath::Distance2BetweenPoints(in, p0), 0.0, 1e-8);

    // Leaving hides the line.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(s.view.get(), &leave);
    EXPECT_FALSE(s.view->lineActor()->GetVisibility());
}

TEST(MeshDeformView2D, ContoursFollowASliceDragAndTheWheelStepsTheRadius)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    viewstest::View2DHost host;
    HostViewport port(1, host.view);
    DeformScene s;
    host.show(s.data.get());
    host.view->setSlice(15);
    s.attach(&port, host.view->renderer(), host.view->overlayRenderer(), 1);
    // One closed green loop where the slice z = 30 cuts the sphere.
    ASSERT_EQ(s.view->contourCurves().size(), 1u);
    CurveSegmentationToolCurve* loop = s.view->contourCurves()[0];
    EXPECT_GT(loop->curve().pointCount(), 20);
    EXPECT_TRUE(loop->curve().isClosed());
    for (auto it = loop->curve().firstPoint(); it.isValid(); it.next()) {
        const vorl::WorldCoordinates& w = it.current()->position;
        EXPECT_NEAR(w[2], 30.0, 1e-9);
        EXPECT_NEAR(std::hypot(w[0] - 40, w[1] - 40), 10.0, 1.0);
    }

    int x = 0, y = 0;
    host.displayOf(50, 40, 30, x, y);
    s.mouse(QEvent::MouseMove, Qt::NoButton, x, y, Qt::NoModifier);
    EXPECT_TRUE(colourOf(s.view->lineActor(), 1, 0, 0));
    EXPECT_GT(s.view->radiusCircle()->curve().pointCount(), 0);
    const vorl::test::RenderedFrame hover =
        vorl::test::renderAndCapture(host.window, viewstest::screenshotPath("mesh_deform_2d_hover.png"));
    EXPECT_GT(countPixels(hover, 1), 20) << "no green contour";
    EXPECT_GT(countPixels(hover, 0), 5) << "no red line";

    // Shift + left drag outwards by 4 mm: the handle lands on the picked
    // point in the slice plane and the loop follows.
    s.mouse(QEvent::MouseButtonPress, Qt::LeftButton, x, y);
    ASSERT_TRUE(s.view->isDragging());
    const int handle = s.tool.deformation().handle();
    int tx = 0, ty = 0;
    host.displayOf(54, 40, 30, tx, ty);
    s.mouse(QEvent::MouseMove, Qt::NoButton, tx, ty);
    double picked[3], d2[2] = {double(tx), double(ty)};
    ASSERT_TRUE(port.worldPositionAt(d2, picked));
    double h[3];
    s.work()->GetPoint(handle, h);
    EXPECT_NEAR(vtkMath::Distance2BetweenPoints(h, picked), 0.0, 1e-8);
    double farthest = 0;
    for (auto it = loop->curve().firstPoint(); it.isValid(); it.next())
        farthest = std::max(farthest, it.current()->position[0]);
    EXPECT_GT(farthest, 52.0);
    vorl::test::renderAndCapture(host.window, viewstest::screenshotPath("mesh_deform_2d_drag.png"));
    s.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, tx, ty, Qt::NoModifier);
    EXPECT_FALSE(s.view->isDragging());
    EXPECT_EQ(s.view->contourCurves().size(), 1u);

    // One wheel step forward adds half the smallest spacing to the radius.
    const double radius = s.tool.smoothingRadius();
    QWheelEvent wheel(QPointF(x, side - 1 - y), QPointF(x, side - 1 - y), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(s.view.get(), &wheel);
    EXPECT_DOUBLE_EQ(s.tool.smoothingRadius(), radius + 0.5);

    // A slice change recomputes the contours: the slice z = 2 misses the
    // sphere entirely.
    s.tool.setCurrentPosition(vorl::DatasetCoordinates(40, 40, 1, 0, 0));
    krv::SceneSliceEvent slice(vorl::DatasetCoordinates(40, 40, 1, 0, 0));
    QCoreApplication::sendEvent(s.view.get(), &slice);
    EXPECT_TRUE(s.view->contourCurves().empty());
    // A press over a slice without contour finds no vertex.
    s.mouse(QEvent::MouseButtonPress, Qt::LeftButton, x, y);
    EXPECT_FALSE(s.view->isDragging());
}
