// A tool's result in the window as the display shows it: the frame the
// window drew, read from the screen.
#include "MainWindowTestApp.h"
#include "ToolResultFixtures.h"
#include "ToolWindow.h"
#include "ViewFrames.h"

#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/SliceViewContainer.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/DisplayRequirement.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"
#include "views/View2D.h"
#include "volumerender/ui/Material.h"

#include <QDialogButtonBox>
#include <QTest>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

using toolresults::ToolWindow;
using toolresults::boxMask;
using toolresults::maskResult;

// An applied segmentation adds its mask to the tree and its overlay to the
// slice views, as the display shows them once the window has drawn.
TEST(ToolResults, AnAppliedSegmentationShowsItsOverlayInTheViews)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    w.window.show();
    // After the first show, which puts the window where it was last.
    w.window.resize(1400, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QTest::qWait(200);
    // Red pixels of a view's frame on the display: the ramp volume is grey everywhere.
    const auto redPixels = [&](int v) {
        SliceViewContainer* views = w.window.viewContainer();
        mainwindowtest::settleViews(views);
        const QImage frame = mainwindowtest::shownFrame(views, views->view(v)->renderer());
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                n += qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60;
            }
        return n;
    };
    for (int v = 0; v < 3; ++v)
        ASSERT_EQ(redPixels(v), 0) << "slice view " << v << " before the tool";
    auto mask = boxMask(2, 9);
    ToolResult r = maskResult(mask.get());
    auto material = std::make_shared<Material>();
    material->setName("Marrow");
    material->setColor(Qt::red);
    r.as<MaskResult>()->material = material;
    r.as<MaskResult>()->materialMode = MaskMaterialMode::Link;
    ASSERT_TRUE(w.window.tools()->rewriteStructures(nullptr, {r}));
    ASSERT_EQ(w.count(1), 1);
    TreeWidgetItem* item = static_cast<TreeWidgetItem*>(
        w.trees()->structureIndexMap(1).first().internalPointer());
    EXPECT_TRUE(item->valueAt(1).toString().startsWith("Marrow")) << "a converted material names the mask";
    EXPECT_TRUE(kernel::hasBaseMaterial(item->structure())) << "and becomes its base material";
    const vorl::ImageDataset* stored = w.maskOf(item);
    ASSERT_TRUE(stored);
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(w.window.viewport(v)->containsOverlay(stored)) << "slice view " << v;
    EXPECT_EQ(w.window.size(), QSize(1400, 900));
    // The first frame after the result shows it.
    // The box covers 8 of 12 voxels on each axis of the middle slices.
    for (int v = 0; v < 3; ++v)
        EXPECT_GT(redPixels(v), 1000) << "slice view " << v;
    // Overwriting the selected mask with a box off the middle slices: its
    // name and colour stay, its old voxels leave the views.
    const QString name = item->valueAt(1).toString();
    const auto colour = kernel::getColor(item->structure())->getValue();
    w.select({item});
    w.answers = {QDialogButtonBox::Yes};
    auto corner = boxMask(0, 3);
    ASSERT_TRUE(w.apply({maskResult(corner.get())}));
    ASSERT_EQ(w.count(1), 1);
    EXPECT_EQ(item->valueAt(1).toString(), name);
    EXPECT_EQ(kernel::getColor(item->structure())->getValue(), colour);
    ASSERT_TRUE(w.maskOf(item));
    EXPECT_EQ(w.maskOf(item)->dimensions()[0], std::size_t(4));
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(redPixels(v), 0) << "slice view " << v << " after overwriting";
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        mainwindowtest::onScreen(&w.window).save(QString("%1/tool-result-overlay.png").arg(shots));
}
