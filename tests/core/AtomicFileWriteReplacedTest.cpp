// Large replaced files, which commit hands to the installed closer, or frees
// in the rename when none is installed.
#include "core/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/LargeReplacedFiles.h"
#include "support/TestSupport.h"

namespace vorl {
namespace {

using test::TempDir;

using test::descriptorsOn;
using test::makeLargeFile;
// Typed as off_t so that it compares directly with st_size below.
constexpr off_t largeBytes = test::largeReplacedBytes;

// Reads from offset 0 with pread, so the position of the descriptor stays where it was. A failed
// or short read gives an empty string, which equals none of the texts expected below.
std::string headThrough(int fd, std::size_t bytes)
{
    std::string head(bytes, '\0');
    return ::pread(fd, head.data(), bytes, 0) == ssize_t(bytes) ? head : std::string();
}

// Keeps the descriptors handed over open until waited for, as a closer on a
// thread of the program does until it gets to them.
class HoldingCloser : public AtomicFileWrite::ReplacedFileCloser {
public:
    HoldingCloser() { AtomicFileWrite::setReplacedFileCloser(this); }
    // Unregisters before the last close, so that no later commit can hand over a descriptor that
    // nobody would close.
    ~HoldingCloser() override
    {
        AtomicFileWrite::setReplacedFileCloser(nullptr);
        waitUntilClosed();
    }
    // Takes over fd and only queues it, so the replaced file stays open until waitUntilClosed. The
    // lock is needed because the concurrent test commits from four threads.
    void close(int fd) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        held.push_back(fd);
        ++handed;
    }
    // Closes what is queued and empties the list. Without the clear, a second call, such as the
    // one from the destructor, would close the same numbers again, which may by then belong to
    // other files.
    void waitUntilClosed() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int fd : held)
            ::close(fd);
        held.clear();
    }
    int handedOver()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return handed;
    }

private:
    std::mutex mutex;
    std::vector<int> held;
    // Counts over the whole life of the closer; closing does not lower it, so tests can read it
    // after the wait.
    int handed = 0;
};

// Each case with no closer and with one installed.
class AtomicFileWriteReplaced : public testing::TestWithParam<bool> {
protected:
    // Building the closer installs it, and the end of the fixture takes it away again, so none is
    // left for the next test.
    void SetUp() override
    {
        if (GetParam())
            closer = std::make_unique<HoldingCloser>();
    }
    int handedOver() const { return closer ? closer->handedOver() : 0; }
    std::unique_ptr<HoldingCloser> closer;
};

INSTANTIATE_TEST_SUITE_P(Closer, AtomicFileWriteReplaced, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Installed" : "None"; });

TEST_P(AtomicFileWriteReplaced, ALargeReplacedFileStaysWholeForItsReadersAndIsClosedAfterwards)
{
    struct Case {
        const char* name;
        std::function<bool(const std::string& target)> replace;
    };
    const std::string next = "next version";
    const Case cases[] = {
        {"writeBytes", [&](const std::string& t) { return AtomicFileWrite::writeBytes(t, next.data(), next.size()); }},
        {"writeStream",
         [&](const std::string& t) {
             return AtomicFileWrite::writeStream(t, [&](std::ostream& out) { return bool(out << next); });
         }},
        {"writeFile",
         [&](const std::string& t) {
             return AtomicFileWrite::writeFile(t, [&](const std::string& temporary) {
                 test::writeFile(temporary, next);
                 return true;
             });
         }},
        {"moveIntoPlace",
         [&](const std::string& t) {
             // Lies in the same folder as the target, since a rename works only within one file
             // system.
             const std::string beside = t + ".new";
             test::writeFile(beside, next);
             return AtomicFileWrite::moveIntoPlace(beside, t) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.file("volume.raw");
        const std::string head = std::string("saved before by ") + c.name;
        ASSERT_TRUE(makeLargeFile(target, head));
        // A viewer that has the old file open.
        const int reader = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reader, 0);

        ASSERT_TRUE(c.replace(target));
        EXPECT_EQ(test::readFile(target), next);
        // The reader's descriptor still refers to the old file, although the name now leads to the
        // new one.
        EXPECT_EQ(headThrough(reader, head.size()), head);
        struct stat old {};
        ASSERT_EQ(::fstat(reader, &old), 0);
        // The full size shows that nothing cut the old file short while a reader had it.
        EXPECT_EQ(old.st_size, largeBytes);
        // Held by the closer until it gets to it, else closed in the rename.
        EXPECT_EQ(descriptorsOn(target), closer ? 2 : 1);
        AtomicFileWrite::waitForReplacedFiles();
        EXPECT_EQ(descriptorsOn(target), 1);  // the reader's own
        ::close(reader);
        EXPECT_EQ(descriptorsOn(target), 0);
        EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"volume.raw"});
    }
    // One large file is replaced in each of the four cases, so an installed closer gets 4
    // descriptors.
    EXPECT_EQ(handedOver(), closer ? 4 : 0);
}

TEST_P(AtomicFileWriteReplaced, AFailedRenameLeavesTheLargeTargetAndNoDescriptorOnIt)
{
    TempDir dir;
    const std::string target = dir.file("volume.raw");
    ASSERT_TRUE(makeLargeFile(target, "the only copy"));
    // A folder cannot be renamed over a file.
    const std::string folder = dir.file("folder");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_NE(AtomicFileWrite::moveIntoPlace(folder, target), 0);
    // Waits first, so that a descriptor still due to be closed cannot upset the next check.
    AtomicFileWrite::waitForReplacedFiles();
    EXPECT_EQ(descriptorsOn(target), 0);
    EXPECT_EQ(handedOver(), 0);
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // "the only copy" is 13 bytes long.
    EXPECT_EQ(headThrough(fd, 13), "the only copy");
    ::close(fd);
}

TEST_P(AtomicFileWriteReplaced, ConcurrentReplacesOfLargeFilesAllLandAndCloseEverything)
{
    TempDir dir;
    constexpr int writers = 4, rounds = 3;
    std::vector<std::string> targets;
    for (int w = 0; w < writers; ++w) {
        targets.push_back(dir.file("part" + std::to_string(w) + ".raw"));
        ASSERT_TRUE(makeLargeFile(targets.back(), "first"));
    }
    // Each thread raises only its own element, so the counts need no lock; they are read after the
    // joins.
    std::vector<int> ok(writers, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            // Each round replaces a large file with a large one.
            for (int r = 0; r < rounds && test::replaceWithLargeFile(targets[w], "round " + std::to_string(r)); ++r)
                ++ok[w];
        });
    for (std::thread& t : threads)
        t.join();
    AtomicFileWrite::waitForReplacedFiles();
    for (int w = 0; w < writers; ++w) {
        SCOPED_TRACE(w);
        // A thread stops at its first failed replace, so 3 means that every round landed.
        EXPECT_EQ(ok[w], rounds);
        EXPECT_EQ(descriptorsOn(targets[w]), 0);
        const int fd = ::open(targets[w].c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // Rounds count from 0, so the last text is "round 2", which is 7 bytes long.
        EXPECT_EQ(headThrough(fd, 7), "round " + std::to_string(rounds - 1));
        ::close(fd);
    }
    EXPECT_EQ(test::folderEntries(dir.path()).size(), std::size_t(writers));
    // With a closer that is 4 * 3 = 12; the first fills of the targets do not count.
    EXPECT_EQ(handedOver(), closer ? writers * rounds : 0);
}

// A closer taken away is reached by no later commit.
TEST(AtomicFileWriteReplacedCloser, ACloserTakenAwayIsNotReachedAgain)
{
    TempDir dir;
    const std::string target = dir.file("volume.raw");
    HoldingCloser closer;
    ASSERT_TRUE(makeLargeFile(target, "first"));
    ASSERT_TRUE(AtomicFileWrite::writeBytes(target, "second", 6));
    AtomicFileWrite::setReplacedFileCloser(nullptr);
    ASSERT_TRUE(makeLargeFile(target, "third"));
    ASSERT_TRUE(AtomicFileWrite::writeBytes(target, "fourth", 6));
    // Only the commit of "second" reached the closer; "fourth" came after it was taken away.
    EXPECT_EQ(closer.handedOver(), 1);
    // What it was handed is still its own to close.
    EXPECT_EQ(descriptorsOn(target), 1);
    // Called on the object itself, as AtomicFileWrite no longer knows this closer.
    closer.waitUntilClosed();
    EXPECT_EQ(descriptorsOn(target), 0);
}

}  // namespace
}  // namespace vorl
