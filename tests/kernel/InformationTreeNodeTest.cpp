#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/InformationTreeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kernel;

namespace {

// A node whose deletion is observable.
class CountedNode : public InformationTreeNode {
public:
    CountedNode(const std::string& name, int& deletions) : InformationTreeNode(name), m_deletions(deletions) {}
    ~CountedNode() override { ++m_deletions; }

private:
    int& m_deletions;
};

// A closed node, as list nodes are.
class ClosedNode : public InformationTreeNode {
public:
    explicit ClosedNode(const std::string& name = std::string()) : InformationTreeNode(name) {}
    void close() { acceptsNewNames = false; }
};

class RecordingAction : public InformationTreeNode::TraversalAction {
public:
    std::vector<std::string> events;
    void enterNode(const InformationTreeNode* node) override { events.push_back("enter " + node->getAttributeName()); }
    void visitAttribute(const InformationTreeAttribute* a) override
    {
        events.push_back("visit " + a->getAttributeName() + "=" + a->toString());
    }
    void visitLink(const InformationTreeLink*) override { events.push_back("link"); }
    void leaveNode(const InformationTreeNode* node) override { events.push_back("leave " + node->getAttributeName()); }
};

// Overrides only the modifying form: it sees the modifying walk.
class ModifyingAction : public InformationTreeNode::TraversalAction {
public:
    void visitAttribute(InformationTreeAttribute* a) override { a->fromText("7"); }
};

// R { A { B = 1, C = 2 }, D = 3 }
struct SmallTree {
    InformationTreeNode root{"R"};
    InformationTreeNode* a = new InformationTreeNode("A");
    ITSIntAttribute* b = new ITSIntAttribute("B");
    ITSIntAttribute* c = new ITSIntAttribute("C");
    ITSIntAttribute* d = new ITSIntAttribute("D");

    SmallTree()
    {
        b->setValue(1);
        c->setValue(2);
        d->setValue(3);
        root.setChild(a);
        root.setChild(d);
        a->setChild(b);
        a->setChild(c);
    }
};

TEST(InformationTreeNodeTest, ChildrenComeInUnsignedByteOrder)
{
    InformationTreeNode node;
    for (const char* name : {"b", "aa", "a", "B", "\xC3\xA4", ""})
        ASSERT_TRUE(node.setChild(new ITSIntAttribute(name)));
    const std::vector<std::string> expected = {"", "B", "a", "aa", "b", "\xC3\xA4"};
    EXPECT_EQ(node.getKeys(), expected);
    EXPECT_EQ(node.getChildCount(), 6u);

    std::vector<std::string> viaIndex;
    for (int i = 0; i < 6; ++i)
        viaIndex.push_back(node.childAt(i)->getAttributeName());
    EXPECT_EQ(viaIndex, expected);
    EXPECT_EQ(node.childAt(-1), nullptr);
    EXPECT_EQ(node.childAt(6), nullptr);
    EXPECT_EQ(InformationTreeNode().childAt(0), nullptr);

    std::vector<std::string> viaCursor;
    EXPECT_EQ(node.nextChild(), nullptr);  // never rewound
    node.rewindChildren();
    while (InformationTreeAttribute* child = node.nextChild())
        viaCursor.push_back(child->getAttributeName());
    EXPECT_EQ(viaCursor, expected);
}

// Many children, changed in mixed order, against a plain ordered map:
// every lookup, the key order and the walks must agree after each kind of
// change (add, replace, take, delete, rename), also for a list's own order.
TEST(InformationTreeNodeTest, ManyChildrenStayFoundAndOrderedThroughChanges)
{
    // Eight children fill the node's own room and the ninth leaves it, a
    // dozen are scanned, a few hundred halved in a sorted vector, more
    // hashed.
    for (const int n : {8, 9, 12, 300, 1500})
    for (const bool list : {false, true}) {
        SCOPED_TRACE(std::to_string(n) + (list ? " list entries" : " node children"));
        std::unique_ptr<InformationTreeNode> node(list ? new ITListDataContainer("Entries")
                                                       : new InformationTreeNode("n"));
        std::map<std::string, const InformationTreeAttribute*> expected;
        std::vector<const InformationTreeAttribute*> listOrder;
        auto check = [&] {
            ASSERT_EQ(node->getChildCount(), expected.size());
            std::vector<std::string> keys;
            for (const auto& entry : expected) {
                keys.push_back(entry.first);
                ASSERT_EQ(node->findByPath(entry.first), entry.second) << entry.first;
            }
            EXPECT_EQ(node->getKeys(), keys);
            std::vector<std::string> walked;
            node->rewindChildren();
            while (InformationTreeAttribute* child = node->nextChild())
                walked.push_back(child->getAttributeName());
            if (list) {
                std::vector<std::string> names;
                for (const InformationTreeAttribute* e : listOrder)
                    names.push_back(e->getAttributeName());
                EXPECT_EQ(walked, names);
                EXPECT_EQ(static_cast<ITListDataContainer*>(node.get())->getEntryOrder(), names);
            } else {
                EXPECT_EQ(walked, keys);
                for (int i = 0; i < static_cast<int>(keys.size()); i += 37)
                    EXPECT_EQ(node->childAt(i)->getAttributeName(), keys[static_cast<std::size_t>(i)]);
            }
        };
        auto put = [&](ITSIntAttribute* e) {
            const auto old = expected.find(e->getAttributeName());
            if (old != expected.end())
                listOrder.erase(std::find(listOrder.begin(), listOrder.end(), old->second));
            ASSERT_TRUE(node->setChild(e));
            expected[e->getAttributeName()] = e;
            listOrder.push_back(e);
        };
        auto drop = [&](const std::string& key) {
            listOrder.erase(std::find(listOrder.begin(), listOrder.end(), expected.at(key)));
            expected.erase(key);
        };
        for (int i = 0; i < n; ++i)
            put(new ITSIntAttribute("k" + std::to_string((i * 7919) % n)));
        check();
        for (int i = 0; i < n; i += 3)  // replaced under the same key
            put(new ITSIntAttribute("k" + std::to_string(i)));
        check();
        for (int i = 1; i < n; i += 4) {
            const std::string key = "k" + std::to_string(i);
            if (i % 8 == 1) {
                std::unique_ptr<InformationTreeAttribute> taken(node->takeChild(key));
                ASSERT_EQ(taken.get(), expected.at(key));
            } else {
                node->deleteChild(key);
            }
            drop(key);
        }
        check();
        for (int i = 2; i < n; i += 10) {
            const std::string from = "k" + std::to_string(i);
            const std::string to = "r" + std::to_string(i);
            const InformationTreeAttribute* e = expected.at(from);
            ASSERT_EQ(node->renameChild(from, to), e);
            expected.erase(from);
            expected[to] = e;
        }
        check();
        EXPECT_EQ(node->findByPath("k1"), nullptr);
        EXPECT_EQ(node->renameChild("k0", "k3"), nullptr);  // taken name
        // Churn: most children go and others come, again and again, so
        // that removed entries pile up in the index between lookups.
        for (int round = 0; round < 4; ++round) {
            std::vector<std::string> keys;
            for (const auto& entry : expected)
                keys.push_back(entry.first);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (i % 5 != 0) {
                    node->deleteChild(keys[i]);
                    drop(keys[i]);
                }
            }
            for (int i = 0; i < n; ++i)
                put(new ITSIntAttribute("c" + std::to_string(round) + "_" + std::to_string(i)));
            check();
        }
        node->deleteChildren();
        expected.clear();
        listOrder.clear();
        check();
    }
}

// A long node orders and finds its children by their first eight bytes
// first; names alike in those (shorter than eight and padded, a zero byte
// where another name ends, bytes past 0x7F, one shared head for all) must
// still be ordered byte-wise and found exactly, through adds out of order,
// removal, re-adding and replacement, in every size of node.
TEST(InformationTreeNodeTest, NamesAlikeInTheirFirstBytesStayOrderedAndFound)
{
    using namespace std::string_literals;
    struct Family {
        const char* what;
        std::string (*name)(int);
    };
    const Family families[] = {
        {"short", [](int i) { return "k"s + std::to_string(i); }},
        {"one head", [](int i) { return "mask_0_S"s + std::to_string(i); }},
        {"head ends in digits", [](int i) { return "mask_"s + std::to_string(i) + "_tail"; }},
        {"zero bytes", [](int i) { return std::string(std::size_t(i % 7), '\0') + std::to_string(i / 7) +
                                          std::string(std::size_t(i % 3), '\0'); }},
        {"high and low bytes", [](int i) {
             return std::string(1, static_cast<char>(i % 2 ? 0x80 + i % 128 : 'A' + i % 26)) + "\xFF" +
                    std::to_string(i);
         }},
    };
    for (const Family& family : families)
    for (const int n : {12, 40, 300, 1500})
    for (const bool list : {false, true}) {
        SCOPED_TRACE(std::string(family.what) + " " + std::to_string(n) + (list ? " list" : " node"));
        std::unique_ptr<InformationTreeNode> node(list ? new ITListDataContainer("Entries")
                                                       : new InformationTreeNode("n"));
        std::map<std::string, const InformationTreeAttribute*> expected;
        auto put = [&](const std::string& key) {
            auto* e = new ITSIntAttribute(key);
            ASSERT_TRUE(node->setChild(e));
            expected[key] = e;
        };
        auto check = [&] {
            ASSERT_EQ(node->getChildCount(), expected.size());
            std::vector<std::string> keys;
            for (const auto& entry : expected) {
                keys.push_back(entry.first);
                ASSERT_EQ(node->findByPath(entry.first), entry.second);
                ASSERT_EQ(node->readChild(entry.first), entry.second);
                // Alike but absent: one byte more, one less, a zero more.
                for (const std::string& near : {entry.first + "0", entry.first.substr(0, entry.first.size() - 1),
                                                entry.first + std::string(1, '\0')}) {
                    if (!expected.count(near)) {
                        ASSERT_EQ(node->findByPath(near), nullptr);
                    }
                }
            }
            // std::map orders as unsigned bytes, a prefix first.
            EXPECT_EQ(node->getKeys(), keys);
        };
        for (int i = 0; i < n; ++i)
            put(family.name((i * 7919) % n));
        check();
        for (int i = 0; i < n; i += 3) {  // gone and back, in between others
            node->deleteChild(family.name(i));
            expected.erase(family.name(i));
        }
        check();
        for (int i = n - 1; i >= 0; --i) {
            if (i % 3 == 0 || i % 5 == 0)  // re-added, or replaced under its name
                put(family.name(i));
        }
        check();
        std::unique_ptr<InformationTreeAttribute> taken(node->takeChild(family.name(1)));
        ASSERT_EQ(taken.get(), expected.at(family.name(1)));
        expected.erase(family.name(1));
        check();
    }
}

// Asking memory ahead of a search reads the node, the child pointers and
// the children a search compares with: for lists scanned, halved or hashed,
// at and around the sizes where the pointers fill their room exactly (a read
// one past them is out of the block), in any order of the steps, nothing
// changes and every child is found.
TEST(InformationTreeNodeTest, AskingAheadOfASearchChangesNothing)
{
    using Step = InformationTreeNode::SearchStep;
    for (const std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(8), std::size_t(9), std::size_t(32),
                                std::size_t(33), std::size_t(34), std::size_t(36), std::size_t(64),
                                std::size_t(100), std::size_t(128), std::size_t(1023), std::size_t(1024),
                                std::size_t(1500)}) {
        SCOPED_TRACE(n);
        auto list = std::make_unique<ITListDataContainer>("Entries");
        std::vector<std::string> keys;
        for (std::size_t k = 0; k < n; ++k) {
            // Out of name order, as structure names come.
            keys.push_back("S" + std::to_string((k * 7919) % (n + 1)));
            ASSERT_TRUE(list->addChild(new InformationTreeLinkURI(keys.back())));
        }
        std::sort(keys.begin(), keys.end());
        for (const Step step : {Step::Node, Step::Pointers, Step::Children, Step::Children, Step::Pointers, Step::Node})
            list->prefetchForSearch(step);
        EXPECT_EQ(list->getKeys(), keys);
        for (const std::string& key : keys)
            ASSERT_NE(list->findByPath(key), nullptr) << key;
        EXPECT_EQ(list->findByPath("absent"), nullptr);
    }
}

TEST(InformationTreeNodeTest, CursorIsDroppedWhenChildrenChange)
{
    InformationTreeNode node;
    node.setChild(new ITSIntAttribute("a"));
    node.setChild(new ITSIntAttribute("b"));
    node.rewindChildren();
    ASSERT_NE(node.nextChild(), nullptr);
    node.deleteChild("b");
    EXPECT_EQ(node.nextChild(), nullptr);
    node.rewindChildren();
    EXPECT_EQ(node.nextChild()->getAttributeName(), "a");
}

TEST(InformationTreeNodeTest, SetChildReplacesAndClosedNodeRefusesNewNames)
{
    int deletions = 0;
    ClosedNode node;
    ASSERT_TRUE(node.setChild(new CountedNode("x", deletions)));
    auto* same = node.findByPath("x");
    EXPECT_TRUE(node.setChild(same));  // itself: stays
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(same->getParent(), &node);

    node.close();
    auto* replacement = new ITSIntAttribute("x");
    EXPECT_TRUE(node.setChild(replacement));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(node.findByPath("x"), replacement);

    auto refused = std::make_unique<ITSIntAttribute>("y");
    EXPECT_FALSE(node.setChild(refused.get()));
    EXPECT_EQ(refused->getParent(), nullptr);
    EXPECT_EQ(node.getChildCount(), 1u);
}

TEST(InformationTreeNodeTest, SetChildRefusesElementsOwnedElsewhereAndCycles)
{
    SmallTree t;
    InformationTreeNode other("O");
    // Still held by A: adopting it would delete it twice.
    EXPECT_FALSE(other.setChild(t.b));
    EXPECT_FALSE(other.setChild("z", t.b));
    EXPECT_EQ(t.b->getAttributeName(), "B");
    // Held by A under its own name, not under "Q".
    EXPECT_FALSE(t.a->setChild("Q", t.b));
    // An ancestor cannot become a child.
    EXPECT_FALSE(t.a->setChild(&t.root));
    EXPECT_FALSE(t.a->setChild(t.a));
    // Also into a list's entries, which store through their own path.
    auto* list = new ITList<ITSIntAttribute>("L");
    ASSERT_TRUE(t.a->setChild(list));
    EXPECT_FALSE(list->getEntries()->setChild(&t.root));
    EXPECT_FALSE(list->getEntries()->addChild(&t.root));
    EXPECT_EQ(t.root.getParent(), nullptr);
    t.a->deleteChild("L");

    // Taken out first, it moves.
    ASSERT_EQ(t.a->takeChild("B"), t.b);
    EXPECT_TRUE(other.setChild(t.b));
    EXPECT_EQ(t.b->getParent(), &other);

    // Released children keep a stale parent but may be adopted.
    InformationTreeNode* a = t.a;
    a->releaseChildren();
    EXPECT_EQ(a->getChildCount(), 0u);
    EXPECT_TRUE(other.setChild(t.c));
}

TEST(InformationTreeNodeTest, PathsAndLookups)
{
    SmallTree t;
    EXPECT_EQ(t.b->getPath(), "A::B");
    EXPECT_EQ(t.a->getPath(), "A");
    EXPECT_EQ(t.root.getPath(), "R");
    ITSIntAttribute loose("free");
    EXPECT_EQ(loose.getPath(), "free");

    EXPECT_EQ(t.root.findByPath("A::B"), t.b);
    EXPECT_EQ(t.root.resolvePath("A::B"), t.b);
    EXPECT_EQ(t.a->resolvePath("::A::B"), t.b);     // from the top
    EXPECT_EQ(t.b->getParent()->resolvePath("::"), &t.root);
    EXPECT_EQ(t.a->resolvePath(""), t.a);
    EXPECT_EQ(t.a->resolvePath("."), t.a);
    EXPECT_EQ(t.a->resolvePath(".."), &t.root);
    EXPECT_EQ(t.root.resolvePath(".."), &t.root);  // a root has no parent
    EXPECT_EQ(t.a->resolvePath("..::D"), t.d);
    EXPECT_EQ(t.a->resolvePath("./C"), nullptr);   // "/" is no separator
    EXPECT_EQ(t.root.resolvePath("A::::B"), t.b);  // doubled separator
    EXPECT_EQ(t.root.findByPath("A::::B"), nullptr);
    EXPECT_EQ(t.root.findByPath("A::.::B"), nullptr);
    EXPECT_EQ(t.root.findByPath("::A"), nullptr);
    // Through a value attribute nothing is found.
    EXPECT_EQ(t.root.findByPath("D::x"), nullptr);
    EXPECT_EQ(t.root.resolvePath("D::x"), nullptr);
    EXPECT_EQ(t.root.takeChild("D::x"), nullptr);
    EXPECT_EQ(t.root.getChildCount(), 2u);
}

// Paths are the names below the top joined by "::", empty names included.
TEST(InformationTreeNodeTest, PathsJoinEveryNameBelowTheTop)
{
    const struct {
        std::vector<std::string> chain;  // top first, the element last
        std::string path;
    } cases[] = {
        {{"R", "A", "B", "C"}, "A::B::C"},
        {{"R", ""}, ""},
        {{"R", "", "x"}, "::x"},
        {{"R", "a", "", "x"}, "a::::x"},
        {{"", "", ""}, "::"},
        {{"R", "A", ""}, "A::"},
        {{"R", "Structures", "Entries", "mask_0_a fairly long structure name"},
         "Structures::Entries::mask_0_a fairly long structure name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        InformationTreeNode top(c.chain.front());
        InformationTreeNode* node = &top;
        for (std::size_t i = 1; i + 1 < c.chain.size(); ++i) {
            auto* next = new InformationTreeNode(c.chain[i]);
            ASSERT_TRUE(node->setChild(next));
            node = next;
        }
        auto* leaf = new ITSIntAttribute(c.chain.back());
        ASSERT_TRUE(node->setChild(leaf));
        EXPECT_EQ(leaf->getPath(), c.path);
    }
}

TEST(InformationTreeNodeTest, TakeDeleteAndTakeResolved)
{
    SmallTree t;
    InformationTreeAttribute* taken = t.root.takeChild("A::C");
    ASSERT_EQ(taken, t.c);
    EXPECT_EQ(taken->getParent(), nullptr);
    EXPECT_EQ(t.a->getChildCount(), 1u);
    delete taken;

    EXPECT_EQ(t.root.takeChild("missing"), nullptr);
    t.root.deleteChild("missing");
    EXPECT_EQ(t.root.getChildCount(), 2u);

    InformationTreeAttribute* resolved = t.a->takeResolvedPath("..::D");
    ASSERT_EQ(resolved, t.d);
    EXPECT_EQ(resolved->getParent(), nullptr);
    EXPECT_EQ(t.root.findByPath("D"), nullptr);
    delete resolved;
    // The topmost node is returned as it is.
    EXPECT_EQ(t.a->takeResolvedPath("::"), &t.root);
    EXPECT_EQ(t.root.takeResolvedPath("nothing"), nullptr);
}

TEST(InformationTreeNodeTest, RenameAndSetName)
{
    SmallTree t;
    EXPECT_EQ(t.a->renameChild("B", "B"), nullptr);
    EXPECT_EQ(t.a->renameChild("B", "C"), nullptr);   // sibling's name
    EXPECT_EQ(t.a->renameChild("B", "x::y"), nullptr);
    EXPECT_EQ(t.a->renameChild("nope", "Z"), nullptr);
    EXPECT_EQ(t.a->renameChild("B", "Z"), t.b);
    EXPECT_EQ(t.b->getAttributeName(), "Z");
    EXPECT_EQ(t.a->findByPath("Z"), t.b);

    EXPECT_FALSE(t.b->setName("Z"));
    EXPECT_FALSE(t.b->setName("C"));
    EXPECT_TRUE(t.b->setName("B2"));
    EXPECT_EQ(t.root.findByPath("A::B2"), t.b);

    ITSIntAttribute loose("x");
    EXPECT_TRUE(loose.setName("with::colons"));
    EXPECT_EQ(loose.getAttributeName(), "with::colons");

    // A closed node cannot store the child under a new name; it keeps it.
    ClosedNode closed;
    closed.setChild(new ITSIntAttribute("k"));
    closed.close();
    EXPECT_EQ(closed.renameChild("k", "m"), nullptr);
    EXPECT_NE(closed.findByPath("k"), nullptr);
}

TEST(InformationTreeNodeTest, GuidIsOnlyStored)
{
    ITSIntAttribute a("a");
    EXPECT_EQ(a.getGuid(), "");
    a.setGuid("{1234}");
    EXPECT_EQ(a.getGuid(), "{1234}");
}

// Guids are kept apart from the elements: each element reads its own, a
// guid set again keeps references to it valid, one cleared or deleted leaves
// the others' alone, and an element made after a deleted one has none.
TEST(InformationTreeNodeTest, EachElementKeepsItsOwnGuid)
{
    std::vector<std::unique_ptr<InformationTreeAttribute>> elements;
    for (int i = 0; i < 40; ++i) {
        elements.push_back(std::make_unique<ITSIntAttribute>("a" + std::to_string(i)));
        if (i % 3 != 0)
            elements.back()->setGuid("{guid-" + std::to_string(i) + "}");
    }
    const std::string& kept = elements[1]->getGuid();
    elements[1]->setGuid("{guid-1}");
    elements[2]->setGuid("{changed}");
    elements[4]->setGuid("");
    for (int i = 5; i < 40; i += 5)
        elements[static_cast<std::size_t>(i)].reset();
    EXPECT_EQ(&kept, &elements[1]->getGuid());
    EXPECT_EQ(kept, "{guid-1}");
    for (int i = 0; i < 40; ++i) {
        if (!elements[static_cast<std::size_t>(i)])
            continue;
        const std::string expected = i == 2 ? "{changed}" : (i % 3 == 0 || i == 4) ? "" : "{guid-" + std::to_string(i) + "}";
        EXPECT_EQ(elements[static_cast<std::size_t>(i)]->getGuid(), expected) << i;
    }
    // Most likely at the deleted elements' places.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(std::make_unique<ITSIntAttribute>("b")->getGuid(), "");
}

TEST(InformationTreeNodeTest, AddChildNamesUnnamedElementsWithUuids)
{
    InformationTreeNode node;
    auto* first = new ITSIntAttribute();
    auto* second = new ITSIntAttribute();
    ASSERT_TRUE(node.addChild(first));
    ASSERT_TRUE(node.addChild(second));
    for (const auto* e : {first, second}) {
        const std::string& name = e->getAttributeName();
        ASSERT_EQ(name.size(), 32u);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    }
    EXPECT_NE(first->getAttributeName(), second->getAttributeName());
    auto* named = new ITSIntAttribute("keep");
    EXPECT_TRUE(node.addChild(named));
    EXPECT_EQ(node.findByPath("keep"), named);
}

TEST(InformationTreeNodeTest, DeleteChildrenDeletesInKeyOrderIncludingOddNames)
{
    int deletions = 0;
    InformationTreeNode node;
    node.setChild(new CountedNode("b", deletions));
    node.setChild(new CountedNode("a::weird", deletions));  // not reachable as a path
    node.setChild(new CountedNode("", deletions));
    node.deleteChildren();
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(node.getChildCount(), 0u);

    node.setChild(new CountedNode("c", deletions));
    node.reset();  // a plain node has no defaults
    EXPECT_EQ(deletions, 4);
    EXPECT_EQ(node.getChildCount(), 0u);
}

// A list asks for its entries from memory a few places ahead while it
// deletes them: entries that are nodes, with children or none, and entries
// that are not (texts, links), in lists short and long. Every entry and
// every child is deleted once.
TEST(InformationTreeNodeTest, LongListsOfMixedEntriesAreDeletedWhole)
{
    enum class Entry { Node, NodeOfChildren, Text, Link };
    struct Case {
        const char* what;
        std::vector<Entry> pattern;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"nodes with children", {Entry::NodeOfChildren}, 200},
        {"nodes without", {Entry::Node}, 64},
        {"texts", {Entry::Text}, 65},
        {"links", {Entry::Link}, 100},
        {"mixed, short", {Entry::Text, Entry::NodeOfChildren, Entry::Link, Entry::Node}, 63},
        {"mixed, from the start", {Entry::Text, Entry::NodeOfChildren, Entry::Link, Entry::Node}, 64},
        {"mixed, long", {Entry::Link, Entry::Text, Entry::NodeOfChildren, Entry::Node}, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int deletions = 0;
        int expected = 0;
        auto list = std::make_unique<InformationTreeNode>("list");
        for (std::size_t k = 0; k < c.length; ++k) {
            const std::string name = "e" + std::to_string(k);
            InformationTreeAttribute* entry = nullptr;
            switch (c.pattern[k % c.pattern.size()]) {
            case Entry::Node:
                entry = new CountedNode(name, deletions);
                expected += 1;
                break;
            case Entry::NodeOfChildren: {
                auto* node = new CountedNode(name, deletions);
                const std::size_t children = k % 12 + 1;  // past the room first made for pointers, too
                for (std::size_t j = 0; j < children; ++j)
                    ASSERT_TRUE(node->setChild(new CountedNode("c" + std::to_string(j), deletions)));
                entry = node;
                expected += 1 + static_cast<int>(children);
                break;
            }
            case Entry::Text: {
                auto* text = new ITStringAttribute(name);
                text->setValue("a text longer than a short string " + name);
                entry = text;
                break;
            }
            case Entry::Link: {
                auto* link = new InformationTreeLinkURI(name);
                link->setPath("::Structures::Entries::" + name);
                entry = link;
                break;
            }
            }
            ASSERT_TRUE(list->setChild(entry));
        }
        list.reset();
        EXPECT_EQ(deletions, expected);
    }
}

TEST(InformationTreeNodeTest, TraverseVisitsDescendantsInKeyOrder)
{
    SmallTree t;
    auto* link = new InformationTreeLinkURI("L");
    link->setPath("::A::B");
    t.root.setChild(link);

    RecordingAction action;
    t.root.traverse(action, true);
    const std::vector<std::string> expected = {"enter A", "visit B=1", "visit C=2", "leave A", "visit D=3",
                                               "visit L=::A::B"};
    EXPECT_EQ(action.events, expected);

    // A read-only walk gives the same events.
    RecordingAction readOnly;
    static_cast<const InformationTreeNode&>(t.root).traverse(readOnly, false);
    EXPECT_EQ(readOnly.events, expected);

    ModifyingAction modify;
    t.root.traverse(modify, false);
    EXPECT_EQ(t.b->getValue(), 7);
    EXPECT_EQ(t.d->getValue(), 7);
}

// A link keeps the part of its path before the last "::" as a text shared
// with other links: every path reads back whole through each way in and
// out, links sharing a part keep it while others change or go, and each
// still finds its target.
TEST(InformationTreeNodeTest, LinkPathsReadBackWhole)
{
    SmallTree t;
    struct PathCase {
        std::string path;
        const InformationTreeAttribute* target;
    };
    const std::vector<PathCase> cases = {
        {"", &t.root},
        {"D", t.d},
        {"::", &t.root},
        {"::D", t.d},
        {"::A::B", t.b},
        {"A::C", t.c},
        {"::A::", t.a},
        {"::A:::B", nullptr},
        {"::::A::B", t.b},
        {"::A::a_name_much_longer_than_fifteen_bytes", nullptr},
        {"::A::..::A::C", t.c},
    };
    std::vector<InformationTreeLinkURI*> links;
    for (const PathCase& c : cases) {
        links.push_back(new InformationTreeLinkURI("L" + std::to_string(links.size())));
        ASSERT_TRUE(t.root.setChild(links.back()));
        links.back()->setPath(c.path);
    }
    // The first set: set, then read; the second: read from text.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].path);
            EXPECT_EQ(links[i]->getTargetPath(), cases[i].path);
            EXPECT_EQ(links[i]->toString(), cases[i].path);
            EXPECT_EQ(links[i]->getTarget(), cases[i].target);
            links[i]->fromText(links[i]->toString());
        }
    }

    // Links sharing "::A::" while others take other paths or are deleted.
    auto* first = new InformationTreeLinkURI("M1");
    auto* second = new InformationTreeLinkURI("M2");
    ASSERT_TRUE(t.root.setChild(first));
    ASSERT_TRUE(t.root.setChild(second));
    first->setPath("::A::B");
    second->setPath("::A::C");
    links[4]->setPath("::D");
    first->setPath(first->getTargetPath());
    t.root.deleteChild("L5");
    EXPECT_EQ(t.root.findByPath("L5"), nullptr);
    t.root.deleteChild("M1");
    EXPECT_EQ(t.root.findByPath("M1"), nullptr);
    EXPECT_EQ(second->getTargetPath(), "::A::C");
    EXPECT_EQ(second->getTarget(), t.c);
    EXPECT_EQ(links[4]->getTarget(), t.d);
    auto* third = new InformationTreeLinkURI("M3");
    ASSERT_TRUE(t.root.setChild(third));
    third->setPath("::A::B");
    EXPECT_EQ(third->getTarget(), t.b);
    t.root.deleteChild("M2");
    EXPECT_EQ(t.root.findByPath("M2"), nullptr);
    EXPECT_EQ(third->getTargetPath(), "::A::B");
}

TEST(InformationTreeNodeTest, SerializeWritesGroupsAndAttributesWithoutEscaping)
{
    InformationTreeNode empty("E");
    EXPECT_EQ(empty.serialize(), "<group name=\"E\" type=\"InformationTreeNode\"></group>");

    SmallTree t;
    t.b->fromText("1");
    auto* text = new ITStringAttribute("S");
    text->setValue("<a&\"b\">");
    t.a->setChild(text);
    EXPECT_EQ(t.root.toString(),
              "<group name=\"R\" type=\"InformationTreeNode\">"
              "<group name=\"A\" type=\"InformationTreeNode\">"
              "<attribute name=\"B\" type=\"ITSIntAttribute\">1</attribute>"
              "<attribute name=\"C\" type=\"ITSIntAttribute\">2</attribute>"
              "<attribute name=\"S\" type=\"ITStringAttribute\"><a&\"b\"></attribute>"
              "</group>"
              "<attribute name=\"D\" type=\"ITSIntAttribute\">3</attribute>"
              "</group>");
}

TEST(InformationTreeNodeTest, KindTransientAndNoOps)
{
    InformationTreeNode node("n", true);
    EXPECT_EQ(node.kind(), 0);
    EXPECT_TRUE(node.isTransient());
    EXPECT_EQ(node.getTypeName(), "InformationTreeNode");
    node.fromText("ignored");
    node.markModified();
    EXPECT_EQ(node.getChildCount(), 0u);
    ITSIntAttribute value("v");
    EXPECT_EQ(value.kind(), 1);
    EXPECT_FALSE(value.isTransient());
}

// Typed child access.

TEST(GetChildTest, ReturnsMatchingChildAndNullForMissingKey)
{
    SmallTree t;
    EXPECT_EQ(t.a->getChild<ITSIntAttribute>("B"), t.b);
    EXPECT_EQ(t.a->getChild<InformationTreeAttribute>("B"), t.b);  // a base class fits
    EXPECT_EQ(t.a->getChild<ITSIntAttribute>("missing"), nullptr);
    EXPECT_EQ(t.a->getChildCount(), 2u);
}

TEST(GetChildTest, ReplacesChildOfWrongClassAndWarns)
{
    SmallTree t;
    t.root.setChild(new InformationTreeNode("Sub"));
    static_cast<InformationTreeNode*>(t.root.findByPath("Sub"))->setChild(new ITSIntAttribute("deep"));

    testing::internal::CaptureStderr();
    ITVec4dAttribute* replaced = t.root.getChild<ITVec4dAttribute>("Sub");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getAttributeName(), "Sub");
    EXPECT_EQ(replaced->toString(), "0 0 0 0");
    EXPECT_FALSE(replaced->isTransient());
    EXPECT_EQ(t.root.findByPath("Sub"), replaced);
    EXPECT_EQ(err,
              "Warning: InformationTreeNode::getChild( Sub) : Field has wrong type. "
              "Replaced with default target type.\n");
}

TEST(GetChildTest, LongAndIntClassesStayApart)
{
    InformationTreeNode node;
    auto* id = new ITSLongAttribute("DB_ID");
    id->setValue(42);
    node.setChild(id);
    testing::internal::CaptureStderr();
    ITSIntAttribute* asInt = node.getChild<ITSIntAttribute>("DB_ID");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(asInt, nullptr);
    EXPECT_EQ(asInt->getValue(), 0);
    EXPECT_EQ(asInt->getTypeName(), "ITSIntAttribute");
}

TEST(GetChildTest, GetEntriesReplacesWrongClassButNeverCreates)
{
    InformationTreeNode node("N");
    EXPECT_EQ(node.getEntries(), nullptr);
    EXPECT_EQ(node.getChildCount(), 0u);
    node.setChild(new ITStringAttribute("Entries"));
    testing::internal::CaptureStderr();
    ITListDataContainer* entries = node.getEntries();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->getAttributeName(), "Entries");
    EXPECT_EQ(err, "Warning: InformationTreeNode::getChild( Entries) : Field has wrong type. "
                   "Replaced with default target type.\n");
}

}  // namespace
