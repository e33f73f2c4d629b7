/*
 * Drives the snapshot bar, its checkable variant and the control panel through clicks, drags and
 * direct calls, and checks them against a real snapshot manager whose host and stage are fakes.
 * Snapshots are created through the manager or the panel, the widgets follow its announcements,
 * and the tests read ids, grid cells and button states back. What the manager asks of the view is
 * recorded in the fakes, for example in appliedOptions and transitions. Playback runs on the event
 * loop, so a test has to spin until the manager is idle before it looks at the outcome.
 */
#include "SnapshotFakes.h"

#include "kernel/CRSnapshotList.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"
#include "snapshots/SnapshotControlPanel.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotToolWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using krv::SnapshotManager;
using namespace snapshottest;

namespace {

// Shared set-up with a fresh manager and an empty list for each test. The manager is the last
// member because it is built from pointers to the resources, host and stage, and it must be
// destroyed before them.
class SnapshotWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { manager.setSnapshotList(&list); }

    // Answers the new ids in order of creation, which the tests use as the expected order in the
    // bar.
    QList<int> create(int n)
    {
        QList<int> ids;
        for (int i = 0; i < n; ++i)
            ids << manager.createSnapshot(SnapshotManager::GUI);
        return ids;
    }
    // The grid cell (row, column) of a snapshot's picture button.
    static std::pair<int, int> cell(krv::SnapshotToolWidget& bar, int id)
    {
        auto* grid = static_cast<QGridLayout*>(bar.content()->layout());
        int index = grid->indexOf(bar.buttonFor(id));
        // The cell stays (-1, -1) when the button is not in the grid, so a missing button fails a
        // comparison and is not mistaken for cell (0, 0).
        int row = -1, column = -1, rs = 0, cs = 0;
        if (index >= 0)
            grid->getItemPosition(index, &row, &column, &rs, &cs);
        return {row, column};
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint globalShift)
    {
        // The local point is (40, 40) in each event and the global point alone carries the shift,
        // so a drag shows in global coordinates.
        const QPoint global = w->mapToGlobal(QPoint(40, 40)) + globalShift;
        // Qt reports the buttons still held after the event, which is none on a release.
        QMouseEvent event(type, QPointF(40, 40), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // Drags a button by the shift in pixels and drops it.
    static void drag(QWidget* button, QPoint shift)
    {
        mouse(button, QEvent::MouseButtonPress, {});
        mouse(button, QEvent::MouseMove, shift);
        mouse(button, QEvent::MouseButtonRelease, shift);
    }

    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::CRSnapshotList list{"Snapshots"};
    FakeHost host;
    FakeStage stage;
    SnapshotManager manager{&resources, nullptr, &host, &stage};
};

TEST_F(SnapshotWidgetsTest, BarPlacesButtonsByContentWidthAndShowsOnlyGuiSnapshotsWithThumbnails)
{
    // A content width and the (row, column) expected for the fifth button. At 360 four buttons fit
    // in a row, so index 4 falls on 4 / 4 = 1, column 0; at 173 there is one per row, hence row 4.
    struct Case {
        int width;
        std::pair<int, int> fifth;
    };
    for (const Case& c : {Case{360, {1, 0}}, Case{173, {4, 0}}}) {
        QWidget container;
        container.resize(c.width + 60, 500);
        // The bar has a parent but lives on the stack. Declared after the container, it is
        // destroyed first and leaves it, so the container does not delete it a second time.
        krv::SnapshotToolWidget bar(&manager, true, &container, 0);
        bar.initialize();
        bar.content()->setFixedWidth(c.width);
        // The manager outlives a pass, so the five snapshots of the pass before are removed to
        // keep the count at five.
        manager.deleteAllSnapshots(SnapshotManager::GUI);
        // This one must not show: the bar is expected to hold five items although the manager has
        // six snapshots.
        manager.createSnapshot(SnapshotManager::Internal);
        const QList<int> ids = create(5);
        EXPECT_EQ(bar.itemCount(), 5) << c.width;
        EXPECT_EQ(cell(bar, ids[4]), c.fifth) << c.width;
        EXPECT_EQ(bar.barIds(), ids);
        manager.deleteAllSnapshots(SnapshotManager::Internal);
    }
    // A snapshot whose thumbnail is gone is not shown after the next announcement.
    QWidget container;
    krv::SnapshotToolWidget bar(&manager, true, &container, 0);
    bar.initialize();
    // The five snapshots of the last pass are still there, and this new bar has picked them up in
    // initialize().
    const QList<int> ids = manager.snapshotIds(SnapshotManager::GUI);
    resources.removeResource(ids[1]);
    // Removing the resource is followed by an explicit announcement, on which the bar rebuilds
    // without that snapshot.
    manager.reloadSnapshots();
    EXPECT_EQ(bar.itemCount(), 4);
    EXPECT_FALSE(bar.barIds().contains(ids[1]));
}

TEST_F(SnapshotWidgetsTest, ClicksRestoreDeleteButtonsDeleteAndDropsMoveByTheShownButtons)
{
    QWidget container;
    container.resize(420, 500);
    krv::SnapshotToolWidget bar(&manager, true, &container, 0);
    bar.initialize();
    container.show();
    bar.content()->setFixedWidth(360);
    const QList<int> ids = create(4);

    // A click, also with a wobble of 3 pixels, restores with an animation.
    for (QPoint wobble : {QPoint(0, 0), QPoint(2, 1)}) {
        // Emptied for each round, so exactly one entry must come from this click. The second
        // wobble is 2 + 1 = 3 pixels.
        host.appliedOptions.clear();
        drag(bar.buttonFor(ids[0]), wobble);
        ASSERT_TRUE(spinUntil([&] { return manager.isPlaybackIdle(); }));
        EXPECT_EQ(host.appliedOptions.size(), 1u);
    }

    // Hide the second snapshot's thumbnail: positions now differ from
    // category indices, and drops must still address what is shown.
    resources.removeResource(ids[1]);
    manager.reloadSnapshots();
    ASSERT_EQ(bar.barIds(), (QList<int>{ids[0], ids[2], ids[3]}));
    // Lets the rebuilt layout place its buttons; the drags below start from their positions on
    // screen.
    QApplication::processEvents();
    // Drop the first button on the third shown cell (two cells right).
    drag(bar.buttonFor(ids[0]), QPoint(2 * 80 + 10, 0));
    // Taking ids[0] from place 0 to place 2 moves the other two one place forward.
    EXPECT_EQ(bar.barIds(), (QList<int>{ids[2], ids[3], ids[0]}));
    // Far beyond the last: to the end; far above: nothing moves.
    drag(bar.buttonFor(ids[2]), QPoint(300, 400));
    EXPECT_EQ(bar.barIds(), (QList<int>{ids[3], ids[0], ids[2]}));
    drag(bar.buttonFor(ids[2]), QPoint(0, -500));
    EXPECT_EQ(bar.barIds(), (QList<int>{ids[3], ids[0], ids[2]}));

    ASSERT_TRUE(bar.deleteButtonFor(ids[3]));
    // Not a blank square: a picture and a tip say what it does.
    EXPECT_FALSE(bar.deleteButtonFor(ids[3])->icon().isNull());
    EXPECT_EQ(bar.deleteButtonFor(ids[3])->toolTip(), "Delete this snapshot");
    // The bar showed three snapshots, so two are left once the click has removed this one from the
    // manager.
    bar.deleteButtonFor(ids[3])->click();
    EXPECT_FALSE(manager.findSnapshot(ids[3]));
    EXPECT_EQ(bar.barIds().size(), 2);
}

TEST_F(SnapshotWidgetsTest, CheckableBarKeepsChoicesAcrossRebuildsAndReportsIds)
{
    const QList<int> ids = create(3);
    QWidget container;
    krv::SnapshotToolCheckableWidget bar(&manager, &container);
    bar.initialize();
    EXPECT_EQ(bar.barIds(), ids);
    // Snapshots start out checked, and the choice is answered as positions here and as ids below.
    EXPECT_EQ(bar.selectedSnapshots(), (QList<int>{0, 1, 2}));
    // The user unchecks the second snapshot.
    bar.setSelected(ids[1], false);
    manager.reloadSnapshots();
    const int fourth = manager.createSnapshot(SnapshotManager::GUI);
    // The unchecked second one survives both the reload and the rebuild for the new snapshot,
    // which itself arrives checked. That leaves positions 0, 2 and 3.
    EXPECT_EQ(bar.selectedSnapshotIds(), (QList<int>{ids[0], ids[2], fourth}));
    EXPECT_EQ(bar.selectedSnapshots(), (QList<int>{0, 2, 3}));
    bar.selectNone();
    EXPECT_TRUE(bar.selectedSnapshots().isEmpty());
    bar.selectAll();
    EXPECT_EQ(bar.selectedSnapshots(), (QList<int>{0, 1, 2, 3}));
}

TEST_F(SnapshotWidgetsTest, PanelControlsFollowTheSnapshotCountAndThePlayback)
{
    krv::SnapshotControlPanel panel(&manager, nullptr, nullptr);
    // Buttons expected for a number of snapshots: export needs one, playback needs two.
    struct Row {
        int gui;
        bool play, exportEnabled;
    };
    // The rows go upwards because the loop below adds snapshots and removes none.
    for (const Row& row : {Row{0, false, false}, Row{1, false, true}, Row{2, true, true}}) {
        while (manager.snapshotCount() < row.gui)
            panel.createSnapshot();
        EXPECT_EQ(panel.playButton()->isEnabled(), row.play) << row.gui;
        EXPECT_EQ(panel.exportButton()->isEnabled(), row.exportEnabled) << row.gui;
    }
    // Playing: the button is checked, creating does nothing, unchecking stops.
    panel.playButton()->click();
    EXPECT_TRUE(panel.playButton()->isChecked());
    panel.createSnapshot();
    EXPECT_EQ(manager.snapshotCount(), 2);
    // The playback is left to run out, and its end must release the button without another click.
    ASSERT_TRUE(spinUntil([&] { return manager.isPlaybackIdle(); }));
    EXPECT_FALSE(panel.playButton()->isChecked());
    // The step box has not been touched yet, so this is the initial step of one second.
    EXPECT_EQ(stage.transitions.back().states.duration, 1000);

    // The mesh animation locks creation, playback and export; 0.1 s is 100 ms.
    panel.stepDurationBox()->setValue(0.01);
    // 0.01 lies under the smallest step and is raised to 0.1.
    EXPECT_DOUBLE_EQ(panel.stepDurationBox()->value(), 0.1);
    panel.meshAnimationButton()->click();
    EXPECT_EQ(manager.playbackControl()->state(), krv::SnapshotPlaybackControl::MeshAnimation);
    EXPECT_EQ(stage.appearanceTransitions.back().duration, 100);
    EXPECT_FALSE(panel.createButton()->isEnabled());
    EXPECT_FALSE(panel.playButton()->isEnabled());
    EXPECT_FALSE(panel.exportButton()->isEnabled());
    // A second click ends the mesh animation, and creation is unlocked again once the manager is
    // idle.
    panel.meshAnimationButton()->click();
    ASSERT_TRUE(spinUntil([&] { return manager.isPlaybackIdle(); }));
    EXPECT_TRUE(panel.createButton()->isEnabled());

    // The window's locks count too.
    panel.setWindowLocks([](const QString& group) { return group == "SnapshotPlayback"; });
    // Two snapshots and an idle manager would allow playback; the lock on its group overrules
    // that.
    EXPECT_FALSE(panel.playButton()->isEnabled());
}

TEST(SnapshotPanelSteps, StepDurationsFromProjectsAreKeptToTheBoxRange)
{
    // Finite values are scaled by 1000 and held between 100 and 100000, so 0.25 gives 250 and -3.0
    // gives 100. NaN and infinity fall back to 1000: infinity does not become the upper end.
    const std::pair<double, int> cases[] = {{1.0, 1000}, {0.1, 100}, {0.25, 250}, {0.0, 100}, {-3.0, 100},
                                            {1e9, 100000}, {std::nan(""), 1000}, {INFINITY, 1000}};
    for (const auto& [seconds, ms] : cases)
        EXPECT_EQ(krv::SnapshotControlPanel::stepMilliseconds(seconds), ms) << seconds;
}

TEST_F(SnapshotWidgetsTest, ContentVisibilityIsGuardedAgainstNestedCalls)
{
    krv::SnapshotControlPanel panel(&manager, nullptr, nullptr);
    int nested = 0;
    QObject::connect(&panel, &krv::SnapshotControlPanel::contentVisibleChanged, [&](bool visible) {
        ++nested;
        // Asks for the opposite while the outer call is still announcing its change. Without the
        // guard the two would call each other without end.
        panel.setContentVisible(!visible);  // finds the guard set
    });
    panel.setContentVisible(false);
    EXPECT_FALSE(panel.isContentVisible());
    // One signal for one change: the nested call was dropped, and the outer value stands.
    EXPECT_EQ(nested, 1);
    panel.setContentVisible(true);
    EXPECT_TRUE(panel.isContentVisible());
    panel.restoreLastSnapshot();  // no snapshots: nothing
    EXPECT_TRUE(host.appliedOptions.empty());
}

}  // namespace
