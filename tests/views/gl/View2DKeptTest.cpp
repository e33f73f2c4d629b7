// A whole 2D view (slice, mask, crosshair, free-plane line, ruler, corner
// texts, orientation letters) beside a 3D scene in one render window, as the
// render widget shows them: a frame in which only the 3D scene changed draws
// none of the view's renderers, and every change of what the view shows is
// drawn as a fresh frame draws it.
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QString>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <QVTKInteractor.h>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>

#include "KeptRegions.h"
#include "ViewsTestApp.h"
#include "support/DisplayRequirement.h"
#include "support/HeldDataset.h"
#include "views/Annotations2D.h"
#include "views/Crosshair.h"
#include "views/RenderWindow.h"
#include "views/View2D.h"
#include "views/ViewportRuler.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"
#include "vtkAddons/MaskOverlayList.h"

namespace {

using vorl::test::HeldDataset;

// Three different extents, so a mix-up of axes in an index or a bounding box cannot cancel out.
constexpr int nx = 15, ny = 11, nz = 9;
constexpr int width = 320, height = 200;

// Fills a short volume with a pattern that differs between neighbouring voxels on each axis: a
// step in x adds 7, in y 31, in z 101, wrapped at 256. Voxel (1, 1, 1) is 139; the last one, (14,
// 10, 8), is 1216 % 256 = 192. A moved slice therefore shows other grey values.
vorl::ImageDataset* patternVolume()
{
    auto* d = vorl::test::volume<short>(nx, ny, nz);
    auto& v = d->blocks[0].voxels;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                v[(std::size_t(z) * ny + y) * nx + x] = short((x * 7 + y * 31 + z * 101) % 256);
    return d;
}

// The 3D scene on the left, drawn first, and the 2D view on the right; the
// two share one pixel column, as the render widget's viewports do.
struct SliceViewBeside3D {
    QVTKOpenGLNativeWidget widget;
    // New() hands over a reference already counted; Take adopts it without adding another, which
    // would keep the window alive for good.
    vtkSmartPointer<krv::RenderWindow> window = vtkSmartPointer<krv::RenderWindow>::Take(krv::RenderWindow::New());
    krv::Crosshair crosshair;
    vtkSmartPointer<krv::View2D> view = vtkSmartPointer<krv::View2D>::Take(krv::View2D::New());
    vtkNew<vtkRenderer> scene3d;
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    vtkNew<vtkActor> actor;
    HeldDataset image{patternVolume()};
    HeldDataset mask{vorl::test::volume<unsigned char>(nx, ny, nz)};
    std::vector<vtkRenderer*> viewRenderers;
    std::vector<vtkSmartPointer<vtkCallbackCommand>> counters;
    // One count of started renders per entry of viewRenderers, in the same order. The observers
    // hold the addresses of these elements, so the vector must not be resized once they are
    // attached.
    std::vector<int> draws;
    int draws3d = 0;

    SliceViewBeside3D()
    {
        widget.setRenderWindow(window.Get());
        // Keeping a region copies pixels of the frame buffer, which needs it single-sampled.
        window->SetMultiSamples(0);
        window->SetNumberOfLayers(2);
        sphere->SetRadius(0.3);
        mapper->SetInputConnection(sphere->GetOutputPort());
        actor->SetMapper(mapper);
        scene3d->AddActor(actor);
        scene3d->ResetCamera();
        window->AddRenderer(scene3d);
        // Added after the 3D scene, so the view's renderers draw later and what they paint in the
        // shared column ends up on top.
        viewRenderers = {view->renderer(), view->maskRendererOf(), view->overlayRenderer()};
        for (vtkRenderer* r : viewRenderers)
            window->AddRenderer(r);
        place(0.5);
        // Sized before the loop below takes the address of each element.
        draws.assign(viewRenderers.size(), 0);
        // Runs one step past the view's renderers: 0 to 2 count into draws, and the extra step 3
        // counts the 3D scene into draws3d.
        for (std::size_t i = 0; i <= viewRenderers.size(); ++i) {
            auto counter = vtkSmartPointer<vtkCallbackCommand>::New();
            counter->SetClientData(i < viewRenderers.size() ? &draws[i] : &draws3d);
            // A lambda without captures converts to the plain function pointer VTK expects, so the
            // counter to raise arrives as client data. StartEvent is sent when a renderer begins
            // to render; a renderer whose region is kept leaves its count alone.
            counter->SetCallback([](vtkObject*, unsigned long, void* n, void*) { ++*static_cast<int*>(n); });
            (i < viewRenderers.size() ? viewRenderers[i] : scene3d.Get())->AddObserver(vtkCommand::StartEvent, counter);
            counters.push_back(counter);
        }
        // The view's widgets (crosshair, free-plane line) draw once its
        // interactor has the window.
        view->getInteractor()->SetRenderWindow(window);
        view->getInteractor()->SetSize(width, height);
        view->setCrosshair(&crosshair);
        view->setProfile(1);
        // The box is given by its first and last voxel index, hence the - 1: x runs from 0 to 14.
        crosshair.setDataset(image->worldEmbedding,
                             vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                      vorl::DatasetCoordinates(nx - 1, ny - 1, nz - 1, 0, 0)),
                             true);
        view->setInput(image.get(), true);
        // A window of 256 around level 128 spans 0 to 256 and so covers the whole pattern, 0 to
        // 255, without clipping.
        view->setWindowLevel(256, 128);
        view->annotations()->setDicomTexts("Doe^Jane", "19700101", "F", "Clinic", "", "", "CT");
        // A label mask over the left third of the image.
        setMask(0, 5, 1);
        krv::MaskOverlayList* overlays = view->maskOverlays();
        overlays->addOverlay(mask.get(), view->sliceAxis(), view->currentSlice(), *view->inputEmbedding());
        overlays->setOverlayColors(mask.get(), {{1, QColor(0, 255, 0)}}, 0.5);
        crosshair.setVisible(true);
        crosshair.setPlaneShown(0, true);
        // A plane at x = 11, spanned along y by p1 and along z by p2. It reaches from -5 to 20,
        // past the volume on both axes, so its line crosses the whole slice, and it lies clear of
        // the mask at x below 5.
        const double origin[3] = {11, -5, -5}, p1[3] = {11, 20, -5}, p2[3] = {11, -5, 20};
        view->setFreePlaneGeometry(0, p1, p2, origin);
        view->setFreePlaneVisible(0, true);
        widget.resize(width, height);
        widget.show();
        // Frames can be read back only once the window is really on screen; the events queued by
        // showing it are handled here too, so they don't add draws to a later count.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }
    // Members are destroyed in reverse order, the view before the window, so the view's renderers
    // are taken out of the window while both still exist.
    ~SliceViewBeside3D()
    {
        for (vtkRenderer* r : viewRenderers)
            window->RemoveRenderer(r);
    }
    // The 3D scene left of x (a fraction of the width), the view right of
    // it, one pixel column shared.
    void place(double x)
    {
        // With x = 0.5 the column is 160: the scene covers columns 0 to 160, the view 160 to 319,
        // and column 160 belongs to both. With 0.4 it is 128.
        const int column = int(x * width);
        scene3d->SetViewport(0, 0, double(column + 1) / width, 1);
        for (vtkRenderer* r : viewRenderers)
            r->SetViewport(double(column) / width, 0, 1, 1);
        // The same area once more in pixels, as left, bottom, width and height, while the
        // viewports above are fractions of the window given as two corners. Both must describe one
        // area; for column 160 the rectangle is 160, 0, 160, 200.
        const double rect[4] = {double(column), 0, double(width - column), double(height)};
        const double size[2] = {double(width), double(height)};
        view->setViewportGeometry(rect, size);
    }
    // Labels the columns from fromX up to but not including toX, through all rows and slices. It
    // writes voxels only: an overlay already added shows them after updateOverlay.
    void setMask(int fromX, int toX, unsigned char label)
    {
        auto& m = static_cast<vorl::TImageDataset<unsigned char, 3>*>(mask.get())->blocks[0].voxels;
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = fromX; x < toX; ++x)
                    m[(std::size_t(z) * ny + y) * nx + x] = label;
    }
    QImage frame()
    {
        window->RenderImmediately();
        return viewstest::KeptRegions::readBack(window);
    }
    // The reference picture: with nothing kept, each renderer draws again. It raises the counts
    // too, so a test must compare its counts before calling this.
    QImage fullFrame()
    {
        window->forgetKeptRegions();
        return frame();
    }
    // Sum over the slice, mask and overlay renderers; a fresh frame adds 3 to it.
    int viewDraws() const
    {
        int n = 0;
        for (int d : draws)
            n += d;
        return n;
    }
};

}  // namespace

TEST(View2DKeptRegions, A3DOnlyFrameDrawsNoneOfTheSliceViewsRenderers)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    SliceViewBeside3D w;
    w.frame();
    w.frame();
    for (int tick = 1; tick <= 3; ++tick) {
        // A copy, not a reference, so that it still holds the old counts after the frame.
        const std::vector<int> drawn = w.draws;
        const int draws3d = w.draws3d;
        // 0.05, 0.1, then 0.15: each tick is a new position, so the 3D scene really has to be
        // drawn.
        w.actor->SetPosition(0.05 * tick, 0, 0);
        const QImage f = w.frame();
        EXPECT_EQ(w.draws3d, draws3d + 1) << tick;
        EXPECT_EQ(w.draws, drawn) << tick << ": scene, mask and overlay of the slice view kept";
        EXPECT_EQ(f, w.fullFrame()) << tick << ": and the frame, the shared column too, is a fresh one";
        // Saves a picture only if the variable is set, and only of the last tick; the test's
        // result doesn't depend on it.
        if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"); dir && tick == 3)
            f.save(QString(dir) + "/view2d-kept-beside-3d.png");
        // The fresh frame above dropped what was kept; this one lets the next tick start from an
        // ordinary frame.
        w.frame();
    }
}

TEST(View2DKeptRegions, EveryChangeOfTheSliceViewIsDrawnAsAFreshFrameShowsIt)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    using Change = std::function<void(SliceViewBeside3D&)>;
    // The changes add up on a single window, so their order matters: a part is moved or recoloured
    // before it is hidden, since a change to a hidden part would leave the picture equal and fail
    // the test. Put a new entry where its effect can still be seen.
    const std::vector<std::pair<std::string, Change>> changes = {
        {"slice moved", [](SliceViewBeside3D& w) { w.crosshair.setPosition(2, 2); }},
        {"window and level", [](SliceViewBeside3D& w) { w.view->setWindowLevel(120, 60); }},
        {"mask edited", [](SliceViewBeside3D& w) {
             // Adds columns 9 to 12 to the labelled 0 to 4, with label 1, which already has a
             // colour.
             w.setMask(9, 13, 1);
             w.view->maskOverlays()->updateOverlay(w.mask.get());
         }},
        {"overlay colour", [](SliceViewBeside3D& w) {
             w.view->maskOverlays()->setOverlayColors(w.mask.get(), {{1, QColor(255, 0, 255)}}, 0.5);
         }},
        {"overlays hidden", [](SliceViewBeside3D& w) { w.view->maskOverlays()->setOverlaysShown(false); }},
        {"crosshair moved", [](SliceViewBeside3D& w) { w.crosshair.setPosition(0, 3); }},
        {"crosshair dashed", [](SliceViewBeside3D& w) { w.crosshair.setPlaneShown(0, false); }},
        {"crosshair hidden", [](SliceViewBeside3D& w) { w.crosshair.setVisible(false); }},
        {"free plane moved", [](SliceViewBeside3D& w) {
             // Same plane as in the constructor, moved from x = 11 to x = 4.
             const double origin[3] = {4, -5, -5}, p1[3] = {4, 20, -5}, p2[3] = {4, -5, 20};
             w.view->setFreePlaneGeometry(0, p1, p2, origin);
         }},
        {"free-plane line colour", [](SliceViewBeside3D& w) {
             const double yellow[3] = {1, 1, 0};
             w.view->setAnnotationColor(yellow);
         }},
        {"free plane hidden", [](SliceViewBeside3D& w) { w.view->setFreePlaneVisible(0, false); }},
        {"zoomed, the ruler laid out again", [](SliceViewBeside3D& w) {
             // The middle of the view's half of the window: columns 160 to 320, height 200.
             const double centre[2] = {240, 100};
             w.view->zoomGesture(centre, 1.6);
         }},
        {"ruler colour", [](SliceViewBeside3D& w) { w.view->getRuler()->GetProperty2D()->SetColor(1, 0, 0); }},
        {"ruler text colour", [](SliceViewBeside3D& w) { w.view->getRuler()->GetTextProperty()->SetColor(0, 1, 1); }},
        {"corner text", [](SliceViewBeside3D& w) {
             w.view->annotations()->setDicomTexts("Roe^Richard", "19810203", "M", "Other clinic", "", "", "MR");
         }},
        {"corner text colour", [](SliceViewBeside3D& w) {
             w.view->annotations()->cornerAnnotation()->GetTextProperty()->SetColor(1, 1, 0);
         }},
        {"orientation letters", [](SliceViewBeside3D& w) {
             // An oblique direction of length 1 (0.64 + 0.36), at right angles to top, so the
             // letters can't stay those of a straight slice.
             const double left[3] = {0.8, 0.6, 0}, top[3] = {0, 0, -1};
             w.view->annotations()->setOrientationDirections(left, top);
         }},
        {"perspective", [](SliceViewBeside3D& w) { w.view->setViewPerspective(1); }},
        {"view resized", [](SliceViewBeside3D& w) { w.place(0.4); }},
    };
    SliceViewBeside3D w;
    w.frame();
    for (const auto& [what, change] : changes) {
        const QImage before = w.frame();
        const int draws = w.viewDraws();
        change(w);
        const QImage after = w.frame();
        // More than before rather than an exact number: a change may concern one of the view's
        // renderers or several.
        EXPECT_GT(w.viewDraws(), draws) << what;
        EXPECT_NE(after, before) << what << ": the change shows";
        EXPECT_EQ(after, w.fullFrame()) << what << ": as a fresh frame shows it";
        // Unchanged again, the view is kept.
        w.frame();
        const int kept = w.viewDraws();
        EXPECT_EQ(w.frame(), w.fullFrame()) << what;
        // The kept frame adds nothing and the fresh one adds one draw for each of the three
        // renderers, whichever of the two calls above ran first. A view drawn in both would add 6.
        EXPECT_EQ(w.viewDraws(), kept + 3) << what << ": only the fresh frame drew the view";
    }
}
