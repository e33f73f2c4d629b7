// The main window's fourth viewport: the 3D view shows the opened dataset as
// a volume with slice planes on the shared crosshair, its outline, clipping
// box and orientation marker, and follows the window's window level; under
// X its frame carries the 2D views' greys, the box cuts the volume and the
// marker turns with the camera.
#include "MainWindowTestApp.h"
#include "ShownBlocks.h"

#include "dataset/ImageDataset.h"
#include "LayoutRegions.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SliceViewContainer.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "mainwindow/MainWindowForm.h"
#include "views/Annotations2D.h"
#include "viewport/KRVViewport.h"
#include "support/DisplayRequirement.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"
#include "views/Crosshair.h"
#include "views/ImagePlaneWidget.h"
#include "views/OrientationWidget.h"
#include "views/View2D.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"
#include "views/VolumeRendering.h"
#include "app/services/VolumeRenderOptions.h"
#include "volumerender/ui/View3DVolumeRendering.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace view3dtest;

// Without a display: the fourth slot holds the view area's 3D view, which
// shows a new dataset, with the View menu's planes on the crosshair, follows
// the crosshair and moves it, and takes the window levels the 2D views get.
TEST(MainWindowView3D, TheFourthViewportShowsTheDatasetOnTheSharedCrosshair)
{
    mainwindowtest::app();
    QTemporaryDir tmp;
    MainWindow window;
    ASSERT_TRUE(openBlocks(window, QDir(tmp.path())));
    ASSERT_TRUE(window.viewport(3));
    EXPECT_EQ(window.viewport(3)->viewType(), krv::KRVViewport::View3DType);
    EXPECT_EQ(window.getViewport3D(), window.viewport(3));
    krv::View3D* view = window.getView3D();
    ASSERT_TRUE(view);
    EXPECT_EQ(view, window.viewContainer()->view3D());
    ASSERT_TRUE(view->viewImage());
    int dims[3];
    view->viewImage()->GetDimensions(dims);
    EXPECT_EQ(dims[0], N);
    EXPECT_TRUE(view->volumeRendering()->isVolumeVisible());
    // A first start shows the volume alone; the View menu adds the helpers.
    EXPECT_FALSE(view->clippingBox()->GetEnabled());
    EXPECT_FALSE(view->orientationWidget()->GetEnabled());
    EXPECT_FALSE(view->outlineActor()->GetVisibility());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FALSE(view->planeWidget(axis)->GetEnabled()) << axis;
    showViewHelpers(window);
    EXPECT_TRUE(view->clippingBox()->GetEnabled());
    EXPECT_TRUE(view->orientationWidget()->GetEnabled());
    EXPECT_TRUE(view->outlineActor()->GetVisibility());
    EXPECT_GT(view->cameraTargetRadius(), 0);

    krv::Crosshair* crosshair = view->getCrosshair();
    ASSERT_TRUE(crosshair);
    EXPECT_EQ(crosshair, window.viewContainer()->view(0)->getCrosshair());
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(view->planeWidget(axis)->GetEnabled()) << axis;
        EXPECT_EQ(view->planeWidget(axis)->GetSliceIndex(), crosshair->position(axis)) << axis;
    }
    // The crosshair moves the plane, a plane drag moves the crosshair and
    // with it the 2D view across that axis.
    crosshair->setPosition(2, 5);
    EXPECT_EQ(view->planeWidget(2)->GetSliceIndex(), 5);
    view->planeWidget(0)->SetSliceIndex(9);
    view->planeWidget(0)->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    EXPECT_EQ(crosshair->position(0), 9);
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        krv::View2D* slice = window.viewContainer()->view(v);
        if (slice->sliceAxis() == 0) {
            EXPECT_EQ(slice->currentSlice(), 9);
        }
    }

    // Window levels: the window's own reaches planes and volume, a 2D drag
    // the planes only, a plane drag the 2D views.
    const auto planeWindowLevel = [&](double& w, double& l) { view->planeWindowLevelValues(0, w, l); };
    double w = 0, l = 0;
    window.setWindowLevel(400, 350);
    planeWindowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 400);
    EXPECT_DOUBLE_EQ(l, 350);
    view->getWindowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 400);
    EXPECT_DOUBLE_EQ(l, 350);
    emit window.viewContainer()->view(1)->windowLevelInteractionUpdated(200, 450);
    planeWindowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 200);
    EXPECT_DOUBLE_EQ(l, 450);
    view->getWindowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 400);
    emit view->planeWindowLevelInteractionUpdated(300, 250);
    window.viewContainer()->view(2)->getWindowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 300);
    EXPECT_DOUBLE_EQ(l, 250);
    view->getWindowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 400);

    // Closing the dataset empties the view and hides its planes.
    window.viewContainer()->clearViews();
    EXPECT_FALSE(view->viewImage());
}


// Under X, through the window as a user sees it: with the coronal plane
// faced head-on and nothing in front of it, its pixels carry the grey the
// coronal 2D view shows for the same voxel.
TEST(MainWindowView3D, PlanePixelsCarryTheGreyOfTheSliceView)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    saveShot(shown.window.grab().toImage(), "mainwindow_view3d.png");
    saveShot(shown.frame(), "mainwindow_view3d_opened.png");
    krv::View3D* view = shown.view;
    krv::VolumeRendererState off;
    view->refreshVolumeRenderer(off);
    view->setClippingPlanes(false);
    view->reset(true, true);
    view->onCrosshairPositionChanged();
    shown.window.setWindowLevel(500, 400);
    const int y = view->getCrosshair()->position(1);
    ASSERT_EQ(view->planeWidget(1)->GetSliceIndex(), y);
    krv::View2D* coronal = nullptr;
    int coronalIndex = -1;
    for (int v = 0; v < SliceViewContainer::viewCount; ++v)
        if (shown.window.viewContainer()->view(v)->sliceAxis() == 1) {
            coronal = shown.window.viewContainer()->view(v);
            coronalIndex = v;
        }
    ASSERT_TRUE(coronal);
    ASSERT_EQ(coronal->currentSlice(), y);
    ASSERT_GE(coronalIndex, 0);
    // Both as the display shows them, from the one frame the window drew.
    const QImage plane3D = shown.frame();
    const QImage frame2D = mainwindowtest::shownFrame(shown.window.viewContainer(), coronal->renderer());
    saveShot(plane3D, "mainwindow_view3d_plane.png");
    std::vector<int> greys;
    for (int x : {N / 4, 3 * N / 4})
        for (int z : {N / 4, 3 * N / 4}) {
            double p[3];
            shown.worldOf(x, y, z, p);
            const QPoint at2D = pixelOf(coronal->renderer(), p);
            const QPoint at3D = pixelOf(shown.renderer3D, p);
            ASSERT_TRUE(frame2D.rect().contains(at2D) && plane3D.rect().contains(at3D)) << x << "," << z;
            const QRgb expected = frame2D.pixel(at2D);
            const QRgb seen = plane3D.pixel(at3D);
            EXPECT_EQ(qRed(seen), qRed(expected)) << "voxel " << x << "," << y << "," << z;
            EXPECT_EQ(qGreen(seen), qGreen(expected)) << "voxel " << x << "," << y << "," << z;
            EXPECT_EQ(qBlue(seen), qBlue(expected)) << "voxel " << x << "," << y << "," << z;
            greys.push_back(qGray(seen));
        }
    // Four blocks, four greys: the check is not one of black on black.
    std::sort(greys.begin(), greys.end());
    EXPECT_EQ(std::unique(greys.begin(), greys.end()) - greys.begin(), 4);
}

// Under X: the volume alone, opaque on black, then the clipping box over
// its lower x half leaves background where the upper half was.
TEST(MainWindowView3D, ABoxOverHalfTheVolumeLeavesBackgroundWhereTheCutHalfWas)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    // The CPU ray caster's frame (test_mainwindow_gpu checks the GPU one).
    ASSERT_TRUE(showVolumeAlone(shown, 1));
    const QImage whole = shown.frame();
    saveShot(whole, "mainwindow_view3d_volume.png");
    for (const QPoint& p : HalfPixels(shown).upper)
        EXPECT_GT(qGray(whole.pixel(p)), 100) << "the volume before the cut at " << p.x() << "," << p.y();
    expectTheBoxCutsTheUpperHalf(shown, "mainwindow_view3d_clipped.png");
}

// Under X: the marker alone on black, before and after a quarter turn of
// the camera; its corner is widened so that its silhouette has pixels
// enough to compare.
TEST(MainWindowView3D, TheMarkerSilhouetteChangesAfterAQuarterTurn)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    krv::View3D* view = shown.view;
    view->reset(true, true);
    view->setBackground3D(krv::Background3D::Black);
    krv::VolumeRendererState off;
    view->refreshVolumeRenderer(off);
    view->setClippingPlanes(false);
    for (int axis = 0; axis < 3; ++axis)
        view->setAlignedPlaneVisible(axis, false);
    view->setDisplayBoundingBox(false);
    ASSERT_TRUE(view->orientationWidget()->GetEnabled());
    view->orientationWidget()->setViewport(0, 0, 1, 0.5);
    const auto markerMask = [&](const QImage& f, int& lit) {
        std::vector<bool> mask;
        lit = 0;
        for (int y = f.height() / 2; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                mask.push_back(qGray(f.pixel(x, y)) > 10);
                lit += mask.back();
            }
        return mask;
    };
    int litFront = 0, litSide = 0;
    // The marker's corner was widened by hand, the camera below turned so.
    const QImage front = shown.redrawnFrame();
    saveShot(front, "mainwindow_view3d_marker.png");
    const std::vector<bool> before = markerMask(front, litFront);
    shown.renderer3D->GetActiveCamera()->Azimuth(90);
    shown.renderer3D->GetActiveCamera()->OrthogonalizeViewUp();
    const QImage side = shown.redrawnFrame();
    saveShot(side, "mainwindow_view3d_marker_turned.png");
    const std::vector<bool> after = markerMask(side, litSide);
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_GT(litFront, 500);
    EXPECT_GT(litSide, 500);
    EXPECT_GT(differing, litFront / 10);
}

// Under X: the render widget in the grid, the large slice view layout and with
// the 3D view maximised. Each viewport draws on a background of its own
// colour; the corners of the region each layout gives it (fractions of the
// widget, worked out here, not read from the layout) show that colour, so a
// missing or misplaced viewport fails.
TEST(MainWindowView3D, EveryLayoutShowsEachViewportInItsOwnRegion)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    SliceViewContainer* views = shown.window.viewContainer();
    krv::RenderWidget* widget = views->renderWidget();
    layoutregions::paintBackgrounds(views);
    for (const layoutregions::Case& c : layoutregions::cases()) {
        SCOPED_TRACE(c.shot);
        ASSERT_TRUE(widget->layoutAnimationControl()->setViewportLayout(c.mode, c.focus));
        widget->layoutAnimationControl()->finishImmediately();
        // The layout switched behind the window's back: drawn as on any request.
        views->renderAll();
        mainwindowtest::settleViews(views);
        const QImage frame = mainwindowtest::onScreen(widget);
        saveShot(frame, c.shot);
        layoutregions::expectRegionColours(frame, QPoint(0, 0), frame.size(), c);
    }
}

// Under X: aligning a free plane to an annotation sends the views' new states;
// the window animates every viewport there.
TEST(MainWindowView3D, AnnotationAlignmentAnimatesTheViewsToTheirNewStates)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    krv::RenderWidget* area = shown.window.viewContainer()->renderWidget();
    ASSERT_NE(area, nullptr);
    krv::ViewportStateTransitionControl* transitions = area->viewportStateTransitionControl();
    ASSERT_NE(transitions, nullptr);
    QVector<krv::ViewportState> states = transitions->currentViewportStates();
    ASSERT_EQ(states.size(), 4);
    const double zoom = states[0].zoom * 2;
    states[0].zoom = zoom;
    QSignalSpy finished(transitions, &krv::ViewportStateTransitionControl::viewStateAnimationFinished);
    emit shown.window.form()->annotationControlsPanel->treeWidget()->animateViews(states, krv::Interpolation{0, 200});
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_NEAR(shown.window.viewport(0)->viewportState().zoom, zoom, 1e-6 * zoom);
}
