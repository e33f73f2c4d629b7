// The adjust-size tool's preview in a real 3D view after a run at 50 %;
// the frame is saved under QV_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include <QSignalSpy>
#include <QSlider>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "MeshViewHosts.h"
#include "app/services/ColorManager.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"
#include "tools/meshtools/ui/MeshAdjustSizeTool.h"

namespace {

// The adjust-size tool on a sphere mesh (radius 10) of its own resource
// manager, its view's actors routed into a real 3D view; the structure may
// be given a world matrix before start() hands it to the tool.
struct SizeToolOnSphere {
    explicit SizeToolOnSphere(int resolution)
    {
        vtkNew<vtkSphereSource> source;
        source->SetRadius(10);
        if (resolution > 0) {
            source->SetThetaResolution(resolution);
            source->SetPhiResolution(resolution);
        }
        source->Update();
        resource = new KRV_ResourceMesh("/d/mesh.vtp", source->GetOutput());
        manager.addResource(resource);
        kernel::getOriginalDataType(&structure)->getValue() = "Mesh";
        kernel::getDbId(structure.getMesh(0))->getValue() = resource->id();
    }
    void start()
    {
        tool.reset(MeshAdjustSizeTool::create());
        tool->setResourceManager(&manager);
        widget.reset(static_cast<DecimateSmoothToolWidget*>(tool->createWidget(nullptr)));
        view.reset(tool->createView(2));
        meshviewtest::routeActors(view.get(), host.view->renderer(), host.view->overlayRenderer());
        view->attachToView(&port);
        tool->setInputStructure(&structure);
    }
    // The view looking down -z at the bounds, drawn and captured.
    vorl::test::RenderedFrame frameOf(const double* bounds, const char* shot)
    {
        vtkRenderer* r = host.view->renderer();
        r->GetActiveCamera()->SetPosition(0, 0, 100);
        r->GetActiveCamera()->SetFocalPoint(0, 0, 0);
        r->GetActiveCamera()->SetViewUp(0, 1, 0);
        r->ResetCamera(bounds);
        return vorl::test::renderAndCapture(host.window, viewstest::screenshotPath(shot));
    }

    meshviewtest::View3DHost host;
    meshviewtest::HostViewport port{2, host.view};
    KRV_ResourceManager manager{nullptr, nullptr};
    KRV_ResourceMesh* resource = nullptr;
    kernel::CRSegmentedStructure structure{"s"};
    std::unique_ptr<MeshAdjustSizeTool> tool;
    std::unique_ptr<DecimateSmoothToolWidget> widget;
    std::unique_ptr<ToolView> view;
};

}  // namespace

TEST(MeshSizePreviewView3D, TheHalvedMeshShowsInTheAnnotationColour)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    SizeToolOnSphere f(60);
    f.start();
    auto [resource, tool, widget, view] = std::tie(f.resource, f.tool, f.widget, f.view);
    widget->sliderControl()->setValue(50);
    QSignalSpy done(tool.get(), &Tool::finishedLoading);
    tool->startWorker();
    ASSERT_TRUE(done.wait(60000));
    const vtkIdType cells = resource->polyData()->GetNumberOfCells();
    EXPECT_NEAR(double(tool->previewMesh()->GetNumberOfCells()), 0.5 * double(cells), 0.01 * double(cells));

    const vorl::test::RenderedFrame frame = f.frameOf(tool->previewMesh()->GetBounds(), "mesh_size_preview_3d.png");
    // Lit pixels whose hue is the annotation colour's.
    const QColor want = ColorManager::getAnnotationColor();
    int matching = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const QColor got(frame.r(x, y), frame.g(x, y), frame.b(x, y));
            if (got.value() > 60 && std::abs(got.hsvHue() - want.hsvHue()) <= 12)
                ++matching;
        }
    EXPECT_GT(matching, 5000) << "no preview mesh in the annotation colour";
}

// A moved mesh keeps its world matrix through Apply, so the preview must
// stand where the mesh stands, not at the mesh's own coordinates.
TEST(MeshSizePreviewView3D, ThePreviewStandsWhereTheWorldMatrixPutsTheMesh)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    SizeToolOnSphere f(0);
    // Twice as wide along x and moved by (100, -40, 7).
    kernel::getWorldMatrix(f.structure.getMesh(0))->setValue({{2, 0, 0, 100, 0, 1, 0, -40, 0, 0, 1, 7, 0, 0, 0, 1}});
    f.start();
    auto [resource, tool, widget, view] = std::tie(f.resource, f.tool, f.widget, f.view);

    auto* preview = static_cast<DecimateSmoothToolView*>(view.get());
    ASSERT_NE(preview->previewActor(), nullptr);
    double own[6];
    resource->polyData()->GetBounds(own);
    const double want[6] = {2 * own[0] + 100, 2 * own[1] + 100, own[2] - 40, own[3] - 40, own[4] + 7, own[5] + 7};
    double* got = preview->previewActor()->GetBounds();
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(got[k], want[k], 0.01) << "bound " << k;

    // A computed preview replaces the actor: it stands there as well.
    widget->sliderControl()->setValue(50);
    QSignalSpy done(tool.get(), &Tool::finishedLoading);
    tool->startWorker();
    ASSERT_TRUE(done.wait(60000));
    got = preview->previewActor()->GetBounds();
    EXPECT_NEAR(0.5 * (got[0] + got[1]), 100, 1.0);
    EXPECT_NEAR(0.5 * (got[2] + got[3]), -40, 1.0);
    EXPECT_GT(got[1] - got[0], 1.5 * (own[1] - own[0])) << "not twice as wide";
}

// The structure's own mesh stays shown beneath the preview; where they
// coincide the preview is the one seen, also when the view draws the mesh
// after it (as after an Overwrite put a new mesh actor into the view).
TEST(MeshSizePreviewView3D, ThePreviewShowsOverTheCoincidentMeshDrawnAfterIt)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    // As the program's 3D views have it.
    vtkMapper::SetResolveCoincidentTopologyToPolygonOffset();
    SizeToolOnSphere f(60);
    f.start();
    auto [host, resource, tool, widget, view] = std::tie(f.host, f.resource, f.tool, f.widget, f.view);

    vtkNew<vtkPolyDataMapper> ownMapper;
    ownMapper->SetInputData(resource->polyData());
    vtkNew<vtkActor> own;
    own->SetMapper(ownMapper);
    own->GetProperty()->SetColor(1, 1, 1);
    host.view->renderer()->AddActor(own);
    const vorl::test::RenderedFrame frame =
        f.frameOf(resource->polyData()->GetBounds(), "mesh_size_preview_over_mesh.png");
    const QColor want = ColorManager::getAnnotationColor();
    int matching = 0, lit = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const QColor got(frame.r(x, y), frame.g(x, y), frame.b(x, y));
            if (got.value() <= 60)
                continue;
            ++lit;
            if (got.saturation() > 80 && std::abs(got.hsvHue() - want.hsvHue()) <= 12)
                ++matching;
        }
    ASSERT_GT(lit, 5000) << "nothing drawn";
    EXPECT_GT(matching, lit * 9 / 10) << "the mesh beneath covers the preview";
}
