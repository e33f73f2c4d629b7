// What the snapshots do to the project's modified mark: taking, deleting and
// reordering them are edits; restoring one, or a picture or video export that
// keeps the view in a snapshot of its own meanwhile, leaves nothing to save.
#include "MainWindowTestApp.h"

#include "app/services/MessageBoxPresenter.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/ITGenericAttribute.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowProject.h"
#include "multimedia/export/MultimediaExportControl.h"
#include "project/StartupRegistrations.h"
#include "snapshots/SnapshotControlPanel.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotToolWidget.h"
#include "widgets/KRV_FileDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QButtonGroup>
#include <QToolButton>

#include <algorithm>

#include <functional>
#include <vector>

namespace {

using mainwindowtest::waitFor;

// Writes an 8 x 8 x 8 volume into dir and returns the helper's string, which the fixture hands to
// openFile. Values repeat every seven voxels in steps of 100, from 0 to 600: voxel (1, 1, 0) has
// index 9, 9 % 7 is 2, so it holds 200.
QString writeCube(const QDir& dir)
{
    return mainwindowtest::writeShortVolume(dir, QStringLiteral("cube"), 8,
                                            [](int x, int y, int z) { return short(((x + 8 * (y + 8 * z)) % 7) * 100); });
}

// Member order matters here: first is built before the window, and dir needs tmp's path.
// Destruction runs backwards, so the window is gone before the temporary directory is.
struct SnapshotEdits : ::testing::Test {
    mainwindowtest::AppFirst first;
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/snapedits-XXXXXX")};
    QDir dir{tmp.path()};
    MainWindow window;
    QList<krv::MessageBoxRequest> asked;
    krv::MessageBoxPresenter::Presenter previousPresenter;

    SnapshotEdits()
    {
        // Each message box request is recorded and answered with Cancel, so a question can neither
        // block a test nor let a close go through. The lambda holds this, which is why the
        // destructor puts the previous presenter back.
        previousPresenter = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& r) {
            asked << r;
            return int(QDialogButtonBox::Cancel);
        });
    }
    ~SnapshotEdits() override { krv::MessageBoxPresenter::setPresenter(previousPresenter); }

    krv::SnapshotManager* snapshots() { return window.snapshotManager(); }
    // The snapshot panel's buttons; its bar keeps them in its scroll area's
    // content, which is no child of the bar itself.
    template <typename Button>
    QList<Button*> panelButtons()
    {
        QList<Button*> found;
        krv::SnapshotControlPanel* panel = window.leftControlPanel()->snapshotControlPanel();
        for (Button* button : window.findChildren<Button*>())
            if (panel->isAncestorOf(button))
                found << button;
        return found;
    }
    // Either mark counts, so a false result means that the project and the window title are both
    // clear.
    bool modified() { return window.project()->isModified() || window.isWindowModified(); }
    // Gives 0 when the attribute is absent or is not an unsigned one.
    unsigned nextSnapshotId()
    {
        auto* next =
            dynamic_cast<kernel::ITUIntAttribute*>(snapshots()->snapshotList()->findByPath("NextSnapshotId"));
        return next ? next->getValue() : 0u;
    }

    // A cube with two snapshots, saved: nothing left to save.
    bool openSavedProject()
    {
        kernel::registerStartupRegistrations();
        window.lateInit();
        // The spy exists before openFile runs, so a signal sent during the call itself is counted
        // too.
        QSignalSpy filled(&window, &MainWindow::windowFilled);
        window.openFile(QStringList{writeCube(dir)}, MainWindow::OpenImage);
        if (!waitFor([&] { return filled.count() > 0; }) || !waitFor([&] { return window.taskManager()->isIdle(); }))
            return false;
        window.leftControlPanel()->snapshotControlPanel()->createSnapshot();
        window.leftControlPanel()->snapshotControlPanel()->createSnapshot();
        if (snapshots()->snapshotCount() != 2)
            return false;
        const QString target = dir.filePath("snaps.qvn");
        // The file dialog is answered with the target path instead of being shown. The previous
        // backend returns on success and failure alike, as the result is kept in saved first.
        const KRV_FileDialog::Backend previous =
            KRV_FileDialog::setBackend([target](const KRV_FileDialog::Request&) { return QStringList{target}; });
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        const bool saved = window.project()->saveCaseAs() && waitFor([&] { return ended.count() > 0; }) &&
                           waitFor([&] { return window.taskManager()->isIdle(); });
        KRV_FileDialog::setBackend(previous);
        return saved && !modified();
    }

    // Clicks the bar's button of the snapshot with that id (a restore).
    int clickSnapshot(int id)
    {
        // The increment sits last in the condition: it runs only for a matching button and is
        // never zero there, so it counts the match and lets the click happen. Callers expect 1; an
        // unknown id gives 0.
        int clicked = 0;
        for (auto* button : panelButtons<krv::DraggableSnapshotPushButton>())
            if (button->group() && button->group()->id(button) == id && ++clicked)
                button->click();
        return clicked;
    }
    int clickDelete(int id)
    {
        int clicked = 0;
        // Other tool buttons may sit in the panel, so the LayoutType property picks out the delete
        // buttons before the group id is compared.
        for (auto* button : panelButtons<QToolButton>())
            if (button->property("LayoutType") == QStringLiteral("SnapshotDelete") && button->group() &&
                button->group()->id(button) == id && ++clicked)
                button->click();
        return clicked;
    }
    // Runs one export to its end. A refused start returns false at once; otherwise the first
    // outcome must arrive within 60 seconds and carry a non-empty string. The wait for idle tasks
    // and playback keeps later checks from looking at a half-finished state.
    bool exported(const std::function<bool(krv::MultimediaExportControl*)>& start)
    {
        krv::MultimediaExportControl* control = window.multimediaExportControl();
        QSignalSpy outcome(control, &krv::MultimediaExportControl::exportOutcome);
        if (!start(control))
            return false;
        return waitFor([&] { return outcome.count() > 0; }, 60000) && !outcome.first().first().toString().isEmpty() &&
               waitFor([&] { return window.taskManager()->isIdle() && snapshots()->isPlaybackIdle(); });
    }
    int closeQuestions()
    {
        return int(std::count_if(asked.begin(), asked.end(),
                                 [](const krv::MessageBoxRequest& r) { return r.title == "Close Project"; }));
    }
};

}  // namespace

TEST_F(SnapshotEdits, RestoresAndExportsLeaveTheProjectUnmodified)
{
    ASSERT_TRUE(openSavedProject());
    const QList<int> ids = snapshots()->snapshotIds(krv::SnapshotManager::GUI);
    const unsigned next = nextSnapshotId();

    // Two ways of restoring are covered: the button, whose playback has to end first, and the
    // immediate call.
    ASSERT_EQ(clickSnapshot(ids[1]), 1);
    ASSERT_TRUE(waitFor([&] { return snapshots()->isPlaybackIdle(); }));
    snapshots()->restoreSnapImmediate(ids[0]);
    EXPECT_FALSE(modified()) << "a restore";

    ASSERT_TRUE(exported([&](krv::MultimediaExportControl* control) {
        PictureExportParameters p;
        p.size = QSize(64, 48);
        p.snapshots = {0, 1};
        p.name = QStringLiteral("Picture");
        p.directory = dir.path();
        p.format = QStringLiteral("PNG");
        return control->exportPictures(p);
    }));
    // Two snapshots were asked for, so two files are expected.
    EXPECT_EQ(dir.entryList({"Picture*"}).size(), 2);
    EXPECT_FALSE(modified()) << "a picture export";

    ASSERT_TRUE(exported([&](krv::MultimediaExportControl* control) {
        VideoExportParameters p;
        p.size = QSize(64, 48);
        p.snapshots = {0, 1};
        p.name = QStringLiteral("Video");
        p.directory = dir.path();
        // 400 ms at 25 frames a second spans 10 frames, which keeps the export short.
        p.durationMs = 400;
        p.frameRate = 25;
        return control->exportVideo(p);
    }));
    EXPECT_FALSE(modified()) << "a video export";

    // What the exports kept meanwhile is gone without a trace.
    EXPECT_EQ(snapshots()->snapshotIds(krv::SnapshotManager::GUI), ids);
    EXPECT_TRUE(snapshots()->snapshotIds(krv::SnapshotManager::Internal).isEmpty());
    // An unchanged counter shows that the exports used up no snapshot id either.
    EXPECT_EQ(nextSnapshotId(), next);

    // Had the close asked, the presenter would have recorded the question and answered Cancel.
    EXPECT_TRUE(window.closeCase());
    EXPECT_EQ(closeQuestions(), 0);
}

TEST_F(SnapshotEdits, TakingDeletingAndReorderingAreEdits)
{
    ASSERT_TRUE(openSavedProject());
    // Read before the rows run, because reordering changes which snapshot is at place 0.
    const int first = snapshots()->snapshotIdAt(krv::SnapshotManager::GUI, 0);
    struct Row {
        const char* what;
        std::function<void()> edit;
    };
    // The order counts: taking raises the count from 2 to 3, and the deletion comes last because
    // the reordering still needs the same snapshot.
    const std::vector<Row> rows = {
        {"taken", [&] { window.leftControlPanel()->snapshotControlPanel()->createSnapshot(); }},
        {"reordered", [&] { snapshots()->moveSnapshotToPlaceOf(first, -1); }},
        {"deleted", [&] { ASSERT_EQ(clickDelete(first), 1); }},
    };
    for (const Row& row : rows) {
        // Cleared before each row, so that every edit has to set the mark by itself.
        window.project()->setProjectModified(false);
        const int before = snapshots()->snapshotCount();
        row.edit();
        EXPECT_TRUE(modified()) << row.what;
        // Checked separately, since modified() is already true with the project's mark alone.
        EXPECT_TRUE(window.isWindowModified()) << row.what;
        if (std::string(row.what) == "deleted")
            EXPECT_EQ(snapshots()->snapshotCount(), before - 1);
    }
    // The edits are unsaved, so closing asks once, and the Cancel answer keeps the project open.
    EXPECT_FALSE(window.closeCase());
    EXPECT_EQ(closeQuestions(), 1);
    window.project()->setProjectModified(false);
}
