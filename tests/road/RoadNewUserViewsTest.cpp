// The 3D view a new user watches stays current: a snapshot taken with the
// snapshot panel's button leaves it drawn at its own size, and the region
// growing tool, started, applied and gone, leaves the volume shown.

#include "RoadNewUserFixture.h"

#include "tools/bases/ToolHistogram.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"

using namespace road;

TEST(RoadNewUserViews, TheThreeDViewStaysCurrentAfterASnapshotAndARegionGrowing)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // The window as the program shows it: its pictures go into the user guide.
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    r.settle(500);
    r.expect3DIsCurrent("opened", "n9-opened-3d");
    const QImage opened3D = r.frame3D();

    // A snapshot draws the views off screen at its picture's size; the
    // screen shows a frame of their own size after it.
    clickSnapshotButton(w);
    r.settle(500);
    r.expect3DIsCurrent("after a snapshot", "n9-snapshot-3d");
    keepScreen(&w, "n9-snapshot");

    // Region growing: its 3D display shows the growth while it is up, and
    // the volume again once Apply ended it (its reset's empty preview stayed
    // the 3D view's volume before).
    const std::array<double, 3> seedCentre = world(seed[0], seed[1], seed[2]);
    ToolWidget* panel = r.startTool(31);
    auto* grow = r.activeTool<InteractiveRegionGrowingTool>();
    auto* growPanel = dynamic_cast<InteractiveRegionGrowingParameterWidget*>(panel);
    ASSERT_TRUE(grow && growPanel);
    if (!growPanel->startOnSeedBox()->isChecked())
        click(growPanel->startOnSeedBox());
    if (growPanel->animatedBox()->isChecked())
        click(growPanel->animatedBox());
    ASSERT_TRUE(growPanel->histogram());
    typeRange(growPanel->histogram(), boneLower, boneUpper);
    QSignalSpy finished(grow->getController(), &InteractiveRegionGrowingController::finishedComputation);
    QTest::mouseClick(w.viewContainer()->renderWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      r.axialWidgetPoint(seed[0], seed[1], slice));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return finished.count() > 0; }, 240000)) << "the growth ended";
    r.settle();
    r.expect3DFollows("grown", "n9-grown-3d", opened3D, {seedCentre});
    const QImage grown3D = r.frame3D();
    r.apply(panel, true);
    r.closeTool();
    r.settle(1000);
    r.expect3DIsCurrent("applied", "n9-applied-current-3d");
    // The volume with the new mask in place of the tool's growth.
    r.expect3DFollows("applied", "n9-applied-3d", grown3D);
    keepScreen(&w, "n9-applied");
}
