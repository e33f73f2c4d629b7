/*
 * Follows a project's automatic backup through its whole life. The module is told when the project
 * changes, asks for a backup by signal at intervals, and expects an answer: saved, failed or
 * declined. Data is first written to a ".temp" file, which takes the place of the real backup only
 * after success. The tests play the main window, give those answers and check the files in a
 * temporary directory. Since requests come from a timer and some answers are queued, nothing moves
 * unless the event loop runs. checkForBackup comes first, because it sets the project whose backup
 * the later calls deal with.
 */
#include "project/BackupModule.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using kernel::BackupModule;

namespace {

// Short enough that several intervals pass within a test; idle() waits four of them, 120 ms.
constexpr int intervalMs = 30;

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        // Timers and queued calls are delivered only here, so a plain sleep would never let a
        // backup happen.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

// The main window's part: answers every request the way the test says.
struct Window {
    // Write and Fail both put contents into the requested file and differ in what they report;
    // Decline writes nothing.
    enum Answer { Write, Fail, Decline } answer = Write;
    QStringList requests;
    QByteArray contents = "backup";
    QStringList questions;
    bool restore = false;

    // Declared last and therefore destroyed first, as its callbacks use the members above.
    BackupModule module{[this](const QString& title, const QString& text) {
        questions << title + "|" + text;
        return restore;
    }};

    Window()
    {
        QObject::connect(&module, &BackupModule::caseBackupTriggered, [this](const QString& fileName) {
            requests << fileName;
            // A refusal is given at once, while the module is still sending its signal, so the
            // module has to cope with an answer arriving inside its own request.
            if (answer == Decline)
                return module.backupDeclined();
            projecttest::writeFile(fileName, contents);
            // Queued, so the result reaches the module after its signal has returned, like a save
            // that finishes later.
            if (answer == Write)
                QMetaObject::invokeMethod(&module, "backupSaved", Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(&module, "backupFailed", Qt::QueuedConnection);
        });
        module.setIntervalMs(intervalMs);
    }
    // The condition never holds, so this always runs the full time; it is for showing that no
    // request comes.
    void idle() { waitFor([] { return false; }, intervalMs * 4); }
};

}  // namespace

TEST(BackupModule, BacksUpAModifiedProjectOncePerChangeBesideIt)
{
    projecttest::application();
    QTemporaryDir dir;
    Window window;
    const QString project = dir.filePath("knee.qvnm");
    // With no backup on disk nothing is asked and the result is false, but the backup's name is
    // set all the same: knee.qvnm gives knee.qvn.bak.
    EXPECT_FALSE(window.module.checkForBackup(project));
    EXPECT_TRUE(window.questions.isEmpty());
    EXPECT_EQ(window.module.backupFileName(), dir.filePath("knee.qvn.bak"));

    window.idle();
    EXPECT_TRUE(window.requests.isEmpty()) << "never modified";

    window.module.projectModificationChanged(true);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.filePath("knee.qvn.bak")); }));
    // The request names the temporary file; by now it has been moved to the final name, so it no
    // longer exists.
    EXPECT_EQ(window.requests, QStringList(dir.filePath("knee.qvn.bak.temp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("knee.qvn.bak.temp")));
    window.idle();
    EXPECT_EQ(window.requests.size(), 1) << "no change since the backup";

    // A change while the backup is written keeps the project modified.
    window.answer = Window::Decline;
    window.module.projectModificationChanged(true);
    // One request came from the first backup, so three means at least two were declined: a refusal
    // leaves the project modified.
    ASSERT_TRUE(waitFor([&] { return window.requests.size() >= 3; })) << "a declined backup is asked for again";
    window.answer = Window::Fail;
    window.contents = "cut short";
    ASSERT_TRUE(waitFor([&] { return window.requests.size() >= 4; }));
    // The request is recorded before the queued failure is handled, so the test waits for the
    // module to finish before it looks at the files.
    ASSERT_TRUE(waitFor([&] { return !window.module.backupInProgress(); }));
    // The failed attempt wrote "cut short" to the temporary file only, which was then deleted.
    EXPECT_EQ(projecttest::readFile(dir.filePath("knee.qvn.bak")), "backup") << "the last good backup stays";
    EXPECT_FALSE(QFile::exists(dir.filePath("knee.qvn.bak.temp")));
    window.answer = Window::Write;
    window.contents = "second";
    ASSERT_TRUE(waitFor([&] { return projecttest::readFile(dir.filePath("knee.qvn.bak")) == "second"; }))
        << "a failed backup is retried";

    // Save As knee2.qvn: the old backup goes, later ones follow the new name.
    window.module.setProjectPath(dir.filePath("knee2.qvn"));
    // Comes after the new path is set, yet must delete the backup under the old name, so the
    // module can't simply forget that name when the path changes.
    window.module.projectSavedOrClosed();
    EXPECT_FALSE(QFile::exists(dir.filePath("knee.qvn.bak")));
    window.module.projectModificationChanged(false);
    window.module.projectModificationChanged(true);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.filePath("knee2.qvn.bak")); }));

    window.module.updateBackupInterval(0);
    // Taken after the interval is set to 0, so earlier requests don't count.
    const int before = window.requests.size();
    window.module.projectModificationChanged(false);
    window.module.projectModificationChanged(true);
    window.idle();
    EXPECT_EQ(window.requests.size(), before) << "interval 0 makes no backups";
}

TEST(BackupModule, AChangeDuringTheBackupKeepsTheProjectModified)
{
    projecttest::application();
    QTemporaryDir dir;
    BackupModule module;
    QStringList requests;
    // Only records the request and doesn't answer, so the backup stays in progress until the test
    // itself calls backupSaved(). That leaves room for a change in between.
    QObject::connect(&module, &BackupModule::caseBackupTriggered, [&](const QString& f) { requests << f; });
    module.checkForBackup(dir.filePath("a.qvn"));
    module.setIntervalMs(intervalMs);
    module.projectModificationChanged(true);
    ASSERT_TRUE(waitFor([&] { return requests.size() == 1; }));
    module.projectModificationChanged(true);
    projecttest::writeFile(requests[0], "x");
    module.backupSaved();
    // The saved file lacks the second change, so success must not clear the flag; the next request
    // follows from that.
    EXPECT_TRUE(module.isModified());
    ASSERT_TRUE(waitFor([&] { return requests.size() == 2; }));
}

TEST(BackupModule, OffersAnExistingBackupOfTheFirstFileOpened)
{
    projecttest::application();
    QTemporaryDir dir;
    Window window;
    const QString backup = dir.filePath("knee.qvn.bak");
    ASSERT_TRUE(projecttest::writeFile(backup, "old"));
    // An hour back, so the date and time in the question must come from the file and not from the
    // clock.
    const QDateTime when = QDateTime::currentDateTime().addSecs(-3600);
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    // Someone's file with the write test's old name is left alone.
    ASSERT_TRUE(projecttest::writeFile(dir.filePath("qvn_bu_write_test.tmp"), "keep"));

    // Both forms lead to knee.qvn.bak: the suffix is replaced, and of a list joined by ";" the
    // first file counts.
    for (const char* opened : {"knee.qvnm", "knee.qvn;other.qvn"}) {
        window.questions.clear();
        window.restore = true;
        EXPECT_TRUE(window.module.checkForBackup(dir.filePath(opened))) << opened;
        EXPECT_EQ(window.module.backupFileName(), backup);
        EXPECT_FALSE(window.module.folderNotWritable());
        ASSERT_EQ(window.questions.size(), 1);
        EXPECT_EQ(window.questions[0], "Restore Project Backup|A backup exists for this project. It was created on " +
                                           when.toString("dd.MM.yyyy") + " at " + when.toString("hh:mm:ss") +
                                           ". Do you want to restore it?");
    }
    window.restore = false;
    EXPECT_FALSE(window.module.checkForBackup(dir.filePath("knee.qvn")));
    EXPECT_EQ(projecttest::readFile(dir.filePath("qvn_bu_write_test.tmp")), "keep");
    // Just the backup and the kept file: checking whether the folder is writable leaves nothing
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(BackupModule::basePath("/p/plain"), "/p/plain");
    // Negative values become 0, which means no backups, and the upper bound is one day: 40000
    // becomes 1440.
    for (auto [minutes, bounded] : {std::pair{-5, 0}, {0, 0}, {10, 10}, {40000, 24 * 60}})
        EXPECT_EQ(BackupModule::boundedMinutes(minutes), bounded) << minutes;

    // A project named with a ";" is one file, with its backup beside it.
    const QString named = dir.filePath("knee;left.qvn");
    // This file exists under its whole name, unlike the list used above, and so is not split at
    // the ";".
    ASSERT_TRUE(projecttest::writeFile(named, "project"));
    ASSERT_TRUE(projecttest::writeFile(named + ".bak", "old"));
    window.questions.clear();
    window.restore = true;
    EXPECT_TRUE(window.module.checkForBackup(named));
    EXPECT_EQ(window.module.backupFileName(), named + ".bak");
}

TEST(BackupModule, EachProjectHasABackupOfItsOwn)
{
    // Only the file's own suffix comes off: names that differ before it keep
    // apart, and ordinary names keep the backup they always had.
    const struct {
        const char* opened;
        const char* backup;
    } names[] = {
        {"/p/case1.qvn", "/p/case1.qvn.bak"},
        {"/p/case1.saved1.qvn", "/p/case1.saved1.qvn.bak"},
        {"/p/knee.qvnm", "/p/knee.qvn.bak"},
        {"/p/knee.ct.mhd", "/p/knee.ct.qvn.bak"},
        {"/p/knee.mr.mhd", "/p/knee.mr.qvn.bak"},
        {"/p/plain", "/p/plain.qvn.bak"},
        {"/p/v1.2/scan", "/p/v1.2/scan.qvn.bak"},
        {"/p/v1.2/case1.qvn", "/p/v1.2/case1.qvn.bak"},
        // A backup opened itself, or its unfinished file, stands for its project.
        {"/p/case1.saved1.qvn.bak", "/p/case1.saved1.qvn.bak"},
        {"/p/case1.saved1.qvn.bak.temp", "/p/case1.saved1.qvn.bak"},
    };
    // For example, "/p/knee.ct.mhd" loses only ".mhd" and gives "/p/knee.ct.qvn.bak". In
    // "/p/v1.2/scan" the dot belongs to the directory, so nothing is cut.
    for (const auto& n : names)
        EXPECT_EQ(BackupModule::basePath(n.opened) + ".qvn.bak", n.backup) << n.opened;
    EXPECT_TRUE(BackupModule::isBackupFile("/p/case1.saved1.qvn.bak"));
    EXPECT_FALSE(BackupModule::isBackupFile("/p/case1.saved1.qvn"));
    EXPECT_TRUE(BackupModule::isBackupTemporaryFile("/p/case1.saved1.qvn.bak.temp"));
    EXPECT_FALSE(BackupModule::isBackupTemporaryFile("/p/case1.saved1.qvn.bak"));

    // Open case1.qvn, save it as case1.saved1.qvn, change it and let the
    // backup be written; then the program dies.
    projecttest::application();
    QTemporaryDir dir;
    const QString first = dir.filePath("case1.qvn"), second = dir.filePath("case1.saved1.qvn");
    {
        // The block ends without saving or closing after the change, which stands for the crash:
        // destroying the module leaves the backup on disk.
        Window window;
        EXPECT_FALSE(window.module.checkForBackup(first));
        window.module.setProjectPath(second);
        window.module.projectSavedOrClosed();
        window.contents = "second's work";
        window.module.projectModificationChanged(true);
        ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.filePath("case1.saved1.qvn.bak")); }));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("case1.qvn.bak")));
    // Written by hand, so that both projects now have a backup and a mix-up would show in the
    // contents.
    ASSERT_TRUE(projecttest::writeFile(dir.filePath("case1.qvn.bak"), "first's work"));

    Window window;
    window.restore = true;
    EXPECT_TRUE(window.module.checkForBackup(first));
    EXPECT_EQ(projecttest::readFile(window.module.backupFileName()), "first's work");
    // This makes the second project the current one, so the projectSavedOrClosed() below has to
    // remove its backup and leave the first one's alone.
    EXPECT_TRUE(window.module.checkForBackup(second));
    EXPECT_EQ(projecttest::readFile(window.module.backupFileName()), "second's work");
    // Saving or closing one takes only its own backup.
    window.module.projectSavedOrClosed();
    EXPECT_FALSE(QFile::exists(dir.filePath("case1.saved1.qvn.bak")));
    EXPECT_EQ(projecttest::readFile(dir.filePath("case1.qvn.bak")), "first's work");
}
