// Lengths, angles and areas measured with Shift clicks in a real axial view
// and in the 3D view under Xvfb: the drawn lines, arcs and outlines are
// checked pixel by pixel.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <vtkRenderer.h>

#include "support/ShiftClickScene.h"
#include "app/services/ColorManager.h"
#include "dataset/TImageDataset.h"
#include "tools/measure/AngleMeasuringTool.h"
#include "tools/measure/DistanceMeasuringTool.h"
#include "tools/measure/ManualAreaMeasurementToolViews.h"
#include "tools/measure/MeasuringResults.h"

using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;

namespace {

using shiftclicktest::click;
using shiftclicktest::edge;
using shiftclicktest::magenta;
using shiftclicktest::phantom;
using shiftclicktest::send;
using shiftclicktest::toWidget;

// Shift held, the button pressed at `from`, moved there in ten steps with
// the button down, and let go at `to`.
void shiftDrag(QObject* view, QPoint from, QPoint to)
{
    const auto held = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton),
                      Qt::ShiftModifier);
        QCoreApplication::sendEvent(view, &e);
    };
    held(QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 10; ++i)
        held(QEvent::MouseMove, from + (to - from) * i / 10);
    held(QEvent::MouseButtonRelease, to);
}

class MeasuringViews : public ::testing::Test {
protected:
    void SetUp() override { ColorManager::setTemporaryAnnotationColor(QColor(255, 0, 255)); }
    void TearDown() override { ColorManager::clearTemporaryAnnotationColor(); }
};

TEST_F(MeasuringViews, LengthLineWithItsLabelInTheAxialView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = phantom();
    axial.show(data.get());
    DistanceMeasuringTool tool;
    tool.setInputDataset(data.get());
    auto* view = tool.createView(1);
    axial.viewport->setToolView(view);
    const double slice = edge / 2;
    EXPECT_EQ(magenta(axial.frame("length_before.png")), 0);

    const QPoint a = toWidget(axial, 8, 12, slice), b = toWidget(axial, 32, 12, slice);
    EXPECT_FALSE(click(view, a, Qt::NoModifier));  // Shift is needed
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Idle);
    // Beside the volume nothing is placed.
    EXPECT_FALSE(click(view, toWidget(axial, -30, 12, slice)));
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Idle);
    ASSERT_TRUE(click(view, a));
    send(view, QEvent::MouseMove, b, Qt::NoModifier);
    ASSERT_TRUE(click(view, b));
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Complete);
    EXPECT_NEAR(tool.getDistance(), 24.0, 1.0);  // clicks land on whole pixels
    const vorl::test::RenderedFrame drawn = axial.frame("length_axial.png");
    const int lit = magenta(drawn);
    EXPECT_GT(lit, 30);
    // The line's row between the ends is drawn.
    int onLine = 0;
    for (int x = a.x() + 5; x < b.x() - 5; ++x)
        for (int dy = -2; dy <= 2; ++dy) {
            const int y = drawn.height - 1 - (a.y() + dy);
            onLine += drawn.r(x, y) > 180 && drawn.g(x, y) < 80 && drawn.b(x, y) > 180;
        }
    EXPECT_GT(onLine, (b.x() - a.x() - 10) / 2);

    tool.deleteCurrentDistanceMeasuring();
    EXPECT_EQ(magenta(axial.frame()), 0);  // the actor is gone
    axial.viewport->setToolView(nullptr);  // deletes the view
}

// Shift and the left button pressed, the mouse carried in steps, the button
// released: as a person draws a line.
TEST_F(MeasuringViews, LengthDrawnByAShiftDragEndsWhereTheButtonGoesUp)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = phantom();
    axial.show(data.get());
    const double slice = edge / 2;
    const QPoint a = toWidget(axial, 8, 12, slice);
    struct Case {
        QPoint releasedAt;
        int expectedState;
        const char* what;
    };
    const Case cases[] = {
        {toWidget(axial, 32, 12, slice), DistanceMeasuringTool::Complete, "a drag"},
        // A click whose hand shook by a pixel still leaves the end following the mouse.
        {a + QPoint(1, 0), DistanceMeasuringTool::Placing, "a shaky click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DistanceMeasuringTool tool;
        tool.setInputDataset(data.get());
        auto* view = tool.createView(1);
        axial.viewport->setToolView(view);
        shiftDrag(view, a, c.releasedAt);
        EXPECT_EQ(tool.getState(), c.expectedState);
        if (c.expectedState == DistanceMeasuringTool::Complete) {
            EXPECT_NEAR(tool.getDistance(), 24.0, 1.0);
            EXPECT_EQ(tool.results().size(), 1);
            // Going to the panel afterwards does not carry the end along.
            send(view, QEvent::MouseMove, toWidget(axial, 20, 30, slice), Qt::NoModifier);
            EXPECT_NEAR(tool.getDistance(), 24.0, 1.0);
        }
        axial.viewport->setToolView(nullptr);  // deletes the view
    }
}

TEST_F(MeasuringViews, AngleArcInTheAxialView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = phantom();
    axial.show(data.get());
    AngleMeasuringTool tool;
    tool.setInputDataset(data.get());
    auto* view = tool.createView(1);
    axial.viewport->setToolView(view);
    const double slice = edge / 2;
    ASSERT_TRUE(click(view, toWidget(axial, 8, 30, slice)));
    ASSERT_TRUE(click(view, toWidget(axial, 8, 8, slice)));
    ASSERT_TRUE(click(view, toWidget(axial, 30, 8, slice)));
    EXPECT_EQ(tool.getState(), AngleMeasuringTool::Complete);
    EXPECT_NEAR(tool.getAngle(), 90.0, 3.0);
    EXPECT_GT(magenta(axial.frame("angle_axial.png")), 30);
    tool.deleteCurrentAngleMeasuring();
    EXPECT_EQ(magenta(axial.frame()), 0);
    axial.viewport->setToolView(nullptr);  // deletes the view
}

// Magenta pixels within `radius` of widget point p (y down).
int magentaNear(const vorl::test::RenderedFrame& f, QPoint p, int radius = 3)
{
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int x = p.x() + dx, y = f.height - 1 - (p.y() + dy);
            if (x >= 0 && y >= 0 && x < f.width && y < f.height)
                n += f.r(x, y) > 180 && f.g(x, y) < 80 && f.b(x, y) > 180;
        }
    return n;
}

TEST_F(MeasuringViews, EllipseAreaWithHandlesAndTextInTheAxialView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = phantom();
    axial.show(data.get());
    ManualAreaMeasurementTool tool;
    tool.setInputDataset(data.get());
    auto* view = static_cast<ManualAreaMeasurementToolViewBase*>(tool.createView(1));
    axial.viewport->setToolView(view);
    const double slice = edge / 2;
    // Beside the volume nothing is placed.
    EXPECT_FALSE(click(view, toWidget(axial, -30, 20, slice)));
    EXPECT_FALSE(view->figure());
    const QPoint a = toWidget(axial, 8, 20, slice), b = toWidget(axial, 32, 20, slice);
    ASSERT_TRUE(click(view, a));
    send(view, QEvent::MouseMove, b, Qt::NoModifier);
    ASSERT_TRUE(click(view, b));
    ASSERT_TRUE(view->figureComplete());
    const krv::AreaGeometryParameters g = view->figure()->geometryParameters();
    const double d = g.largestExtent;
    EXPECT_NEAR(d, 24, 1.0);  // clicks land on whole pixels
    EXPECT_NEAR(g.area, 3.14159265358979 * d * d / 4, 1e-6);
    const vorl::test::RenderedFrame drawn = axial.frame("area_axial.png");
    // The outline passes through the clicks (under their handles' rims) and
    // the points half way between the axes.
    const double r = 12 / std::sqrt(2.0);
    const QPoint upper = toWidget(axial, 20 + r, 20 + r, slice), lower = toWidget(axial, 20 - r, 20 - r, slice);
    for (QPoint p : {a, b, upper, lower})
        EXPECT_GT(magentaNear(drawn, p), 0) << p.x() << "," << p.y();
    // Inside, the text (area and perimeter) is drawn around the middle.
    EXPECT_GT(magentaNear(drawn, toWidget(axial, 20, 20, slice), 25), 20);

    // Shift and a press on the handle at b grab it; the release drops it
    // 4 mm further out, and only the first axis grows.
    bool ready = false;
    QObject::connect(&tool, &ManualAreaMeasurementTool::resultReady, [&](bool r) { ready = r; });
    ASSERT_TRUE(send(view, QEvent::MouseButtonPress, b + QPoint(1, 1)));
    EXPECT_EQ(view->grabbedPoint(), 1);
    EXPECT_FALSE(ready);  // no "Apply" while dragging
    const QPoint b2 = toWidget(axial, 36, 20, slice) + QPoint(1, 1);
    send(view, QEvent::MouseMove, b2, Qt::NoModifier);
    EXPECT_TRUE(send(view, QEvent::MouseButtonRelease, b2, Qt::NoModifier));
    EXPECT_TRUE(ready);
    EXPECT_EQ(view->grabbedPoint(), -1);
    const krv::AreaGeometryParameters dragged = view->figure()->geometryParameters();
    EXPECT_NEAR(dragged.width, d + 4, 1.0);
    EXPECT_NEAR(dragged.height, d, 1e-6);
    // A press away from a complete figure is not taken.
    EXPECT_FALSE(click(view, toWidget(axial, 3, 3, slice)));

    emit tool.resetCurrentMeasurementSignal();
    EXPECT_EQ(magenta(axial.frame()), 0);  // the figure is gone
    axial.viewport->setToolView(nullptr);
}

// A rectangle or ellipse drawn as a person drags one: Shift and the left
// button pressed, the mouse carried, the button released.
TEST_F(MeasuringViews, AreaDrawnByAShiftDragEndsWhereTheButtonGoesUp)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = phantom();
    axial.show(data.get());
    const double slice = edge / 2;
    const QPoint a = toWidget(axial, 8, 12, slice);
    struct Case {
        ManualAreaMeasurementTool::AreaMode mode;
        QPoint releasedAt;
        bool complete;
        const char* what;
    };
    const Case cases[] = {
        {ManualAreaMeasurementTool::Rectangle, toWidget(axial, 32, 24, slice), true, "a dragged rectangle"},
        {ManualAreaMeasurementTool::Ellipse, toWidget(axial, 32, 12, slice), true, "a dragged ellipse"},
        // A click whose hand shook by a pixel still leaves the figure following the mouse.
        {ManualAreaMeasurementTool::Rectangle, a + QPoint(1, 0), false, "a shaky click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualAreaMeasurementTool tool;
        tool.setAreaMode(c.mode);
        tool.setInputDataset(data.get());
        auto* view = static_cast<ManualAreaMeasurementToolViewBase*>(tool.createView(1));
        axial.viewport->setToolView(view);
        bool ready = false;
        QObject::connect(&tool, &ManualAreaMeasurementTool::resultReady, [&](bool r) { ready = r; });
        shiftDrag(view, a, c.releasedAt);
        ASSERT_TRUE(view->figure());
        EXPECT_EQ(view->figureComplete(), c.complete);
        EXPECT_EQ(view->isPlacing(), !c.complete);
        EXPECT_EQ(ready, c.complete);  // "Apply"
        if (c.complete) {
            const double before = view->figure()->geometryParameters().area;
            EXPECT_GT(before, 100);
            // Going to the panel afterwards does not carry the figure along.
            send(view, QEvent::MouseMove, toWidget(axial, 20, 36, slice), Qt::NoModifier);
            EXPECT_DOUBLE_EQ(view->figure()->geometryParameters().area, before);
        }
        axial.viewport->setToolView(nullptr);
    }
}

TEST_F(MeasuringViews, PolygonFinishedWithShiftControlInTheAxialView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = phantom();
    axial.show(data.get());
    ManualAreaMeasurementTool tool;
    tool.setInputDataset(data.get());
    tool.setAreaMode(ManualAreaMeasurementTool::Polygon);
    auto* view = static_cast<ManualAreaMeasurementToolViewBase*>(tool.createView(1));
    axial.viewport->setToolView(view);
    const double slice = edge / 2;
    // Shift+Ctrl before there is a figure does nothing.
    EXPECT_FALSE(click(view, toWidget(axial, 8, 8, slice), Qt::ShiftModifier | Qt::ControlModifier));
    for (const QPoint p : {toWidget(axial, 8, 8, slice), toWidget(axial, 32, 8, slice), toWidget(axial, 8, 32, slice)})
        ASSERT_TRUE(click(view, p));
    const QPoint floating = toWidget(axial, 30, 30, slice);
    send(view, QEvent::MouseMove, floating, Qt::NoModifier);
    EXPECT_EQ(view->figure()->numberOfPoints(), 4);
    ASSERT_TRUE(click(view, floating, Qt::ShiftModifier | Qt::ControlModifier));
    ASSERT_TRUE(view->figureComplete());
    const krv::AreaGeometryParameters g = view->figure()->geometryParameters();
    EXPECT_EQ(g.pointCount, 3);
    EXPECT_NEAR(g.area, 24.0 * 24.0 / 2, 25.0);  // clicks land on whole pixels
    EXPECT_GT(magenta(axial.frame("polygon_axial.png")), 50);
    axial.viewport->setToolView(nullptr);
}

TEST_F(MeasuringViews, AreaLengthAndAngleOnASlicePlaneInThe3DView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost view3d(3, 300, 300);
    vorl::ImageDatasetPtr data = phantom();
    view3d.show(data.get());
    krv::View3D* v3 = view3d.viewport->view3D();
    ASSERT_TRUE(v3);
    v3->setAlignedPlaneVisible(1, true);  // the coronal plane faces the first camera
    EXPECT_EQ(magenta(view3d.frame("plane_3d.png")), 0);

    // Where the axial plane lies: the pick at the middle of the view.
    ManualAreaMeasurementTool tool;
    tool.setInputDataset(data.get());
    auto* view = static_cast<ManualAreaMeasurementToolViewBase*>(tool.createView(2));
    view3d.viewport->setToolView(view);
    // Empty space beside the volume takes no point.
    EXPECT_FALSE(click(view, QPoint(3, 3)));
    EXPECT_FALSE(view->figure() && view->figure()->numberOfPoints() > 0);
    const QPoint middle(150, 150);
    ASSERT_TRUE(click(view, middle - QPoint(40, 0)));
    EXPECT_EQ(tool.workingPlaneState(), 1);  // the plane came from the slice
    send(view, QEvent::MouseMove, middle + QPoint(40, 0), Qt::NoModifier);
    ASSERT_TRUE(click(view, middle + QPoint(40, 0)));
    ASSERT_TRUE(view->figureComplete());
    EXPECT_GT(view->figure()->geometryParameters().area, 0);
    const vorl::test::RenderedFrame drawn = view3d.frame("area_3d.png");
    EXPECT_GT(magentaNear(drawn, middle - QPoint(40, 0), 4), 0);
    EXPECT_GT(magentaNear(drawn, middle + QPoint(40, 0), 4), 0);
    const int litArea = magenta(drawn);
    EXPECT_GT(litArea, 100);
    emit tool.resetCurrentMeasurementSignal();
    EXPECT_EQ(magenta(view3d.frame()), 0);
    view3d.viewport->setToolView(nullptr);

    // A length across the same plane.
    DistanceMeasuringTool length;
    length.setInputDataset(data.get());
    auto* lengthView = length.createView(2);
    view3d.viewport->setToolView(lengthView);
    ASSERT_TRUE(click(lengthView, middle - QPoint(50, 20)));
    send(lengthView, QEvent::MouseMove, middle + QPoint(50, 20), Qt::NoModifier);
    ASSERT_TRUE(click(lengthView, middle + QPoint(50, 20)));
    EXPECT_EQ(length.getState(), DistanceMeasuringTool::Complete);
    EXPECT_GT(length.getDistance(), 5);
    const vorl::test::RenderedFrame line = view3d.frame("length_3d.png");
    // The line's middle is drawn.
    EXPECT_GT(magentaNear(line, middle, 4), 0);
    length.deleteCurrentDistanceMeasuring();
    EXPECT_EQ(magenta(view3d.frame()), 0);
    view3d.viewport->setToolView(nullptr);

    // A right angle with its arc on the plane.
    AngleMeasuringTool angle;
    angle.setInputDataset(data.get());
    auto* angleView = angle.createView(2);
    view3d.viewport->setToolView(angleView);
    ASSERT_TRUE(click(angleView, middle + QPoint(-50, -50)));
    ASSERT_TRUE(click(angleView, middle + QPoint(-50, 50)));
    ASSERT_TRUE(click(angleView, middle + QPoint(50, 50)));
    EXPECT_EQ(angle.getState(), AngleMeasuringTool::Complete);
    EXPECT_NEAR(angle.getAngle(), 90.0, 3.0);
    const vorl::test::RenderedFrame arc = view3d.frame("angle_3d.png");
    EXPECT_GT(magentaNear(arc, middle + QPoint(-50, 0), 4), 0);  // on the first leg
    EXPECT_GT(magentaNear(arc, middle + QPoint(0, 50), 4), 0);   // on the second
    angle.deleteCurrentAngleMeasuring();
    EXPECT_EQ(magenta(view3d.frame()), 0);
    view3d.viewport->setToolView(nullptr);
}

}  // namespace
