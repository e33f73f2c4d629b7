// The program's closer of large replaced files on its worker.
#include "tasks/ReplacedFileCloserThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/AtomicFileWrite.h"
#include "support/LargeReplacedFiles.h"
#include "support/TestSupport.h"

namespace {

using vorl::AtomicFileWrite;
using vorl::test::descriptorsOn;
using vorl::test::makeLargeFile;
using vorl::test::replaceWithLargeFile;
using vorl::test::TempDir;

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
        ASSERT_TRUE(makeLargeFile(targets.back(), "first"));
    }
    {
        ReplacedFileCloserThread closer;
        ASSERT_TRUE(closer.isInstalled());
        std::vector<int> ok(writers, 0);
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                for (int r = 0; r < rounds && replaceWithLargeFile(targets[w], "next"); ++r)
                    ++ok[w];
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
    ASSERT_TRUE(makeLargeFile(targets[1], "last"));
    ASSERT_TRUE(AtomicFileWrite::writeBytes(targets[1], "small", 5));
    EXPECT_EQ(descriptorsOn(targets[1]), 0);
    EXPECT_EQ(vorl::test::readFile(targets[1]), "small");
}

}  // namespace
