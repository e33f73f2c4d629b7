/*
 * Checks a container that remembers the order its entries were added in beside its sorted keys,
 * the typed list built around such a container, and links that find their target by path. The
 * container tests fill a list, change it and compare the result of listOrder, which reads the
 * order in three ways and so catches an index, cursor or order vector that has drifted. Elements
 * made with new belong to the tree once it accepts them; those taken out again, or refused, belong
 * to the test, which holds them in a unique_ptr.
 */
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/InformationTreeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace kernel;

namespace {

// Reads the order by index, then checks that the cursor and the order vector give the same names.
// It leaves the cursor at the end, so a caller that wants to walk the list must rewind first.
std::vector<std::string> listOrder(ITListDataContainer& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(list.getChildCount()); ++i)
        names.push_back(list.childAt(i)->getAttributeName());
    // Cursor and order vector agree with childAt.
    std::vector<std::string> viaCursor;
    list.rewindChildren();
    while (InformationTreeAttribute* e = list.nextChild())
        viaCursor.push_back(e->getAttributeName());
    // These are EXPECT checks because the fatal ASSERT forms can only be used in functions
    // returning void.
    EXPECT_EQ(viaCursor, names);
    EXPECT_EQ(list.getEntryOrder(), names);
    return names;
}

using Names = std::vector<std::string>;

ITListDataContainer* filled(ITListDataContainer& list, const Names& names)
{
    for (const auto& name : names)
        list.addChild(new ITSIntAttribute(name));
    return &list;
}

// Collects names during a walk. It overrides only the read-only form of visitAttribute, which a
// walk started on a modifiable list reaches too.
class WalkNames : public InformationTreeNode::TraversalAction {
public:
    Names names;
    void visitAttribute(const InformationTreeAttribute* a) override { names.push_back(a->getAttributeName()); }
};

TEST(ITListDataContainerTest, KeepsOrderOfAddingWhileKeysStaySorted)
{
    ITListDataContainer list;
    filled(list, {"z", "a", "m"});
    EXPECT_EQ(listOrder(list), (Names{"z", "a", "m"}));
    EXPECT_EQ(list.getKeys(), (Names{"a", "m", "z"}));
    WalkNames walk;
    list.traverse(walk, false);
    EXPECT_EQ(walk.names, (Names{"z", "a", "m"}));
    // An index past either end gives null and does not clamp, unlike the index given to insertAt.
    EXPECT_EQ(list.childAt(3), nullptr);
    EXPECT_EQ(list.childAt(-1), nullptr);
    EXPECT_EQ(list.getTypeName(), "ITListDataContainer");
    EXPECT_EQ(list.nextChild(), nullptr);  // exhausted
}

// Storing under a name already in use counts as removing the old entry and appending the new one,
// so {p, q, r} becomes {q, r, p}.
TEST(ITListDataContainerTest, ReplacingAnEntryMovesItsNameToTheEnd)
{
    ITListDataContainer list;
    filled(list, {"p", "q", "r"});
    auto* fresh = new ITSIntAttribute("p");
    ASSERT_TRUE(list.setChild(fresh));
    EXPECT_EQ(listOrder(list), (Names{"q", "r", "p"}));
    EXPECT_EQ(list.childAt(2), fresh);
    // The name passed to setChild wins over the element's own, so this replaces "q" and no entry
    // called "ignored" appears.
    ASSERT_TRUE(list.setChild("q", new ITSIntAttribute("ignored")));
    EXPECT_EQ(listOrder(list), (Names{"r", "p", "q"}));
}

TEST(ITListDataContainerTest, InsertAtAndInsertChild)
{
    ITListDataContainer list;
    filled(list, {"b", "c"});
    ASSERT_TRUE(list.insertAt(new ITSIntAttribute("a"), 0));
    // An index equal to the number of entries, here 3, appends.
    ASSERT_TRUE(list.insertAt("d", new ITSIntAttribute(), 3));
    EXPECT_EQ(listOrder(list), (Names{"a", "b", "c", "d"}));
    // Replacing an entry through insertAt takes the new position.
    ASSERT_TRUE(list.insertAt(new ITSIntAttribute("d"), 1));
    // The old "d" leaves first, giving {a, b, c}, and the new one then goes in at 1.
    EXPECT_EQ(listOrder(list), (Names{"a", "d", "b", "c"}));
    // Out-of-range indices clamp to the ends.
    ASSERT_TRUE(list.insertAt(new ITSIntAttribute("e"), 99));
    ASSERT_TRUE(list.insertAt(new ITSIntAttribute("f"), -5));
    EXPECT_EQ(listOrder(list), (Names{"f", "a", "d", "b", "c", "e"}));

    // An element without a name cannot be kept under a useful key, so insertChild gives it a
    // generated one of 32 characters.
    auto* unnamed = new ITSIntAttribute();
    ASSERT_TRUE(list.insertChild(unnamed, 1));
    EXPECT_EQ(unnamed->getAttributeName().size(), 32u);
    EXPECT_EQ(list.childAt(1), unnamed);
}

// The second index is the place the entry has after the move: taking P from 0 to 2 in {P, Q, R, S}
// gives {Q, R, P, S}. A move onto itself and an index outside 0 to 3 return false and leave the
// order alone.
TEST(ITListDataContainerTest, MoveEntry)
{
    const struct {
        int from, to;
        bool ok;
        Names expected;
    } cases[] = {
        {0, 2, true, {"Q", "R", "P", "S"}},
        {3, 0, true, {"S", "P", "Q", "R"}},
        {0, 0, false, {"P", "Q", "R", "S"}},
        {0, 4, false, {"P", "Q", "R", "S"}},
        {-1, 1, false, {"P", "Q", "R", "S"}},
    };
    for (const auto& c : cases) {
        ITListDataContainer list;
        filled(list, {"P", "Q", "R", "S"});
        EXPECT_EQ(list.moveEntry(c.from, c.to), c.ok) << c.from << "->" << c.to;
        EXPECT_EQ(listOrder(list), c.expected) << c.from << "->" << c.to;
    }
}

TEST(ITListDataContainerTest, RenameKeepsPosition)
{
    ITListDataContainer list;
    filled(list, {"x", "y", "z"});
    InformationTreeAttribute* y = list.childAt(1);
    // A rename is refused with null when the new name is taken, is the present one or contains
    // "::", which separates path steps, and when there is no such child.
    EXPECT_EQ(list.renameChild("y", "z"), nullptr);
    EXPECT_EQ(list.renameChild("y", "y"), nullptr);
    EXPECT_EQ(list.renameChild("nope", "w"), nullptr);
    EXPECT_EQ(list.renameChild("y", "a::b"), nullptr);
    EXPECT_EQ(list.renameChild("y", "a"), y);
    EXPECT_EQ(listOrder(list), (Names{"x", "a", "z"}));
    EXPECT_EQ(list.indexOf(y), 1);
    // indexOf goes by identity: this element has the same name as an entry, yet is not found.
    ITSIntAttribute outsider("a");
    EXPECT_EQ(list.indexOf(&outsider), -1);
    // Renaming through the element must update its parent as well, or the order vector would still
    // hold the old name.
    EXPECT_TRUE(y->setName("b"));
    EXPECT_EQ(listOrder(list), (Names{"x", "b", "z"}));
    EXPECT_FALSE(y->setName("x"));
}

TEST(ITListDataContainerTest, RemovingAndDeletingEntries)
{
    ITListDataContainer list;
    filled(list, {"a", "b", "c", "d"});
    // removeAt reports only success and does not delete the entry, so the pointer has to be
    // fetched beforehand to be freed later.
    InformationTreeAttribute* b = list.childAt(1);
    EXPECT_TRUE(list.removeAt(1));
    std::unique_ptr<InformationTreeAttribute> owned(b);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FALSE(list.removeAt(3));
    EXPECT_EQ(listOrder(list), (Names{"a", "c", "d"}));

    std::unique_ptr<InformationTreeAttribute> c(list.childAt(1));
    EXPECT_TRUE(list.removeEntry("c"));
    EXPECT_TRUE(list.deleteEntry("a"));
    // True is returned for an absent name too, so the result does not tell whether anything was
    // deleted.
    EXPECT_TRUE(list.deleteEntry("missing"));
    EXPECT_EQ(listOrder(list), (Names{"d"}));

    std::unique_ptr<InformationTreeAttribute> d(list.takeChild("d"));
    EXPECT_EQ(listOrder(list), (Names{}));
}

// Entries leave from the front, the back and the middle of a long list,
// and new ones go in at the front and the middle, against a plain vector:
// the order, positions and the cursor stay right throughout.
TEST(ITListDataContainerTest, LongListsKeepTheirOrderWhateverEndEntriesLeaveFrom)
{
    ITListDataContainer list("Entries");
    Names expected;
    for (int i = 0; i < 300; ++i) {
        expected.push_back("e" + std::to_string(i));
        list.addChild(new ITSIntAttribute(expected.back()));
    }
    auto removeAt = [&](std::size_t at) {
        // The entry is deleted by name while the model erases by position. A failed ASSERT_TRUE
        // leaves only this lambda, not the test.
        ASSERT_TRUE(list.deleteEntry(expected[at]));
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    };
    int fresh = 0;
    // The counter keeps names unique; a repeated one would replace an entry instead of adding one.
    auto insertAt = [&](std::size_t at) {
        const std::string name = "n" + std::to_string(fresh++);
        ASSERT_TRUE(list.insertAt(new ITSIntAttribute(name), static_cast<int>(at)));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), name);
    };
    for (int round = 0; round < 3; ++round) {
        // Each round removes 93 entries and adds 62, besides the first size of 300, so the lists
        // compared below hold 269, 238 and 207 entries.
        for (int i = 0; i < 90; ++i)
            removeAt(0);                      // the oldest, one by one
        insertAt(0);
        insertAt(0);
        removeAt(expected.size() - 1);        // the newest
        removeAt(expected.size() / 3);        // nearer the front
        removeAt(2 * expected.size() / 3);    // nearer the back
        insertAt(expected.size() / 4);
        for (int i = 0; i < 60; ++i) {
            expected.push_back("a" + std::to_string(round) + "_" + std::to_string(i));
            list.addChild(new ITSIntAttribute(expected.back()));
        }
        ASSERT_TRUE(list.moveEntry(0, 5));
        // Moving the first entry to index 5 is the same as rotating the first six names left by
        // one.
        std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + 6);
        ASSERT_EQ(listOrder(list), expected) << "round " << round;
        EXPECT_EQ(list.indexOf(list.findByPath(expected.back())), static_cast<int>(expected.size()) - 1);
        EXPECT_EQ(list.indexOf(list.findByPath(expected.front())), 0);
    }
}

// The outer entry and its child share the name "n". Taking the child by path must not strike the
// outer entry from the order, as matching on the last name alone would.
TEST(ITListDataContainerTest, TakingFromANestedEntryLeavesTheOrderAlone)
{
    ITListDataContainer list;
    auto* inner = new InformationTreeNode("n");
    inner->setChild(new ITSIntAttribute("n"));
    list.addChild(inner);
    filled(list, {"m"});
    std::unique_ptr<InformationTreeAttribute> deep(list.takeChild("n::n"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(listOrder(list), (Names{"n", "m"}));
}

TEST(ITListDataContainerTest, ReleaseAndDeleteChildrenEmptyTheOrder)
{
    ITListDataContainer list;
    filled(list, {"a", "b"});
    // releaseChildren empties the list without deleting, so these pointers, collected before the
    // call, become the only owners.
    std::vector<std::unique_ptr<InformationTreeAttribute>> kept;
    kept.emplace_back(list.childAt(0));
    kept.emplace_back(list.childAt(1));
    list.releaseChildren();
    EXPECT_TRUE(list.getEntryOrder().empty());
    EXPECT_EQ(list.getChildCount(), 0u);
    filled(list, {"c"});
    list.deleteChildren();
    EXPECT_TRUE(list.getEntryOrder().empty());
    EXPECT_EQ(list.getChildCount(), 0u);
}

// The text follows the list order, "b" before "a", and not the sorted keys; otherwise the order
// would be lost on writing.
TEST(ITListDataContainerTest, SerializeListsEntriesInListOrder)
{
    ITListDataContainer list("Entries");
    filled(list, {"b", "a"});
    EXPECT_EQ(list.toString(),
              "<group name=\"Entries\" type=\"ITListDataContainer\">"
              "<attribute name=\"b\" type=\"ITSIntAttribute\">0</attribute>"
              "<attribute name=\"a\" type=\"ITSIntAttribute\">0</attribute></group>");
}

TEST(ITListTest, HoldsOnlyItsEntriesContainer)
{
    ITList<ITVec3dAttribute> points("Points");
    EXPECT_EQ(points.getTypeName(), "ITVec3dAttribute_List");
    EXPECT_EQ(ITList<ITVec2fAttribute>().getTypeName(), "ITVec2fAttribute_List");
    EXPECT_EQ(points.getKeys(), (Names{"Entries"}));
    ITListDataContainer* entries = points.getEntries();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->getChildCount(), 0u);

    // A refused element stays with the caller, so the unique_ptr keeps ownership and passes only
    // the raw pointer.
    auto other = std::make_unique<ITSIntAttribute>("Other");
    EXPECT_FALSE(points.setChild(other.get()));
    EXPECT_FALSE(points.addChild(other.get()));

    entries->addChild(new ITVec3dAttribute());
    EXPECT_EQ(points.getEntries()->getChildCount(), 1u);

    // reset() empties the list and brings back an empty container.
    points.reset();
    // The container is asked for again because a pointer obtained before reset must not be used
    // afterwards.
    ASSERT_NE(points.getEntries(), nullptr);
    EXPECT_EQ(points.getEntries()->getChildCount(), 0u);
    EXPECT_EQ(points.getKeys(), (Names{"Entries"}));
}

// Links.

struct LinkTree {
    // Builds Root { Group { Target }, Deep { Link } }. The root owns the other elements once the
    // constructor has attached them, so the raw pointers last as long as the tree and tests must
    // not delete them.
    InformationTreeNode root{"Root"};
    InformationTreeNode* group = new InformationTreeNode("Group");
    InformationTreeNode* deep = new InformationTreeNode("Deep");
    ITSIntAttribute* target = new ITSIntAttribute("Target");
    InformationTreeLinkURI* link = new InformationTreeLinkURI("Link");

    LinkTree()
    {
        root.setChild(group);
        group->setChild(target);
        root.setChild(deep);
        deep->setChild(link);
    }
};

TEST(InformationTreeLinkURITest, AbsolutePathResolvesFromAnyDepthUntilRenamed)
{
    LinkTree t;
    // getPath leaves out the topmost name and gives "Group::Target"; the leading "::" makes the
    // path start at the top whatever the link's depth.
    t.link->setPath("::" + t.target->getPath());
    EXPECT_EQ(t.link->toString(), "::Group::Target");
    EXPECT_EQ(t.link->getTarget(), t.target);
    EXPECT_EQ(t.link->kind(), 1);
    EXPECT_EQ(t.link->linkKind(), 2);
    EXPECT_EQ(t.link->getTypeName(), "InformationTreeLinkURI");

    // The link stores a path and not a pointer, so renaming the target breaks it.
    ASSERT_TRUE(t.target->setName("Renamed"));
    EXPECT_EQ(t.link->getTarget(), nullptr);
}

TEST(InformationTreeLinkURITest, RelativeEmptyAndParentlessPaths)
{
    LinkTree t;
    // Relative paths start at the link's parent, so an empty one is Deep itself, and ".." below
    // leads from Deep to Root.
    t.link->fromText("");
    EXPECT_EQ(t.link->getTarget(), t.deep);
    t.link->fromText("..::Group::Target");
    EXPECT_EQ(t.link->getTarget(), t.target);
    // Paths never pass through a link.
    EXPECT_EQ(t.root.resolvePath("Deep::Link"), t.link);
    EXPECT_EQ(t.root.resolvePath("Deep::Link::Target"), nullptr);

    InformationTreeLinkURI loose;
    // Without a parent there is no tree to search, and even an absolute path gives null.
    loose.setPath("::x");
    EXPECT_EQ(loose.getTarget(), nullptr);
}

}  // namespace
