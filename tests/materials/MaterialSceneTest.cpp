// Under X (Mesa under Xvfb): a bone material rendered by the CPU ray caster,
// before and after its lower bound is moved in the transfer-function editor.
// Only rays that meet values between the old and the new bound may change.
#include "app/services/VolumeRenderOptions.h"
#include "materials/MaterialsCollection.h"
#include "materials/TFController.h"
#include "materials/TFWidget.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"
#include "volumerender/ui/CollectionMaterial.h"
#include "volumerender/ui/Material.h"
#include "volumerender/VolumeFixtures.h"
#include "volumerender/VolumeManagerChain.h"
#include "volumerender/VolumeRenderModule.h"

#include <QDir>
#include <QSettings>

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t Edge = 39;

std::string shot(const char* name)
{
#ifdef VORL_TEST_PICTURE_DIR
    QDir().mkpath(QStringLiteral(VORL_TEST_PICTURE_DIR));
    return std::string(VORL_TEST_PICTURE_DIR) + "/" + name;
#else
    return std::string();
#endif
}

TEST(MaterialScene, MovingTheBoneLowerBoundChangesOnlyRaysThroughTheNewValues)
{
    const char* display = std::getenv("DISPLAY");
    VORL_NEEDS_DISPLAY(display && *display, "no X display");
    QSettings().clear();
    // Three stripes along x through the whole depth (the camera looks down
    // z): bone at 300, a value of 150 between the old and the new lower
    // bound, and 50 below both. Each ray meets one value only.
    auto v = vrtest::volume<std::int16_t>(Edge, Edge, Edge);
    for (std::size_t z = 0; z < Edge; ++z)
        for (std::size_t y = 0; y < Edge; ++y)
            for (std::size_t x = 0; x < Edge; ++x)
                v->blocks[0].voxels[vrtest::at(v->extent, x, y, z)] = x < 13 ? 300 : (x < 26 ? 150 : 50);
    vorl::ImageDatasetPtr data(v.release());
    data->setMinMaxValue(50, 300);

    MaterialsCollection collection;
    Material bone;
    bone.copyFromPreset(collection.preset(QStringLiteral("presetMaterial_bone")));
    TFWidget editor(false);
    editor.setupConnections();
    TFController controller;
    controller.setTFWidget(&editor);
    controller.setMaterial(&bone);
    controller.updateDataset(data.get());
    controller.setCurrentShape(4);

    vrtest::Masks masks;
    krv::VolumeRenderModule module;
    auto* chain = new krv::VolumeManagerChain(&masks);
    VolumeRenderOptions options;
    options.rendererType = 1;
    module.applyVolumeRenderOptions(options);
    module.setChain(chain);
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    window->SetSize(200, 200);
    window->AddRenderer(renderer);
    renderer->SetBackground(0, 0, 0);
    module.setRenderer(renderer);
    const auto render = [&](const char* name) {
        bone.transferFunction()->setShade(false);
        chain->setVolumeTransferFunction(bone.transferFunction());
        module.setInputDataset(data.get());
        renderer->ResetCamera();
        return vorl::test::renderAndCapture(window, shot(name));
    };
    EXPECT_DOUBLE_EQ(bone.lowerThreshold(), 176);
    const auto before = render("material_bone_before.png");
    controller.setThreshold(100, 300);
    EXPECT_DOUBLE_EQ(bone.lowerThreshold(), 100);
    const auto after = render("material_bone_after.png");

    // Project the stripe borders: find the volume's columns in the frame by
    // the bone stripe, which is bright in both.
    int left = -1, right = -1;
    for (int x = 0; x < before.width; ++x) {
        if (before.r(x, 100) > 0) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    ASSERT_GT(left, 0) << "the bone stripe is drawn";
    // Bone ends at x = 12.5 voxels of 38; take the pixel scale from the bone
    // stripe's width (12.5 voxels from the volume's left edge).
    const double perVoxel = double(right - left + 1) / 12.5;
    const auto column = [&](double voxelX) { return left + int(voxelX * perVoxel); };
    int changedInMiddle = 0, changedElsewhere = 0;
    for (int y = 60; y < 140; ++y) {
        for (int x = 0; x < before.width; ++x) {
            const bool differs = before.r(x, y) != after.r(x, y) || before.g(x, y) != after.g(x, y)
                                 || before.b(x, y) != after.b(x, y);
            const bool middle = x > column(14) && x < column(24);
            const bool border = (x >= column(11) && x <= column(14)) || (x >= column(24) && x <= column(27));
            if (middle)
                changedInMiddle += differs ? 1 : 0;
            else if (!border)
                changedElsewhere += differs ? 1 : 0;
        }
    }
    EXPECT_GT(changedInMiddle, 100) << "the 150 stripe became visible";
    EXPECT_EQ(changedElsewhere, 0) << "rays through 300 or 50 only are unchanged";
    QSettings().clear();
}

}  // namespace
