/*
 * Drives AtomicFileWrite through successful, failing and killed writes in fresh temporary folders,
 * then checks what the target holds and which names are left beside it. The one-call forms take
 * bytes, a function that writes to a stream, or one that fills a temporary path. The step-by-step
 * form goes from begin, which creates the temporary, through write and an optional finish to
 * commit, which puts it in place; after discard, write and commit are refused. Writes that must be
 * killed or starved of space or rights run in a child process.
 */
#include "core/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "support/WriteFailures.h"

namespace vorl {
namespace {

using test::ChildOutcome;
using test::TempDir;
using test::WriteFailure;

using vorl::test::folderEntries;

TEST(AtomicFileWrite, ReplacesTheTargetKeepingItsPermissionsAndLeavesNoTemporary)
{
    TempDir dir;
    const std::string target = dir.file("volume.raw");
    ASSERT_TRUE(AtomicFileWrite::writeBytes(target, "first", 5));
    EXPECT_EQ(test::readFile(target), "first");
    // The replace puts a new file under the name, so the mode has to be carried over. 0640 differs
    // from the usual 0644 and 0600, so a default would show.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    ASSERT_TRUE(AtomicFileWrite::writeStream(target, [](std::ostream& out) {
        out << "second";
        return true;
    }));
    EXPECT_EQ(test::readFile(target), "second");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"volume.raw"});
}

TEST(AtomicFileWrite, FailedFillLeavesTheTargetByteIdentical)
{
    TempDir dir;
    const std::string target = dir.file("a.bin");
    test::writeFile(target, "original bytes");
    // Three ways to fail: report false, throw, and report true with no file left. In the last one
    // remove returns true because it deleted the temporary, so the return value alone cannot tell
    // writeFile that the fill failed.
    const std::vector<std::function<bool(const std::string&)>> failingFills = {
        [](const std::string& path) {
            test::writeFile(path, "partial");
            return false;
        },
        [](const std::string& path) -> bool {
            test::writeFile(path, "partial");
            throw std::runtime_error("writer gave up");
        },
        // A writer that removed its own output.
        [](const std::string& path) { return std::filesystem::remove(path); },
    };
    for (std::size_t i = 0; i < failingFills.size(); ++i) {
        SCOPED_TRACE(i);
        // The exception of the second fill must also come back as false; if it escaped, it would
        // end the test here.
        EXPECT_FALSE(AtomicFileWrite::writeFile(target, failingFills[i]));
        EXPECT_EQ(test::readFile(target), "original bytes");
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"a.bin"});
    }
    // The step-by-step form: a write after a failure is refused, commit too.
    AtomicFileWrite file(target);
    ASSERT_TRUE(file.begin());
    EXPECT_TRUE(std::filesystem::exists(file.temporaryPath()));
    file.discard();
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.commit());
    EXPECT_NE(file.error(), 0);
    EXPECT_EQ(test::readFile(target), "original bytes");
}

TEST(AtomicFileWrite, RealWriteFailuresKeepTheExistingFile)
{
    const std::string original(100, 'o');
    // The 100 old bytes must still fit on the small disk of the FullDisk case, while these 262144
    // must not.
    const std::string replacement(256 * 1024, 'n');
    for (WriteFailure kind : {WriteFailure::FileSizeLimit, WriteFailure::FullDisk, WriteFailure::ReadOnlyFolder,
                              WriteFailure::Unprivileged}) {
        SCOPED_TRACE(test::writeFailureName(kind));
        TempDir dir;
        const std::string target = dir.file("scan.bin");
        test::writeFile(target, original);
        // The lambda runs in the child, where a failed EXPECT would not reach this process, so it
        // folds its checks into one bool that comes back as the outcome.
        const ChildOutcome outcome = test::runWithWriteFailure(kind, dir.path(), [&] {
            if (kind == WriteFailure::FullDisk)
                test::writeFile(target, original);  // the tmpfs starts empty
            const bool written = AtomicFileWrite::writeBytes(target, replacement.data(), replacement.size());
            // Checked in the child where the parent cannot see the files.
            return !written && test::readFile(target) == original &&
                   (kind == WriteFailure::Unprivileged || folderEntries(dir.path()).size() == 1);
        });
        // A machine that cannot produce the failure fails the test instead of passing unnoticed,
        // and the other kinds still run.
        if (outcome == ChildOutcome::Unavailable) {
            ADD_FAILURE() << "cannot set up the failure on this machine";
            continue;
        }
        EXPECT_EQ(outcome, ChildOutcome::Passed);
        EXPECT_EQ(test::readFile(target), original);
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"scan.bin"});
    }
}

TEST(AtomicFileWrite, WriterKilledMidWriteLeavesTheTargetAndItsTemporaryGoesNextTime)
{
    TempDir dir;
    const std::string target = dir.file("project.dat");
    test::writeFile(target, "saved before");
    // Through this pipe the child says that its first megabyte is written, so the kill lands after
    // the write and before any commit.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block: it must not run on into the checks below, and its
    // AtomicFileWrite must not be destroyed, since the leftover temporary is what the test needs.
    // pause returns after a handled signal, hence the loop.
    if (child == 0) {
        AtomicFileWrite file(target);
        const std::string half(1 << 20, 'h');
        if (file.begin() && file.write(half.data(), half.size()))
            (void)::write(ready[1], "1", 1);
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    // The child is reaped before the next write to the target. Until then its process id still
    // exists, and that id is what tells a stale temporary from a live writer's.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    EXPECT_EQ(test::readFile(target), "saved before");
    const std::vector<std::string> left = folderEntries(dir.path());
    // The names come sorted, and the leading dot puts the temporary before project.dat.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(AtomicFileWrite::isTemporaryName(left[0], "project.dat")) << left[0];

    // A plain write to the same target is enough to remove what the killed writer left.
    ASSERT_TRUE(AtomicFileWrite::writeBytes(target, "saved after", 11));
    EXPECT_EQ(test::readFile(target), "saved after");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"project.dat"});
}

// A set of targets is swept in one look per folder: the leftovers of
// writers gone go for every target, dotted names and writer extensions
// included; another file's, and a live writer's, stay.
TEST(AtomicFileWrite, ASetOfTargetsIsSweptOfItsStaleTemporariesAtOnce)
{
    TempDir dir;
    TempDir other;
    const std::string own = std::to_string(::getpid());
    // No process has so large an id.
    const std::vector<std::string> gone = {".a.dcm.999999999-1.vorltmp", ".c.v1.dcm.999999999-2.vorltmp.ply"};
    // Each stays for its own reason: the first carries the id of this running process, the second
    // belongs to z.dcm, which is not in the set, the third is a target itself, and the last has
    // another ending.
    const std::vector<std::string> kept = {".b.dcm." + own + "-4.vorltmp", ".z.dcm.999999999-3.vorltmp", "a.dcm",
                                           ".a.dcm.999999999-5.tmp"};
    for (const std::string& name : gone)
        test::writeFile(dir.file(name), "x");
    for (const std::string& name : kept)
        test::writeFile(dir.file(name), "x");
    test::writeFile(other.file(".d.dcm.999999999-6.vorltmp"), "x");
    // The result counts removed files over both folders: two from dir and one from other.
    EXPECT_EQ(AtomicFileWrite::removeStaleTemporaries(std::vector<std::string>{
                  dir.file("a.dcm"), dir.file("b.dcm"), dir.file("c.v1.dcm"), other.file("d.dcm")}),
              3);
    std::vector<std::string> expected = kept;
    // folderEntries gives sorted names, so the expected list needs the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(dir.path()), expected);
    EXPECT_TRUE(folderEntries(other.path()).empty());
}

TEST(AtomicFileWrite, LinksStayLinksAndOnlyOwnTemporaryNamesMatch)
{
    TempDir dir;
    test::writeFile(dir.file("real.tif"), "old");
    // The link text is relative and is resolved from the folder of the link, not from the working
    // directory.
    std::filesystem::create_symlink("real.tif", dir.file("link.tif"));
    ASSERT_TRUE(AtomicFileWrite::writeBytes(dir.file("link.tif"), "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.tif")));
    EXPECT_EQ(test::readFile(dir.file("real.tif")), "new");

    struct Case {
        const char* name;
        bool matches;
    };
    // Against "a.tif" a name needs a dot, the target name, a dot, digits, a hyphen, digits and
    // .vorltmp, then at most one short extension. So .a.tif.123-45.vorltmp matches, while
    // .a.tif.-0.vorltmp has no digits before the hyphen and a.tif.123-0.vorltmp lacks the leading
    // dot.
    const Case cases[] = {
        {".a.tif.123-0.vorltmp", true},    {".a.tif.123-45.vorltmp", true}, {".a.tif.vorltmp", false},
        {".a.tif.x-0.vorltmp", false},     {".b.tif.123-0.vorltmp", false}, {"a.tif.123-0.vorltmp", false},
        {".a.tif.123-0-1.vorltmp", false}, {".a.tif.123-0.tmp", false},     {".a.tif.-0.vorltmp", false},
        // A writer's own extension after the temporary name (VTK's PLY writer).
        {".a.tif.123-0.vorltmp.ply", true}, {".a.tif.123-0.vorltmp.p-y", false}, {".a.tif.123-0.vorltmp.", false},
        {".a.tif.123-0.vorltmp.toolongext", false}, {".a.tif.vorltmp.ply", false}, {".vorltmp.ply", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AtomicFileWrite::isTemporaryName(c.name, "a.tif"), c.matches) << c.name;
    // A folder as target, or a target without a name, is refused.
    EXPECT_FALSE(AtomicFileWrite::writeBytes(dir.path(), "x", 1));
    // The trailing slash leaves no file name after it.
    EXPECT_FALSE(AtomicFileWrite::writeBytes(dir.path() + "/", "x", 1));
}

// Files the user did not name replace a link in their place; what cannot
// be replaced says so by its errno, and finished files wait for commit.
TEST(AtomicFileWrite, ReplacedLinksFinishedFilesAndWhyAFileCannotGo)
{
    TempDir dir;
    test::writeFile(dir.file("real.raw"), "old");
    std::filesystem::create_symlink("real.raw", dir.file("link.raw"));
    std::filesystem::create_symlink("nowhere", dir.file("dangling.raw"));
    for (const char* name : {"link.raw", "dangling.raw"}) {
        // Starts at -1, so the 0 expected below can only have been set by the call.
        int error = -1;
        ASSERT_TRUE(AtomicFileWrite::writeFile(dir.file(name), AtomicFileWrite::Links::Replace,
                                               [](const std::string& path) {
                                                   test::writeFile(path, "new");
                                                   return true;
                                               },
                                               &error))
            << name;
        EXPECT_EQ(error, 0);
        EXPECT_FALSE(std::filesystem::is_symlink(dir.file(name))) << name;
        EXPECT_EQ(test::readFile(dir.file(name)), "new") << name;
    }
    // With Links::Replace the link itself gave way, so the file it pointed to keeps its content.
    EXPECT_EQ(test::readFile(dir.file("real.raw")), "old");

    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder"));
    // The errno tells the reasons apart: a folder, something that is neither file nor folder, and
    // a parent folder that does not exist.
    const std::pair<const char*, int> refused[] = {{"folder", EISDIR}, {"fifo", EINVAL}, {"missing/x", ENOENT}};
    for (const auto& [name, expected] : refused) {
        int error = 0;
        // The fill reports success, so the refusal cannot be blamed on it.
        EXPECT_FALSE(AtomicFileWrite::writeFile(dir.file(name), AtomicFileWrite::Links::Follow,
                                                [](const std::string&) { return true; }, &error));
        EXPECT_EQ(error, expected) << name;
    }

    // The name taken by a folder with content after begin: only the final
    // rename fails, and commit says so and leaves nothing of its own.
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished first" : "committed at once");
        const std::string late = dir.file(finished ? "late-finished.raw" : "late-open.raw");
        AtomicFileWrite taken(late);
        ASSERT_TRUE(taken.begin() && taken.write("abc", 3));
        ASSERT_TRUE(!finished || taken.finish());
        // Kept before commit, so that the check for a leftover still has the path.
        const std::string temporary = taken.temporaryPath();
        // Made only after begin, because a folder already there is refused at the start and the
        // rename would never be tried. A file cannot be renamed over a folder.
        std::filesystem::create_directories(late + "/inside");
        EXPECT_FALSE(taken.commit());
        EXPECT_NE(taken.error(), 0);
        EXPECT_TRUE(std::filesystem::is_directory(late + "/inside"));
        EXPECT_FALSE(std::filesystem::exists(temporary)) << temporary;
    }

    // A finished file is closed but not in place until it is committed.
    AtomicFileWrite file(dir.file("late.raw"));
    ASSERT_TRUE(file.begin() && file.write("abc", 3) && file.finish());
    // No open descriptor is left after finish, so many finished files can wait for commit without
    // using any up.
    EXPECT_EQ(file.descriptor(), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("late.raw")));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(test::readFile(dir.file("late.raw")), "abc");
}

}  // namespace
}  // namespace vorl
