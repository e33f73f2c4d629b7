// The record's shape counter moves with every change that can leave a kept
// pointer dangling or a kept look-up finding another element, and not with
// additions that leave every earlier look-up as it was (a project load adds
// millions of elements).
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeNode.h"
#include "kernel/RecordTreeChanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kernel;

TEST(RecordTreeChanges, MovesWithEveryShapeChangeAndNotWithValues)
{
    // A node with a child "a" and a list with entries x, y, z.
    InformationTreeNode root("root");
    root.addChild(new ITSIntAttribute("a"));
    auto* list = new ITListDataContainer("list");
    root.addChild(list);
    for (const char* name : {"x", "y", "z"})
        list->addChild(new ITSIntAttribute(name));
    struct Step {
        const char* what;
        std::function<void()> run;
        bool moves;
    } steps[] = {
        {"a value set", [&] { root.getChild<ITSIntAttribute>("a")->setValue(5); }, false},
        {"a child looked up", [&] { ASSERT_TRUE(root.findByPath("a")); }, false},
        {"a child added", [&] { root.addChild(new ITSIntAttribute("b")); }, false},
        {"a child replaced under its name", [&] { root.setChild(new ITSIntAttribute("b")); }, true},
        {"a child taken out", [&] { delete root.takeChild("b"); }, true},
        {"a child renamed", [&] { ASSERT_TRUE(root.renameChild("a", "c")); }, true},
        {"a list entry appended", [&] { list->addChild(new ITSIntAttribute("v")); }, false},
        {"list entries reordered", [&] { ASSERT_TRUE(list->moveEntry(0, 2)); }, true},
        {"a list entry inserted at the front", [&] { ASSERT_TRUE(list->insertChildAt("w", new ITSIntAttribute("w"), 0)); }, true},
        {"a list entry deleted", [&] { ASSERT_TRUE(list->deleteEntry("y")); }, true},
        // Its elements do not count one by one; the node itself does, and
        // deletions after it count again.
        {"a detached subtree deleted", [&] {
             auto* sub = new InformationTreeNode("sub");
             sub->addChild(new ITSIntAttribute("leaf"));
             delete sub;
         }, true},
        {"an element freed outside any tree", [&] { delete new ITSIntAttribute("loose"); }, true},
        {"the list's entries handed over", [&] {
             std::vector<std::unique_ptr<InformationTreeAttribute>> held;
             for (int i = 0; i < int(list->getChildCount()); ++i)
                 held.emplace_back(list->childAt(i));
             list->releaseChildren();
             held.clear();
         }, true},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = recordTreeChanges();
        step.run();
        EXPECT_EQ(recordTreeChanges() != before, step.moves) << step.what;
    }
}
