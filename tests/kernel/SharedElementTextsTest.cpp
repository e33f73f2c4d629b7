#include "kernel/ITGenericAttribute.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/InformationTreeNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kernel;

// Links' shared path parts and elements' guids live in tables of the whole
// process; records are built on more than one thread (a project opens on a
// task thread while the window's record changes), so threads making and
// deleting links into the same lists and guids at once must each read back
// their own.
TEST(SharedElementTexts, ThreadsMakingAndDeletingLinksAndGuidsAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kLinks = 1500;
    std::vector<int> wrong(kThreads, 0);
    auto work = [&](int t) {
        InformationTreeNode holder("Holder");
        std::vector<InformationTreeLinkURI*> links;
        for (int i = 0; i < kLinks; ++i) {
            auto* link = new InformationTreeLinkURI("L" + std::to_string(i));
            holder.setChild(link);
            // One part every thread shares, one of this thread's own.
            link->setPath(i % 2 ? "::Structures::Entries::s" + std::to_string(i)
                                : "::Thread" + std::to_string(t) + "::Entries::s" + std::to_string(i));
            if (i % 3 == 0)
                link->setGuid("{" + std::to_string(t) + "-" + std::to_string(i) + "}");
            links.push_back(link);
        }
        for (int i = kLinks - 1; i >= 0; i -= 2)
            holder.deleteChild("L" + std::to_string(i));
        for (int i = 0; i < kLinks; i += 2) {
            const std::string path = "::Thread" + std::to_string(t) + "::Entries::s" + std::to_string(i);
            const std::string guid = i % 3 == 0 ? "{" + std::to_string(t) + "-" + std::to_string(i) + "}" : "";
            if (links[static_cast<std::size_t>(i)]->getTargetPath() != path ||
                links[static_cast<std::size_t>(i)]->getGuid() != guid)
                ++wrong[static_cast<std::size_t>(t)];
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << t;

    // The shared part outlived every thread's links and is made again.
    InformationTreeLinkURI after("after");
    after.setPath("::Structures::Entries::s1");
    EXPECT_EQ(after.getTargetPath(), "::Structures::Entries::s1");
}
