// The program's closer of large replaced files on its worker.
#include "tasks/ReplacedFileCloserThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/AtomicFileWrite.h"
#include "support/TestSupport.h"

namespace {

using vorl::AtomicFileWrite;
using vorl::test::TempDir;

// Above the size from which a commit hands the replaced file over.
constexpr off_t largeBytes = (off_t(64) << 20) + 4096;

bool makeLargeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool made = fd >= 0 && ::posix_fallocate(fd, 0, largeBytes) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

// Descriptors of this process on the file once named `path`.
int descriptorsOn(const std::string& path)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(entry.path().c_str(), link, sizeof link - 1);
        const std::string target(link, n > 0 ? std::size_t(n) : 0);
        count += target == path || target == path + " (deleted)";
    }
    return count;
}

// Writers on several threads replace large files while the closer runs;
// every replaced file is closed by the time the closer has been waited for,
// and the closer's end takes it away, so later commits close by themselves.
TEST(ReplacedFileCloserThread, ClosesEveryReplacedFileAndLeavesNoneOpenAtItsEnd)
{
    TempDir dir;
    constexpr int writers = 3, rounds = 2;
    std::vector<std::string> targets;
    for (int w = 0; w < writers; ++w) {
        targets.push_back(dir.file("part" + std::to_string(w) + ".raw"));
        ASSERT_TRUE(makeLargeFile(targets.back()));
    }
    {
        ReplacedFileCloserThread closer;
        ASSERT_TRUE(closer.isInstalled());
        std::vector<int> ok(writers, 0);
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                for (int r = 0; r < rounds; ++r) {
                    AtomicFileWrite file(targets[w]);
                    if (!file.begin() || ::posix_fallocate(file.descriptor(), 0, largeBytes) != 0 || !file.commit())
                        return;
                    ++ok[w];
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(ok, std::vector<int>(writers, rounds));
        AtomicFileWrite::waitForReplacedFiles();
        for (const std::string& target : targets)
            EXPECT_EQ(descriptorsOn(target), 0) << target;
        // One more left queued for the closer's end to close.
        ASSERT_TRUE(AtomicFileWrite::writeBytes(targets[0], "small", 5));
    }
    EXPECT_EQ(descriptorsOn(targets[0]), 0);
    ASSERT_TRUE(makeLargeFile(targets[1]));
    ASSERT_TRUE(AtomicFileWrite::writeBytes(targets[1], "small", 5));
    EXPECT_EQ(descriptorsOn(targets[1]), 0);
    EXPECT_EQ(vorl::test::readFile(targets[1]), "small");
}

}  // namespace
