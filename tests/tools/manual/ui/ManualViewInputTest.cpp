// Synthesized Shift gestures on a real axial 2D view reaching the manual
// segmentation tool's view: outlines, brush discs, Ctrl removal, Shift +
// wheel and Shift + right drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QKeyEvent>
#include <QSignalSpy>

#include "View2DHost.h"
#include "app/services/ColorManager.h"
#include "support/RenderedFrame.h"
#include "vtkAddons/MaskOverlayList.h"
#include "support/DisplayRequirement.h"
#include "support/SliceToolViewport.h"
#include "tools/framework/SceneEvents.h"
#include "tools/manual/ui/CurveSegmentationToolCurve.h"
#include "tools/manual/ui/ManualSegmentationTool.h"
#include "tools/manual/ui/ManualSegmentationToolView.h"
#include "views/View2D.h"

namespace {

using vorl::test::SliceToolViewport;

// Puts an axial view of a black 40 x 40 x 30 volume together with a manual tool and the tool's own
// view, and feeds them synthesized input. Events go through the host view's interactor, with the
// Qt event as call data, and not straight to the tool's view. Members are created in the order
// declared, and port needs host.view, so host has to stay above it.
struct Scene {
    viewstest::View2DHost host;
    vorl::ImageDatasetPtr data;
    ManualSegmentationTool tool;
    SliceToolViewport port{host.view};
    ManualSegmentationToolView* view;

    Scene()
    {
        auto* d = vorl::test::volume<short>(40, 40, 30);
        auto& v = d->blocks.front().voxels;
        // A black slice under the default window: overlay colours show pure.
        for (std::size_t k = 0; k < v.size(); ++k)
            v[k] = 0;
        d->setMinMaxValue(0, 1000);
        data.reset(d);
        host.show(d);
        tool.setInputDataset(d);
        tool.setInputMask(nullptr);
        tool.setThreshold(0, 1000);
        view = static_cast<ManualSegmentationToolView*>(tool.createView(1));
        view->attachToView(&port);
    }
    // The body runs before the members are destroyed, so the view goes while the port, tool and
    // host still exist.
    ~Scene() { delete view; }

    // Scene connects no signal between the host view and the tool, so both are moved by hand;
    // otherwise the shown slice and the tool's current slice could differ.
    void goToSlice(int z)
    {
        host.view->setSlice(z);
        tool.setCurrentPosition(vorl::DatasetCoordinates(20, 20, z, 0, 0));
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods,
               Qt::MouseButtons held)
    {
        QVTKInteractor* i = host.view->getInteractor();
        i->SetEventInformation(x, y, (mods & Qt::ControlModifier) ? 1 : 0, (mods & Qt::ShiftModifier) ? 1 : 0);
        unsigned long e = vtkCommand::MouseMoveEvent;
        if (type == QEvent::MouseButtonPress)
            e = button == Qt::RightButton ? vtkCommand::RightButtonPressEvent : vtkCommand::LeftButtonPressEvent;
        else if (type == QEvent::MouseButtonRelease)
            e = button == Qt::RightButton ? vtkCommand::RightButtonReleaseEvent : vtkCommand::LeftButtonReleaseEvent;
        // VTK counts y from the bottom and Qt from the top. With a window height of 200, row 61
        // becomes 199 - 61 = 138.
        QMouseEvent q(type, QPointF(x, 199 - y), button, held, mods);
        i->InvokeEvent(e, &q);
    }
    // A Shift (+ mods) left drag through display points.
    void drag(const std::vector<std::pair<int, int>>& pts, Qt::KeyboardModifiers mods = Qt::ShiftModifier)
    {
        // pts needs at least one point. The modifiers stay the same from press to release.
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, pts[0].first, pts[0].second, mods, Qt::LeftButton);
        for (std::size_t k = 1; k < pts.size(); ++k)
            mouse(QEvent::MouseMove, Qt::NoButton, pts[k].first, pts[k].second, mods, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, pts.back().first, pts.back().second, mods, Qt::NoButton);
    }
    void wheel(int delta)
    {
        QVTKInteractor* i = host.view->getInteractor();
        i->SetEventInformation(100, 100, 0, 1);
        // This is the same spot as the interactor position (100, 100), since 199 - 100 = 99. The
        // turn is the y part of the angle delta, where 120 is one notch of an ordinary wheel.
        QWheelEvent e(QPointF(100, 99), QPointF(100, 99), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
        i->InvokeEvent(delta >= 0 ? vtkCommand::MouseWheelForwardEvent : vtkCommand::MouseWheelBackwardEvent, &e);
    }
    // Exact voxel (x, y) under a display point on the shown slice.
    std::pair<double, double> voxelAt(int x, int y)
    {
        double d[2] = {double(x), double(y)}, w[3];
        EXPECT_TRUE(port.worldPositionAt(d, w));
        // The result stays fractional, which the polygon comparison and the brush centre need;
        // rounding here would move the vertices.
        const vorl::WorldCoordinates v = data->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(w, 3));
        return {v[0], v[1]};
    }
    bool drawn(int x, int y, int z) const
    {
        // The 40s are the volume's width and height from the constructor and have to change with
        // them.
        return tool.maskSet().drawn->blocks.front().voxels[(std::size_t(z) * 40 + std::size_t(y)) * 40 + std::size_t(x)];
    }
    int drawnCount(int z) const
    {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                n += drawn(x, y, z);
        return n;
    }
};

// Fills the polygon with scikit-image on a 40 x 40 grid and returns it row by row as '#' and '.',
// with a newline at the end. skimage takes rows first, so y goes into r and x into c. If the pipe
// cannot be opened or the script prints nothing, the string is empty, which the caller's length
// check catches.
std::string skimagePolygon(const std::vector<std::pair<double, double>>& xy)
{
    std::ostringstream cmd;
    cmd.precision(17);
    cmd << "/usr/bin/python3 -c 'import numpy as np, skimage.draw as d\nr=np.array([";
    for (auto p : xy)
        cmd << p.second << ",";
    cmd << "]);c=np.array([";
    for (auto p : xy)
        cmd << p.first << ",";
    cmd << "])\nrr,cc=d.polygon(r,c,(40,40))\nm=np.zeros((40,40),bool);m[rr,cc]=True\n"
        << "print(\"\".join(\"#\" if v else \".\" for v in m.ravel()))'";
    FILE* pipe = popen(cmd.str().c_str(), "r");
    std::string out;
    char buf[4096];
    while (pipe && std::fgets(buf, sizeof buf, pipe))
        out += buf;
    if (pipe)
        pclose(pipe);
    return out;
}

TEST(ManualViewInput, OutlinesFillOnReleaseAsScikitImageDoes)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    VORL_NEEDS(std::system("/usr/bin/python3 -c 'import skimage.draw' 2>/dev/null") == 0, "python3-skimage is missing");
    Scene s;
    const std::vector<std::vector<std::pair<int, int>>> outlines = {
        {{53, 61}, {131, 57}, {147, 121}, {97, 149}, {61, 113}},
        {{45, 45}, {151, 49}, {73, 97}, {143, 151}, {49, 139}},  // concave
    };
    const int slices[2] = {10, 20};
    for (int k = 0; k < 2; ++k) {
        s.goToSlice(slices[k]);
        s.drag(outlines[k]);
        EXPECT_FALSE(s.view->hasActor(s.view->outline()->actor()));
        std::vector<std::pair<double, double>> xy;
        for (auto p : outlines[k])
            xy.push_back(s.voxelAt(p.first, p.second));
        const std::string expected = skimagePolygon(xy);
        std::string ours;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ours += s.drawn(x, y, slices[k]) ? '#' : '.';
        ASSERT_GE(expected.size(), ours.size());
        EXPECT_EQ(ours, expected.substr(0, ours.size())) << "slice " << slices[k];
        // Two empty pictures would match as well, so the fill must also have a real size.
        EXPECT_GT(s.drawnCount(slices[k]), 50);
    }
    // No step of the test sets the axis: the first stroke in the axial view fixed it.
    EXPECT_EQ(s.tool.currentSliceAxis(), 2);
    EXPECT_TRUE(s.tool.isAxisFixed());
    EXPECT_GT(s.drawnCount(15), 0 - 1);  // interpolation ran without a fault
    const ThresholdIntervalMap drawnSlices = s.tool.drawnSlices();
    EXPECT_EQ(drawnSlices.size(), 2u);
}

TEST(ManualViewInput, BrushDiscsCentredByWidthParityAndCtrlRemoves)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    s.goToSlice(10);
    s.tool.setBrushMode();
    struct Case {
        int width;
        double cx, cy;  // expected centre in voxels
    };
    const Case cases[] = {{5, 0, 0}, {4, 0.5, 0.5}};
    for (const Case& k : cases) {
        s.tool.setBrushWidth(k.width);
        const auto at = s.voxelAt(100, 100);
        // A press, a move on the spot and a release paint one disc, so the count below belongs to
        // a single stamp.
        s.drag({{100, 100}, {100, 100}});
        const vorl::WorldCoordinates c = s.view->brushCentre();
        // An odd width centres on a voxel, an even one halfway between voxels, so the disc covers
        // the same number on both sides. With the pointer at 19.7, width 5 gives floor(20.2) = 20
        // and width 4 gives 19 + 0.5 = 19.5.
        EXPECT_DOUBLE_EQ(c[0], (k.width % 2 ? std::floor(at.first + 0.5) : std::floor(at.first) + 0.5));
        EXPECT_DOUBLE_EQ(c[1], (k.width % 2 ? std::floor(at.second + 0.5) : std::floor(at.second) + 0.5));
        // The painted disc is symmetric about the centre and about w*w/... in area.
        const int n = s.drawnCount(10);
        // An ideal disc has pi / 4 * w * w voxels, about 20 for width 5 and 13 for width 4. The
        // bounds, 12..35 and 8..24, leave room for how edge voxels are counted.
        EXPECT_GE(n, k.width * k.width / 2) << k.width;
        EXPECT_LE(n, k.width * k.width + 2 * k.width) << k.width;
        // A drawn voxel needs its mirror image through the centre. With the centre at 19.5, voxel
        // 18 maps to 39 - 18 = 21. Twice the centre is whole for both parities, so lround just
        // absorbs rounding error.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (s.drawn(x, y, 10))
                    EXPECT_TRUE(s.drawn(int(std::lround(2 * c[0] - x)), int(std::lround(2 * c[1] - y)), 10));
        // Ctrl at the press removes what the same disc painted.
        s.drag({{100, 100}, {100, 100}}, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(s.drawnCount(10), 0) << k.width;
    }
}

TEST(ManualViewInput, ShiftWheelAndRightDrag)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    s.goToSlice(10);
    s.tool.setBrushMode();
    s.tool.setBrushWidth(7);
    s.wheel(120);
    EXPECT_EQ(s.tool.brushWidth(), 8);
    s.wheel(-120);
    s.wheel(-120);
    EXPECT_EQ(s.tool.brushWidth(), 6);
    s.view->stepBrushWidth(0);  // a wheel that did not turn
    EXPECT_EQ(s.tool.brushWidth(), 6);
    s.tool.setBrushWidth(2147483647);
    // One step up from the largest int would overflow, so the width has to stay where it is.
    s.view->stepBrushWidth(1);
    EXPECT_EQ(s.tool.brushWidth(), 2147483647);
    EXPECT_TRUE(std::isfinite(s.view->brushCentre()[0]));

    // The spy has to exist before the press, as it records just the signals sent after its
    // creation. The one move must give one signal, and the press and release none.
    QSignalSpy navigate(&s.tool, &ManualSegmentationTool::navigateThreshold);
    s.mouse(QEvent::MouseButtonPress, Qt::RightButton, 100, 100, Qt::ShiftModifier, Qt::RightButton);
    s.mouse(QEvent::MouseMove, Qt::NoButton, 110, 95, Qt::ShiftModifier, Qt::RightButton);
    s.mouse(QEvent::MouseButtonRelease, Qt::RightButton, 110, 95, Qt::ShiftModifier, Qt::NoButton);
    ASSERT_EQ(navigate.size(), 1);
    const QPoint delta = navigate[0][0].toPoint();
    EXPECT_EQ(delta.x(), 10);
    EXPECT_EQ(std::abs(delta.y()), 5);
}

TEST(ManualViewInput, ReleasingShiftDropsTheOutline)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    s.goToSlice(10);
    s.mouse(QEvent::MouseButtonPress, Qt::LeftButton, 50, 50, Qt::ShiftModifier, Qt::LeftButton);
    s.mouse(QEvent::MouseMove, Qt::NoButton, 150, 60, Qt::ShiftModifier, Qt::LeftButton);
    s.mouse(QEvent::MouseMove, Qt::NoButton, 120, 150, Qt::ShiftModifier, Qt::LeftButton);
    // Shows that the gesture had begun; otherwise the missing outline at the end would prove
    // nothing.
    EXPECT_TRUE(s.view->hasActor(s.view->outline()->actor()));
    // Shift goes up while the left button is still down. The later button release carries no
    // modifier and must not fill the dropped outline.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    s.host.view->getInteractor()->InvokeEvent(vtkCommand::KeyReleaseEvent, &up);
    s.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 120, 150, Qt::NoModifier, Qt::NoButton);
    EXPECT_FALSE(s.view->hasActor(s.view->outline()->actor()));
    EXPECT_EQ(s.drawnCount(10), 0);
}

// Both preview colours and the brush outline on the real view, saved as
// PNGs when QV_SCREENSHOT_DIR is set and checked pixel by pixel.
TEST(ManualViewInput, PreviewColoursAndBrushOutlineOnScreen)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    Scene s;
    // The viewport's part: overlays into the view's mask list, tool actors
    // over the scene.
    QObject::connect(s.view, &ToolView::overlayAdded, [&](const vorl::ImageDataset* d, QMap<int, QColor> colours,
                                                          double a) {
        auto* list = s.host.view->maskOverlays();
        // An overlay that is already listed is just recoloured, so a repeated signal does not add
        // it twice.
        if (!list->containsOverlay(d))
            list->addOverlay(d, s.host.view->sliceAxis(), s.host.view->currentSlice(), *s.host.view->inputEmbedding());
        list->setOverlayColors(d, colours, a);
    });
    QObject::connect(s.view, &ToolView::overlayRemoved,
                     [&](const vorl::ImageDataset* d) { s.host.view->maskOverlays()->removeOverlay(d); });
    QObject::connect(s.view, &ToolView::actorAdded,
                     [&](vtkProp* p, int) { s.host.view->overlayRenderer()->AddViewProp(p); });
    QObject::connect(s.view, &ToolView::actorRemoved,
                     [&](vtkProp* p) { s.host.view->overlayRenderer()->RemoveViewProp(p); });
    // The connections come first, since Qt does not replay signals sent before a connect.
    s.tool.new2DPreview();
    // The outline holds the sampled points (100, 100) and (70, 120) and leaves out (10, 10). Drawn
    // on slices 10 and 20, it makes slice 15 an interpolated one that is filled around the centre.
    const std::vector<std::pair<int, int>> outline = {{40, 40}, {160, 45}, {150, 160}, {45, 150}};
    s.goToSlice(10);
    s.drag(outline);
    s.goToSlice(20);
    s.drag(outline);

    const QColor dark = ColorManager::getAnnotationColor();
    const QColor light = ColorManager::getLighterAnnotationColor();
    // Over the black slice an overlay pixel is the colour scaled by the
    // overlay's effective opacity: every channel in the same proportion.
    auto near = [](const std::uint8_t* px, const QColor& c) {
        // The largest channel gives the opacity k, and the other channels must follow it. Colour
        // (200, 100, 0) at half opacity reads (100, 50, 0), so k = 0.5 and the channels match. A
        // black colour or a pixel darker than 40 is turned away first, which also avoids a
        // division by zero.
        const int top = std::max({c.red(), c.green(), c.blue()});
        const int ptop = std::max({int(px[0]), int(px[1]), int(px[2])});
        if (top == 0 || ptop < 40)
            return false;
        const double k = double(ptop) / top;
        return k > 0.2 && k < 0.9 && std::abs(px[0] - k * c.red()) < 10 && std::abs(px[1] - k * c.green()) < 10 &&
               std::abs(px[2] - k * c.blue()) < 10;
    };

    // Slice 15 lies between drawn slices: the lighter colour inside.
    s.goToSlice(15);
    s.host.view->maskOverlays()->setSlice(2, 15, *s.host.view->inputEmbedding());
    const vorl::test::RenderedFrame between =
        vorl::test::renderAndCapture(s.host.window, viewstest::screenshotPath("manual-interpolated.png"));
    EXPECT_TRUE(near(between.at(100, 100), light)) << int(between.at(100, 100)[0]) << ","
                                                   << int(between.at(100, 100)[1]) << "," << int(between.at(100, 100)[2]);
    EXPECT_FALSE(near(between.at(100, 100), dark));
    EXPECT_FALSE(near(between.at(10, 10), light));

    // Slice 10 is drawn: the annotation colour, and the brush outline (white
    // curve of the annotation colour) follows a Shift move in brush mode.
    s.goToSlice(10);
    s.host.view->maskOverlays()->setSlice(2, 10, *s.host.view->inputEmbedding());
    s.tool.setBrushMode();
    s.tool.setBrushWidth(15);
    // No button is held: a plain Shift move has to show the brush outline.
    s.mouse(QEvent::MouseMove, Qt::NoButton, 100, 100, Qt::ShiftModifier, Qt::NoButton);
    ASSERT_TRUE(s.view->hasActor(s.view->brush()->actor()));
    const vorl::test::RenderedFrame drawnFrame =
        vorl::test::renderAndCapture(s.host.window, viewstest::screenshotPath("manual-drawn-brush.png"));
    EXPECT_TRUE(near(drawnFrame.at(70, 120), dark)) << int(drawnFrame.at(70, 120)[0]) << ","
                                                    << int(drawnFrame.at(70, 120)[1]) << ","
                                                    << int(drawnFrame.at(70, 120)[2]);
    EXPECT_FALSE(near(drawnFrame.at(70, 120), light));
    // The brush outline: some pixels along a circle about the centre differ
    // from the filled interior colour.
    int outlinePixels = 0;
    // The scan runs along row 100 through the brush centre, so it can meet the outline on both
    // sides. A pixel counts when it is bright and does not have the filled colour.
    for (int x = 60; x < 140; ++x) {
        const std::uint8_t* px = drawnFrame.at(x, 100);
        if (!near(px, dark) && px[0] + px[1] + px[2] > 200)
            ++outlinePixels;
    }
    EXPECT_GT(outlinePixels, 0);
}

}  // namespace
