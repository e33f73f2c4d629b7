// Work is never lost on save: a save that fails keeps the window's name,
// title and modified mark and the work in the window, and says why; Save on
// a reopened project writes it without asking; Close right after a save
// asks nothing; opening a broken file leaves the open case alone.

#include "RoadNewUserFixture.h"

#include "support/WriteFailures.h"

// Drives one main window through a single long session, where each stage starts from the state the
// one before it left. Menu choices and key presses trigger the actions, while FileAnswers supplies
// the path to the file dialog, SeenBoxes collects the message boxes and a signal spy tells when
// the load or save has ended. These helpers are created before the action they watch and live in a
// block of their own, so every stage counts from zero. The number of masks, growing from one to
// three, shows that no work was lost on the way.
extern bool roadHasPrivateMounts;

using namespace road;

namespace {

// Adds one mask covering the given range, by way of the threshold tool's own panel. A failed
// ASSERT in here leaves just this helper and not the test, so callers check the number of
// structures afterwards.
void threshold(Road& r, double lower, double upper)
{
    ToolWidget* panel = r.startTool(29);
    ASSERT_TRUE(r.activeTool<ThresholdTool>());
    typeRange(panel, lower, upper);
    r.apply(panel, true);
    r.closeTool();
}

}  // namespace

// The order matters: the failed saves come while the project has no file yet, the close needs the
// successful save before it, and the broken files are opened over an unsaved third mask.
TEST(RoadNewUserSave, AFailedSaveKeepsNameTitleAndWorkAndAReopenedProjectSavesInPlace)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    VORL_NEEDS(roadHasPrivateMounts, "no private mount namespace for the read-only folder");
    Road r;
    MainWindow& w = *r.window;
    const QString volume = writeVolume(r.dir);
    {
        FileAnswers files(volume);
        SeenBoxes boxes(&w);
        QSignalSpy filled(&w, &MainWindow::windowFilled);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Open ..."));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000) && r.idle());
        EXPECT_EQ(files.asked.size(), 1);
        EXPECT_TRUE(boxes.seen.isEmpty());
    }
    threshold(r, boneLower, boneUpper);
    ASSERT_EQ(structures(w, 1).size(), 1);
    ASSERT_TRUE(w.project()->isModified());
    // Title and name are taken before the first failing save and compared after both failures, so
    // either one changing them is noticed.
    const QString titleBefore = w.windowTitle();
    const QString nameBefore = w.project()->projectDisplayName();
    EXPECT_TRUE(w.isWindowModified());

    // Save As into a folder that cannot be written.
    const QString locked = r.dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    {
        vorl::test::ReadOnlyFolder readOnly(locked.toStdString());
        // Without a folder that really refuses writes the save would succeed, and the checks below
        // would mean nothing.
        ASSERT_TRUE(readOnly.available());
        FileAnswers files(QDir(locked).filePath("bones.qvn"));
        SeenBoxes boxes(&w);
        boxes.shotName = "n1-save-failed";
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Save Project As ..."));
        EXPECT_EQ(files.asked, QStringList{"Save Project"});
        // A failing save may end without the signal, so a save that is no longer running ends the
        // wait as well.
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0 || !w.project()->saveRunning(); }, 180000));
        ASSERT_TRUE(r.idle());
        QTest::qWait(200);
        // The spy can be empty here, and first() on an empty list is invalid; the success flag is
        // read only if the signal came.
        if (!ended.isEmpty())
            EXPECT_FALSE(ended.first().first().toBool());
        ASSERT_FALSE(boxes.seen.isEmpty()) << "the failure is told";
        for (const SeenBox& b : boxes.seen)
            std::cerr << "shown: " << b.title.toStdString() << ": " << b.text.toStdString() << "\n";
        EXPECT_EQ(boxes.seen.first().title, QStringLiteral("File Error"));
        keepScreen(&w, "n1-after-failed-save");
    }
    // Export Project there: told, and the file it could not write does not
    // join the recent files.
    {
        vorl::test::ReadOnlyFolder readOnly(locked.toStdString());
        ASSERT_TRUE(readOnly.available());
        const QString copy = QDir(locked).filePath("bones.qvnm");
        FileAnswers files(copy);
        SeenBoxes boxes(&w);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Export Project ..."));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0 || !w.project()->saveRunning(); }, 180000));
        ASSERT_TRUE(r.idle());
        QTest::qWait(200);
        ASSERT_FALSE(boxes.seen.isEmpty()) << "the failure is told";
        // The path is compared exactly as it was given to the file dialog.
        EXPECT_FALSE(w.recentFiles().contains(copy));
    }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also
    // count as written.
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing written";
    EXPECT_EQ(w.windowTitle(), titleBefore) << "the old title";
    EXPECT_EQ(w.project()->projectDisplayName(), nameBefore) << "the old project name";
    EXPECT_TRUE(w.project()->isModified()) << "still modified";
    // The window's flag is checked apart from the project's, since the two could drift apart.
    EXPECT_TRUE(w.isWindowModified());
    ASSERT_EQ(structures(w, 1).size(), 1) << "the work still in the window";
    EXPECT_TRUE(w.mainWindowControlsEnabled());

    // Save As where it can be written: the title takes the new name.
    const QString project = r.dir.filePath("bones.qvn");
    {
        FileAnswers files(project);
        SeenBoxes boxes(&w);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Save Project As ..."));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }, 180000));
        EXPECT_TRUE(ended.first().first().toBool());
        // The message after << is evaluated only when the check fails, so first() is never called
        // on an empty list.
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().text.toStdString();
        ASSERT_TRUE(r.idle());
    }
    EXPECT_TRUE(QFileInfo::exists(project));
    // The [*] is Qt's placeholder for the modified mark and stays in windowTitle() whether or not
    // the mark is shown.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("bones.qvn[*] - Quorvane"));
    EXPECT_FALSE(w.project()->isModified());

    // Close right after the save: nothing is asked.
    {
        SeenBoxes boxes(&w);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Close Project"));
        // Closing is complete once the dataset is gone; the boxes are judged after that, so a late
        // question is caught too.
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.currentDataset(); }, 20000));
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().title.toStdString();
    }

    // Reopened, changed, and saved with Ctrl+S: in place, without a question.
    {
        FileAnswers files(project);
        QSignalSpy filled(&w, &MainWindow::windowFilled);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Open ..."));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000) && r.idle());
    }
    ASSERT_EQ(structures(w, 1).size(), 1);
    // A second mask makes the reopened project modified, which gives the save something new to
    // write.
    threshold(r, -100, 100);
    ASSERT_EQ(structures(w, 1).size(), 2);
    ASSERT_TRUE(w.project()->isModified());
    // Read before the wait, because the later comparison is strict: with timestamps in whole
    // seconds, a save within the same second would look like no save.
    const QDateTime written = QFileInfo(project).lastModified();
    QTest::qWait(1100);  // a later modification time
    {
        FileAnswers files{QString()};
        SeenBoxes boxes(&w);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        // Qt delivers a shortcut only in the active window, so the key press has to wait for
        // activation.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }, 180000)) << "Ctrl+S saved";
        EXPECT_TRUE(ended.first().first().toBool());
        // An empty list proves that the save reused the path the project was opened from.
        EXPECT_TRUE(files.asked.isEmpty()) << "no file question";
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().title.toStdString();
        ASSERT_TRUE(r.idle());
    }
    EXPECT_GT(QFileInfo(project).lastModified(), written);
    EXPECT_FALSE(w.project()->isModified());
    keepScreen(&w, "n1-saved-in-place");

    // An unsaved change, then a broken file chosen in Open: the case stays.
    threshold(r, 1000, 3071);
    ASSERT_EQ(structures(w, 1).size(), 3);
    const QString broken = r.dir.filePath("broken.qvn");
    mainwindowtest::writeFile(broken, QByteArray("not a project at all"));
    // A volume whose voxel file holds half of what its header declares.
    mainwindowtest::writeFile(r.dir.filePath("half.raw"), QByteArray(16 * 16 * 8 * 2, 0));
    // The header declares 16 x 16 x 16 voxels of two bytes, 8192 bytes, while the raw file holds
    // 16 x 16 x 8 x 2 = 4096.
    mainwindowtest::writeFile(r.dir.filePath("half.mhd"), "ObjectType = Image\nNDims = 3\nDimSize = 16 16 16\n"
                                                          "ElementType = MET_SHORT\nElementDataFile = half.raw\n");
    // One file fails as a project and the other as an image, and both have to be refused before
    // the open case is touched.
    for (const QString& file : {broken, r.dir.filePath("half.mhd")}) {
        SCOPED_TRACE(file.toStdString());
        FileAnswers files(file);
        SeenBoxes boxes(&w);
        // The suffix keeps the two pictures apart: n1-broken-open-qvn and n1-broken-open-mhd.
        boxes.shotName = "n1-broken-open-" + QFileInfo(file).suffix();
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Open ..."));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return !boxes.seen.isEmpty(); }, 20000)) << "the refusal shown";
        ASSERT_TRUE(r.idle());
        ASSERT_EQ(boxes.seen.size(), 1) << boxes.titles().join(", ").toStdString();
        // The case has an unsaved mask, so closing it before checking the new file would bring up
        // this question first.
        EXPECT_NE(boxes.seen.first().title, QStringLiteral("Close Project")) << "not asked to close";
        EXPECT_TRUE(boxes.seen.first().text.startsWith("\"" + QFileInfo(file).fileName() + "\" cannot be opened"))
            << boxes.seen.first().text.toStdString();
    }
    EXPECT_TRUE(w.currentDataset()) << "the open case stays";
    EXPECT_EQ(structures(w, 1).size(), 3);
    EXPECT_TRUE(w.project()->isModified());
    // The same text as after the save, although the project is modified now, because the
    // placeholder does not change with the mark.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("bones.qvn[*] - Quorvane"));
}
