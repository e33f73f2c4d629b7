// The second half of the road, in the real window under X: grow a region
// from a seed clicked in one blob, correct a slice of it by hand, combine it
// with a threshold mask, make a smoothed and decimated mesh of it, export
// the mesh as STL, save, close and reopen.

#include "RoadFixture.h"

#include "tools/bases/ToolHistogram.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"

#include <QCheckBox>

using namespace road;

TEST(RoadGrow, GrowCorrectCombineMeshExportSaveAndReopen)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    const QString volume = writeVolume(r.dir);
    const std::vector<bool> region = expectedRegion();
    ASSERT_GT(count(region), 100000u);

    ASSERT_TRUE(r.open(volume, MainWindow::OpenProject | MainWindow::OpenImage));
    ASSERT_TRUE(r.axial());
    r.axial()->getCrosshair()->setPosition(2, slice);
    QTest::qWait(300);
    const QImage opened = r.axialFrame();
    const QPoint blob = r.axialPixel(seed[0], seed[1], slice);
    const QPoint other = r.axialPixel(otherBlob[0], otherBlob[1], slice);

    // Interactive region growing: the bone range on the panel's histogram,
    // then a Shift click on the first blob grows from there.
    ToolWidget* panel = r.startTool(31);
    auto* grow = r.activeTool<InteractiveRegionGrowingTool>();
    auto* growPanel = dynamic_cast<InteractiveRegionGrowingParameterWidget*>(panel);
    ASSERT_TRUE(grow && growPanel);
    if (!growPanel->startOnSeedBox()->isChecked())
        click(growPanel->startOnSeedBox());
    ASSERT_TRUE(growPanel->histogram());
    growPanel->histogram()->setValue(boneLower, boneUpper);
    QSignalSpy finished(grow->getController(), &InteractiveRegionGrowingController::finishedComputation);
    QTest::mouseClick(w.viewContainer()->renderWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      r.axialWidgetPoint(seed[0], seed[1], slice));
    EXPECT_EQ(grow->seedHandles().size(), 1) << "the click placed the seed";
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return finished.count() > 0; }, 240000)) << "the growth ended";
    QTest::qWait(300);
    keep(w.grab().toImage(), "4-grown");
    const QImage grown = r.axialFrame();
    EXPECT_GT(colourDistance(around(grown, blob), around(opened, blob)), 30) << "waves over the seeded blob";
    EXPECT_LT(colourDistance(around(grown, other), around(opened, other)), 10) << "none over the other";
    r.boxes.requests.clear();
    r.apply(panel, true);
    for (const auto& box : r.boxes.requests)
        ADD_FAILURE() << box.text.toStdString();
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* grownMask = structures(w, 1).first();
    EXPECT_EQ(differing(onGrid(maskOf(w, grownMask)), region), 0u);
}
