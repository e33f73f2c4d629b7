// The recent-files menu: its list, its entries, its settings, and what
// choosing an entry does.
#include "MainWindowTestApp.h"

#include "app/services/MessageBoxPresenter.h"
#include "app/services/ProgramTemporaryFolders.h"
#include "mainwindow/RecentFilesMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Drives the recent-files menu through its public calls and checks it against the "recentfiles"
// settings group that it loads from and saves to. The visible actions come back in menu order, so
// index 0 is the newest file, and triggering one acts as a user's choice. The stored list is read
// afresh on each call, which shows what was really written and not what a menu holds in memory.
// Tests that reach a message box put in a presenter that answers at once, and give back the
// previous one afterwards.
QList<QAction*> shownEntries(const krv::RecentFilesMenu& menu)
{
    QList<QAction*> shown;
    for (QAction* a : menu.actions())
        if (a->isVisible())
            shown << a;
    return shown;
}

// Files beside the build.
struct Files {
    // The X part of the template is replaced to make a unique name, and the folder goes with its
    // contents when the Files object is destroyed. Paths made here are therefore real only within
    // one test.
    QTemporaryDir dir{QDir::current().filePath("recent-files-XXXXXX")};
    QString make(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // Opening for writing is what creates the file. It stays empty, as the tests need only its
        // existence, and the QFile destructor closes it.
        f.open(QIODevice::WriteOnly);
        return path;
    }
};

// The list as the settings hold it.
QStringList storedRecentFiles()
{
    QSettings settings;
    settings.beginGroup("recentfiles");
    QStringList list;
    // Keys count from "1", the newest. A missing number is skipped, so the result shows the order
    // of the entries but not a gap between them.
    for (int n = 1; n <= krv::RecentFilesMenu::maxFiles; ++n)
        if (settings.contains(QString::number(n)))
            list << settings.value(QString::number(n)).toString();
    return list;
}

}  // namespace

TEST(RecentFilesMenu, KeepsTwentyNewestAndShowsTen)
{
    mainwindowtest::app();
    krv::RecentFilesMenu menu;
    // The spy is connected before the first change, or the one signal that reports the empty list
    // would be missed.
    QSignalSpy available(&menu, &krv::RecentFilesMenu::recentFilesAvailableChanged);
    menu.setRecentFiles({});
    EXPECT_FALSE(menu.isEnabled());
    ASSERT_EQ(available.count(), 1);
    EXPECT_FALSE(available.first().first().toBool());

    for (int i = 1; i <= 21; ++i)
        menu.addRecentFile(QString("/data/scan%1.mhd").arg(i));
    // With 21 files added and room for 20, the oldest, scan1, falls off the end and scan21 to
    // scan2 remain.
    ASSERT_EQ(menu.recentFiles().size(), 20);
    EXPECT_EQ(menu.recentFiles().first(), "/data/scan21.mhd");
    EXPECT_EQ(menu.recentFiles().last(), "/data/scan2.mhd");
    const QList<QAction*> shown = shownEntries(menu);
    // Ten of the twenty are visible: scan21 down to scan12. The size is asserted first because
    // first() and last() need a list that is not empty.
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.first()->text(), "&1 /data/scan21.mhd");
    EXPECT_EQ(shown.last()->text(), "&10 /data/scan12.mhd");
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_TRUE(available.last().first().toBool());

    // Again: one entry, at the front; the text after ";" is dropped.
    menu.addRecentFile("/data/scan15.mhd;/data/other.mhd");
    EXPECT_EQ(menu.recentFiles().first(), "/data/scan15.mhd");
    EXPECT_EQ(menu.recentFiles().count("/data/scan15.mhd"), 1);
    // scan15 was already in the full list, so it moves to the front and pushes nothing out.
    EXPECT_EQ(menu.recentFiles().size(), 20);

    // The program's own temporary folders never enter; a name that merely
    // begins like one does, and so does a user's file below the system's
    // temporary folder.
    const QString own = QDir::tempPath() + "/own-folder";
    krv::markProgramTemporaryFolder(own);
    for (const QString& path : {own + "/a.mhd", own + "/series/b.mhd;" + own + "/series/c.mhd"}) {
        menu.addRecentFile(path);
        // A new file goes to the front, so looking there is enough to tell that the path was
        // refused.
        EXPECT_FALSE(menu.recentFiles().first().startsWith(own + "/")) << path.toStdString();
    }
    // The first path becomes ".../own-folderdata/c.mhd": it shares the marked folder's leading
    // text but has no separator after it, so a plain prefix comparison would wrongly refuse it.
    for (const QString& path : {own + "data/c.mhd", QDir::tempPath() + "/walk/case1.qvn"}) {
        menu.addRecentFile(path);
        EXPECT_EQ(menu.recentFiles().first(), path);
    }
    // The mark is set outside the menu and is not tied to its lifetime, so the test takes it back
    // itself.
    krv::unmarkProgramTemporaryFolder(own);
}

TEST(RecentFilesMenu, SettingsLoadSkipsGoneFilesAndSaveRenumbers)
{
    mainwindowtest::app();
    Files files;
    const QString a = files.make("a.mhd"), c = files.make("c.mhd");
    {
        QSettings settings;
        settings.beginGroup("recentfiles");
        settings.remove("");
        // The numbers have a hole at 2 and a file at 3 that was never made. Loading must pass over
        // both and still reach 4, giving a, c.
        settings.setValue("1", a);
        settings.setValue("3", files.dir.filePath("gone.mhd"));
        settings.setValue("4", c);
        // These folder entries share the group with the numbered files, so saving may replace the
        // numbers only and must leave other keys alone.
        settings.setValue("dir", "/some/where");
        settings.setValue("maskDir", "/masks");
        settings.setValue("meshDir", "/meshes");
    }
    krv::RecentFilesMenu menu;
    menu.loadRecentFiles();
    EXPECT_EQ(menu.recentFiles(), (QStringList{a, c}));
    menu.saveRecentFiles();
    QSettings settings;
    settings.beginGroup("recentfiles");
    EXPECT_EQ(settings.value("1").toString(), a);
    EXPECT_EQ(settings.value("2").toString(), c);
    EXPECT_FALSE(settings.contains("3"));
    // c has moved from 4 to 2. Were the old key left behind, the next load would find the same
    // file twice.
    EXPECT_FALSE(settings.contains("4"));
    EXPECT_EQ(settings.value("dir").toString(), "/some/where");
    EXPECT_EQ(settings.value("maskDir").toString(), "/masks");
    EXPECT_EQ(settings.value("meshDir").toString(), "/meshes");
    settings.remove("");
}

TEST(RecentFilesMenu, ChoosingAnEntryOpensItOrDropsAVanishedFile)
{
    mainwindowtest::app();
    Files files;
    const QString kept = files.make("kept.mhd"), gone = files.make("gone.mhd");
    krv::RecentFilesMenu menu;
    menu.setRecentFiles({kept, gone});
    QSignalSpy open(&menu, &krv::RecentFilesMenu::openRecentFile);
    QList<krv::MessageBoxRequest> boxes;
    // The lambda keeps each request for the checks below and returns Ok, so no dialog waits for a
    // user. It refers to the local list, which is why the previous presenter is restored before
    // the test ends.
    const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        boxes << r;
        return int(QDialogButtonBox::Ok);
    });
    shownEntries(menu).at(0)->trigger();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.first().first().toString(), kept);
    EXPECT_TRUE(boxes.isEmpty());

    // The file goes after the menu was filled, so its entry is still shown and the loss is noticed
    // only when the entry is chosen.
    QFile::remove(gone);
    shownEntries(menu).at(1)->trigger();
    // Still the one signal from the first entry: a vanished file is reported and dropped, not
    // opened.
    EXPECT_EQ(open.count(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, "File Not Found");
    EXPECT_EQ(boxes.first().text, "The selected file was deleted or moved to another directory.");
    EXPECT_EQ(boxes.first().iconType, "Warning");
    EXPECT_EQ(menu.recentFiles(), QStringList{kept});
    krv::MessageBoxPresenter::setPresenter(previous);
}

// Two instances of the program share the settings: the one that quits last
// must not erase what the other opened, nor bring back what it dropped.
TEST(RecentFilesMenu, TwoInstancesKeepEachOthersFiles)
{
    mainwindowtest::app();
    Files files;
    const QString old = files.make("old.mhd"), first = files.make("first.mhd"), second = files.make("second.qvn"),
                  vanished = files.make("vanished.mhd");
    {
        QSettings settings;
        settings.beginGroup("recentfiles");
        settings.remove("");
        settings.setValue("1", vanished);
        settings.setValue("2", old);
    }
    // Two menus in one process stand for the two instances. Both load the same list before either
    // changes it, so the first does not learn of the second's file by loading.
    krv::RecentFilesMenu one, two;
    one.loadRecentFiles();
    two.loadRecentFiles();
    two.addRecentFile(second);
    two.saveRecentFiles();

    // The first instance finds one of its entries gone and drops it.
    QFile::remove(vanished);
    const auto previous = krv::MessageBoxPresenter::setPresenter(
        [](const krv::MessageBoxRequest&) { return int(QDialogButtonBox::Ok); });
    // Entry 0 is the vanished file, first in the list that this menu loaded; choosing it drops the
    // entry.
    shownEntries(one).at(0)->trigger();
    krv::MessageBoxPresenter::setPresenter(previous);
    one.addRecentFile(first);
    one.saveRecentFiles();

    // The second menu leaves second, vanished, old in the settings. The first then drops vanished
    // and puts first in front, and must take over second, which it never loaded, giving first,
    // second, old.
    const QStringList expected{first, second, old};
    EXPECT_EQ(one.recentFiles(), expected);
    EXPECT_EQ(storedRecentFiles(), expected);
    QSettings settings;
    settings.beginGroup("recentfiles");
    settings.remove("");
}

// The list is stored as it changes, not only when the program quits: one
// that is killed or crashes keeps what it opened and what it dropped.
TEST(RecentFilesMenu, TheListIsStoredAsItChanges)
{
    mainwindowtest::app();
    Files files;
    const QString kept = files.make("kept.qvn"), gone = files.make("gone.mhd");
    {
        QSettings settings;
        settings.beginGroup("recentfiles");
        settings.remove("");
    }
    const auto stored = storedRecentFiles;
    {
        krv::RecentFilesMenu menu;
        menu.loadRecentFiles();
        menu.addRecentFile(kept);
        menu.addRecentFile(gone);
        // Nothing in this test calls saveRecentFiles, so the two additions must have stored
        // themselves.
        EXPECT_EQ(stored(), (QStringList{gone, kept}));
        QFile::remove(gone);
        const auto previous = krv::MessageBoxPresenter::setPresenter(
            [](const krv::MessageBoxRequest&) { return int(QDialogButtonBox::Ok); });
        shownEntries(menu).at(0)->trigger();
        krv::MessageBoxPresenter::setPresenter(previous);
        // Checked while the menu is still alive, so the removal cannot have been stored by its
        // destructor.
        EXPECT_EQ(stored(), QStringList{kept});
    }
    // A fresh menu plays the next start of the program and has only the settings to go by.
    krv::RecentFilesMenu next;
    next.loadRecentFiles();
    EXPECT_EQ(next.recentFiles(), QStringList{kept});
    QSettings settings;
    settings.beginGroup("recentfiles");
    settings.remove("");
}
