// The window's 3D view on the X display: the caster that
// "ui/volumerenderertype" names draws the volume, the GPU one included, and
// switching between them reuses the chain's last result.
#include "MainWindowTestApp.h"
#include "ShownBlocks.h"

#include "app/VolumeRenderOptions.h"
#include "support/DisplayRequirement.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"
#include "views/InteractorStyleCommon.h"
#include "volumerender/AbstractVolumeManagerChain.h"
#include "volumerender/View3DVolumeRendering.h"
#include "volumerender/VolumeManagerChain.h"
#include "volumerender/VolumeRenderModule.h"

#include <gtest/gtest.h>

#include <QSettings>

using namespace view3dtest;

TEST(MainWindowGpu, BothCastersDrawTheVolumeAndTheBoxCutsIt)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    krv::View3D* view = shown.view;
    view->reset(true, true);
    view->setBackground3D(krv::Background3D::Black);
    for (int axis = 0; axis < 3; ++axis)
        view->setAlignedPlaneVisible(axis, false);
    view->setDisplayBoundingBox(false);
    auto* volume = dynamic_cast<krv::View3DVolumeRendering*>(view->volumeRendering());
    ASSERT_TRUE(volume);
    view->setWindowLevel(0, 100);  // a step below the lowest value: all opaque
    shown.frame();
    QSignalSpy runs(volume->chain(), &krv::AbstractVolumeManagerChain::finished);

    std::vector<QPoint> kept, cut;
    for (double z : {N * 0.2, N * 0.35, N * 0.8}) {
        double p[3];
        shown.worldOf(N * 0.2, N / 2.0, z, p);
        kept.push_back(pixelOf(shown.renderer3D, QImage(shown.widget3D->size(), QImage::Format_RGB32), p));
        shown.worldOf(N * 0.8, N / 2.0, z, p);
        cut.push_back(pixelOf(shown.renderer3D, QImage(shown.widget3D->size(), QImage::Format_RGB32), p));
    }
    // GPU (0), CPU (1), then the GPU again: each draws the whole volume.
    for (int type : {0, 1, 0}) {
        SCOPED_TRACE(type == 0 ? "GPU" : "CPU");
        VolumeRenderOptions options;
        options.rendererType = type;
        volume->applyVolumeRenderOptions(options);
        ASSERT_EQ(volume->module()->effectiveRendererType(), type);
        const QImage whole = shown.frame();
        saveShot(whole, type == 0 ? "mainwindow_gpu_volume.png" : "mainwindow_cpu_volume.png");
        for (const QPoint& p : kept)
            EXPECT_GT(qGray(whole.pixel(p)), 100) << p.x() << "," << p.y();
        for (const QPoint& p : cut)
            EXPECT_GT(qGray(whole.pixel(p)), 100) << p.x() << "," << p.y();
    }
    // The casters read the chain's last result: no stage ran again.
    EXPECT_EQ(runs.count(), 0);

    auto* box = view->clippingBox()->clippingRepresentation();
    const double half[6] = {-0.5, N / 2.0 - 0.5, -0.5, N - 0.5, -0.5, N - 0.5};
    box->PlaceWidget(const_cast<double*>(half));
    view->applyClipping();
    const QImage clipped = shown.frame();
    saveShot(clipped, "mainwindow_gpu_clipped.png");
    for (const QPoint& p : kept)
        EXPECT_GT(qGray(clipped.pixel(p)), 100) << "the kept half at " << p.x() << "," << p.y();
    for (const QPoint& p : cut)
        EXPECT_EQ(clipped.pixel(p) & 0xffffff, 0u) << "the cut half at " << p.x() << "," << p.y();
}
