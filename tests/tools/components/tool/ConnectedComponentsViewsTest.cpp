// The connected components tool's preview in a real axial viewport under
// Xvfb: every component drawn in its colour over the slice, and an erased
// component gone from the picture. Pictures go to QV_SCREENSHOT_DIR when it
// is set.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <algorithm>
#include <tuple>

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "tools/components/ConnectedComponentsAnalysisTool.h"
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

}  // namespace

TEST(ConnectedComponentsToolView, PreviewColoursEachComponentAndAnEraseTakesItsColourAway)
{
    if (skipWithoutDisplay())
        return;
    viewporttest::ViewportHost h(0, 256, 256);
    registerToolResultTypes();
    auto* grey = vorl::test::volume<short>(N, N, 4);
    auto* mask = vorl::test::volume<unsigned char>(N, N, 4);
    HeldDataset image(grey);
    HeldDataset maskData(mask);
    std::size_t i = 0;
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x, ++i) {
                mask->blocks[0].voxels[i] = on(x, y) ? 1 : 0;
                grey->blocks[0].voxels[i] = on(x, y) ? 800 : 200;
            }
    image.get()->setMinMaxValue(200, 800);
    h.show(image.get());

    KRV_ResourceManager manager{nullptr, nullptr};
    auto* resource = new KRV_ResourceMask("/d/mask.mhd", maskData.get());
    manager.addResource(resource);
    kernel::CRSegmentedStructure structure("s");
    kernel::getOriginalDataType(&structure)->getValue() = "Mask";
    kernel::getDbId(structure.getMask())->getValue() = resource->id();
    ConnectedComponentsAnalysisTool tool;
    tool.setResourceManager(&manager);
    h.viewport->setToolView(tool.createView(1));  // the viewport owns its tool view
    tool.setInputDataset(image.get());
    tool.setInputStructure(&structure);
    tool.waitForJob();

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
    const double square[3] = {5, 5, 1};
    tool.selectComponent(square, Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    tool.eventFilter(nullptr, &press);
    tool.eventFilter(nullptr, &release);
    tool.waitForJob();
    const vorl::test::RenderedFrame erased = h.frame("components_erased.png");
    EXPECT_TRUE(tinted(erased, centre, centre));
    // One square is gone, the other kept, whichever way the view turns y.
    EXPECT_NE(tinted(erased, left, top), tinted(erased, left, bottom));
    EXPECT_EQ(tinted(erased, left, top) + tinted(erased, left, bottom), 1);

    h.viewport->setToolView(nullptr);
}
