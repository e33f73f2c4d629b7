// Names typed into Qt's own file dialog as a new user types them, without
// a suffix: the project saved from Quit's question, Save Project As, and
// Ctrl+S on a project that must be saved under a new name (the statistics
// table's in RoadNewUserStatisticsTest). Each file appears with its type's suffix where the
// dialog opened (beside the data or the project) and opens again. Beside
// them: one modified mark for the title and the close question, and the
// backup gone when the changes are discarded.

#include "RoadNewUserFixture.h"

#include "mainwindow/RecentFilesMenu.h"
#include "project/BackupModule.h"


using namespace road;

namespace {

// Quit closes the last window; the application is kept, as the program's
// own event loop is not running to end: a quit would stop every later
// dialog's loop at once.
struct KeepApplicationAfterQuit {
    bool previous = QGuiApplication::quitOnLastWindowClosed();
    KeepApplicationAfterQuit() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    ~KeepApplicationAfterQuit() { QGuiApplication::setQuitOnLastWindowClosed(previous); }
};

bool waitForSave(QSignalSpy& ended)
{
    return mainwindowtest::waitFor([&] { return ended.count() > 0; }, 180000) && ended.first().first().toBool();
}

void pressCtrlS(MainWindow& w)
{
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
}

}  // namespace

TEST(RoadNewUserTypedNames, ATitleMarksWhatCloseAsksAboutAndDiscardRemovesTheBackup)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    maskTheBone(r);
    const QString project = r.dir.filePath("marks.qvn");
    {
        FileAnswers files(project);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Save Project As ..."));
        ASSERT_TRUE(waitForSave(ended));
        ASSERT_TRUE(r.idle());
    }
    ASSERT_FALSE(w.isWindowModified());

    // A snapshot from the Snapshots panel is an edit: the title shows it.
    clickSnapshotButton(w);
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return w.isWindowModified(); }, 20000)) << "the snapshot marks the title";
    EXPECT_TRUE(w.project()->isModified());
    keepScreen(&w, "n9-snapshot-marked");

    // A mask made with the Segmentations' New button is the selected one,
    // the one Draw edits.
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* bone = structures(w, 1).first();
    {
        vorl::test::ModalAnswer answers(20000);
        answers.click(QDialogButtonBox::Ok);
        click(w.form()->structureControlsAddStructButton);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000)) << "its name asked";
    }
    ASSERT_EQ(structures(w, 1).size(), 2);
    const QList<kernel::CRSegmentedStructure*> selected = w.treeWrapper()->selectedStructures(1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_NE(selected.first(), bone) << "the new mask selected, not the bone's";

    // The timed backup of the changed project, then Close and Discard.
    const QString backup = kernel::BackupModule::basePath(project) + QStringLiteral(".qvn.bak");
    w.project()->backups().setIntervalMs(200);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return QFileInfo::exists(backup); }, 120000)) << "a backup written";
    ASSERT_TRUE(r.idle());
    {
        SeenBoxes boxes(&w);
        boxes.answer = [](const SeenBox& b) {
            return b.title == QLatin1String("Close Project") ? int(QDialogButtonBox::Discard) : 0;
        };
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Close Project"));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.currentDataset(); }, 60000));
        EXPECT_EQ(boxes.titles(), QStringList{"Close Project"}) << "asked once, as the title showed";
    }
    EXPECT_FALSE(QFileInfo::exists(backup)) << "the discarded changes' backup removed";
    EXPECT_TRUE(QFileInfo::exists(project));
}

TEST(RoadNewUserTypedNames, NamesTypedWithoutSuffixSaveWithTheirTypesSuffixAndOpenAgain)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    KeepApplicationAfterQuit keep;
    Road r;
    const QString volume = writeVolume(r.dir);
    const QString data = QFileInfo(volume).absolutePath();

    // A first project, saved as the fixture answers.
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(volume));
    maskTheBone(r);
    {
        FileAnswers files(r.dir.filePath("first.qvn"));
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Save Project As ..."));
        ASSERT_TRUE(waitForSave(ended));
        ASSERT_TRUE(r.idle());
    }

    // Save Project As, "noext2" typed: a container project beside this one,
    // at the head of Recent Files as soon as it is written.
    {
        vorl::test::ModalAnswer answers(60000);
        DialogSeen seen;
        answerTyping(answers, seen, QStringLiteral("noext2"));
        SeenBoxes boxes(&w);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Save Project As ..."));
        ASSERT_TRUE(waitForSave(ended));
        EXPECT_EQ(seen.folder, data) << "Save As opens in the project's folder";
        EXPECT_EQ(seen.name, QStringLiteral("first"));
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().text.toStdString();
        ASSERT_TRUE(r.idle());
    }
    const QString noext2 = r.dir.filePath("noext2.qvn");
    EXPECT_TRUE(QFileInfo::exists(noext2));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("noext2.qvn[*] - Quorvane"));
    ASSERT_FALSE(w.recentFiles().isEmpty());
    EXPECT_EQ(w.recentFiles().first(), noext2) << "listed right after its first save";

    // Saved as an XML project ("xml", its type chosen in the list), then
    // reopened: Ctrl+S asks for a file, offers "xml" without a suffix, and
    // Return writes a container project.
    {
        vorl::test::ModalAnswer answers(60000);
        DialogSeen seen;
        answerTyping(answers, seen, QStringLiteral("xml"), 1);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Save Project As ..."));
        ASSERT_TRUE(waitForSave(ended));
        ASSERT_TRUE(r.idle());
    }
    const QString xml = r.dir.filePath("xml.qvnm");
    ASSERT_TRUE(QFileInfo::exists(xml));
    {
        SeenBoxes boxes(&w);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Close Project"));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return !w.currentDataset(); }, 20000));
    }
    ASSERT_TRUE(r.open(xml));
    r.thresholdMask(-100, 100);
    ASSERT_EQ(structures(w, 1).size(), 2);
    {
        vorl::test::ModalAnswer answers(60000);
        DialogSeen seen;
        answerTyping(answers, seen, QString());
        SeenBoxes boxes(&w);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        pressCtrlS(w);
        ASSERT_TRUE(waitForSave(ended)) << "Ctrl+S saved";
        EXPECT_TRUE(seen.asked) << "an XML project is saved under a name asked for";
        EXPECT_EQ(seen.name, QStringLiteral("xml"));
        EXPECT_EQ(seen.folder, data);
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().text.toStdString();
        ASSERT_TRUE(r.idle());
    }
    const QString fromXml = r.dir.filePath("xml.qvn");
    ASSERT_TRUE(QFileInfo::exists(fromXml));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("xml.qvn[*] - Quorvane"));

    // Ctrl+S again on the container project: in place, nothing asked.
    r.thresholdMask(1000, 3071);
    {
        vorl::test::ModalAnswer answers(60000);
        SeenBoxes boxes(&w);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        pressCtrlS(w);
        ASSERT_TRUE(waitForSave(ended));
        EXPECT_EQ(answers.answered(), 0) << "no file question";
        EXPECT_TRUE(boxes.seen.isEmpty());
        ASSERT_TRUE(r.idle());
    }

    // Each project file opens again with its masks (the last one saved in
    // place with three).
    for (const auto& [file, masks] : {std::pair<QString, int>{noext2, 1}, {fromXml, 3}}) {
        SCOPED_TRACE(file.toStdString());
        SeenBoxes boxes(&w);
        boxes.answer = [](const SeenBox& b) {
            return b.title == QLatin1String("Close Project") ? int(QDialogButtonBox::Discard) : 0;
        };
        ASSERT_TRUE(r.open(file));
        EXPECT_EQ(structures(w, 1).size(), masks);
        EXPECT_EQ(w.windowTitle(), QFileInfo(file).fileName() + QStringLiteral("[*] - Quorvane"));
    }

    // Last, as it ends the window: Quit on a new case, Save in its
    // question, "quitsave2" typed. The file is written beside the data, the
    // window goes, and the file opens in the next one.
    r.window.reset();
    r.makeWindow();
    {
        MainWindow& v = *r.window;
        ASSERT_TRUE(r.open(volume));
        maskTheBone(r);
        ASSERT_TRUE(v.isWindowModified());
        vorl::test::ModalAnswer answers(60000);
        DialogSeen seen;
        answerTyping(answers, seen, QStringLiteral("quitsave2"));
        SeenBoxes boxes(&v);
        boxes.answer = [](const SeenBox& b) {
            return b.title == QLatin1String("Close Project") ? int(QDialogButtonBox::Save) : 0;
        };
        ASSERT_TRUE(chooseFromMenu(v, "Project", "Quit"));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return !v.isVisible(); }, 180000)) << "the quit goes on after the save";
        EXPECT_TRUE(seen.asked);
        EXPECT_EQ(seen.folder, data) << "the new case's save opens beside its data";
        EXPECT_EQ(boxes.titles(), QStringList{"Close Project"});
    }
    const QString quitSaved = r.dir.filePath("quitsave2.qvn");
    ASSERT_TRUE(QFileInfo::exists(quitSaved)) << QDir(data).entryList().join(' ').toStdString();
    r.window.reset();
    r.makeWindow();
    ASSERT_TRUE(r.open(quitSaved));
    EXPECT_EQ(structures(*r.window, 1).size(), 1) << "the mask saved from Quit";
}
