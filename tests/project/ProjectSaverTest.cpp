/*
 * These tests drive ProjectSaver from request to finished file, with real files in a temporary
 * folder and a fake host in place of the window. A save request makes the host write a shadow file
 * at once, but the save stays open until the test itself reports the writer's end through
 * writerSucceeded, writerFailed, writerError or writerFinished. Between the two calls a test can
 * look at the state of a running save. The later tests add a BackupModule whose trigger signal is
 * wired to the same saver, so backups and saves compete for one writer. Nearly all checks read
 * either the fake's recorded lists or the files on disk.
 */
#include "project/ProjectSaver.h"

#include "project/BackupModule.h"
#include "ProjectTestSupport.h"
#include "app/services/ProgramTemporaryFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kernel::ProjectSaver;

namespace {

// The window's side: writers write their file at once and leave the end to
// the test; every other service is recorded.
struct FakeHost : kernel::ProjectSaveHost {
    // Starts as true, so a false value later proves that the saver cleared it after a successful
    // save.
    bool modified = true;
    bool controlsEnabled = true;
    // Left empty, it stands for a cancelled dialog; a path stands for the user's choice.
    QString dialogAnswer;
    QStringList dialogs, errors, recent, writers, rescanned;
    bool tasks = false;
    // 2^40 bytes is 1 TiB, far more than any estimate used here. Tests set 10 for a disk that is
    // too full and -1 for a folder that cannot be written to.
    std::int64_t free = std::int64_t(1) << 40;
    QString name = "knee";
    QByteArray contents = "new";

    void showFileErrorDialog(const QString& text) override { errors << text; }
    void pauseBeforeRetry(int) override {}
    void setProjectModified(bool m) override { modified = m; }
    // The three arguments are joined with '|' so that one string holds the whole request; a later
    // test cuts the proposed name out again as the second field.
    QString askSaveFileName(const QString& caption, const QString& proposed, const QString& filters) override
    {
        dialogs << caption + "|" + proposed + "|" + filters;
        return dialogAnswer;
    }
    void addRecentFile(const QString& f) override { recent << f; }
    void deleteInternalSnapshots() override {}
    void setControlsEnabled(bool e) override { controlsEnabled = e; }
    void checkToolInput() override {}
    bool hasCaseRecord() const override { return true; }
    bool tasksRunning() const override { return tasks; }
    std::uint64_t estimatedSaveBytes() const override { return bytes; }
    std::uint64_t bytes = 1000;
    std::int64_t availableBytes(const QString&) const override { return free; }
    // The project's date: stamped for each write, put back by the saver.
    QString date = "former";
    // The returned function holds the former date by value, so it can be called long after the
    // stamp, when the writer has failed. It also holds this, so the host must outlive it.
    std::function<void()> stampProjectDateTime() override
    {
        const QString previous = date;
        date = "stamped";
        return [this, previous] { date = previous; };
    }
    QString projectDisplayName() const override { return name; }
    void setProjectName(const QString& n) override { name = n; }
    // By the time this returns, the shadow file is complete on disk, yet the saver still counts
    // the save as running. That gap lets a test check that the target is untouched before success
    // is reported.
    bool write(const QString& shadow, const QString& kind)
    {
        // Just the file name is recorded, because the folder has a random part that an expected
        // string could not contain.
        writers << kind + ":" + QFileInfo(shadow).fileName();
        return projecttest::writeFile(shadow, contents);
    }
    // This writer is given no stored name, so an XML save adds nothing to storedNames.
    bool startXmlWriter(const QString& shadow, bool) override { return write(shadow, "xml"); }
    bool startContainerWriter(const QString& shadow, const QString& storedName, bool backup) override
    {
        storedNames << storedName;
        return write(shadow, backup ? "backup" : "qvn");
    }
    bool startDicomArchiveWriter(const QString& shadow, const QString& storedName) override
    {
        storedNames << storedName;
        return write(shadow, "dcm");
    }
    QStringList storedNames;
    void rescanSavedFile(const QString& target) override { rescanned << target; }
};

// A temporary folder of the test's own beside the projects, named before
// anything asks Qt for it: the checkout may itself lie below /tmp.
QString ownTemporaryFolder()
{
    const QString folder = QDir::currentPath() + QStringLiteral("/saver-temporary");
    QDir().mkpath(folder);
    // The variable belongs to the whole process and stays set after the fixture is gone, so tests
    // that run later in the same process see it too.
    qputenv("TMPDIR", QFile::encodeName(folder));
    return folder;
}

// The order of the members matters, since they are initialised from top to bottom: TMPDIR is set
// before the project folder is made, and the host exists before the saver that keeps using it.
// Destruction runs the other way round, so the saver goes before its host and the folder is
// removed after both.
struct Fixture {
    QString temporary = ownTemporaryFolder();
    QTemporaryDir dir{QDir::currentPath() + "/saver-XXXXXX"};
    FakeHost host;
    ProjectSaver saver{host};
    QString path(const char* name) const { return dir.filePath(name); }
};

}  // namespace

TEST(ProjectSaver, SaveAsAsksForANameAndTheFileReplacesTheTargetOnlyAfterSuccess)
{
    Fixture f;
    f.saver.lastDirectory = f.dir.path();
    EXPECT_FALSE(f.saver.saveCase()) << "a never-saved project asks for a name; cancelled";
    // A project without a file has no name to propose, so the dialog is offered the bare
    // lastDirectory.
    EXPECT_EQ(f.host.dialogs, QStringList("Save Project|" + f.dir.path() + "|" + ProjectSaver::saveFilters()));
    EXPECT_TRUE(f.host.modified) << "a cancelled Save As leaves the project modified";

    // An old file at the target makes the moment of replacement visible: it must read "old" while
    // the writer runs and "new" once success is reported.
    ASSERT_TRUE(projecttest::writeFile(f.path("knee.qvn"), "old"));
    f.host.dialogAnswer = f.path("knee.qvn");
    ASSERT_TRUE(f.saver.saveCaseAs());
    // The shadow's name is the target's base name with _shadow0 before the suffix: knee.qvn gives
    // knee_shadow0.qvn.
    EXPECT_EQ(f.host.writers, QStringList("qvn:knee_shadow0.qvn"));
    EXPECT_EQ(f.host.storedNames, QStringList("knee")) << "the project keeps its own name, not the shadow's";
    EXPECT_FALSE(f.host.controlsEnabled);
    EXPECT_TRUE(f.host.modified) << "not before the save has succeeded";
    EXPECT_EQ(projecttest::readFile(f.path("knee.qvn")), "old");
    f.saver.writerSucceeded();
    EXPECT_EQ(projecttest::readFile(f.path("knee.qvn")), "new");
    EXPECT_FALSE(f.host.modified);
    EXPECT_TRUE(f.host.controlsEnabled);
    EXPECT_EQ(f.host.rescanned, QStringList(f.path("knee.qvn")));
    EXPECT_EQ(f.host.recent, QStringList(f.path("knee.qvn")));
    // This origin, together with the new file name, is what lets the next saveCase write in place.
    EXPECT_EQ(f.saver.projectOrigin, ProjectSaver::ContainerOrArchive);
    EXPECT_FALSE(f.saver.saveRunning());

    // Save writes to the same file without asking.
    f.host.modified = true;
    f.host.contents = "newer";
    ASSERT_TRUE(f.saver.saveCase());
    // The first save ended with the flag cleared. This call between start and success is the one
    // difference that must keep it set.
    f.saver.projectChanged();  // an edit while the frozen copy is written
    f.saver.writerSucceeded();
    EXPECT_EQ(projecttest::readFile(f.path("knee.qvn")), "newer");
    EXPECT_TRUE(f.host.modified) << "the edit made during the save is not in the file";
    // The two dialogs are the cancelled one and the answered one from the first half of the test.
    EXPECT_EQ(f.host.dialogs.size(), 2) << "Save asked for no name";
    EXPECT_EQ(f.host.recent, QStringList({f.path("knee.qvn"), f.path("knee.qvn")})) << "it heads the list again";
}

// Runs three ways a writer can end badly against the same good file. One saver serves all of them,
// so each saveCase that starts also proves that the failure before it left no save open.
TEST(ProjectSaver, AWriterThatReportedAnyErrorNeverReplacesTheFile)
{
    Fixture f;
    ASSERT_TRUE(projecttest::writeFile(f.path("p.qvn"), "good"));
    f.saver.projectFileName = f.path("p.qvn");
    f.saver.projectOrigin = ProjectSaver::ContainerOrArchive;
    struct Case {
        const char* what;
        std::function<void(ProjectSaver&)> end;
    } cases[] = {
        {"error, then success", [](ProjectSaver& s) { s.writerError("Failed to save project data."); s.writerSucceeded(); }},
        {"failure", [](ProjectSaver& s) { s.writerFailed(); }},
        {"finished with errors", [](ProjectSaver& s) { s.writerFinished({"a", "b"}); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.saver.saveCase()) << c.what;
        c.end(f.saver);
        EXPECT_EQ(projecttest::readFile(f.path("p.qvn")), "good") << c.what;
        EXPECT_FALSE(QFile::exists(f.path("p_shadow0.qvn"))) << c.what;
        EXPECT_TRUE(f.host.modified) << c.what;
        EXPECT_TRUE(f.host.controlsEnabled) << c.what;
        EXPECT_EQ(f.host.date, "former") << c.what << ": the project keeps its date";
    }
    // Each told with the user's file first and the writer's account after it.
    ASSERT_EQ(f.host.errors.size(), 2);
    const QStringList accounts{"Failed to save project data.", "a\nb"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(f.host.errors[i].startsWith("The project could not be saved as \"p.qvn\".")) << i;
        EXPECT_TRUE(f.host.errors[i].endsWith("\n\n" + accounts[i])) << f.host.errors[i].toStdString();
    }
}

// A Save As changes some things at the start and others at the end. The display name and the date
// change early, because the writer stores them in the file, and must be put back on failure. The
// file name, the origin, lastDirectory and the recent list change on success alone.
TEST(ProjectSaver, AFailedSaveAsKeepsTheProjectsFileNameAndOrigin)
{
    Fixture f;
    f.saver.projectFileName = f.path("knee.qvnm");
    f.saver.projectOrigin = ProjectSaver::XmlProject;
    f.saver.lastDirectory = f.dir.path();
    ASSERT_TRUE(QDir(f.dir.path()).mkpath("other"));
    f.host.dialogAnswer = f.path("other/hip.qvn");
    ASSERT_TRUE(f.saver.saveCaseAs());
    EXPECT_EQ(f.host.storedNames, QStringList("hip")) << "the file is written under the new name";
    EXPECT_EQ(f.host.name, "hip");
    EXPECT_EQ(f.saver.projectFileName, f.path("knee.qvnm")) << "not before the file is in place";
    // The text comes first and the end of the writer second; the save stays open until
    // writerFailed, which is when the name and date are put back.
    f.saver.writerError("Failed to save project data.");
    f.saver.writerFailed();
    EXPECT_EQ(f.saver.projectFileName, f.path("knee.qvnm"));
    EXPECT_EQ(f.saver.projectOrigin, ProjectSaver::XmlProject);
    EXPECT_EQ(f.saver.lastDirectory, f.dir.path());
    EXPECT_EQ(f.host.name, "knee") << "the project keeps its name";
    EXPECT_EQ(f.host.date, "former") << "and its date";
    EXPECT_TRUE(f.host.recent.isEmpty());
    EXPECT_TRUE(f.host.modified);
    EXPECT_FALSE(QFile::exists(f.path("other/hip.qvn")));

    // The same Save As that succeeds takes all of them.
    ASSERT_TRUE(f.saver.saveCaseAs());
    f.saver.writerSucceeded();
    EXPECT_EQ(f.saver.projectFileName, f.path("other/hip.qvn"));
    EXPECT_EQ(f.saver.projectOrigin, ProjectSaver::ContainerOrArchive);
    EXPECT_EQ(f.saver.lastDirectory, f.path("other"));
    EXPECT_EQ(f.host.name, "hip");
    EXPECT_EQ(f.host.recent, QStringList(f.path("other/hip.qvn")));
    EXPECT_FALSE(f.host.modified);
    EXPECT_EQ(f.host.date, "stamped") << "the project has the date of its file";
}

TEST(ProjectSaver, SaveAsksForANameOnlyForProjectsItCannotSaveInPlace)
{
    // A user's project below the system's temporary folder is saved in
    // place; one in a folder the program keeps there for itself is not.
    QTemporaryDir own(QDir::tempPath() + "/own-XXXXXX");
    // Must come before the loop: the rows below own.path() expect a dialog because of this mark
    // alone.
    krv::markProgramTemporaryFolder(own.path());
    struct Case {
        QString file;
        int origin;
        bool asks;
    } cases[] = {
        {"", ProjectSaver::NoOrigin, true},
        {QDir::tempPath() + "/opened.qvn", ProjectSaver::ContainerOrArchive, false},
        {QDir::tempPath() + "/walk/case1.qvn", ProjectSaver::ContainerOrArchive, false},
        {QDir::tempPath() + "data/p.qvn", ProjectSaver::ContainerOrArchive, false},
        {own.filePath("received.dcm"), ProjectSaver::ContainerOrArchive, true},
        {own.filePath("series/case.qvn"), ProjectSaver::ContainerOrArchive, true},
        {own.path() + "x/p.qvn", ProjectSaver::ContainerOrArchive, false},
        {"/projects/p.qvnm", ProjectSaver::XmlProject, true},
    };
    for (const Case& c : cases) {
        // Each row gets a new host and saver, so the dialog count starts at zero. Rows that ask
        // are cancelled by the empty answer; rows that do not ask stop at the free space of -1.
        FakeHost host;
        host.free = -1;  // nothing is written
        ProjectSaver saver(host);
        saver.projectFileName = c.file;
        saver.projectOrigin = c.origin;
        saver.saveCase();
        EXPECT_EQ(host.dialogs.size(), c.asks ? 1 : 0) << c.file.toStdString();
    }
    {
        FakeHost host;
        host.free = -1;
        ProjectSaver saver(host);
        // The same file and origin passed without a dialog in the table above, so openedIncomplete
        // alone causes the question here.
        saver.projectFileName = QDir::tempPath() + "/opened.qvn";
        saver.projectOrigin = ProjectSaver::ContainerOrArchive;
        saver.openedIncomplete = true;
        saver.saveCase();
        EXPECT_EQ(host.dialogs.size(), 1) << "a project that opened without some of its parts";
    }
    // After this the file that had to ask in the table, received.dcm, is saved in place, which
    // shows that the mark is looked up at each save.
    krv::unmarkProgramTemporaryFolder(own.path());
    {
        FakeHost host;
        host.free = -1;
        ProjectSaver saver(host);
        saver.projectFileName = own.filePath("received.dcm");
        saver.projectOrigin = ProjectSaver::ContainerOrArchive;
        saver.saveCase();
        EXPECT_TRUE(host.dialogs.isEmpty()) << "a folder given back is the user's";
    }
    // The name is proposed beside the project's file, wherever the last
    // export or import left lastDirectory; a new case's in lastDirectory.
    for (const auto& [file, proposed] : {std::pair<QString, QString>{"/projects/knee.qvnm", "/projects/knee"},
                                         {"", "/exports"}}) {
        FakeHost host;
        ProjectSaver saver(host);
        saver.projectFileName = file;
        saver.projectOrigin = file.isEmpty() ? ProjectSaver::NoOrigin : ProjectSaver::XmlProject;
        saver.lastDirectory = "/exports";
        saver.saveCase();
        ASSERT_EQ(host.dialogs.size(), 1);
        // Fields are counted from zero, so section 1 of "caption|proposed|filters" is the proposed
        // name.
        EXPECT_EQ(host.dialogs.first().section('|', 1, 1), proposed) << file.toStdString();
    }
}

TEST(ProjectSaver, RefusesBadRequestsAndAFullDisk)
{
    Fixture f;
    // A name the writers cannot take says so: nothing was written.
    for (const char* name : {"a.QVN", "a.txt", "noext2"}) {
        f.host.errors.clear();
        EXPECT_FALSE(f.saver.saveCaseAsync(f.path(name), QFileInfo(name).suffix().toLower()));
        ASSERT_EQ(f.host.errors.size(), 1) << name;
        EXPECT_TRUE(f.host.errors.first().startsWith(QStringLiteral("The project was not saved: \"%1\"").arg(name)))
            << f.host.errors.first().toStdString();
    }
    f.host.errors.clear();
    // An empty name is refused without a message, unlike a name with a wrong suffix.
    EXPECT_FALSE(f.saver.saveCaseAsync("", "qvn"));
    EXPECT_TRUE(f.host.errors.isEmpty());
    // 10 bytes free are less than the 1000 the host estimates, so the save is refused before a
    // writer starts.
    f.host.free = 10;
    EXPECT_FALSE(f.saver.saveCaseAsync(f.path("a.qvn"), "qvn"));
    EXPECT_EQ(f.host.errors, QStringList("It is not possible to save the project. There is not enough empty disk "
                                         "space available."));
    // A negative value is no small amount of space: it gets a message of its own that names the
    // folder.
    f.host.free = -1;
    EXPECT_FALSE(f.saver.saveCaseAsync(f.path("a.qvnm"), "qvnm"));
    EXPECT_EQ(f.host.errors.last(), "Unable to write to '" + f.dir.path() + "'");
    EXPECT_TRUE(f.host.controlsEnabled);
    EXPECT_TRUE(f.host.writers.isEmpty());
}

namespace {

// The backups of the project, written by the saver, for a modified project.
void watchForBackups(kernel::BackupModule& backups, ProjectSaver& saver, const QString& project)
{
    // The lambda keeps a mere reference to the saver, so the backups must not trigger once the
    // saver is gone. The signal arrives within startBackup itself, which is why a test can report
    // the writer's end right after that call.
    QObject::connect(&backups, &kernel::BackupModule::caseBackupTriggered,
                     [&saver](const QString& file) { saver.qvnExport(file); });
    backups.checkForBackup(project);
    // A minute is longer than these tests mean to wait; they call startBackup themselves instead
    // of relying on the interval.
    backups.setIntervalMs(60000);
    backups.projectModificationChanged(true);
}

}  // namespace

// Walks one saver through every meeting of the two: a backup during a save, a backup while tasks
// run, and a save during a backup. The saver runs one job at a time, and whichever comes second is
// turned away, not queued.
TEST(ProjectSaver, BackupsNeverTakeOverARunningSaveAndAFailedSaveKeepsTheBackup)
{
    projecttest::application();
    Fixture f;
    kernel::BackupModule backups;
    // This saver shares the fixture's host but also knows the backups; the fixture's own saver
    // stays idle in this test.
    ProjectSaver saver(f.host, &backups);
    saver.projectFileName = f.path("k.qvn");
    watchForBackups(backups, saver, saver.projectFileName);
    ASSERT_TRUE(projecttest::writeFile(f.path("k.qvn.bak"), "last good backup"));

    ASSERT_TRUE(saver.saveCaseAsync(f.path("k.qvn"), "qvn"));
    backups.startBackup();
    EXPECT_FALSE(backups.backupInProgress()) << "declined, to be asked again";
    // Still the save's single entry, so the declined backup started no writer.
    EXPECT_EQ(f.host.writers, QStringList("qvn:k_shadow0.qvn"));
    saver.writerFailed();
    EXPECT_EQ(projecttest::readFile(f.path("k.qvn.bak")), "last good backup") << "a failed save keeps the backup";

    f.host.tasks = true;
    backups.startBackup();
    EXPECT_FALSE(backups.backupInProgress());
    f.host.tasks = false;
    f.host.contents = "backup 2";
    backups.startBackup();
    EXPECT_TRUE(backups.backupInProgress());
    f.host.errors.clear();
    EXPECT_FALSE(saver.saveCaseAsync(f.path("k.qvn"), "qvn")) << "a save waits for the backup's paths";
    EXPECT_EQ(f.host.errors, QStringList("The project was not saved: another save is still running. Please save "
                                         "again once it has ended."));
    // The saver's end calls do not say what has ended; they apply to the running job. Here that is
    // the backup, so its .bak.temp file takes the place of k.qvn.bak and the project's own file is
    // left alone.
    saver.writerSucceeded();
    EXPECT_EQ(projecttest::readFile(f.path("k.qvn.bak")), "backup 2");
    EXPECT_FALSE(QFile::exists(f.path("k.qvn.bak.temp")));
    EXPECT_TRUE(f.host.modified) << "a backup is no save";

    ASSERT_TRUE(saver.saveCaseAsync(f.path("k.qvn"), "qvn"));
    saver.writerSucceeded();
    EXPECT_FALSE(QFile::exists(f.path("k.qvn.bak"))) << "a successful save removes the backup";
}

// An export writes a copy: the project keeps its backup (the only copy of
// its unsaved work) and the backups keep to the project's folder. A Save As
// makes the new file the project, and its backups follow it.
TEST(ProjectSaver, AnExportLeavesTheBackupWithTheProjectAndASaveAsTakesItAlong)
{
    projecttest::application();
    Fixture f;
    kernel::BackupModule backups;
    ProjectSaver saver(f.host, &backups);
    saver.projectFileName = f.path("p2.qvn");
    saver.projectOrigin = ProjectSaver::ContainerOrArchive;
    watchForBackups(backups, saver, saver.projectFileName);
    ASSERT_TRUE(projecttest::writeFile(f.path("p2.qvn.bak"), "unsaved work"));
    ASSERT_TRUE(QDir(f.dir.path()).mkpath("exports"));
    // One target for each of the three writers. None of them is the project's own file, and that
    // is what makes these saves exports.
    for (const char* copy : {"exports/exp2.qvnm", "exports/exp2.qvn", "exports/exp2.dcm"}) {
        const QString file = f.path(copy);
        ASSERT_TRUE(saver.saveCaseAsync(file, QFileInfo(file).suffix())) << copy;
        saver.writerSucceeded();
        EXPECT_EQ(projecttest::readFile(file), "new") << copy;
        EXPECT_EQ(projecttest::readFile(f.path("p2.qvn.bak")), "unsaved work") << copy;
        EXPECT_EQ(backups.backupFileName(), f.path("p2.qvn.bak")) << copy;
        EXPECT_EQ(saver.projectFileName, f.path("p2.qvn")) << copy;
        EXPECT_TRUE(f.host.modified) << copy;
    }
    f.host.contents = "later work";
    backups.startBackup();
    ASSERT_TRUE(backups.backupInProgress());
    saver.writerSucceeded();
    EXPECT_EQ(projecttest::readFile(f.path("p2.qvn.bak")), "later work");
    // The pattern *.bak* also catches an unfinished .bak.temp file, so neither a backup nor its
    // leftovers may lie beside the exported copies.
    EXPECT_TRUE(QDir(f.path("exports")).entryList({"*.bak*"}, QDir::Files).isEmpty());

    f.host.dialogAnswer = f.path("p3.qvn");
    ASSERT_TRUE(saver.saveCaseAs());
    saver.writerSucceeded();
    EXPECT_EQ(backups.backupFileName(), f.path("p3.qvn.bak"));
    EXPECT_FALSE(QFile::exists(f.path("p2.qvn.bak"))) << "the work is saved in p3.qvn";
}

// A backup that cannot be written is told once, naming the backup and its
// folder, not at every tick: the user asked for no save. It is told again
// after a backup has been written in between. The user's own saves keep
// their box each time.
TEST(ProjectSaver, ABackupThatFailsTickAfterTickIsToldOnce)
{
    projecttest::application();
    Fixture f;
    kernel::BackupModule backups;
    ProjectSaver saver(f.host, &backups);
    saver.projectFileName = f.path("k.qvn");
    saver.projectOrigin = ProjectSaver::ContainerOrArchive;
    watchForBackups(backups, saver, saver.projectFileName);
    // Five different ways for a backup to fail, each of which puts the disk and the host back as
    // it found them for the next. The order matters: the one message shown comes from the first
    // entry, and the checks below expect its words "could not be moved to".
    const std::function<void()> failures[] = {
        // Written, but the old backup's place cannot take it.
        [&] {
            // In the second run the backup written at the end of the first lies here, and a folder
            // cannot be made where a file is. The inner folder "in" keeps k.qvn.bak from being
            // empty, so it can be neither overwritten by a rename nor removed as an empty folder.
            QFile::remove(f.path("k.qvn.bak"));
            QDir().mkpath(f.path("k.qvn.bak/in"));
            backups.startBackup();
            saver.writerSucceeded();
            QDir(f.path("k.qvn.bak")).removeRecursively();
        },
        [&] { f.host.free = 10; backups.startBackup(); f.host.free = std::int64_t(1) << 40; },
        [&] { backups.startBackup(); saver.writerError("Failed to save project data."); saver.writerFailed(); },
        [&] { backups.startBackup(); saver.writerFailed(); },
        [&] { f.host.free = -1; backups.startBackup(); f.host.free = std::int64_t(1) << 40; },
    };
    // The second run expects a message again, which proves that the backup written at the end of
    // the first run ended the silence.
    for (int run = 0; run < 2; ++run) {
        f.host.errors.clear();
        backups.projectModificationChanged(true);
        for (const auto& fail : failures) {
            fail();
            EXPECT_FALSE(backups.backupInProgress());
            EXPECT_FALSE(saver.saveRunning());
            EXPECT_TRUE(f.host.controlsEnabled);
        }
        EXPECT_TRUE(backups.isModified()) << "a backup that never took its place is tried again";
        ASSERT_EQ(f.host.errors.size(), 1) << "run " << run << ": " << qPrintable(f.host.errors.join(" | "));
        EXPECT_TRUE(f.host.errors.first().contains("automatic backup")) << qPrintable(f.host.errors.first());
        EXPECT_TRUE(f.host.errors.first().contains(f.dir.path())) << qPrintable(f.host.errors.first());
        EXPECT_TRUE(f.host.errors.first().contains("could not be moved to " + f.path("k.qvn.bak")))
            << qPrintable(f.host.errors.first());
        EXPECT_FALSE(QFile::exists(f.path("k.qvn.bak.temp")));
        // The user's own save into the full folder keeps its box.
        f.host.free = 10;
        EXPECT_FALSE(saver.saveCase());
        // One message from the backups plus one from the user's save. The count must still be 2
        // after the backup that follows, since a success shows no box.
        EXPECT_EQ(f.host.errors.size(), 2);
        f.host.free = std::int64_t(1) << 40;
        // A backup that is written ends the run of failures.
        f.host.contents = "backup";
        backups.startBackup();
        ASSERT_TRUE(backups.backupInProgress());
        saver.writerSucceeded();
        EXPECT_EQ(projecttest::readFile(f.path("k.qvn.bak")), "backup");
        EXPECT_EQ(f.host.errors.size(), 2);
    }
}

// The backup's name is the whole file name with .bak added. Cutting case1.saved1.qvn at its first
// dot would leave just case1, so this name shows that a backup is still recognised and moved into
// place when the base name itself holds a dot.
TEST(ProjectSaver, ABackupOfANameWithDotsIsABackup)
{
    projecttest::application();
    Fixture f;
    kernel::BackupModule backups;
    ProjectSaver saver(f.host, &backups);
    saver.projectFileName = f.path("case1.saved1.qvn");
    watchForBackups(backups, saver, saver.projectFileName);
    f.host.contents = "backup";
    backups.startBackup();
    ASSERT_TRUE(backups.backupInProgress());
    saver.writerSucceeded();
    EXPECT_EQ(projecttest::readFile(f.path("case1.saved1.qvn.bak")), "backup");
    EXPECT_FALSE(QFile::exists(f.path("case1.saved1.qvn.bak.temp")));
    EXPECT_EQ(backups.backupFileName(), f.path("case1.saved1.qvn.bak")) << "the project keeps its own backup";
    EXPECT_TRUE(f.host.modified) << "a backup is no save";
    EXPECT_FALSE(backups.backupInProgress());
}

// Checks the limit from both sides: the limit itself and one byte more are refused, one byte less
// is accepted. The host's 1 TiB of free space keeps the disk check from being the reason.
TEST(ProjectSaver, AProjectOfFourGibibytesOrMoreIsNotSavedAsADicomArchive)
{
    Fixture f;
    for (std::uint64_t bytes : {ProjectSaver::dicomArchiveLimit, ProjectSaver::dicomArchiveLimit + 1}) {
        f.host.bytes = bytes;
        f.host.errors.clear();
        EXPECT_FALSE(f.saver.saveCaseAsync(f.path("big.dcm"), "dcm"));
        EXPECT_TRUE(f.host.writers.isEmpty()) << "refused before anything is written";
        ASSERT_EQ(f.host.errors.size(), 1);
        EXPECT_TRUE(f.host.errors[0].contains("less than 4 GiB")) << f.host.errors[0].toStdString();
        EXPECT_TRUE(f.host.controlsEnabled);
        EXPECT_FALSE(QFileInfo::exists(f.path("big.dcm")));
    }
    // The estimate decides, not the real size, as the fake writes a few bytes. Reaching the writer
    // is all that matters here, so the save is left open.
    f.host.bytes = ProjectSaver::dicomArchiveLimit - 1;
    EXPECT_TRUE(f.saver.saveCaseAsync(f.path("big.dcm"), "dcm"));
    EXPECT_EQ(f.host.writers, QStringList("dcm:big_shadow0.dcm"));
}
