// The threshold and region growing tools in a real 2D viewport under Xvfb:
// the three-plane preview overlay, seeds placed, dragged and removed with
// Shift clicks, and the Shift + right-button range drag. Pictures go to
// QV_SCREENSHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <cmath>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include "app/services/ColorManager.h"
#include "tasks/KRV_TaskManager.h"
#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/ToolView.h"
#include "tools/segmentation/RegionGrowingTool.h"
#include "tools/segmentation/RegionGrowingToolView.h"
#include "tools/segmentation/ThresholdTool.h"
#include "tools/segmentation/ThresholdToolView.h"
#include "viewport/SceneHandle.h"
#include "viewport/ViewportHost.h"

using vorl::test::HeldDataset;

namespace {

using viewporttest::skipWithoutDisplay;

// One XY viewport in an off-screen window, as the program lays it out, whose
// scene events go to the tool view shown in it.
struct Host : viewporttest::ViewportHost {
    static constexpr int size = 256;

    Host() : ViewportHost(0, size, size) {}
    ~Host() { viewport->setToolView(nullptr); }

    // A scene mouse event at widget position (x, y), y down, as the
    // viewport's event listener hands it to the tool view.
    ToolView* toolView = nullptr;
    bool scene(QEvent::Type qtType, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers)
    {
        const QMouseEvent source(qtType, QPointF(x, y), QPointF(x, y), QPointF(x, y), button, buttons, modifiers);
        krv::SceneMouseEvent e(krv::SceneMouseEvent::sceneTypeOf(qtType), source, viewport);
        e.setAccepted(false);
        QCoreApplication::sendEvent(toolView, &e);
        return e.isAccepted();
    }
    // The world position under widget position (x, y), y down.
    bool worldAt(int x, int y, double w[3])
    {
        const double d[2] = {double(x), double(size - 1 - y)};
        return viewport->worldPositionAt(d, w);
    }
};

// A 64 x 64 x 8 image: a bright disk (1000) of radius 16 on a ramp (x * 4).
vorl::TImageDataset<std::int16_t, 3>* diskImage()
{
    auto* d = vorl::test::volume<std::int16_t>(64, 64, 8);
    std::size_t i = 0;
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x, ++i)
                d->blocks[0].voxels[i] =
                    std::int16_t((x - 32) * (x - 32) + (y - 32) * (y - 32) < 16 * 16 ? 1000 : x * 4);
    d->setMinMaxValue(0, 1000);
    return d;
}

// Whether a pixel carries the overlay: the annotation colour's strongest
// channel stands out of a grey image.
bool tinted(const vorl::test::RenderedFrame& f, int x, int y)
{
    const int r = f.r(x, y), g = f.g(x, y), b = f.b(x, y);
    return std::max({r, g, b}) - std::min({r, g, b}) > 40;
}

}  // namespace

TEST(ThresholdToolView, ThreePlanePreviewIsDrawnOverTheSliceAndTheRangeDragMovesIt)
{
    if (skipWithoutDisplay())
        return;
    Host h;
    HeldDataset image(diskImage());
    h.show(image.get());
    ThresholdTool tool;
    tool.setInputDataset(image.get());
    auto* view = static_cast<ThresholdToolView*>(tool.createView(1));
    h.viewport->setToolView(view);
    h.toolView = view;
    tool.setInputStructure(nullptr);
    tool.setCurrentPosition(vorl::DatasetCoordinates(40, 32, 4, 0, 0));
    tool.setThreshold(900, 1100);  // the disk only
    ASSERT_EQ(view->shownOverlay(), tool.getPreviewMask());
    const vorl::test::RenderedFrame f = h.frame("threshold_preview.png");
    double w[3];
    ASSERT_TRUE(h.worldAt(128, 128, w));
    EXPECT_TRUE(tinted(f, 128, 128));   // the disk's centre, in range
    EXPECT_FALSE(tinted(f, 20, 128));   // the ramp at the left, out of range
    // The plane z = 4 was written; a slice the tool never wrote stays clear.
    const auto* preview = tool.getPreviewMask();
    EXPECT_EQ(preview->blocks[0].voxels[32 + 64 * (32 + 64 * 4)], 1);
    EXPECT_EQ(preview->blocks[0].voxels[10 + 64 * (10 + 64 * 6)], 0);
    EXPECT_EQ(preview->blocks[0].voxels[40 + 64 * (32 + 64 * 6)], 1);  // plane x = 40 crosses the disk

    // Shift + right drag: 10 pixels right widens the range by 20 each way.
    EXPECT_TRUE(h.scene(QEvent::MouseButtonPress, 100, 100, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier));
    h.scene(QEvent::MouseMove, 110, 100, Qt::NoButton, Qt::RightButton, Qt::ShiftModifier);
    h.scene(QEvent::MouseButtonRelease, 110, 100, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(tool.getLowerThreshold(), 880);
    EXPECT_DOUBLE_EQ(tool.getUpperThreshold(), 1120);
    // With Ctrl held as well the range stays.
    h.scene(QEvent::MouseButtonPress, 100, 100, Qt::RightButton, Qt::RightButton,
            Qt::ShiftModifier | Qt::ControlModifier);
    h.scene(QEvent::MouseMove, 130, 100, Qt::NoButton, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(tool.getLowerThreshold(), 880);
}

TEST(RegionGrowingToolView, ShiftClicksPlaceDragAndRemoveSeedsAndTheRegionIsShown)
{
    if (skipWithoutDisplay())
        return;
    Host h;
    HeldDataset image(diskImage());
    h.show(image.get());
    KRV_TaskManager tasks;
    RegionGrowingTool tool;
    tool.setTaskManager(&tasks);
    tool.setInputDataset(image.get());
    auto* view = static_cast<RegionGrowingToolView*>(tool.createView(1));
    h.viewport->setToolView(view);
    h.toolView = view;
    tool.setInputStructure(nullptr);
    h.frame("region_growing_empty.png");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

    // Shift + left click places a seed where the mouse is.
    EXPECT_TRUE(h.scene(QEvent::MouseButtonPress, 128, 128, Qt::LeftButton, Qt::LeftButton, shift));
    h.scene(QEvent::MouseButtonRelease, 128, 128, Qt::LeftButton, Qt::NoButton, shift);
    ASSERT_EQ(tool.seedCount(), 1);
    krv::SceneHandle* seed = tool.seedPoints()[0];
    vorl::DatasetCoordinates v;
    ASSERT_TRUE(tool.seedVoxel(RegionGrowingTool::seedPosition(seed), v));
    EXPECT_NEAR(v[0], 32, 1);
    EXPECT_NEAR(v[1], 32, 1);
    EXPECT_EQ(v[2], 4);
    EXPECT_TRUE(view->hasActor(seed->actor()));

    // Pressing on it picks it; a Shift drag moves it.
    h.scene(QEvent::MouseButtonPress, 128, 128, Qt::LeftButton, Qt::LeftButton, shift);
    EXPECT_EQ(tool.seedCount(), 1);
    EXPECT_EQ(view->selectedSeedPoint(), seed);
    h.scene(QEvent::MouseMove, 140, 128, Qt::NoButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseButtonRelease, 140, 128, Qt::LeftButton, Qt::NoButton, shift);
    ASSERT_TRUE(tool.seedVoxel(RegionGrowingTool::seedPosition(seed), v));
    EXPECT_GT(v[0], 33);

    // Shift + Ctrl + click off any seed removes nothing; on it, the seed.
    EXPECT_TRUE(h.scene(QEvent::MouseButtonPress, 20, 20, Qt::LeftButton, Qt::LeftButton, shiftCtrl));
    EXPECT_EQ(tool.seedCount(), 1);
    h.scene(QEvent::MouseButtonPress, 140, 128, Qt::LeftButton, Qt::LeftButton, shiftCtrl);
    EXPECT_EQ(tool.seedCount(), 0);
    EXPECT_TRUE(view->actors().isEmpty());

    // Shift + right drag: 5 pixels down moves the range up by 10.
    tool.setThreshold(900, 1100);
    h.scene(QEvent::MouseButtonPress, 50, 50, Qt::RightButton, Qt::RightButton, shift);
    h.scene(QEvent::MouseMove, 50, 55, Qt::NoButton, Qt::RightButton, shift);
    h.scene(QEvent::MouseButtonRelease, 50, 55, Qt::RightButton, Qt::NoButton, shift);
    EXPECT_DOUBLE_EQ(tool.getLowerThreshold(), 910);
    EXPECT_DOUBLE_EQ(tool.getUpperThreshold(), 1110);

    // Two seeds: one in the disk, one on the ramp out of range; the fill
    // shows the disk only.
    h.scene(QEvent::MouseButtonPress, 128, 128, Qt::LeftButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseButtonRelease, 128, 128, Qt::LeftButton, Qt::NoButton, shift);
    h.scene(QEvent::MouseButtonPress, 20, 200, Qt::LeftButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseButtonRelease, 20, 200, Qt::LeftButton, Qt::NoButton, shift);
    ASSERT_EQ(tool.seedCount(), 2);
    QSignalSpy running(&tool, &RegionGrowingTool::taskRunning);
    tool.computeSegmentation();
    while (tool.isFilling())
        ASSERT_TRUE(running.wait(20000));
    ASSERT_EQ(view->shownOverlay(), tool.getSegmentation());
    const vorl::test::RenderedFrame f = h.frame("region_growing_seeds.png");
    EXPECT_TRUE(tinted(f, 100, 110));  // inside the disk, away from the seed
    EXPECT_FALSE(tinted(f, 30, 30));   // the ramp
}

TEST(RegionGrowingToolView, DraggingASeedHandleMovesTheSeedAndItsPickArea)
{
    if (skipWithoutDisplay())
        return;
    Host h;
    HeldDataset image(diskImage());
    h.show(image.get());
    KRV_TaskManager tasks;
    RegionGrowingTool tool;
    tool.setTaskManager(&tasks);
    tool.setInputDataset(image.get());
    auto* view = static_cast<RegionGrowingToolView*>(tool.createView(1));
    h.viewport->setToolView(view);
    h.toolView = view;
    tool.setInputStructure(nullptr);
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    h.scene(QEvent::MouseButtonPress, 128, 128, Qt::LeftButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseMove, 150, 110, Qt::NoButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseMove, 170, 90, Qt::NoButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseButtonRelease, 170, 90, Qt::LeftButton, Qt::NoButton, shift);
    ASSERT_EQ(tool.seedCount(), 1);
    krv::SceneHandle* seed = tool.seedPoints()[0];
    double w[3];
    ASSERT_TRUE(h.worldAt(170, 90, w));
    const vorl::WorldCoordinates expected =
        image->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(w[0], w[1], w[2], 0));
    const vorl::WorldCoordinates got = RegionGrowingTool::seedPosition(seed);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(got[a], expected[a], 1e-6) << a;
    // The handle answers picks where it now is, not where it was placed.
    h.scene(QEvent::MouseButtonPress, 170, 90, Qt::LeftButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseButtonRelease, 170, 90, Qt::LeftButton, Qt::NoButton, shift);
    EXPECT_EQ(tool.seedCount(), 1);
    h.scene(QEvent::MouseButtonPress, 128, 128, Qt::LeftButton, Qt::LeftButton, shift);
    h.scene(QEvent::MouseButtonRelease, 128, 128, Qt::LeftButton, Qt::NoButton, shift);
    EXPECT_EQ(tool.seedCount(), 2);
    EXPECT_EQ(view->actors().size(), 2);
    // "Delete All" takes every handle out of the view, the picked one too.
    h.scene(QEvent::MouseButtonPress, 128, 128, Qt::LeftButton, Qt::LeftButton, shift);
    ASSERT_TRUE(view->selectedSeedPoint());
    tool.removeAllSeedPoints();
    EXPECT_TRUE(view->actors().isEmpty());
    EXPECT_FALSE(view->selectedSeedPoint());
    h.scene(QEvent::MouseMove, 100, 100, Qt::NoButton, Qt::LeftButton, shift);  // the drag goes on with nothing
    EXPECT_EQ(tool.seedCount(), 0);
}
