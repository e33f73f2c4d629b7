// The window's 3D view on the X display: the caster that
// "ui/volumerenderertype" names draws the volume, the GPU one included, and
// switching between them reuses the chain's last result.
#include "MainWindowTestApp.h"
#include "ShownBlocks.h"

#include "support/DisplayRequirement.h"
#include "volumerender/AbstractVolumeManagerChain.h"
#include "volumerender/VolumeManagerChain.h"
#include "volumerender/VolumeRenderModule.h"

#include <gtest/gtest.h>

using namespace view3dtest;

TEST(MainWindowGpu, BothCastersDrawTheVolumeAndTheBoxCutsIt)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    krv::View3DVolumeRendering* volume = showVolumeAlone(shown, 0);
    ASSERT_TRUE(volume);
    shown.frame();
    QSignalSpy runs(volume->chain(), &krv::AbstractVolumeManagerChain::finished);

    const HalfPixels half(shown);
    // GPU (0), CPU (1), then the GPU again: each draws the whole volume.
    for (int type : {0, 1, 0}) {
        SCOPED_TRACE(type == 0 ? "GPU" : "CPU");
        VolumeRenderOptions options;
        options.rendererType = type;
        volume->applyVolumeRenderOptions(options);
        ASSERT_EQ(volume->module()->effectiveRendererType(), type);
        const QImage whole = shown.frame();
        saveShot(whole, type == 0 ? "mainwindow_gpu_volume.png" : "mainwindow_cpu_volume.png");
        for (const auto* points : {&half.lower, &half.upper})
            for (const QPoint& p : *points)
                EXPECT_GT(qGray(whole.pixel(p)), 100) << p.x() << "," << p.y();
    }
    // The casters read the chain's last result: no stage ran again.
    EXPECT_EQ(runs.count(), 0);
    expectTheBoxCutsTheUpperHalf(shown, "mainwindow_gpu_clipped.png");
}
