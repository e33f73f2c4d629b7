/*
 * Exercises a newest-first list of folder paths through adding, loading from and saving to ini
 * settings, and filling a menu. Only the load test creates real folders, since loading drops paths
 * that no longer exist; the other tests add made-up paths, which the list is expected to keep.
 */
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include "dicom/browser/RecentDicomDirectories.h"
#include "support/TestSupport.h"

namespace {

class RecentDirectories : public ::testing::Test {
protected:
    // Creates the folder if needed and returns the same path for the same number, so an
    // expectation can call it again.
    QString folder(int n)
    {
        const QString path = QString::fromStdString(dir.path()) + "/d" + QString::number(n);
        QDir().mkpath(path);
        return path;
    }
    QString iniPath() const { return QString::fromStdString(dir.file("settings.ini")); }

    vorl::test::TempDir dir;
};

TEST_F(RecentDirectories, NewestFirstNoDuplicatesAtMostTen)
{
    krv::RecentDicomDirectories recent;
    // Eleven adds are one over the limit: "/p1" falls out, leaving "/p11" down to "/p2".
    for (int n = 1; n <= 11; ++n)
        recent.add("/p" + QString::number(n));
    ASSERT_EQ(recent.paths().size(), 10);
    EXPECT_EQ(recent.paths().first(), "/p11");
    EXPECT_EQ(recent.paths().last(), "/p2");  // the oldest dropped

    // Already listed, so it moves to the front and pushes nothing out.
    recent.add("/p5");
    EXPECT_EQ(recent.paths().size(), 10);
    EXPECT_EQ(recent.paths().first(), "/p5");
    EXPECT_EQ(recent.paths().count("/p5"), 1);
    recent.add("/P5");  // exact comparison: another entry
    EXPECT_EQ(recent.paths().mid(0, 2), QStringList({"/P5", "/p5"}));
}

TEST_F(RecentDirectories, LoadStopsAtAGapSkipsVanishedFoldersAndSaveRenumbers)
{
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue("recentDicom/1", folder(1));
        // The parent exists but "gone" does not. A vanished folder is skipped and loading goes on
        // to key 3, whereas the missing key 4 ends it.
        settings.setValue("recentDicom/2", folder(2) + "/gone");
        settings.setValue("recentDicom/3", folder(3));
        settings.setValue("recentDicom/5", folder(5));  // after the gap: lost
        settings.setValue("recentDicom/other", "kept out");
    }
    QSettings settings(iniPath(), QSettings::IniFormat);
    krv::RecentDicomDirectories recent;
    recent.load(settings);
    EXPECT_EQ(recent.paths(), QStringList({folder(1), folder(3)}));

    recent.save(settings);
    settings.beginGroup("recentDicom");
    // Lists the whole group, so a leftover "3", "5" or "other" from before the save would fail
    // here.
    EXPECT_EQ(settings.childKeys(), QStringList({"1", "2"}));
    EXPECT_EQ(settings.value("2").toString(), folder(3));
    settings.endGroup();

    // Keys "1", "2" and "4": two are loaded.
    QSettings gappy(QString::fromStdString(dir.file("gappy.ini")), QSettings::IniFormat);
    gappy.setValue("recentDicom/1", folder(1));
    gappy.setValue("recentDicom/2", folder(2));
    gappy.setValue("recentDicom/4", folder(4));
    // Loading again replaces the earlier paths: folder 3 must not remain.
    recent.load(gappy);
    EXPECT_EQ(recent.paths(), QStringList({folder(1), folder(2)}));
}

TEST_F(RecentDirectories, MenuHasOneEntryPerPathAndChoosingOneMayRebuildIt)
{
    krv::RecentDicomDirectories recent;
    QMenu menu;
    QPushButton button;
    QStringList chosen;
    // Captured by reference so it can hand itself to the refill, which happens while the chosen
    // entry's own signal is being handled.
    std::function<void(const QString&)> choose = [&](const QString& path) {
        chosen << path;
        recent.add(path);
        recent.fillMenu(&menu, &button, choose);  // as the dialog's directory change does
    };
    recent.fillMenu(&menu, &button, choose);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(menu.actions().isEmpty());

    recent.add("/a");
    recent.add("/b");
    recent.fillMenu(&menu, &button, choose);
    EXPECT_TRUE(button.isEnabled());
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(0)->text(), "/b");

    // The menu reads "/b", "/a"; choosing the second gives "/a", "/b", still two entries.
    menu.actions().at(1)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, QStringList({"/a"}));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(0)->text(), "/a");
}

}  // namespace
