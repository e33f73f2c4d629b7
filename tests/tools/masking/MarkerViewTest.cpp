// Under a real X display: markers placed, dragged and removed with the mouse
// in a 2D view of a dataset whose origin and spacing are not 0 and 1, and the
// masking preview overlay, plain and inverted.
#include <cstdint>

#include <QMouseEvent>

#include <gtest/gtest.h>

#include "app/services/ColorManager.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "tools/masking/ui/AdaptiveIntensityTool.h"
#include "tools/masking/ui/AdaptiveIntensityToolView.h"
#include "tools/masking/MaskingTestData.h"
#include "tools/masking/ui/MaskingTool.h"
#include "tools/masking/ui/MaskingToolView.h"
#include "viewport/ViewportHost.h"

using namespace viewporttest;
using namespace maskingtest;

namespace {

// Width and height of the square view in pixels; the tests also need it to turn widget rows into
// display rows.
constexpr int side = 400;

// As the viewport's listener hands a mouse event to its tool view.
bool shiftScene(ViewportHost& h, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // One point serves as local, scene and global position, and Shift is held in each event sent
    // from here.
    const QMouseEvent source(type, QPointF(x, y), QPointF(x, y), QPointF(x, y), button, buttons, Qt::ShiftModifier);
    krv::SceneMouseEvent e(krv::SceneMouseEvent::sceneTypeOf(type), source, h.viewport);
    // Cleared before sending, so that a true return means the receiver accepted the event.
    // sendEvent delivers synchronously, so the flag is final when it returns.
    e.setAccepted(false);
    QCoreApplication::sendEvent(h.viewport->toolView(), &e);
    return e.isAccepted();
}

// The voxel position under widget position (x, y), as the view computes it.
vorl::WorldCoordinates voxelUnder(ViewportHost& h, const vorl::ImageDataset* d, int x, int y)
{
    // Widget rows count from the top and display rows from the bottom, so widget row 170 becomes
    // 400 - 1 - 170 = 229.
    const double display[2] = {double(x), double(side - 1 - y)};
    double world[3] = {0, 0, 0};
    EXPECT_TRUE(h.viewport->worldPositionAt(display, world));
    return d->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(world, 3));
}

// Looks for one green pixel in the 5 x 5 patch around the widget position, which allows for a
// handle drawn a pixel or two off. Green has to beat both red and blue by more than 40, so the
// grey of the image, with its equal channels, does not count.
bool greenAt(const vorl::test::RenderedFrame& f, int x, int y)
{
    const int fy = side - 1 - y;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (f.g(x + dx, fy + dy) > f.r(x + dx, fy + dy) + 40 && f.g(x + dx, fy + dy) > f.b(x + dx, fy + dy) + 40)
                return true;
    return false;
}

vorl::DatasetPtr<vorl::TImageDataset<std::int16_t, 3>> scan()
{
    // A diagonal ramp from 0 to 10 * (39 + 39) = 780.
    auto d = volume<std::int16_t>(40, 40, 5, [](std::size_t x, std::size_t y, std::size_t) { return std::int16_t(10 * (x + y)); });
    d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.8, 0.8, 2.0, 0));
    d->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(-12.5, 30, 5, 0));
    return d;
}

}  // namespace

// Drives the view by mouse events alone and checks each step twice: in the tool's marker list, in
// voxel coordinates, and in the rendered frame.
TEST(MarkerView, ShiftClickPlacesDragsAndRemovesHandlesUnderTheCursor)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0, side, side);
    auto data = scan();
    h.show(data.get());
    h.frame();
    ColorManager::setAnnotationColor(QColor(0, 255, 0));
    AdaptiveIntensityTool tool;
    tool.setInputDataset(data.get());
    auto* view = new AdaptiveIntensityToolView(&tool);
    h.viewport->setToolView(view);
    tool.setFunctionState(false);
    // Everything below goes through the mouse, so the test stops here if the view does not take
    // mouse events.
    ASSERT_FALSE(view->mouseEventsAreDisabled());

    shiftScene(h, QEvent::MouseButtonPress, 150, 170, Qt::LeftButton, Qt::LeftButton);
    shiftScene(h, QEvent::MouseButtonRelease, 150, 170, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(tool.markers().size(), 1u);
    // The expected place is computed from the click through the viewport and the dataset's
    // embedding, so a marker that ignored origin or spacing would miss it. Only x and y are
    // compared.
    const vorl::WorldCoordinates expected = voxelUnder(h, data.get(), 150, 170);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR((*tool.markers()[0])[i], expected[i], 1e-9);
    EXPECT_EQ(view->handleCount(), 1);
    EXPECT_NE(view->handleAt(expected), nullptr);
    auto placed = h.frame("marker-placed.png");
    EXPECT_TRUE(greenAt(placed, 150, 170));
    // The drag target has to be free of green beforehand, or finding green there after the drag
    // would prove nothing.
    EXPECT_FALSE(greenAt(placed, 260, 250));

    // Drag the handle: press on it, move, release.
    shiftScene(h, QEvent::MouseButtonPress, 150, 170, Qt::LeftButton, Qt::LeftButton);
    // As in Qt, a move names no causing button and carries the held one in the button set; the
    // release does the reverse.
    shiftScene(h, QEvent::MouseMove, 260, 250, Qt::NoButton, Qt::LeftButton);
    shiftScene(h, QEvent::MouseButtonRelease, 260, 250, Qt::LeftButton, Qt::NoButton);
    // Still one marker: a press on an existing handle grabs it instead of placing another.
    ASSERT_EQ(tool.markers().size(), 1u);
    const vorl::WorldCoordinates moved = voxelUnder(h, data.get(), 260, 250);
    EXPECT_NEAR((*tool.markers()[0])[0], moved[0], 1e-9);
    EXPECT_NEAR((*tool.markers()[0])[1], moved[1], 1e-9);
    auto dragged = h.frame("marker-dragged.png");
    EXPECT_TRUE(greenAt(dragged, 260, 250));
    EXPECT_FALSE(greenAt(dragged, 150, 170));

    // A second marker, then Shift + right click removes only the one hit.
    shiftScene(h, QEvent::MouseButtonPress, 100, 300, Qt::LeftButton, Qt::LeftButton);
    shiftScene(h, QEvent::MouseButtonRelease, 100, 300, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(tool.markers().size(), 2u);
    shiftScene(h, QEvent::MouseButtonPress, 260, 250, Qt::RightButton, Qt::RightButton);
    // The marker is gone on the press already; no release is sent.
    ASSERT_EQ(tool.markers().size(), 1u);
    EXPECT_EQ(view->handleCount(), 1);
    auto removed = h.frame("marker-removed.png");
    EXPECT_FALSE(greenAt(removed, 260, 250));
    EXPECT_TRUE(greenAt(removed, 100, 300));
    // The tool is declared after the host and so is destroyed before it. The view built on the
    // tool is therefore taken off the viewport while the tool still exists.
    h.viewport->setToolView(nullptr);
}

// Checks the overlay by colour at one point inside the mask and one outside it; inverting the mask
// has to swap the two answers.
TEST(MarkerView, MaskingPreviewPlainAndInverted)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost h(0, side, side);
    auto data = scan();
    h.show(data.get());
    h.frame();
    ColorManager::setAnnotationColor(QColor(0, 255, 0));
    // A mask over the half x < 20, on the dataset's grid.
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    auto half = volume<std::uint8_t>(20, 40, 5, [](std::size_t, std::size_t, std::size_t) { return std::uint8_t(1); });
    // With the same embedding, 20 voxels in x cover exactly the voxels 0 to 19 of the 40.
    half->worldEmbedding = data->worldEmbedding;
    const int id = resources.addMaskResource(half.get())->id();
    MaskingTool tool;
    tool.setResourceManager(&resources);
    tool.setInputDataset(data.get());
    auto* view = new MaskingToolView(&tool);
    h.viewport->setToolView(view);
    tool.selectMask(id);
    tool.waitForRuns();
    ASSERT_NE(view->previewOverlay(), nullptr);
    // Two points on either side of x = 20 in the view.
    int inside[2] = {0, 0}, outside[2] = {0, 0};
    // Walks along widget row 200 in steps of 20 pixels. The limits 15 and 25 keep both points 5
    // voxels away from the mask's edge, where the 5 x 5 patch of greenAt could catch the wrong
    // side. The last match wins for inside and the first for outside.
    for (int x = 20; x < side - 20; x += 20) {
        const double vx = voxelUnder(h, data.get(), x, 200)[0];
        if (vx < 15)
            inside[0] = x, inside[1] = 200;
        else if (vx > 25 && outside[0] == 0)
            outside[0] = x, outside[1] = 200;
    }
    // The scan starts at 20, so 0 can only mean that no point was found.
    ASSERT_NE(inside[0], 0);
    ASSERT_NE(outside[0], 0);
    auto plain = h.frame("masking-preview.png");
    EXPECT_TRUE(greenAt(plain, inside[0], inside[1]));
    EXPECT_FALSE(greenAt(plain, outside[0], outside[1]));
    tool.setInvertState(2);
    tool.waitForRuns();
    // Compared by address: the overlay has to be the very mask the tool now uses, not the one from
    // before the inversion.
    EXPECT_EQ(view->previewOverlay(), tool.maskInUse());
    auto inverted = h.frame("masking-preview-inverted.png");
    EXPECT_FALSE(greenAt(inverted, inside[0], inside[1]));
    EXPECT_TRUE(greenAt(inverted, outside[0], outside[1]));
    h.viewport->setToolView(nullptr);
}
