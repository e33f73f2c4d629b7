#pragma once
// The main window opened on a small volume of four flat blocks, shown under
// X, for the tests that check the 3D view's frames.
#include "MainWindowTestApp.h"

#include "dataset/ImageDataset.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewMenu.h"
#include "ViewFrames.h"
#include "app/services/VolumeRenderOptions.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "views/VolumeRendering.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace view3dtest {

constexpr int N = 32;

// Four flat blocks over x and z, each the same along y: every slice plane
// crosses all four away from their borders. Under window 500 and level 400
// they are black, white and two greys that both the 2D views' mapping and
// the planes' 256-step table give alike (76 and 181).
inline short block(int x, int, int z)
{
    static const short values[2][2] = {{100, 300}, {505, 700}};
    return values[z < N / 2][x < N / 2];
}

// An int16 N^3 MetaImage of block() in dir, opened in the window until it is filled.
inline bool openBlocks(MainWindow& window, const QDir& dir)
{
    QByteArray bytes(N * N * N * 2, Qt::Uninitialized);
    auto* v = reinterpret_cast<short*>(bytes.data());
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                *v++ = block(x, y, z);
    QFile raw(dir.filePath("blocks.raw"));
    if (!raw.open(QIODevice::WriteOnly) || raw.write(bytes) != bytes.size())
        return false;
    raw.close();
    QFile mhd(dir.filePath("blocks.mhd"));
    if (!mhd.open(QIODevice::WriteOnly))
        return false;
    mhd.write(QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\nElementSpacing = 1 1 1\nOffset = 0 0 0\n"
                      "ElementType = MET_SHORT\nElementByteOrderMSB = False\nElementDataFile = blocks.raw\n")
                  .arg(N)
                  .toUtf8());
    mhd.close();
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{dir.filePath("blocks.mhd")}, MainWindow::OpenImage);
    return (filled.count() > 0 || filled.wait(60000)) && window.currentDataset();
}

// The View menu's 3D helpers switched on as a user does: the three slice
// planes, the outline, the clipping box and the orientation marker (all off
// on a first start).
inline void showViewHelpers(MainWindow& window)
{
    krv::ViewMenu* menu = window.mainMenuBar()->viewMenu();
    for (krv::ViewPerspective plane : {krv::XYPlane, krv::YZPlane, krv::XZPlane})
        menu->planeVisibleAction(plane)->setChecked(true);
    menu->boundingBoxAction()->setChecked(true);
    menu->clippingBoxAction()->setChecked(true);
    menu->positionAction()->setChecked(true);
}

// Where a world point lands in the renderer's frame (Qt rows run top-down,
// VTK's bottom-up).
inline QPoint pixelOf(vtkRenderer* renderer, const double world[3])
{
    return mainwindowtest::framePixelOf(renderer, world);
}

inline void saveShot(const QImage& image, const char* name)
{
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        image.save(QString(shots) + "/" + name);
}


// A window under X, shown at a size where every view is usable, with the
// blocks opened; the 3D view, its widget and a voxel-to-world mapping.
struct ShownBlocks {
    QTemporaryDir tmp;
    MainWindow window;
    krv::View3D* view = nullptr;
    vtkRenderer* renderer3D = nullptr;

    bool open()
    {
        window.show();
        // After the first show, which puts the window where it was last.
        window.resize(1800, 900);
        if (!openBlocks(window, QDir(tmp.path())))
            return false;
        showViewHelpers(window);
        QTest::qWait(300);
        view = window.getView3D();
        renderer3D = view ? view->renderer() : nullptr;
        return view && renderer3D;
    }
    // The 3D view as the display shows it once the window has drawn the
    // last step (the volume's chain, made in the background, included).
    QImage frame() const
    {
        mainwindowtest::settleViews(window.viewContainer());
        return mainwindowtest::shownFrame(window.viewContainer(), renderer3D);
    }
    // The same after a change the test made behind the views' back (its
    // camera turned by hand): the window draws it as on any request.
    QImage redrawnFrame() const
    {
        window.viewContainer()->renderAll();
        return frame();
    }
    void worldOf(double x, double y, double z, double out[3]) const
    {
        const vorl::WorldCoordinates p =
            window.currentDataset()->worldEmbedding.exactVoxelToWorld(vorl::WorldCoordinates(x, y, z, 0));
        for (int k = 0; k < 3; ++k)
            out[k] = p[k];
    }
};

// The volume alone in the 3D view, opaque on black (the window/level a step
// below the lowest value), drawn by the given ray caster (0 GPU, 1 CPU).
inline krv::View3DVolumeRendering* showVolumeAlone(ShownBlocks& shown, int rendererType)
{
    krv::View3D* view = shown.view;
    view->reset(true, true);
    view->setBackground3D(krv::Background3D::Black);
    for (int axis = 0; axis < 3; ++axis)
        view->setAlignedPlaneVisible(axis, false);
    view->setDisplayBoundingBox(false);
    auto* volume = dynamic_cast<krv::View3DVolumeRendering*>(view->volumeRendering());
    if (!volume)
        return nullptr;
    VolumeRenderOptions options;
    options.rendererType = rendererType;
    volume->applyVolumeRenderOptions(options);
    view->setWindowLevel(0, 100);
    return volume;
}

// Frame pixels over the volume's lower and upper x halves, away from the
// clipping box's handles, which sit at mid-height.
struct HalfPixels {
    std::vector<QPoint> lower, upper;
    explicit HalfPixels(const ShownBlocks& shown)
    {
        for (double z : {N * 0.2, N * 0.35, N * 0.8}) {
            double p[3];
            shown.worldOf(N * 0.2, N / 2.0, z, p);
            lower.push_back(pixelOf(shown.renderer3D, p));
            shown.worldOf(N * 0.8, N / 2.0, z, p);
            upper.push_back(pixelOf(shown.renderer3D, p));
        }
    }
};

// The clipping box over the lower x half; the frame then keeps the lower
// half and shows background where the upper half was.
inline void expectTheBoxCutsTheUpperHalf(ShownBlocks& shown, const char* shot)
{
    const HalfPixels half(shown);
    auto* box = shown.view->clippingBox()->clippingRepresentation();
    const double lower[6] = {-0.5, N / 2.0 - 0.5, -0.5, N - 0.5, -0.5, N - 0.5};
    box->PlaceWidget(const_cast<double*>(lower));
    shown.view->applyClipping();
    // Placed by hand, where a user's drag would have drawn each step.
    const QImage clipped = shown.redrawnFrame();
    saveShot(clipped, shot);
    for (const QPoint& p : half.lower)
        EXPECT_GT(qGray(clipped.pixel(p)), 100) << "the kept half at " << p.x() << "," << p.y();
    for (const QPoint& p : half.upper)
        EXPECT_EQ(clipped.pixel(p) & 0xffffff, 0u) << "the cut half at " << p.x() << "," << p.y();
}

}  // namespace view3dtest
