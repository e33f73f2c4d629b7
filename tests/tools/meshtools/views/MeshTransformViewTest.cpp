// The transform tool's box and mesh in a real 3D view, driven from the
// table and from box interactions; frames saved under QV_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkReverseSense.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

#include "MeshViewHosts.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"
#include "tools/meshtools/ui/MeshTransformTool.h"
#include "tools/meshtools/ui/MeshTransformToolView.h"
#include "tools/meshtools/ui/MeshTransformToolWidget.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"

namespace {

// Mean x of the pixels that are not background (black).
double meanLitX(const vorl::test::RenderedFrame& f, int& count)
{
    // Averages the columns of the lit pixels, so comparing two frames gives the sideways shift in
    // pixels. The count goes back through the parameter, which is reset first, so the caller can
    // tell a real mean from an empty frame.
    double sum = 0;
    count = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t* p = f.at(x, y);
            // The threshold is on the sum of the three channels: (20, 20, 20) adds up to 60 and
            // still counts as background.
            if (p[0] + p[1] + p[2] > 60) {
                sum += x;
                ++count;
            }
        }
    // An empty frame gives 0.0 instead of dividing by zero.
    return count ? sum / count : 0.0;
}

// Compares the axis-aligned extent of the box's eight corners with bounds ordered xmin, xmax,
// ymin, ymax, zmin, zmax. Corner order does not matter, and a turned box would be judged by its
// extent alone.
void expectBoxAround(ClippingBoxRepresentation* rep, const double expected[6])
{
    double corners[8][3];
    rep->corners(corners);
    // Each minimum starts huge and each maximum hugely negative, so the first corner replaces
    // both.
    double b[6] = {1e30, -1e30, 1e30, -1e30, 1e30, -1e30};
    for (const auto& c : corners)
        for (int k = 0; k < 3; ++k) {
            b[2 * k] = std::min(b[2 * k], c[k]);
            b[2 * k + 1] = std::max(b[2 * k + 1], c[k]);
        }
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(b[k], expected[k], 1e-6) << k;
}

}  // namespace

TEST(MeshTransformView3D, TableAndBoxMoveMeshAndBoxTogether)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    meshviewtest::View3DHost host;
    meshviewtest::HostViewport port(2, host.view);
    KRV_ResourceManager manager{nullptr, nullptr};
    vtkNew<vtkSphereSource> source;
    source->SetCenter(0, 0, 0);
    source->SetRadius(10);
    source->SetThetaResolution(24);
    source->SetPhiResolution(24);
    source->Update();
    auto* resource = new KRV_ResourceMesh("/d/mesh.vtp", source->GetOutput());
    manager.addResource(resource);
    kernel::CRSegmentedStructure structure("s");
    kernel::getOriginalDataType(&structure)->getValue() = "Mesh";
    kernel::getDbId(structure.getMesh(0))->getValue() = resource->id();
    // The identity is the initial matrix that the reset near the end must bring back.
    kernel::getWorldMatrix(structure.getMesh(0))->getValue() = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    kernel::getColor(&structure)->getValue() = {200, 60, 60, 255};

    krv::MeshTransformTool tool;
    tool.setResourceManager(&manager);
    krv::MeshTransformToolWidget widget(&tool);
    std::unique_ptr<krv::MeshTransformToolView> view(static_cast<krv::MeshTransformToolView*>(tool.createView(2)));
    meshviewtest::routeActors(view.get(), host.view->renderer(), host.view->overlayRenderer());
    view->attachToView(&port);
    // A 2D-kind viewport builds nothing.
    meshviewtest::HostViewport flat(1, nullptr);
    std::unique_ptr<krv::MeshTransformToolView> view2d(static_cast<krv::MeshTransformToolView*>(tool.createView(1)));
    view2d->attachToView(&flat);
    // The structure is handed over only after both views are attached, so the checks below show
    // how each kind reacts to the same input.
    tool.setInputStructure(&structure);
    EXPECT_EQ(view2d->meshActor()->GetMapper(), nullptr);
    EXPECT_FALSE(view2d->boxWidget()->GetEnabled());

    // The box sits tightly around the untransformed mesh.
    ASSERT_TRUE(view->boxWidget()->GetEnabled());
    const double* mb = resource->polyData()->GetBounds();
    const double meshBounds[6] = {mb[0], mb[1], mb[2], mb[3], mb[4], mb[5]};
    expectBoxAround(view->boxRepresentation(), meshBounds);
    EXPECT_TRUE(view->reverseSense()->GetReverseNormals());

    vtkRenderer* r = host.view->renderer();
    r->GetActiveCamera()->SetPosition(0, 0, 100);
    r->GetActiveCamera()->SetFocalPoint(0, 0, 0);
    r->GetActiveCamera()->SetViewUp(0, 1, 0);
    // The mesh spans x -10..10 now and 10..30 after the typed move, so this range keeps both in
    // the frame. The camera then stays as it is, and a difference between the captures comes from
    // the scene alone.
    const double room[6] = {-15, 35, -15, 15, -15, 15};
    r->ResetCamera(room);
    int litBefore = 0, litAfter = 0;
    const double xBefore = meanLitX(vorl::test::renderAndCapture(host.window), litBefore);

    // A translation typed into the table moves mesh and box.
    widget.cell(0, 3)->setValue(20);
    EXPECT_DOUBLE_EQ(view->meshActor()->GetMatrix()->GetElement(0, 3), 20.0);
    const double moved[6] = {mb[0] + 20, mb[1] + 20, mb[2], mb[3], mb[4], mb[5]};
    expectBoxAround(view->boxRepresentation(), moved);
    const double xAfter = meanLitX(
        vorl::test::renderAndCapture(host.window, viewstest::screenshotPath("mesh_transform_typed_translation.png")),
        litAfter);
    // An empty first frame would give xBefore 0 and let the shift check pass for a mesh that never
    // moved. An empty second frame fails that check by itself, as xAfter would be 0.
    EXPECT_GT(litBefore, 500);
    EXPECT_GT(xAfter - xBefore, 40.0) << "mesh and box not drawn moved to the right";

    // A mirror turns the reversed normals off; back to 1 turns them on.
    widget.cell(0, 0)->setValue(-1);
    // A -1 in the first diagonal element makes the determinant negative, which flips the winding
    // of the triangles.
    EXPECT_FALSE(view->reverseSense()->GetReverseNormals());
    widget.cell(0, 0)->setValue(1);
    EXPECT_TRUE(view->reverseSense()->GetReverseNormals());

    // Shift + box move: only the box goes, the table keeps its matrix.
    vtkNew<vtkTransform> shifted;
    shifted->Translate(25, 5, 0);
    // SetTransform places the box absolutely, not relative to its last place. It does not stand
    // for a user action by itself, so the interaction event is invoked by hand below.
    view->boxRepresentation()->SetTransform(shifted);
    // The key state must be set before the event is invoked and cleared afterwards, or the plain
    // move that follows would count as a box-only move too.
    host.view->getInteractor()->SetShiftKey(1);
    view->boxWidget()->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    host.view->getInteractor()->SetShiftKey(0);
    EXPECT_DOUBLE_EQ(view->meshActor()->GetMatrix()->GetElement(0, 3), 20.0);
    EXPECT_DOUBLE_EQ(view->meshActor()->GetMatrix()->GetElement(1, 3), 0.0);
    EXPECT_DOUBLE_EQ(widget.cell(0, 3)->value(), 20.0);
    // A plain move afterwards carries the mesh along from where it is.
    vtkNew<vtkTransform> further;
    further->Translate(30, 5, 0);
    view->boxRepresentation()->SetTransform(further);
    view->boxWidget()->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    // The box went from (25, 5) to (30, 5), a step of (5, 0), so the mesh goes from 20 to 25 in x
    // and stays at 0 in y. Had the shifted move been caught up on, it would stand at (30, 5).
    EXPECT_NEAR(view->meshActor()->GetMatrix()->GetElement(0, 3), 25.0, 1e-9);
    EXPECT_NEAR(view->meshActor()->GetMatrix()->GetElement(1, 3), 0.0, 1e-9);
    EXPECT_NEAR(widget.cell(0, 3)->value(), 25.0, 1e-9);
    EXPECT_NEAR(tool.currentMatrix()->GetElement(0, 3), 25.0, 1e-9);

    // Reset to the initial matrix puts both back and forgets the pivot.
    widget.initialButton()->click();
    EXPECT_DOUBLE_EQ(view->meshActor()->GetMatrix()->GetElement(0, 3), 0.0);
    expectBoxAround(view->boxRepresentation(), meshBounds);
    // The multiples of 5 (0, 5, 10, 15) are the diagonal of a 4x4 matrix counted row by row, so
    // this expects the identity. Before the reset the box stood (5, 5, 0) away from the mesh.
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(view->offsetMatrix()->GetElement(i / 4, i % 4), i % 5 == 0 ? 1.0 : 0.0);

    // Opacity only changes the display here.
    tool.setOpacityValue(0);
    EXPECT_DOUBLE_EQ(view->meshActor()->GetProperty()->GetOpacity(), 0.0);
}
