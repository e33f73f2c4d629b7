// Under X (Mesa's llvmpipe under Xvfb): frames of the render module fed by
// the chain, with the CPU and the GPU ray caster. A clipping mask leaves
// background outside its projection; the mask volume paints the masks'
// colours. QV_SCREENSHOT_DIR keeps the frames as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
