// Under X (Mesa's llvmpipe under Xvfb): frames of the render module fed by
// the chain, with the CPU and the GPU ray caster. A clipping mask leaves
// background outside its projection; the mask volume paints the masks'
// colours. QV_SCREENSHOT_DIR keeps the frames as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <QSignalSpy>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "app/services/VolumeRenderOptions.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"
#include "volumerender/GpuLimits.h"
#include "volumerender/VolumeFixtures.h"
#include "volumerender/VolumeManagerChain.h"
#include "volumerender/VolumeRenderModule.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "views/Crosshair.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QVTKInteractor.h>
#include <vtkActor.h>
#include <vtkClipClosedSurface.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

namespace {

constexpr std::size_t Edge = 40;

bool haveDisplay()
{
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

std::string shotPath(const std::string& name)
{
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    return dir ? std::string(dir) + "/" + name : std::string();
}

// A box mask: voxels with x in [x0, x1), y and z away from the volume's
// faces (the shaded casters light a surface by its gradient, which the
// volume's own faces lack).
vorl::ImageDatasetPtr slab(std::size_t x0, std::size_t x1)
{
    auto m = vrtest::volume<bool>(Edge, Edge, Edge);
    for (std::size_t z = 4; z < Edge - 4; ++z)
        for (std::size_t y = 4; y < Edge - 4; ++y)
            for (std::size_t x = x0; x < x1; ++x)
                m->blocks[0].voxels[vrtest::at(m->extent, x, y, z)] = true;
    return vorl::ImageDatasetPtr(m.release());
}

struct Scene {
    vrtest::Masks masks;
    krv::VolumeRenderModule module;
    krv::VolumeManagerChain* chain = new krv::VolumeManagerChain(&masks);
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    vorl::ImageDatasetPtr data;

    explicit Scene(int type)
    {
        VolumeRenderOptions options;
        options.rendererType = type;
        module.applyVolumeRenderOptions(options);
        module.setChain(chain);
        window->SetSize(200, 200);
        window->AddRenderer(renderer);
        renderer->SetBackground(0, 0, 0);
        module.setRenderer(renderer);
        auto v = vrtest::volume<std::int16_t>(Edge, Edge, Edge);
        // 1000 but for one corner voxel of 0: the background value then
        // lies below the ramp's transparent end.
        for (auto& x : v->blocks[0].voxels)
            x = 1000;
        v->blocks[0].voxels[0] = 0;
        data = vorl::ImageDatasetPtr(v.release());
        auto tf = vrtest::ramp(1000);
        tf->setShade(false);
        chain->setVolumeTransferFunction(tf);
    }
    vorl::test::RenderedFrame show(const std::string& name)
    {
        module.setInputDataset(data.get());
        renderer->ResetCamera();
        return vorl::test::renderAndCapture(window, shotPath(name));
    }
};

const char* typeName(int type)
{
    return type == 0 ? "gpu" : "cpu";
}

TEST(VolumeRenderFrames, AClippingMaskLeavesBackgroundOutsideItsProjection)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    for (int type : {1, 0}) {
        Scene scene(type);
        krv::MaskEntry e;
        e.mask = slab(0, Edge / 2);
        e.clipping = true;
        scene.masks.list = {e};
        scene.chain->setClipWithMasks(true);
        const auto frame = scene.show(std::string("volumerender_clip_") + typeName(type) + ".png");
        ASSERT_EQ(scene.module.effectiveRendererType(), type);
        // Read while the render had its context current.
        EXPECT_GT(krv::GpuLimits::maxTextureSize(), 0);
        EXPECT_GT(krv::GpuLimits::max3DTextureSize(), 0);
        // The camera looks down z: x grows to the right.
        EXPECT_GT(frame.r(70, 100), 100) << typeName(type) << ": inside the mask";
        EXPECT_EQ(frame.r(130, 100), 0) << typeName(type) << ": outside, clipped away";
        EXPECT_EQ(frame.g(130, 100), 0);
    }
}

TEST(VolumeRenderFrames, TheMaskVolumePaintsTheMasksColours)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    for (int type : {1, 0}) {
        Scene scene(type);
        krv::MaskEntry red, green;
        red.mask = slab(0, Edge / 2);
        red.color = QColor(255, 0, 0);
        red.visible = true;
        green.mask = slab(Edge / 2, Edge);
        green.color = QColor(0, 255, 0);
        green.visible = true;
        scene.masks.list = {red, green};
        scene.chain->setMaskVolumeEnabled(true);
        const auto frame = scene.show(std::string("volumerender_maskvolume_") + typeName(type) + ".png");
        // Lit and with a specular sheen, but plainly red and green.
        EXPECT_GT(frame.r(70, 100), frame.g(70, 100) + 60) << typeName(type) << ": red half";
        EXPECT_GT(frame.g(130, 100), frame.r(130, 100) + 60) << typeName(type) << ": green half";
    }
}

// A function whose opacity has no point at all (a threshold preview of an
// empty range) hides the volume: nothing is opaque, whichever caster draws.
// The casters would otherwise put a ramp of their own in its place.
TEST(VolumeRenderFrames, AnOpacityFunctionWithoutPointsShowsNothing)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    for (int type : {1, 0}) {
        Scene scene(type);
        auto none = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
        none->colorTransferFunction()->AddRGBPoint(1.0, 1, 1, 0);
        none->setShade(false);
        scene.chain->setVolumeTransferFunction(none);
        const auto frame = scene.show(std::string("volumerender_noopacity_") + typeName(type) + ".png");
        ASSERT_EQ(scene.module.effectiveRendererType(), type);
        for (const auto& p : {std::pair<int, int>{100, 100}, {70, 100}, {130, 100}, {100, 70}}) {
            EXPECT_EQ(frame.r(p.first, p.second), 0) << typeName(type) << " at " << p.first << ", " << p.second;
            EXPECT_EQ(frame.g(p.first, p.second), 0) << typeName(type);
        }
    }
}

// A 3D view with the real volume rendering: a bone-like opaque material over
// a ball of "bone", and a red mesh ball inside it.
struct MeshInVolume {
    static constexpr int Size = 200;
    vtkNew<vtkRenderWindow> window;
    krv::Crosshair crosshair;
    vtkSmartPointer<krv::View3D> view = vtkSmartPointer<krv::View3D>::Take(krv::View3D::New());
    krv::View3DVolumeRendering* rendering = nullptr;
    vorl::ImageDatasetPtr data;
    vtkSmartPointer<VolumeTransferFunction> bone = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    vtkSmartPointer<vtkActor> mesh = vtkSmartPointer<vtkActor>::New();

    explicit MeshInVolume(int type, double spacing = 1.0)
    {
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(Size, Size);
        window->SetNumberOfLayers(2);
        window->AddRenderer(view->renderer());
        window->AddRenderer(view->overlayRenderer());
        view->getInteractor()->SetRenderWindow(window);
        view->getInteractor()->SetSize(Size, Size);
        const double rect[4] = {0, 0, double(Size), double(Size)}, size[2] = {double(Size), double(Size)};
        view->setViewportGeometry(rect, size);
        view->setCrosshair(&crosshair);
        auto owned = std::make_unique<krv::View3DVolumeRendering>(std::make_unique<vrtest::Masks>());
        rendering = owned.get();
        VolumeRenderOptions options;
        options.rendererType = type;
        rendering->applyVolumeRenderOptions(options);
        view->setVolumeRendering(std::move(owned));

        auto v = vrtest::volume<std::int16_t>(Edge, Edge, Edge);
        const double c = (Edge - 1) / 2.0;
        for (std::size_t z = 0; z < Edge; ++z)
            for (std::size_t y = 0; y < Edge; ++y)
                for (std::size_t x = 0; x < Edge; ++x) {
                    const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
                    v->blocks[0].voxels[vrtest::at(v->extent, x, y, z)] = d < 16 ? 1000 : 0;
                }
        v->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing, spacing, spacing, 1.0));
        data = vorl::ImageDatasetPtr(v.release());
        bone->colorTransferFunction()->AddRGBPoint(0, 0, 0, 0);
        bone->colorTransferFunction()->AddRGBPoint(400, 0.9, 0.85, 0.7);
        bone->colorTransferFunction()->AddRGBPoint(1000, 0.95, 0.9, 0.8);
        bone->scalarOpacity()->AddPoint(0, 0);
        bone->scalarOpacity()->AddPoint(300, 0);
        bone->scalarOpacity()->AddPoint(400, 1);
        bone->scalarOpacity()->AddPoint(1000, 1);

        view->setInput(data.get());
        view->setBackground3D(krv::Background3D::Black);
        for (int axis = 0; axis < 3; ++axis)
            view->setAlignedPlaneVisible(axis, false);
        view->setDisplayBoundingBox(false);
        view->reset(true, true);
        showMaterial(bone);

        vtkNew<vtkSphereSource> ball;
        ball->SetCenter(c, c, c);
        ball->SetRadius(8);
        ball->SetThetaResolution(32);
        ball->SetPhiResolution(32);
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputConnection(ball->GetOutputPort());
        mesh->SetMapper(mapper);
        mesh->GetProperty()->SetColor(1, 0, 0);
    }
    ~MeshInVolume()
    {
        view->removeAllActors();
        view = nullptr;
        window->Finalize();
    }
    void showMaterial(vtkSmartPointer<VolumeTransferFunction> material)
    {
        view->updateMaterial(material);
        krv::VolumeRendererState state;
        state.volumeOn = true;
        state.materialFunctionOn = true;
        krv::VolumeRefreshRequest request;
        request.blocking = true;
        view->refreshVolumeRenderer(state, request);
    }
    vorl::test::RenderedFrame frame(const std::string& name)
    {
        return vorl::test::renderAndCapture(window, shotPath(name));
    }
};

TEST(VolumeRenderFrames, AMeshInsideAnOpaqueVolumeShowsThroughItUntilItIsHidden)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    for (int type : {1, 0}) {
        MeshInVolume scene(type);
        const std::string name = typeName(type);
        const auto before = scene.frame("volumerender_meshinside_before_" + name + ".png");
        const int mid = MeshInVolume::Size / 2;
        // The ball of bone, opaque and pale, covers the centre.
        ASSERT_GT(before.r(mid, mid), 120) << name;
        ASSERT_GT(before.g(mid, mid), 100) << name;
        double stored[4];
        scene.bone->scalarOpacity()->GetNodeValue(2, stored);

        scene.view->addMesh(scene.mesh, nullptr);
        const auto with = scene.frame("volumerender_meshinside_with_" + name + ".png");
        // The mesh's red dominates its pixels, the bone a faint veil.
        EXPECT_GT(with.r(mid, mid), with.g(mid, mid) + 80) << name;
        EXPECT_GT(with.r(mid, mid), with.b(mid, mid) + 80) << name;
        EXPECT_GT(with.g(mid, mid), 0) << name << ": the volume still shows as context";
        // Beside the mesh the bone is still there, fainter.
        const int side = mid + 40;
        EXPECT_GT(with.r(side, mid) + with.g(side, mid), 0) << name;
        // The user's material is left as it was.
        double now[4];
        scene.bone->scalarOpacity()->GetNodeValue(2, now);
        EXPECT_EQ(now[1], stored[1]);

        // Hidden, and then removed: the volume is back to its own look.
        for (int step = 0; step < 2; ++step) {
            if (step == 0)
                scene.mesh->VisibilityOff();
            else
                scene.view->removeActor(scene.mesh);
            const auto after = scene.frame("volumerender_meshinside_after_" + name + ".png");
            int worst = 0;
            for (int y = 0; y < after.height; y += 4)
                for (int x = 0; x < after.width; x += 4)
                    for (int k = 0; k < 3; ++k)
                        worst = std::max(worst, std::abs(after.at(x, y)[k] - before.at(x, y)[k]));
            EXPECT_LE(worst, 2) << name << (step == 0 ? ": hidden" : ": removed");
        }
    }
}

// Micro-CT voxels: the same ball of an opaque material, with voxels of
// 1 mm and of a fraction of a millimetre, looks the same in the 3D view once
// the camera is reset to it. The whole fine ball lies closer to the eye than
// the 1 mm clipping floor, which would leave the view empty.
TEST(VolumeRenderFrames, FineVoxelsShowAsCoarseOnesDo)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    auto faint = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    faint->colorTransferFunction()->AddRGBPoint(0, 1, 1, 1);
    faint->colorTransferFunction()->AddRGBPoint(1000, 1, 1, 1);
    faint->scalarOpacity()->AddPoint(0, 0);
    faint->scalarOpacity()->AddPoint(300, 0);
    faint->scalarOpacity()->AddPoint(400, 1);
    faint->scalarOpacity()->AddPoint(1000, 1);
    faint->setShade(false);
    const int mid = MeshInVolume::Size / 2;
    const std::pair<int, int> spots[] = {{mid, mid}, {mid - 25, mid}, {mid, mid + 25}};
    for (int type : {1, 0}) {
        const std::string name = typeName(type);
        MeshInVolume coarse(type, 1.0);
        coarse.showMaterial(faint);
        const auto reference = coarse.frame("volumerender_fine_1_" + name + ".png");
        ASSERT_GT(reference.r(mid, mid), 80) << name << ": the ball shows at 1 mm";
        for (double spacing : {0.2, 0.002, 0.0005}) {
            MeshInVolume fine(type, spacing);
            fine.showMaterial(faint);
            const auto shown = fine.frame("volumerender_fine_" + std::to_string(spacing) + "_" + name + ".png");
            for (const auto& [x, y] : spots)
                EXPECT_NEAR(shown.r(x, y), reference.r(x, y), 12)
                    << name << ", spacing " << spacing << ", at " << x << ", " << y;
        }
    }
}

}  // namespace
