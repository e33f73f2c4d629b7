#include "project/ShadowFileSave.h"

#include "support/DisplayRequirement.h"
#include "support/TestSupport.h"
#include "support/WriteFailures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using kernel::ShadowFileSave;

namespace {

struct FakeWindow : kernel::SaveWindowServices {
    QStringList errors;
    int pauses = 0;
    void showFileErrorDialog(const QString& text) override { errors << text; }
    void pauseBeforeRetry(int ms) override
    {
        EXPECT_EQ(ms, 250);
        ++pauses;
    }
};

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An XML project of one version: the file names the version its data folder
// must hold, so a file and a folder of different saves do not load.
void writeProject(const QString& file, const QByteArray& version)
{
    QDir().mkpath(ShadowFileSave::dataFolderOf(file));
    ASSERT_TRUE(writeText(file, "project " + version));
    ASSERT_TRUE(writeText(ShadowFileSave::dataFolderOf(file) + "/img1.raw", "voxels " + version));
}

QByteArray loadProject(const QString& file)
{
    const QByteArray head = readText(file);
    const QByteArray data = readText(ShadowFileSave::dataFolderOf(file) + "/img1.raw");
    if (!head.startsWith("project ") || data != "voxels " + head.mid(8))
        return "<not loadable: " + head + " / " + data + ">";
    return head.mid(8);
}

}  // namespace

TEST(ShadowFileSave, ShadowNamesKeepTheSuffixAndSkipTakenNames)
{
    QTemporaryDir dir;
    FakeWindow window;
    ShadowFileSave save(window);
    struct Case {
        const char* target;
        const char* taken;
        const char* shadow;
    } cases[] = {
        {"x.qvnm", nullptr, "x_shadow0.qvnm"},
        {"x.qvnm", "x_shadow0.qvnm", "x_shadow1.qvnm"},
        {"a.b.qvnm", nullptr, "a_shadow0.b.qvnm"},
        {"a.b.qvn", "a_shadow0.b.qvn", "a_shadow1.b.qvn"},
        {"plain", nullptr, "plain_shadow0"},
        {"k.qvnm", "k_shadow0.data-previous", "k_shadow1.qvnm"},
    };
    for (const Case& c : cases) {
        if (c.taken)
            QString(c.taken).endsWith("previous") ? QDir(dir.path()).mkdir(c.taken)
                                                  : writeText(dir.filePath(c.taken), "");
        save.generateShadowFileName(dir.filePath(c.target));
        EXPECT_EQ(save.saveTarget(), dir.filePath(c.target));
        EXPECT_EQ(save.shadowFile(), dir.filePath(c.shadow)) << c.target;
    }
    EXPECT_EQ(ShadowFileSave::dataFolderOf("/p/a_shadow0.b.qvnm"), "/p/a_shadow0.b.data");
}

TEST(ShadowFileSave, MovesFileAndDataFolderOverAnExistingProject)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("knee.qvnm");
    writeProject(target, "old");
    ASSERT_TRUE(writeText(ShadowFileSave::dataFolderOf(target) + "/stale.vtp", "old mesh"));
    FakeWindow window;
    ShadowFileSave save(window);
    save.generateShadowFileName(target);
    writeProject(save.shadowFile(), "new");
    ASSERT_TRUE(save.copyAndRemoveShadowSaveFile());
    EXPECT_EQ(loadProject(target), "new");
    EXPECT_FALSE(QFileInfo::exists(ShadowFileSave::dataFolderOf(target) + "/stale.vtp"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"knee.data", "knee.qvnm"}));
    EXPECT_TRUE(window.errors.isEmpty());

    // A first save to a new name only renames; a missing shadow is no error.
    save.generateShadowFileName(dir.filePath("new.qvn"));
    ASSERT_TRUE(writeText(save.shadowFile(), "container"));
    EXPECT_TRUE(save.copyAndRemoveShadowSaveFile());
    EXPECT_EQ(readText(dir.filePath("new.qvn")), "container");
    EXPECT_TRUE(save.copyAndRemoveShadowSaveFile());
    save.clear();
    EXPECT_FALSE(save.copyAndRemoveShadowSaveFile());
}

TEST(ShadowFileSave, AFailedMoveKeepsTheOldTargetAndSaysSo)
{
    QTemporaryDir dir;
    FakeWindow window;
    ShadowFileSave save(window);
    // A folder with content in the target's place refuses every rename.
    const QString target = dir.filePath("busy.qvn");
    QDir().mkpath(target + "/inside");
    save.generateShadowFileName(target);
    ASSERT_TRUE(writeText(save.shadowFile(), "new"));
    EXPECT_FALSE(save.copyAndRemoveShadowSaveFile());
    EXPECT_EQ(window.pauses, 5);
    EXPECT_EQ(window.errors, QStringList("Failed to rename " + save.shadowFile() + " to " + target + "."));
    EXPECT_TRUE(QFileInfo::exists(save.shadowFile()));
    EXPECT_TRUE(QFileInfo(target + "/inside").isDir());

    // A folder its saver may not write to: made read-only and the save run
    // as an unprivileged user in a child (permissions do not bind root).
    vorl::test::TempDir lockedDir;
    const QString lockedTarget = QString::fromStdString(lockedDir.file("p.qvnm"));
    writeProject(lockedTarget, "old");
    save.generateShadowFileName(lockedTarget);
    writeProject(save.shadowFile(), "new");
    const auto outcome = vorl::test::runWithWriteFailure(vorl::test::WriteFailure::Unprivileged, lockedDir.path(), [&] {
        window.errors.clear();
        const bool moved = save.copyAndRemoveShadowSaveFile();
        // Told in the exit code: the child's own failures do not reach the test.
        return !moved && window.errors == QStringList("Could not write to " + lockedTarget + ".") &&
               loadProject(lockedTarget) == "old";
    });
    VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "cannot run a save as an unprivileged user here");
    EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed) << "refused with its message, the old project kept";
    EXPECT_EQ(loadProject(lockedTarget), "old");
    EXPECT_EQ(readText(save.shadowFile()), "project new");
}

// A save killed at any point of its run leaves the previous project whole:
// old until the file's rename, new from it on, never a mix.
TEST(ShadowFileSave, ASaveKilledAtAnyStepLeavesAProjectThatLoads)
{
    const char* steps[] = {"writing file", "writing folder", "old folder aside", "new folder in", "file in", "done"};
    for (int kill = 0; kill < 6; ++kill) {
        QTemporaryDir dir;
        const QString target = dir.filePath("knee.qvnm");
        writeProject(target, "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FakeWindow window;
            ShadowFileSave save(window);
            save.stepObserver = [&](const char* step) {
                if (std::string(step) == steps[kill])
                    ::raise(SIGKILL);
            };
            save.generateShadowFileName(target);
            writeText(save.shadowFile(), "project new");
            save.stepObserver("writing file");
            QDir().mkpath(ShadowFileSave::dataFolderOf(save.shadowFile()));
            writeText(ShadowFileSave::dataFolderOf(save.shadowFile()) + "/img1.raw", "voxels new");
            save.stepObserver("writing folder");
            save.copyAndRemoveShadowSaveFile();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << steps[kill];
        ShadowFileSave::recoverInterruptedSave(target);
        EXPECT_EQ(loadProject(target), kill < 4 ? "old" : "new") << "killed at " << steps[kill];
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("knee_shadow0.data-previous"))) << steps[kill];
    }
}

// The file's rename, the commit point, fails after the data folders were
// swapped: the old project file gets its old data folder back, the new
// save's data return beside its shadow file, and nothing is left aside.
TEST(ShadowFileSave, AFileRenameFailingAfterTheFolderSwapGivesTheOldProjectItsOldData)
{
    struct Case {
        const char* name;
        std::function<void(const QString& shadowFile)> spoil;
    };
    const Case cases[] = {
        {"shadow file gone", [](const QString& shadow) { QFile::remove(shadow); }},
        {"shadow file now a folder",
         [](const QString& shadow) {
             QFile::remove(shadow);
             QDir().mkpath(shadow + "/inside");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath("knee.qvnm");
        writeProject(target, "old");
        FakeWindow window;
        ShadowFileSave save(window);
        save.generateShadowFileName(target);
        const QString shadow = save.shadowFile();
        writeProject(shadow, "new");
        save.stepObserver = [&](const char* step) {
            if (std::string(step) == "new folder in")
                c.spoil(shadow);
        };
        EXPECT_FALSE(save.copyAndRemoveShadowSaveFile());
        EXPECT_EQ(loadProject(target).toStdString(), "old");
        EXPECT_EQ(readText(ShadowFileSave::dataFolderOf(shadow) + "/img1.raw").toStdString(), "voxels new");
        EXPECT_FALSE(QFileInfo::exists(ShadowFileSave::asideFolderOf(shadow)));
        EXPECT_EQ(window.errors, QStringList("Failed to rename " + shadow + " to " + target + "."));
        // The next open finds nothing to undo.
        ShadowFileSave::recoverInterruptedSave(target);
        EXPECT_EQ(loadProject(target).toStdString(), "old");
    }
}

namespace {

// A folder outside the project holding a file that no save or open may touch.
QString makeVictim(const QTemporaryDir& outside)
{
    const QString victim = outside.filePath("victim");
    QDir().mkpath(victim + "/inner");
    writeText(victim + "/keep.txt", "keep");
    writeText(victim + "/inner/keep2.txt", "keep2");
    return victim;
}

void expectVictimIntact(const QString& victim)
{
    EXPECT_EQ(readText(victim + "/keep.txt"), "keep");
    EXPECT_EQ(readText(victim + "/inner/keep2.txt"), "keep2");
}

}  // namespace

TEST(ShadowFileSave, LinksBesideOrInsideAProjectAreNeverFollowed)
{
    QTemporaryDir dir, outside;
    const QString victim = makeVictim(outside);
    const QString target = dir.filePath("knee.qvnm");
    writeProject(target, "old");

    // A link named like a killed save's leftover, with and without a shadow
    // file beside it: the recovery on open neither empties nor moves it.
    for (bool withShadowFile : {false, true}) {
        const QString trap = dir.filePath("knee_shadow0.data-previous");
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(trap).constData()), 0);
        if (withShadowFile) {
            ASSERT_TRUE(writeText(dir.filePath("knee_shadow0.qvnm"), "project new"));
        }
        ShadowFileSave::recoverInterruptedSave(target);
        expectVictimIntact(victim);
        EXPECT_TRUE(QFileInfo(trap).isSymLink());
        EXPECT_EQ(loadProject(target), "old");
        QFile::remove(trap);
        QFile::remove(dir.filePath("knee_shadow0.qvnm"));
    }

    // A data folder that is a link: the save replaces the link, and leaves
    // what it pointed to as it was.
    const QString linked = dir.filePath("linked.qvnm");
    ASSERT_TRUE(writeText(linked, "project old"));
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(ShadowFileSave::dataFolderOf(linked)).constData()),
              0);
    FakeWindow window;
    ShadowFileSave save(window);
    save.generateShadowFileName(linked);
    writeProject(save.shadowFile(), "new");
    ASSERT_TRUE(save.copyAndRemoveShadowSaveFile());
    EXPECT_EQ(loadProject(linked), "new");
    expectVictimIntact(victim);

    // A link inside a failed save's own folder is removed as a link.
    save.generateShadowFileName(linked);
    writeProject(save.shadowFile(), "failed");
    const QString inner = ShadowFileSave::dataFolderOf(save.shadowFile()) + "/link";
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(inner).constData()), 0);
    save.removeShadowFiles();
    EXPECT_FALSE(QFileInfo::exists(ShadowFileSave::dataFolderOf(save.shadowFile())));
    expectVictimIntact(victim);

    // A link already sitting at a shadow's data folder name is skipped over.
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(dir.filePath("linked_shadow0.data")).constData()),
              0);
    save.generateShadowFileName(linked);
    EXPECT_EQ(save.shadowFile(), dir.filePath("linked_shadow1.qvnm"));
    EXPECT_TRUE(window.errors.isEmpty());
}
