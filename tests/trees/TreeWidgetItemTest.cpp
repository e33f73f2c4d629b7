/*
 * Tests single tree items and small trees of them: range checks, colour texts, the spread of
 * values to members, the merge of values into groups, row bookkeeping and storage. Items share one
 * column set, which must outlive them. setValue changes one item alone, while setData and
 * appendChild take a flag that says whether values go down to members, up to groups, both or
 * neither. The last part runs the same steps on two trees, one of which forgets what its groups
 * know about their members, and expects the same values in both.
 */
#include "TreeTestSupport.h"

#include "trees/BaseMaterialLink.h"
#include "trees/TreeWidgetItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRSegmentedStructure.h"

using treetest::Columns;

namespace {

// valid is the verdict on the value as given, and replaced is what the column holds after setData.
// The two values are the same for valid input.
struct RangeCase {
    const char* key;
    QVariant value;
    bool valid;
    QVariant replaced;  // what setData stores
};

// Range check, and the "-2" forms that stand in for a failed value.
TEST(TreeWidgetItemValues, RangeChecksAndReplacements)
{
    Columns columns;
    // A colour is checked number by number. 300 is above 255, so the four fields become four times
    // -2, while "1,,2" has three fields, one of them empty, and becomes three. -2 is the low end
    // of the ranges, so the mixed mark itself passes.
    const RangeCase cases[] = {
        {"TW_ATT_COLOR", "255,0,0,255", true, "255,0,0,255"},
        {"TW_ATT_COLOR", "300,0,0,255", false, "-2,-2,-2,-2"},
        {"TW_ATT_COLOR", "1,,2", false, "-2,-2,-2"},
        {"TW_ATT_COLOR", "-2,-2,-2", true, "-2,-2,-2"},
        {"TW_ATT_TRANS", "7", false, -2},
        {"TW_ATT_TRANS", "3", true, "3"},
        {"TW_ATT_TRANS", "x", false, -2},
        {"TW_ATT_VIS", "12", false, "-2"},
        {"TW_ATT_VIS", 2, true, 2},
        {"TW_ATT_NAME", "anything, really", true, "anything, really"},
    };
    for (const RangeCase& c : cases) {
        const TreeWidgetAttribute* a = columns.byName(c.key);
        EXPECT_EQ(TreeWidgetItem::isValidValue(a, c.value), c.valid) << c.key << " " << c.value.toString().toStdString();
        // A fresh item for each case, so that no value left by an earlier one can be mistaken for
        // a result.
        TreeWidgetItem item(&columns.set, nullptr);
        // setData answers true for a value that fails the check too, because its replacement is
        // stored.
        ASSERT_TRUE(item.setData(a->column(), c.value, TreeWidgetItem::PropagateNone, nullptr));
        EXPECT_EQ(item.valueAt(a->column()), c.replaced) << c.key << " " << c.value.toString().toStdString();
    }
    // The empty text escapes replacement but fails the stored range check.
    TreeWidgetItem item(&columns.set, nullptr);
    item.setValue(3, "2", false);
    EXPECT_FALSE(TreeWidgetItem::isValidValue(columns.byName(TW_ATT_TRANS), ""));
    item.setData(3, QString(), TreeWidgetItem::PropagateNone, nullptr);
    EXPECT_EQ(item.valueAt(3), "2");
    // With true as the last argument the value is checked against -2 to 3, and 5 is dropped
    // without a replacement. With false it is stored unchecked, which is how the tests plant the
    // values they need.
    item.setValue(3, "5", true);
    EXPECT_EQ(item.valueAt(3), "2");
    item.setValue(3, "5", false);
    EXPECT_EQ(item.valueAt(3), "5");
    // A column past the set, an unknown name, and two values for six columns are each refused with
    // false.
    EXPECT_FALSE(item.setData(9, "1", TreeWidgetItem::PropagateNone, nullptr));
    EXPECT_FALSE(item.setAttribute("NO_SUCH", "1", TreeWidgetItem::PropagateNone, nullptr));
    EXPECT_FALSE(item.setColumnValues({1, 2}, TreeWidgetItem::PropagateNone, nullptr));
}

TEST(TreeWidgetItemValues, ColourTexts)
{
    // One number is a grey, two are a grey and its alpha, three are red, green and blue. With a
    // fourth the colour still comes out opaque: 10 gives alpha 255. Five numbers, a field that is
    // no number, and numbers outside 0 to 255 give an invalid colour, and so do the -1 and -2
    // marks.
    const struct {
        QString text;
        QColor colour;
    } cases[] = {
        {"0,128,255,10", QColor(0, 128, 255, 255)},
        {"255,0,0", QColor(255, 0, 0)},
        {"red", QColor(Qt::red)},
        {"128", QColor(128, 128, 128, 255)},
        {"128,64", QColor(128, 128, 128, 64)},
        {"128,x", QColor()},
        {"1,2,3,4,5", QColor()},
        {"-1,-1,-1,-1", QColor()},
        {"-2,-2,-2", QColor()},
        {"300,0,0", QColor()},
        {"nonsense", QColor()},
    };
    for (const auto& c : cases) {
        const QColor got = colorFromVariant(c.text);
        // Validity is compared first, because an invalid QColor still returns a number from
        // rgba().
        EXPECT_EQ(got.isValid(), c.colour.isValid()) << c.text.toStdString();
        if (c.colour.isValid()) {
            EXPECT_EQ(got.rgba(), c.colour.rgba()) << c.text.toStdString();
        }
    }
    // An invalid colour is written as the undefined mark, which reads back as invalid in the cases
    // above.
    EXPECT_EQ(colorToVariant(QColor()), "-1,-1,-1,-1");
    EXPECT_EQ(colorToVariant(QColor(1, 2, 3, 4)), "1,2,3,4");
    EXPECT_EQ(TreeWidgetItem::categoryName(1), "Mask");
    EXPECT_EQ(TreeWidgetItem::categoryName(4), "Annotation");
    EXPECT_EQ(TreeWidgetItem::categoryName(7), "");
}

// A root with group g holding two structure items a and b, and a nested
// group h with c below g.
class TreeWidgetItemTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new TreeWidgetItem(&columns.set, nullptr);
        // Marks the item as the root before anything is appended, so that the merges of the
        // members below stop short of it.
        root->setRoot(true);
        // Each item is appended to a parent that is already in the tree, so its values merge
        // through all groups above. g starts undefined, takes red from a and turns mixed when the
        // blue b arrives.
        g = make("g", "-1", root);
        a = make("a", "255,0,0,255", g);
        b = make("b", "0,0,255,255", g);
        h = make("h", "-1", g);
        c = make("c", "0,0,255,255", h);
    }
    // An item deletes its children, so this frees the whole tree. A test has to free just what it
    // takes out.
    void TearDown() override { delete root; }

    TreeWidgetItem* make(const char* name, const char* colour, TreeWidgetItem* parent)
    {
        auto* item = new TreeWidgetItem(&columns.set, nullptr);
        // The values are in place before the item is appended, since the merge into the parent
        // reads them at that moment.
        item->setValue(TW_ATT_NAME, name, false);
        item->setValue(TW_ATT_COLOR, colour, false);
        item->setValue(TW_ATT_VIS, "2", false);
        item->setValue(TW_ATT_TRANS, "-1", false);
        parent->appendChild(item, TreeWidgetItem::PropagateUp);
        return item;
    }

    Columns columns;
    TreeWidgetItem* root = nullptr;
    TreeWidgetItem *g = nullptr, *a = nullptr, *b = nullptr, *h = nullptr, *c = nullptr;
};

TEST_F(TreeWidgetItemTree, GroupsMergeTheirMembersAndSpreadTheirValues)
{
    EXPECT_EQ(g->valueAt(2), "-2,-2,-2") << "red and blue members make a mixed group";
    EXPECT_EQ(h->valueAt(2), "0,0,255,255") << "an undefined group takes the first value merged into it";
    EXPECT_TRUE(root->valueAt(2).isNull()) << "the root is never merged into";

    QList<TreeWidgetItemChange> changes;
    ASSERT_TRUE(b->setData(2, "255,0,0,255", TreeWidgetItem::PropagateBoth, &changes));
    // b and h's c are not both red yet: g stays mixed until every member agrees.
    EXPECT_EQ(g->valueAt(2), "-2,-2,-2");
    // This spreads red down to c and then merges up. Now a, b and h are red, so g leaves the mixed
    // value.
    ASSERT_TRUE(h->setData(2, "255,0,0,255", TreeWidgetItem::PropagateBoth, &changes));
    EXPECT_EQ(c->valueAt(2), "255,0,0,255") << "spread down";
    EXPECT_EQ(g->valueAt(2), "255,0,0,255") << "members agree: the first child's value";

    // A name never spreads or merges; visibility reaches all below and above.
    changes.clear();
    // The name column is marked as specific to the item, so g is the one item changed and the list
    // has one entry.
    ASSERT_TRUE(g->setData(1, "renamed", TreeWidgetItem::PropagateBoth, &changes));
    EXPECT_EQ(a->valueAt(1), "a");
    EXPECT_EQ(changes.size(), 1);
    changes.clear();
    // g now has two members at "2" and one at "0", which gives "1", the mixed value of the
    // visibility column.
    ASSERT_TRUE(h->setData(0, "0", TreeWidgetItem::PropagateBoth, &changes));
    EXPECT_EQ(c->valueAt(0), "0");
    EXPECT_EQ(g->valueAt(0), "1") << "visible and hidden members: partly checked";
    EXPECT_TRUE(root->valueAt(0).isNull());
    ASSERT_EQ(changes.size(), 3);  // h, then c below, then g above
    // Each change carries the item's whole row of values. Column 1 is the name, which tells whose
    // change it is; g was renamed above.
    EXPECT_EQ(changes.at(1).values.at(1), "c");
    EXPECT_EQ(changes.at(2).values.at(1), "renamed");
}

// Members agree only when every one holds the first one's value, wherever
// the one that differs stands.
TEST(TreeWidgetItemValues, MembersAgreeOnlyWhenEveryOneHoldsTheFirstValue)
{
    Columns columns;
    // No members and a single member count as agreeing. With four members the odd one stands at
    // each place in turn, so a check that leaves out a place fails in one of the cases.
    const struct {
        std::vector<const char*> colours;
        bool agree;
    } cases[] = {
        {{}, true},
        {{"1,2,3,255"}, true},
        {{"1,2,3,255", "1,2,3,255"}, true},
        {{"1,2,3,255", "9,9,9,255"}, false},
        {{"1,2,3,255", "1,2,3,255", "1,2,3,255", "1,2,3,255"}, true},
        {{"9,9,9,255", "1,2,3,255", "1,2,3,255", "1,2,3,255"}, false},
        {{"1,2,3,255", "9,9,9,255", "1,2,3,255", "1,2,3,255"}, false},
        {{"1,2,3,255", "1,2,3,255", "9,9,9,255", "1,2,3,255"}, false},
        {{"1,2,3,255", "1,2,3,255", "1,2,3,255", "9,9,9,255"}, false},
    };
    for (const auto& c : cases) {
        // The cases have no names, so a failure is marked with the number of members.
        SCOPED_TRACE(c.colours.size());
        std::vector<std::unique_ptr<TreeWidgetItem>> items;
        // The items have no parent here: childrenAgree judges a bare list, and items keeps its
        // members alive.
        QList<TreeWidgetItem*> members;
        for (const char* colour : c.colours) {
            items.push_back(std::make_unique<TreeWidgetItem>(&columns.set, nullptr));
            items.back()->setValue(TW_ATT_COLOR, colour, false);
            members.append(items.back().get());
        }
        EXPECT_EQ(TreeWidgetItem::childrenAgree(members, 2), c.agree);
    }
}

TEST_F(TreeWidgetItemTree, AppendDownTakesTheGroupsValuesButKeepsNameAndSize)
{
    // This item and the one below it are filled before they join the group, so the append has
    // values to overwrite: green has to give way to red.
    auto* moved = new TreeWidgetItem(&columns.set, nullptr);
    moved->setValue(TW_ATT_NAME, "m", false);
    moved->setValue(TW_ATT_SIZE, 7.0, false);
    moved->setValue(TW_ATT_COLOR, "0,255,0,255", false);
    auto* below = new TreeWidgetItem(&columns.set, nullptr);
    // below has no colour of its own. It can be red at the end just because the append of its
    // parent reaches the second level too.
    moved->appendChild(below, TreeWidgetItem::PropagateNone);
    // Sets h alone and spreads nothing. It is the append on the next line that carries the colour
    // down.
    h->setValue(TW_ATT_COLOR, "255,0,0,255", false);
    h->appendChild(moved, TreeWidgetItem::PropagateDown);
    EXPECT_EQ(moved->valueAt(2), "255,0,0,255");
    EXPECT_EQ(below->valueAt(2), "255,0,0,255");
    EXPECT_EQ(moved->valueAt(1), "m");
    EXPECT_EQ(moved->valueAt(5), 7.0);

    // The root has no values to give, so the new item keeps its colour although the flag asks for
    // a spread down.
    auto* top = new TreeWidgetItem(&columns.set, nullptr);
    top->setValue(TW_ATT_COLOR, "9,9,9,255", false);
    root->appendChild(top, TreeWidgetItem::PropagateDown);
    EXPECT_EQ(top->valueAt(2), "9,9,9,255") << "the root spreads nothing";
}

TEST_F(TreeWidgetItemTree, RowsDepthAndSubtrees)
{
    EXPECT_EQ(root->depth(), 0);
    EXPECT_EQ(g->depth(), 1);
    EXPECT_EQ(c->depth(), 3);
    EXPECT_EQ(b->row(), 1);
    EXPECT_TRUE(TreeWidgetItem::containsItem(g->children(), c));
    EXPECT_FALSE(TreeWidgetItem::containsItem(h->children(), g));
    // Lives on the stack, so both inserts have to be refused: a tree that took it in would later
    // delete it.
    TreeWidgetItem loose(&columns.set, nullptr);
    // g has three children, so 3 would be the end and 4 lies past it.
    EXPECT_FALSE(g->insertChild(4, &loose));
    EXPECT_FALSE(g->insertChild(-1, &loose));
    // takeChild removes the item from the list without deleting it and leaves it with no parent.
    // The test owns it from here on.
    TreeWidgetItem* taken = g->takeChild(0);
    ASSERT_EQ(taken, a);
    EXPECT_EQ(a->row(), 0) << "no parent";
    // setParent sets the item's own pointer and does not enter it in the parent's list, so the
    // search for its row finds nothing.
    a->setParent(g);
    EXPECT_EQ(a->row(), -1) << "a parent that does not list the item";
    delete a;
    // Two children are left, b and h. Row 5 is refused, and row 0 removes b.
    EXPECT_FALSE(g->removeChild(5));
    EXPECT_TRUE(g->removeChild(0));
}

// The material link goes through the narrow interface, only for structures.
TEST(TreeWidgetItemMaterial, LinksOnlyStructures)
{
    // Notes each structure it is asked to link, so the test can count the calls.
    struct FakeMaterial : BaseMaterialLink {
        void linkAsBaseMaterial(kernel::InformationTreeNode* s) override { linked.push_back(s); }
        std::vector<kernel::InformationTreeNode*> linked;
    } material;
    Columns columns;
    kernel::CRSegmentedStructure structure("s");
    TreeWidgetItem group(&columns.set, nullptr);
    TreeWidgetItem item(&columns.set, nullptr);
    // Just this item gets a structure. The structure is a local of the test, so the item points to
    // it and does not own it.
    item.setStructure(&structure);
    group.linkMaterial(&material);
    item.linkMaterial(&material);
    // A null link is ignored, and the count below stays at one.
    item.linkMaterial(nullptr);
    ASSERT_EQ(material.linked.size(), 1u);
    EXPECT_EQ(material.linked.front(), &structure);
}

}  // namespace

// Items keep up to six values in the item itself and more elsewhere: sets of
// fewer, as many and more columns hold, copy and replace every value.
TEST(TreeWidgetItemValues, AnyNumberOfColumnsIsHeldAndCopied)
{
    const QMap<QAbstractItemView*, QAbstractItemDelegate*> none;
    // 1 and 6 values fit into the item, 7 is the first count that does not, and 11 goes well past
    // it.
    for (const int count : {1, 6, 7, 11}) {
        SCOPED_TRACE(count);
        std::vector<std::unique_ptr<TreeWidgetAttribute>> owned;
        TreeWidgetAttributeSet set;
        for (int c = 0; c < count; ++c) {
            // The columns have no range and are specific to the item, so no value is replaced by a
            // check and none is spread.
            owned.push_back(std::make_unique<TreeWidgetAttribute>(none, static_cast<qint16>(c),
                                                                  QStringLiteral("C%1").arg(c), true,
                                                                  QVector<QVariant>(), QVariant(), 20, 0));
            set.all.append(owned.back().get());
            set.itemSpecific.append(owned.back().get());
        }
        QList<QVariant> values;
        for (int c = 0; c < count; ++c)
            values.append(QStringLiteral("v%1").arg(c));
        TreeWidgetItem item(values, &set, nullptr);
        ASSERT_EQ(item.valueCount(), count);
        EXPECT_EQ(item.columnValues(), values);
        // The copy is taken before the item changes, so it shows whether both share storage. With
        // 11 columns the item ends in "last" while the copy must still end in "v10".
        TreeWidgetItem copy(item, nullptr);
        QList<QVariant> changed = values;
        // The last column is the one to change because with 7 and 11 columns it is not among the
        // six kept in the item.
        changed.last() = QStringLiteral("last");
        ASSERT_TRUE(item.setColumnValues(changed, TreeWidgetItem::PropagateNone, nullptr));
        EXPECT_EQ(item.columnValues(), changed);
        EXPECT_EQ(copy.columnValues(), values);
        EXPECT_EQ(copy.valueAt(count - 1), QStringLiteral("v%1").arg(count - 1));
    }
}

namespace {

// What a group knows of its members' values (all equal to its own, or two
// that differ) spares reading them on a merge. Each case runs on two trees
// alike; before every change the second tree's groups are made to forget
// what they knew, so that its merges read the members every time. Every
// value of every item must come out the same in both.
class MergeTree {
public:
    // Both trees start with a marked root and two groups without members. Group 0 has an undefined
    // colour and group 1 is black, so the first merge meets both kinds.
    MergeTree(TreeWidgetAttributeSet* set, bool forgets)
        : m_set(set)
        , m_forgets(forgets)
        , m_root(set, nullptr)
    {
        m_root.setRoot(true);
        for (const char* colour : {"-1,-1,-1,-1", "0,0,0,255"})
            m_root.appendChild(row(colour, -1), TreeWidgetItem::PropagateUp);
    }
    // The colour text serves as the name as well, so a difference between the trees shows which
    // row it concerns. Values are stored unchecked, which lets a case plant 300 or "7". The caller
    // owns the row until it is put into a tree.
    TreeWidgetItem* row(const char* colour, const QVariant& trans) const
    {
        auto* item = new TreeWidgetItem(m_set, nullptr);
        item->setValue(TW_ATT_NAME, colour, false);
        item->setValue(TW_ATT_COLOR, colour, false);
        item->setValue(TW_ATT_TRANS, trans, false);
        item->setValue(TW_ATT_VIS, "2", false);
        return item;
    }
    TreeWidgetItem* group(int g) { return m_root.childAt(g); }
    // A new group of undefined values; its row.
    int addGroup()
    {
        // The group goes in at the end, so its row is the new count less one. The earlier groups
        // keep their numbers.
        change([&] { m_root.appendChild(row("-1,-1,-1,-1", -1), TreeWidgetItem::PropagateUp); });
        return m_root.childCount() - 1;
    }
    TreeWidgetItem* at(int g, int r) { return group(g)->childAt(r); }
    // Every change goes through here.
    template <class Change>
    void change(Change change)
    {
        // Forgetting comes before the change, so that the merges set off by the change find
        // nothing remembered. A step that went around this function would let the second tree use
        // its knowledge and weaken the comparison.
        if (m_forgets)
            forget();
        change();
    }
    void add(TreeWidgetItem* parent, const char* colour, const QVariant& trans = "3", int r = -1)
    {
        // A row number of -1 appends at the end, any other inserts there. The new row is merged up
        // into its groups at once.
        change([&] { parent->appendChild(row(colour, trans), TreeWidgetItem::PropagateUp, r); });
    }
    void add(int g, const char* colour, const QVariant& trans = "3", int r = -1) { add(group(g), colour, trans, r); }
    QStringList values() const
    {
        QStringList out;
        TreeWidgetItem::visitBelow(&m_root, [&](const TreeWidgetItem* item) {
            QStringList row;
            for (int c = 0; c < item->valueCount(); ++c) {
                const QVariant v = item->valueAt(c);
                // The type name goes in with the text, so the number 3 and the text "3" count as
                // different results although they print alike.
                row << QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString());
            }
            out << QStringLiteral("%1 [%2]").arg(item->depth()).arg(row.join(QLatin1Char(' ')));
        });
        return out;
    }

private:
    void forget()
    {
        // Setting a first child's parent to the parent it already has leaves the tree as it is.
        // One child is enough, since the knowledge belongs to the parent. The cast is needed
        // because the visitor is handed const items.
        TreeWidgetItem::visitBelow(&m_root, [](const TreeWidgetItem* item) {
            // Told again who its parent is, an item's parent drops what it knew.
            if (TreeWidgetItem* first = item->childAt(0))
                first->setParent(const_cast<TreeWidgetItem*>(item));
        });
    }

    TreeWidgetAttributeSet* m_set;
    bool m_forgets;
    TreeWidgetItem m_root;
};

struct MergeCase {
    const char* step;
    // Takes the tree as an argument, so the very same steps run on both. A step must look up its
    // items in the tree it is given.
    std::function<void(MergeTree& t)> run;
};

TEST(TreeWidgetItemValues, GroupsKnowingTheirMembersMergeAsReadingThemWould)
{
    Columns columns;
    const auto up = TreeWidgetItem::PropagateUp;
    const auto both = TreeWidgetItem::PropagateBoth;
    // The cases build on one another: each goes on with the trees as the one before left them, so
    // their order and row numbers matter.
    const MergeCase cases[] = {
        {"adds of one colour",
         [](MergeTree& t) {
             for (int i = 0; i < 3; ++i)
                 t.add(0, "255,0,0,255");
         }},
        {"an add of another colour, then more of the first",
         [](MergeTree& t) {
             // The blue row goes in at place 2, between red ones. The next case relies on that
             // when it edits row 2 back to red.
             t.add(0, "0,0,255,255", "3", 2);
             t.add(0, "255,0,0,255");
             t.add(0, "255,0,0,255");
         }},
        {"the odd member edited to agree, merged up",
         [&](MergeTree& t) { t.change([&] { t.at(0, 2)->setData(2, "255,0,0,255", up, nullptr); }); }},
        {"a member edited away and back, then an add",
         [&](MergeTree& t) {
             // Row 1 leaves the common transparency "3" and returns to it, so the group has to go
             // to mixed and back before the add.
             t.change([&] { t.at(0, 1)->setData(3, "1", both, nullptr); });
             t.change([&] { t.at(0, 1)->setData(3, "3", both, nullptr); });
             t.add(0, "255,0,0,255");
         }},
        {"a member of another colour added, removed, then an add",
         [](MergeTree& t) {
             t.add(0, "0,255,0,255", "2");
             // The row that differed is gone, and what is left is red. A group that still
             // remembered the difference would stay mixed after the add that follows.
             t.change([&] { delete t.group(0)->takeChild(t.group(0)->childCount() - 1); });
             t.add(0, "255,0,0,255");
         }},
        {"the first member removed from a mixed group, then adds",
         [](MergeTree& t) {
             t.add(1, "9,9,9,255");
             t.add(1, "8,8,8,255");
             t.add(1, "8,8,8,255");
             // This takes away the 9s, the first member's value, against which the others were
             // found to differ. The 8s that remain agree.
             t.change([&] { t.group(1)->removeChild(0); });
             t.add(1, "8,8,8,255");
         }},
        {"a member moved to the front of another group, a row inserted",
         [&](MergeTree& t) {
             TreeWidgetItem* moved = nullptr;
             t.change([&] { moved = t.group(0)->takeChild(0); });
             // The moved row is recoloured while it has no parent, so neither group hears of it
             // until the row is put in.
             t.change([&] { moved->setData(2, "8,8,8,255", TreeWidgetItem::PropagateNone, nullptr); });
             t.change([&] { t.group(1)->appendChild(moved, up, 0); });
             t.add(1, "8,8,8,255");
             // insertChild merges nothing. The next add brings one more 8 and must still find the
             // 7s that came in unannounced.
             t.change([&] { t.group(1)->insertChild(1, t.row("7,7,7,255", "3")); });
             t.add(1, "8,8,8,255");
         }},
        {"a group's value spread down, then a member restored as an undo does",
         [&](MergeTree& t) {
             t.change([&] { t.group(1)->setData(2, "1,1,1,255", both, nullptr); });
             t.add(1, "1,1,1,255");
             // Takes row 2's present values and changes the colour alone, so the restored row
             // differs from its neighbours in one column.
             QList<QVariant> former = t.at(1, 2)->columnValues();
             former[2] = "5,5,5,255";
             // The same values are adopted with the flag at true here and at false below, with an
             // add after each, so both ways are compared.
             t.change([&] { t.at(1, 2)->adoptColumnValues(former, true); });
             t.add(1, "1,1,1,255");
             t.change([&] { t.at(1, 2)->adoptColumnValues(former, false); });
             t.add(1, "5,5,5,255");
             t.change([&] {
                 t.at(1, 2)->setColumnValues(t.at(1, 0)->columnValues(), TreeWidgetItem::PropagateNone, nullptr);
             });
             t.add(1, "1,1,1,255");
         }},
        {"the group's own value set, then adds",
         [](MergeTree& t) {
             // Changes the group's own value while the members stay as they are. Knowing that the
             // members equal the group's value is of no use after that.
             t.change([&] { t.group(0)->setValue(TW_ATT_COLOR, "-1,-1,-1,-1", false); });
             t.add(0, "255,0,0,255");
             t.change([&] { t.group(0)->setValue(TW_ATT_TRANS, "1", false); });
             t.add(0, "255,0,0,255");
         }},
        {"values out of range, a nested group, a group emptied and filled again",
         [](MergeTree& t) {
             t.add(0, "300,0,0,255", "7");
             t.add(0, "255,0,0,255", "-2");
             // An ordinary row that turns into a group when rows are added to it. Its merges then
             // have to go on into group 1 above it.
             TreeWidgetItem* nested = t.row("-1", "-1");
             t.change([&] { t.group(1)->appendChild(nested, TreeWidgetItem::PropagateUp); });
             t.add(nested, "4,4,4,255", "2");
             t.add(nested, "4,4,4,255", "2");
             t.add(nested, "3,3,3,255", "2");
             // The group loses its last member but keeps a value from before. The two rows added
             // next have to replace that value with their own.
             while (t.group(0)->childCount() > 0)
                 t.change([&] { t.group(0)->removeChild(0); });
             t.add(0, "6,6,6,255");
             t.add(0, "6,6,6,255");
         }},
        {"members changed without a merge, then the group's own value merged in",
         [&](MergeTree& t) {
             // Both trees have had the same groups added, so the number is the same in each.
             const int g = t.addGroup();
             t.add(g, "2,2,2,255");
             t.add(g, "2,2,2,255");
             for (int r = 0; r < 2; ++r)
                 t.change([&] { t.at(g, r)->setValue(TW_ATT_COLOR, "3,3,3,255", false); });
             // Gives the group the value its members used to have. If it still took them for equal
             // to it, the merge would skip reading the 3s.
             t.change([&] { t.group(g)->setData(2, "2,2,2,255", up, nullptr); });
         }},
        // A number and a text are equal when the second converts to the
        // first one's type: int 3 equals "03", "03" does not equal int 3.
        {"texts and numbers equal only one way, a row put first",
         [&](MergeTree& t) {
             const int g = t.addGroup();
             t.add(g, "2,2,2,255", 3);
             t.change([&] { t.group(g)->setValue(TW_ATT_TRANS, "3", false); });
             t.change([&] { t.group(g)->setData(3, "3", up, nullptr); });
             // The text "03" held against the number 3 turns the 3 into "3", which differs; the
             // number 3 held against "03" turns the text into 3, which is equal. A new first row
             // changes which value the others are compared with, so the answer can change though
             // no member did.
             t.change([&] { t.group(g)->appendChild(t.row("2,2,2,255", "03"), TreeWidgetItem::PropagateNone, 0); });
             t.change([&] { t.group(g)->setData(3, "3", up, nullptr); });
         }},
        {"texts and numbers equal only one way, members differing until a row is put first",
         [&](MergeTree& t) {
             // The row reaches the front in two ways: once by an add that merges at once, and once
             // by insertChild, which needs the setData after it to start the merge.
             for (const bool merged : {true, false}) {
                 const int g = t.addGroup();
                 t.add(g, "2,2,2,255", 3);
                 t.add(g, "2,2,2,255", "03");
                 // Gives the group a value that neither member has, so the result cannot come from
                 // a match with the group's own value.
                 t.change([&] { t.group(g)->setValue(TW_ATT_TRANS, "2", false); });
                 t.change([&] { t.group(g)->setData(3, "2", up, nullptr); });
                 if (merged) {
                     t.add(g, "2,2,2,255", "03", 0);
                 } else {
                     t.change([&] { t.group(g)->insertChild(0, t.row("2,2,2,255", "03")); });
                     t.change([&] { t.group(g)->setData(3, "2", up, nullptr); });
                 }
             }
         }},
    };
    // The first tree uses what its groups know, and the second reads the members at each merge.
    // Both share one column set.
    MergeTree kept(&columns.set, false);
    MergeTree read(&columns.set, true);
    // The trees are compared after each case, so the trace names the first one in which they part.
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.step);
        c.run(kept);
        c.run(read);
        EXPECT_EQ(kept.values(), read.values());
    }
    // Two trees that went wrong in the same way would still match, so two end values are checked
    // outright. Group 0 was emptied and refilled with the 6s, and the later cases leave it alone.
    EXPECT_EQ(kept.group(0)->valueAt(2), "6,6,6,255") << "members that agree: the group takes their value";
    EXPECT_EQ(kept.group(1)->valueAt(2), "-2,-2,-2") << "members that differ: the mixed value";
}

}  // namespace
