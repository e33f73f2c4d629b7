// The connected components tool's preview in a real axial viewport under
// Xvfb: every component drawn in its colour over the slice, an erased
// component gone from the picture, a kept one alone, a filled hole part of
// its component. Pictures go to QV_SCREENSHOT_DIR when it
// is set.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <algorithm>
#include <functional>
#include <tuple>

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "tools/components/ui/ConnectedComponentsAnalysisTool.h"
#include "tools/framework/ToolResult.h"
#include "viewport/ViewportHost.h"

using vorl::test::HeldDataset;

namespace {

using viewporttest::skipWithoutDisplay;

constexpr int N = 64;
constexpr int px = 256 / N;  // pixels per voxel in the 256 pixel view

// A disk of radius 12 in the middle and two 4 x 4 squares on the left edge,
// at the top and at the bottom, through all four slices.
bool on(int x, int y)
{
    const bool disk = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 12 * 12;
    const bool squares = x >= 4 && x < 8 && ((y >= 4 && y < 8) || (y >= 56 && y < 60));
    return disk || squares;
}

bool tinted(const vorl::test::RenderedFrame& f, int x, int y)
{
    const int r = f.r(x, y), g = f.g(x, y), b = f.b(x, y);
    return std::max({r, g, b}) - std::min({r, g, b}) > 40;
}

// The tool on a mask of `depth` slices, `on(x, y, z)` set, over a grey image
// bright where the mask is set, in a real axial viewport.
struct PreviewScene {
    viewporttest::ViewportHost h{0, 256, 256};
    vorl::TImageDataset<short, 3>* grey;
    vorl::TImageDataset<unsigned char, 3>* maskVoxels;
    HeldDataset image;
    HeldDataset maskData;
    KRV_ResourceManager manager{nullptr, nullptr};
    kernel::CRSegmentedStructure structure{"s"};
    ConnectedComponentsAnalysisTool tool;

    // masksHidden: the slice view shows the structure's mask as the window
    // does, and the user has switched the masks' 2D display off before the
    // tool starts.
    PreviewScene(int depth, const std::function<bool(int, int, int)>& on, bool masksHidden = false)
        : grey(vorl::test::volume<short>(N, N, depth)),
          maskVoxels(vorl::test::volume<unsigned char>(N, N, depth)),
          image(grey),
          maskData(maskVoxels)
    {
        registerToolResultTypes();
        std::size_t i = 0;
        for (int z = 0; z < depth; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x, ++i) {
                    maskVoxels->blocks[0].voxels[i] = on(x, y, z) ? 1 : 0;
                    grey->blocks[0].voxels[i] = on(x, y, z) ? 800 : 200;
                }
        image.get()->setMinMaxValue(200, 800);
        h.show(image.get());
        auto* resource = new KRV_ResourceMask("/d/mask.mhd", maskData.get());
        manager.addResource(resource);
        kernel::getOriginalDataType(&structure)->getValue() = "Mask";
        kernel::getDbId(structure.getMask())->getValue() = resource->id();
        if (masksHidden) {
            h.viewport->addOverlay(maskData.get(), {{1, QColor(0, 0, 255)}}, 0.5);
            h.viewport->showAllOverlays(false);
        }
        tool.setResourceManager(&manager);
        h.viewport->setToolView(tool.createView(1));  // the viewport owns its tool view
        tool.setInputDataset(image.get());
        tool.setInputStructure(&structure);
        tool.waitForJob();
    }
    ~PreviewScene() { h.viewport->setToolView(nullptr); }

    // A Shift+click at voxel (x, y) of slice z, Shift still held.
    void pick(double x, double y, double z, bool ctrl)
    {
        // Qt reports a Shift key event with Shift as it is after the event.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        tool.eventFilter(nullptr, &press);
        const double at[3] = {x, y, z};
        tool.selectComponent(at, ctrl ? Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
                                      : Qt::KeyboardModifiers(Qt::ShiftModifier));
    }
    // Shift goes up: the picks are applied.
    void releaseShift()
    {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
        tool.eventFilter(nullptr, &release);
        tool.waitForJob();
    }
    // A Shift+click at voxel (x, y) of slice z, applied when Shift goes up.
    void shiftClick(double x, double y, double z, bool ctrl)
    {
        pick(x, y, z, ctrl);
        releaseShift();
    }
};

}  // namespace

TEST(ConnectedComponentsToolView, PreviewColoursEachComponentAndAnEraseTakesItsColourAway)
{
    if (skipWithoutDisplay())
        return;
    PreviewScene scene(4, [](int x, int y, int) { return on(x, y); });
    ConnectedComponentsAnalysisTool& tool = scene.tool;
    auto& h = scene.h;

    const int centre = 128, left = 6 * px, top = 6 * px, bottom = 58 * px;
    const vorl::test::RenderedFrame all = h.frame("components_preview.png");
    EXPECT_TRUE(tinted(all, centre, centre));
    EXPECT_TRUE(tinted(all, left, top));
    EXPECT_TRUE(tinted(all, left, bottom));
    EXPECT_FALSE(tinted(all, 12 * px, 32 * px));  // between the parts: the grey slice
    // One colour for all; as separate masks each component has its own.
    const auto rgb = [](const vorl::test::RenderedFrame& f, int x, int y) {
        return std::make_tuple(f.r(x, y), f.g(x, y), f.b(x, y));
    };
    tool.setSeparatedMasks(1);
    const vorl::test::RenderedFrame separate = h.frame("components_separate.png");
    EXPECT_NE(rgb(separate, centre, centre), rgb(separate, left, top));
    EXPECT_NE(rgb(separate, left, top), rgb(separate, left, bottom));
    tool.setSeparatedMasks(0);

    // Ctrl+Shift on the square at voxel (5, 5) erases it when Shift goes up.
    scene.shiftClick(5, 5, 1, true);
    const vorl::test::RenderedFrame erased = h.frame("components_erased.png");
    EXPECT_TRUE(tinted(erased, centre, centre));
    // One square is gone, the other kept, whichever way the view turns y.
    EXPECT_NE(tinted(erased, left, top), tinted(erased, left, bottom));
    EXPECT_EQ(tinted(erased, left, top) + tinted(erased, left, bottom), 1);
}

TEST(ConnectedComponentsToolView, KeepingOneComponentAndFillingAHoleShowInThePreview)
{
    if (skipWithoutDisplay())
        return;
    // The disk and squares of the test above through six slices, the disk
    // with a 6 x 6 hole in its middle on the four inner slices only, so the
    // hole is closed on every side.
    const auto holed = [](int x, int y, int z) {
        const bool hole = x >= 29 && x < 35 && y >= 29 && y < 35 && z >= 1 && z <= 4;
        return on(x, y) && !hole;
    };
    PreviewScene scene(6, holed);
    ConnectedComponentsAnalysisTool& tool = scene.tool;
    auto& h = scene.h;
    const int centre = 128, rim = 32 * px + 9 * px, left = 6 * px, top = 6 * px, bottom = 58 * px;

    const vorl::test::RenderedFrame before = h.frame("components_holed.png");
    EXPECT_TRUE(tinted(before, rim, centre));
    EXPECT_FALSE(tinted(before, centre, centre));  // the hole shows the grey slice
    EXPECT_TRUE(tinted(before, left, top));

    // Shift alone on the disk keeps it: both squares go.
    scene.shiftClick(32 + 9, 32, 2, false);
    const vorl::test::RenderedFrame kept = h.frame("components_kept.png");
    EXPECT_TRUE(tinted(kept, rim, centre));
    EXPECT_FALSE(tinted(kept, left, top));
    EXPECT_FALSE(tinted(kept, left, bottom));
    tool.undo();
    EXPECT_TRUE(tinted(h.frame(), left, top));

    // Among the holes only the disk's shows; Shift on it fills it.
    tool.switchToHoles();
    const vorl::test::RenderedFrame holes = h.frame("components_holes.png");
    EXPECT_TRUE(tinted(holes, centre, centre));
    EXPECT_FALSE(tinted(holes, rim, centre));
    scene.shiftClick(32, 32, 2, false);
    EXPECT_FALSE(tinted(h.frame("components_hole_filled.png"), centre, centre));
    // Back among the components, the filled hole is part of the disk.
    tool.switchToComponents();
    const vorl::test::RenderedFrame filled = h.frame("components_filled.png");
    EXPECT_TRUE(tinted(filled, centre, centre));
    EXPECT_TRUE(tinted(filled, rim, centre));
}

TEST(ConnectedComponentsToolView, PreviewShowsInTheSliceWhileTheMasksAreHidden)
{
    if (skipWithoutDisplay())
        return;
    PreviewScene scene(4, [](int x, int y, int) { return on(x, y); }, true);
    auto& h = scene.h;
    const auto rgb = [](const vorl::test::RenderedFrame& f, int x, int y) {
        return std::make_tuple(f.r(x, y), f.g(x, y), f.b(x, y));
    };
    const int centre = 128, left = 6 * px, top = 6 * px, bottom = 58 * px;

    const vorl::test::RenderedFrame all = h.frame("components_masks_hidden.png");
    EXPECT_TRUE(tinted(all, centre, centre));
    EXPECT_TRUE(tinted(all, left, top));
    EXPECT_TRUE(tinted(all, left, bottom));
    EXPECT_FALSE(tinted(all, 12 * px, 32 * px));
    // The hidden mask (blue) stays hidden: what shows is the preview.
    EXPECT_LT(all.b(centre, centre), std::max(all.r(centre, centre), all.g(centre, centre)));

    // Ctrl+Shift on the disk, Shift held: the disk shows picked, in a colour
    // of its own, while the squares keep theirs.
    scene.pick(32, 32, 1, true);
    const vorl::test::RenderedFrame picked = h.frame("components_masks_hidden_picked.png");
    EXPECT_TRUE(tinted(picked, centre, centre));
    EXPECT_TRUE(tinted(picked, left, top));
    EXPECT_NE(rgb(picked, centre, centre), rgb(picked, left, top));
    EXPECT_EQ(rgb(picked, left, top), rgb(all, left, top));

    // Shift up erases it: the slice shows the squares alone.
    scene.releaseShift();
    const vorl::test::RenderedFrame erased = h.frame("components_masks_hidden_erased.png");
    EXPECT_FALSE(tinted(erased, centre, centre));
    EXPECT_TRUE(tinted(erased, left, top));
    EXPECT_TRUE(tinted(erased, left, bottom));
}
