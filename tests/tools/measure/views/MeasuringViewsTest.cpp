// Lengths and angles measured with Shift clicks in a real axial view under
// Xvfb: the drawn line and arc are checked pixel by pixel.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <vtkRenderer.h>

#include "../../../viewport/ViewportHost.h"
#include "app/ColorManager.h"
#include "dataset/TImageDataset.h"
#include "tools/measure/AngleMeasuringTool.h"
#include "tools/measure/DistanceMeasuringTool.h"
#include "tools/measure/MeasuringResults.h"

using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;

namespace {

constexpr int edge = 40;

vorl::ImageDatasetPtr phantom()
{
    auto* d = new vorl::TImageDataset<std::int16_t, 3>();
    const std::size_t dims[3] = {edge, edge, edge};
    d->setDimensions(dims);
    std::size_t i = 0;
    for (int z = 0; z < edge; ++z)
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x)
                d->blocks[0].voxels[i++] = std::int16_t(100 + (x + y + z) % 7);
    return vorl::ImageDatasetPtr(d);
}

QPoint toWidget(ViewportHost& h, double x, double y, double z)
{
    vtkRenderer* r = h.viewport->mainRenderer();
    r->SetWorldPoint(x, y, z, 1.0);
    r->WorldToDisplay();
    double d[3];
    r->GetDisplayPoint(d);
    return QPoint(int(std::lround(d[0])), h.height - 1 - int(std::lround(d[1])));
}

bool send(ToolView* view, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(at), button, buttons, modifiers);
    e.setAccepted(false);
    QCoreApplication::sendEvent(view, &e);
    return e.isAccepted();
}

bool click(ToolView* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
{
    const bool accepted = send(view, QEvent::MouseButtonPress, at, modifiers);
    send(view, QEvent::MouseButtonRelease, at, modifiers);
    return accepted;
}

// Pure magenta pixels: the annotation colour and nothing of the grey image.
int magenta(const vorl::test::RenderedFrame& f)
{
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            n += f.r(x, y) > 180 && f.g(x, y) < 80 && f.b(x, y) > 180;
    return n;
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

}  // namespace
