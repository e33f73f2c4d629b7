/*
 * Tests the generic tree model, its drag and drop and its controller with the smallest item
 * classes that will do. A leaf wraps a text attribute and a group wraps a node with two lists, so
 * the tests can see whether the record's lists follow when rows are inserted, removed or dropped.
 * A leaf that is checked or unchecked tells its parent, and the groups above then show a merged
 * state. The fixture builds the same small tree before each test through the model's own
 * insertItem.
 */
#include "TreeTestSupport.h"

#include "trees/AbstractTreeItemNode.h"
#include "trees/TreeDragPayload.h"
#include "trees/TreeItemMimeData.h"
#include "trees/TreeWidgetAbstractController.h"
#include "trees/TreeWidgetAbstractModel.h"
#include "trees/TreeWidgetAbstractView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QMimeData>

#include "kernel/ITGenericAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeNode.h"

namespace {

// A material-like leaf: its attribute is a text attribute keyed by name.
class Leaf : public AbstractTreeItem {
public:
    // The name given here becomes the attribute's key, and name() reads it back from there, so
    // findIndexByKey and the shown text agree.
    explicit Leaf(const std::string& name) : AbstractTreeItem(new kernel::ITStringAttribute(name)) {}
    int columnCount() const override { return 2; }
    QVariant data(int column, int role) const override
    {
        // Hands out the item itself under the base class pointer type, which is the type a reader
        // must ask the variant for. The cast is needed because data is const.
        if (role == Qt::UserRole)
            return QVariant::fromValue(const_cast<AbstractTreeItem*>(static_cast<const AbstractTreeItem*>(this)));
        if (role == Qt::DisplayRole && column == 0)
            return name();
        if (role == Qt::CheckStateRole && column == 1)
            return m_state;
        return QVariant();
    }
    Qt::ItemFlags flags(int) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    bool isSelectableColumn(int column) const override { return column == 0; }
    bool setData(int column, const QVariant& value, int role) override
    {
        // Just the check box in column 1 can be edited. Any other column or role is turned down
        // with false and leaves the state as it was.
        if (column != 1 || role != Qt::CheckStateRole)
            return false;
        setCheckState(value.toInt());
        return true;
    }
    int checkState() const override { return m_state; }
    void setCheckState(int state) override
    {
        // The state is stored before the parent is told, so that a parent which reads its members
        // finds the new value.
        m_state = state;
        notifyParent();
    }
    QString name() const override { return key(); }
    void setName(const QString&) override {}
    QColor color() const override { return Qt::red; }
    void setColor(const QColor&) override {}
    int category() const override { return 3; }
    int kind() const override { return 0; }
    bool isGroup() const override { return false; }

private:
    // Leaves start checked and groups start at 0. A group that shows 2 in a test has therefore
    // taken it from its members.
    int m_state = 2;
};

// A group: its attribute is a node with "Items" and "Groups" lists.
class Group : public AbstractTreeItemNode {
public:
    explicit Group(const std::string& name) : AbstractTreeItemNode(makeNode(name)) {}
    int columnCount() const override { return 2; }
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole && column == 0)
            return name();
        if (role == Qt::CheckStateRole && column == 1)
            return m_state;
        return QVariant();
    }
    Qt::ItemFlags flags(int) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    bool isSelectableColumn(int) const override { return true; }
    bool setData(int, const QVariant&, int) override { return false; }
    int checkState() const override { return m_state; }
    void setCheckState(int state) override { m_state = state; }
    QString name() const override { return key(); }
    void setName(const QString&) override {}
    QColor color() const override { return QColor(); }
    void setColor(const QColor&) override {}
    int category() const override { return 3; }
    int kind() const override { return 1; }
    bool isGroup() const override { return true; }
    bool holdsAttribute(kernel::InformationTreeAttribute* a, bool group) override
    {
        // The lookup goes by key, and the pointer is compared as well, so a different attribute
        // that happens to have the same key does not count as held.
        return a && list(group)->findByPath(a->getKey()) == a;
    }
    void detachAttribute(kernel::InformationTreeAttribute* a, bool group) override
    {
        // removeEntry goes by key alone. The check before it keeps a namesake of the attribute
        // from being taken out in its place.
        if (a && holdsAttribute(a, group))
            list(group)->removeEntry(a->getKey());
    }
    void attachAttribute(kernel::InformationTreeAttribute* a, bool group) override
    {
        // The index equals the number of entries, so the attribute goes to the end of its list.
        if (a)
            list(group)->insertAt(a, static_cast<int>(list(group)->getChildCount()));
    }
    // Stores the merged state and does nothing else: this class neither spreads it to members nor
    // tells a parent.
    void applyCheckState(int state) override { m_state = state; }
    kernel::ITListDataContainer* list(bool group) const
    {
        // The casts hold because makeNode gives every group a node with a list under each of these
        // two names. Renaming a list there means renaming it here.
        return static_cast<kernel::ITListDataContainer*>(
            static_cast<kernel::InformationTreeNode*>(attribute())->findByPath(group ? "Groups" : "Items"));
    }

private:
    static kernel::InformationTreeNode* makeNode(const std::string& name)
    {
        auto* node = new kernel::InformationTreeNode(name);
        node->setChild(new kernel::ITListDataContainer("Items"));
        node->setChild(new kernel::ITListDataContainer("Groups"));
        return node;
    }
    int m_state = 0;
};

// Accepts any root, the null one included, which lets the fixture start from setRootNode(nullptr)
// and still get a root group to insert into.
class Model : public TreeWidgetAbstractModel {
public:
    bool acceptsRoot(kernel::InformationTreeNode*) const override { return true; }
    void createRootItem(kernel::InformationTreeNode*) override { root = new Group("root"); }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
};

class View : public TreeWidgetAbstractView {
public:
    void createActions() override {}
    void retranslate() override {}
    void updateActions() override {}
};

// Holds the model by bare pointer, so the model has to outlive it. In the test below the model
// belongs to the fixture, while view and controller are locals that go first.
class Controller : public TreeWidgetAbstractController {
public:
    Controller(View* view, Model* model) : TreeWidgetAbstractController(view, {}), m_model(model) {}
    void retranslate() override {}
    void setupView() override {}
    void prepareRoot(kernel::InformationTreeNode*) override {}
    bool applyRoot(kernel::InformationTreeNode*) override { return true; }
    TreeWidgetAbstractModel* model() const override { return m_model; }
    void updateButtons() override {}
    void updateView() override {}

private:
    Model* m_model;
};

// root: A (a1, B (b1, b2)), c
class GenericTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets cannot be made without a QApplication, and one of the tests makes a view.
        treetest::application();
        model.setRootNode(nullptr);
        a = new Group("A");
        b = new Group("B");
        // A parent is inserted before its members, because indexOf can give a valid index just for
        // an item that is already in the model.
        model.insertItem(a, QModelIndex());
        model.insertItem(new Leaf("c"), QModelIndex());
        model.insertItem(new Leaf("a1"), model.indexOf(a));
        model.insertItem(b, model.indexOf(a));
        model.insertItem(new Leaf("b1"), model.indexOf(b));
        model.insertItem(new Leaf("b2"), model.indexOf(b));
    }

    // Passes both cells of the row, as a selection of whole rows does. The item must still be
    // moved once and not once per cell.
    std::unique_ptr<QMimeData> drag(AbstractTreeItem* item)
    {
        const QModelIndex index = model.indexOf(item);
        return std::unique_ptr<QMimeData>(model.mimeData({index, index.siblingAtColumn(1)}));
    }

    Model model;
    Group* a = nullptr;
    Group* b = nullptr;
};

TEST_F(GenericTree, StructureCheckStatesAndAttributesFollowTheItems)
{
    // Watches the model's signals and indexes during the whole test and aborts at the first
    // inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Groups are left out, and a group's own leaves come before those of its subgroups: "c" is
    // named first although A stands above it.
    EXPECT_EQ(model.itemNames(), QStringList({"c", "a1", "b1", "b2"}));
    EXPECT_EQ(model.itemNames(a), QStringList({"a1", "b1", "b2"}));
    EXPECT_EQ(b->depth(), 2);
    EXPECT_EQ(b->checkState(), 2);
    // Unchecks b1. B then has one member at 0 and one at 2 and becomes 1, partly checked, and A,
    // with members at 2 and 1, becomes 1 as well.
    ASSERT_TRUE(model.setData(model.index(0, 1, model.indexOf(b)), 0, Qt::CheckStateRole));
    EXPECT_EQ(b->checkState(), 1);
    EXPECT_EQ(a->checkState(), 1);
    EXPECT_EQ(b->list(false)->getEntryOrder(), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(model.findIndexByKey(QModelIndex(), "b2").data().toString(), "b2");
    EXPECT_FALSE(model.findIndexByKey(QModelIndex(), "none").isValid());
    EXPECT_EQ(model.groupNodeAt(model.indexOf(b)), b);
    // A leaf is no group, so the group that holds it is given, which for "c" is the root.
    EXPECT_EQ(model.groupNodeAt(model.findIndexByKey(QModelIndex(), "c")), model.rootNode());

    // Removing rows unchecks and deletes them, attributes with them.
    ASSERT_TRUE(model.removeRows(0, 2, model.indexOf(b)));
    EXPECT_TRUE(b->list(false)->getEntryOrder().empty());
    // The root has two rows, so row 5 lies past the end. Nothing is removed, and that counts as
    // success.
    EXPECT_TRUE(model.removeRows(5, 1, QModelIndex())) << "an empty range";
}

TEST_F(GenericTree, DropsRefuseCyclesAndForeignData)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Group A onto b1, whose parent B lies below A: a cycle, refused.
    auto dragA = drag(a);
    const QModelIndex b1 = model.findIndexByKey(QModelIndex(), "b1");
    // Row and column -1 are Qt's way of saying that the drop is on the item itself and not between
    // two rows.
    EXPECT_FALSE(model.dropMimeData(dragA.get(), Qt::MoveAction, -1, -1, b1));
    EXPECT_EQ(model.rowCount(), 2);
    // Onto itself, or a group onto its own child.
    auto dragB1 = drag(model.itemFromIndex(b1));
    EXPECT_FALSE(model.dropMimeData(dragB1.get(), Qt::MoveAction, -1, -1, b1));
    auto dragB = drag(b);
    EXPECT_FALSE(model.dropMimeData(dragB.get(), Qt::MoveAction, -1, -1, b1));
    // Foreign data with the same bytes.
    QMimeData foreign;
    // The bytes are those of dragB1, which is accepted further down. What is refused here is the
    // plain QMimeData that carries them.
    foreign.setData(TreeDragPayload::mimeType(), dragB1->data(TreeDragPayload::mimeType()));
    const QModelIndex cIndex = model.findIndexByKey(QModelIndex(), "c");
    EXPECT_FALSE(model.dropMimeData(&foreign, Qt::MoveAction, -1, -1, cIndex));

    // b1 onto c: filed beside c, at the root's end; its attribute follows.
    ASSERT_TRUE(model.dropMimeData(dragB1.get(), Qt::MoveAction, -1, -1, cIndex));
    // The root now lists A, c and b1. That b1 stands at row 2, and once, also shows that its two
    // dragged cells led to one move.
    EXPECT_EQ(model.index(2, 0).data().toString(), "b1");
    EXPECT_EQ(b->list(false)->getEntryOrder(), (std::vector<std::string>{"b2"}));
    EXPECT_EQ(model.rootNode()->checkState(), 2);

    // Unknown addresses are skipped; nothing moves.
    auto* forged = new TreeItemMimeData(&model);
    // Object type, process and category are right this time, so the header does not stop the drop.
    // It is the id 0 in both records that leads to no item.
    forged->setData(TreeDragPayload::mimeType(),
                    TreeDragPayload::encode(QCoreApplication::applicationPid(), "Material", {{0, 0, 0}, {0, 1, 0}}));
    // The model does not take over the data of a drop, so the test frees it.
    std::unique_ptr<QMimeData> owned(forged);
    EXPECT_TRUE(model.dropMimeData(forged, Qt::MoveAction, -1, -1, cIndex));
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(GenericTree, ControllerWidensTheFirstColumnWithTheDeepestShownItem)
{
    View view;
    view.setModel(&model);
    Controller controller(&view, &model);
    // Connected before the view is expanded below, since the second width is expected without
    // another call to updateIndentation.
    controller.connectView();
    controller.setModelRoot(nullptr);
    controller.enableTreeModification(true);
    EXPECT_TRUE(view.isTreeManipulationEnabled());
    EXPECT_EQ(view.dragDropMode(), QAbstractItemView::DragDrop);
    controller.updateIndentation();
    const int indentation = view.indentation();
    // The width is one indentation for each level shown, one more, and 20 pixels. With an
    // indentation of 20 that is 60 for the top rows and 80 once A is open and its members, at
    // depth 2, are shown.
    EXPECT_EQ(view.columnWidth(0), 2 * indentation + 20);
    view.expand(model.indexOf(a));
    EXPECT_EQ(view.columnWidth(0), 3 * indentation + 20);
    EXPECT_EQ(controller.groupIndex(model.findIndexByKey(QModelIndex(), "b1")), model.indexOf(b));
    controller.enableTreeModification(false);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::NoSelection);
}

}  // namespace
