/*
 * Runs absPath and listDirectory of FileSystem against a real folder tree and checks both the
 * results and what is written to stderr. The fixture builds the tree afresh for each test, and
 * single tests add links, folders or missing rights to it. Errors show as an empty or shortened
 * result together with a five line message, which the tests capture and take apart by line.
 * Changes to the current folder or to rights are undone before the test ends.
 */
#include "util/FileSystem.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <sys/stat.h>

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using vorl::FileSystem;
namespace sfs = std::filesystem;

// getline drops the line ends, and a final newline adds no empty line, but an empty line in
// between is kept: "a\n\nb\n" gives three entries. The message checks rely on this when they count
// lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// EXPECT_EQ needs the same container type on both sides, and the expected names are collected in a
// vector.
std::vector<std::string> asVector(const std::list<std::string>& l) { return {l.begin(), l.end()}; }

// d holds the files a and b and the folder s, which holds c.
class FileSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        d = tmp.file("d");
        // Creates d and s in one call. The file model.txt is put beside d rather than in it, so
        // listings of d do not contain it.
        sfs::create_directories(d + "/s");
        vorl::test::writeFile(d + "/a", "a");
        vorl::test::writeFile(d + "/b", "b");
        vorl::test::writeFile(d + "/s/c", "c");
        vorl::test::writeFile(tmp.file("model.txt"), "m");
    }

    vorl::test::TempDir tmp;
    std::string d;
};

TEST_F(FileSystemTest, AbsPathAppendsToTheDirectoryOfThePath)
{
    const std::string t = tmp.path();
    // The base is the path itself when it is an existing folder, otherwise what stands before the
    // last separator. The relative part is then joined as text with one separator, or with none
    // when the base is empty.
    struct Case {
        std::string path, relative, expected;
    } cases[] = {
        {t + "/model.txt", "images/a.png", t + "/images/a.png"},  // existing file: its folder
        {t, "images/a.png", t + "/images/a.png"},                 // existing folder: itself
        {t + "/", "x", t + "/x"},                                  // no second separator
        {t + "/missing.txt", "x", t + "/x"},                       // nothing by that name
        {t + "/model.txt", "", t},                                 // empty relative: the base
        {t + "/model.txt", "/abs/x", t + "/abs/x"},                // appended even when absolute
        {t + "/model.txt", "../up", t + "/../up"},                 // not normalised
        {t + "/model.txt", "back\\slash", t + "/back\\slash"},     // a name character here
        {"model.txt", "a.png", "a.png"},                           // bare name: empty parent
        {"rel/model.txt", "a.png", "rel/a.png"},                   // relative stays relative
        {"", "a.png", "a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " + " + c.relative);
        EXPECT_EQ(FileSystem::absPath(c.path, c.relative), c.expected);
    }
}

TEST_F(FileSystemTest, AbsPathReportsAnUnreadablePathAndReturnsEmpty)
{
    // A link to itself cannot be resolved; the name shows the quote escaping.
    const std::string loop = tmp.file("lo\"op&");
    // The link target is relative and so is looked up in the folder of the link, where it finds
    // the link itself.
    sfs::create_symlink("lo\"op&", loop);

    // Capturing ends before the first assertion, since an ASSERT that returns early would
    // otherwise leave stderr redirected.
    testing::internal::CaptureStderr();
    const std::string result = FileSystem::absPath(loop, "x");
    const std::vector<std::string> message = lines(testing::internal::GetCapturedStderr());

    EXPECT_EQ(result, "");
    ASSERT_EQ(message.size(), 5u);
    EXPECT_EQ(message[0], "Filesystem exception occured in: vorl::FileSystem::absPath");
    EXPECT_THAT(message[1], testing::HasSubstr("symbolic links"));
    EXPECT_EQ(message[2], "While reading: ");
    // The escape character is &, put before quotes and before itself, so the name lo"op& appears
    // as lo&"op&&.
    EXPECT_EQ(message[3], "    \"" + tmp.path() + "/lo&\"op&&\"");
    EXPECT_EQ(message[4], "    \"\"");
}

TEST_F(FileSystemTest, ListDirectoryWalksDepthFirstInFileSystemOrder)
{
    // Where s's entries go depends on where the file system delivers s.
    std::vector<std::string> expected;
    // The order of a directory is unspecified, so the expectation is read from the same unchanged
    // folder. Putting s/c in the place of s demands that a folder is walked where it is met, not
    // after its siblings.
    for (const auto& e : sfs::directory_iterator(d)) {
        const std::string name = e.path().filename().string();
        expected.push_back(d + "/" + name + (name == "s" ? "/c" : ""));
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(asVector(FileSystem::listDirectory(d, true, false)), expected);
    EXPECT_THAT(FileSystem::listDirectory(d, false, false), UnorderedElementsAre(d + "/a", d + "/b"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FileSystemTest, ListDirectoryAbsoluteFormCompletesAgainstTheCurrentFolder)
{
    const sfs::path before = sfs::current_path();
    // The current folder belongs to the whole process. Both listings are therefore stored and the
    // folder is put back before anything is checked.
    sfs::current_path(tmp.path());
    const auto listed = FileSystem::listDirectory("d", true, true);
    const auto relative = FileSystem::listDirectory("d", false, false);
    sfs::current_path(before);

    EXPECT_THAT(listed, UnorderedElementsAre(d + "/a", d + "/b", d + "/s/c"));
    EXPECT_THAT(relative, UnorderedElementsAre("d/a", "d/b"));
    // The given name is used as it is, separator included.
    EXPECT_THAT(FileSystem::listDirectory(d + "/s/", false, false), ElementsAre(d + "/s//c"));
}

TEST_F(FileSystemTest, ListDirectoryOfNoFolderIsEmptyAndSilent)
{
    testing::internal::CaptureStderr();
    for (const std::string& name : {std::string(), d + "/a", d + "/missing", tmp.file("nowhere/deeper")})
        EXPECT_TRUE(FileSystem::listDirectory(name, true, false).empty()) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FileSystemTest, ListDirectoryFollowsLinksButNotLoops)
{
    // The links up and self lead to a folder that is being walked already and are neither entered
    // nor listed. The link to s leads to no such folder, so c appears twice, under s and under
    // link. Remembering each folder ever visited would lose one of the two. The dangling link is
    // listed like a file.
    sfs::create_directory_symlink("..", d + "/s/up");  // back to d
    sfs::create_directory_symlink(".", d + "/self");
    sfs::create_directory_symlink("s", d + "/link");  // a second way to s
    sfs::create_symlink("nowhere", d + "/dangling");

    testing::internal::CaptureStderr();
    const auto listed = FileSystem::listDirectory(d, true, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(listed, UnorderedElementsAre(d + "/a", d + "/b", d + "/s/c", d + "/link/c", d + "/dangling"));
}

TEST_F(FileSystemTest, ListDirectoryReportsAnUnreadableEntryAndKeepsTheRest)
{
    // s/x cannot be resolved: the listing of s ends there, d goes on.
    sfs::create_symlink("x", d + "/s/x");
    // Whether c would be delivered before x, and thus be listed, depends on the file system;
    // without it the result is certain. The new folder t shows that a sibling is still walked.
    sfs::remove(d + "/s/c");
    sfs::create_directories(d + "/t");
    vorl::test::writeFile(d + "/t/e", "e");

    testing::internal::CaptureStderr();
    const auto listed = FileSystem::listDirectory(d, true, false);
    const std::vector<std::string> message = lines(testing::internal::GetCapturedStderr());

    EXPECT_THAT(listed, UnorderedElementsAre(d + "/a", d + "/b", d + "/t/e"));
    ASSERT_EQ(message.size(), 5u);
    EXPECT_EQ(message[0], "Filesystem exception occured in: vorl::FileSystem::listDirectory");
    EXPECT_EQ(message[3], "    \"" + d + "/s/x\"");
}

TEST_F(FileSystemTest, ListDirectoryReportsAFolderItMayNotRead)
{
    // Needs an unprivileged process: root reads every folder.
    sfs::create_directories(d + "/t");
    vorl::test::writeFile(d + "/t/e", "e");
    // Lets the process pass through the temporary folder after it has given up root for another
    // user id.
    sfs::permissions(tmp.path(), sfs::perms::all);
    sfs::permissions(d + "/s", sfs::perms::none);
    const std::string dir = d;
    // The statement runs in a child process, so setuid does not touch the test program. Exit code
    // 2 means that root could not be given up, 1 that the listing did not have the three entries
    // a, b and t/e. _Exit ends the child without running destructors of the fixture.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0)
                std::_Exit(2);
            const auto listed = asVector(FileSystem::listDirectory(dir, true, false));
            const bool ok = listed.size() == 3;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "Filesystem exception occured in: vorl::FileSystem::listDirectory\n.*Permission denied");
    // An ordinary user cannot empty a folder without rights, so they are given back before the
    // test ends.
    sfs::permissions(d + "/s", sfs::perms::owner_all);
}

}  // namespace
