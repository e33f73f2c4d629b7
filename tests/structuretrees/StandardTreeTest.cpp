/*
 * Exercises the standard structure tree and its properties dialog. StandardTreeTest wires a
 * record, a case layer, a tree widget and a wrapper together; elements are added through the
 * wrapper, then moved by drops, cut and paste or cleared, and the order of the rows is compared
 * with the order in the record. TestDialog gives the dialog fixed stored values and logs what it
 * is asked to apply, so OK, Cancel and Escape can be judged without a record. The tree tests need
 * the fixture's SetUp to connect the layer to its store before the first element is added.
 */
#include "StructureTreeTestSupport.h"

#include "structuretrees/KRVStandardStructurePropertiesDialog.h"
#include "structuretrees/KRVStandardTreePayload.h"
#include "structuretrees/KRVStandardTreeItem.h"
#include "structuretrees/KRVStandardTreeWidget.h"
#include "structuretrees/KRVStandardTreeWrapper.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include "widgets/ColorWidget.h"
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "caselayer/CaseLayer.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "support/RecordStoreOf.h"

#include <random>

using namespace structuretest;

namespace {

// A wrapper over the record's datasets tree, whose elements the case
// layer makes.
class TestWrapper : public KRVStandardTreeWrapper {
public:
    // The layer is set before the record, so it is already there when the record arrives. At this
    // point the fixture's layer has no record store yet; SetUp hands it over before anything is
    // added.
    TestWrapper(KRVStandardTreeWidget* w, kernel::MedicalCaseRecord* record, krv::CaseLayer* layer)
        : KRVStandardTreeWrapper(w)
    {
        setCaseLayer(layer);
        setCaseRecord(record);
    }
    int recordTree() const override { return krv::CaseLayer::DatasetTree; }
    KRVStandardTreeItem* newTreeItem() override { return new KRVStandardTreeItem; }
    // The dialog tests build TestDialog themselves, so the wrapper has no dialog to offer.
    KRVStandardStructurePropertiesDialog* createPropertiesDialog() override { return nullptr; }
};

// Group G (a, b, c) and a top-level leaf d.
class StandardTreeTest : public ::testing::Test {
protected:
    // Starts each test with the rows G (a, b, c) and d. Column 0 is visibility, 1 the name and 2
    // the opacity, and the tests address them by these numbers.
    void SetUp() override
    {
        layer.setRecordStore(&store);
        tree.addColumn(KRVStandardTreeWidget::COLUMN_VISIBILITY, QHeaderView::Fixed, 20);
        tree.addColumn(KRVStandardTreeWidget::COLUMN_NAME, QHeaderView::Stretch, -1);
        tree.addColumn(KRVStandardTreeWidget::COLUMN_OPACITY, QHeaderView::Fixed, 52);
        // Column 2 is the opacity column: clicking it must not change which row is current, as
        // ClicksToggleAndF2Renames checks.
        tree.addSelectionKeepingColumn(2);
        g = wrapper.addElement(nullptr, "G", true);
        a = wrapper.addElement(g, "a", false);
        b = wrapper.addElement(g, "b", false);
        c = wrapper.addElement(g, "c", false);
        d = wrapper.addElement(nullptr, "d", false);
        for (KRVStandardTreeItem* i : {g, a, b, c, d})
            i->setText(1, QString::fromStdString(i->element()->getKey()));
    }
    // Keys of the direct children in row order, without going into subgroups. The cast relies on
    // all rows being KRVStandardTreeItem objects, which newTreeItem provides.
    static QStringList itemOrder(QTreeWidgetItem* parent)
    {
        QStringList keys;
        for (int i = 0; i < parent->childCount(); ++i)
            keys << QString::fromStdString(static_cast<KRVStandardTreeItem*>(parent->child(i))->element()->getKey());
        return keys;
    }
    // The record's counterpart to itemOrder. Comparing the two lists shows both a missing entry
    // and a wrong position, so a move that changed only the view would be noticed.
    static QStringList recordOrder(kernel::InformationTreeNode* element)
    {
        QStringList keys;
        for (const std::string& k : kernel::getTreeElementList(element)->getEntries()->getEntryOrder())
            keys << QString::fromStdString(k);
        return keys;
    }
    // mimeData hands over a new object, so it is wrapped for release. In calls such as
    // payload({a}).get() the temporary lives until the whole drop call has returned.
    std::unique_ptr<QMimeData> payload(QList<QTreeWidgetItem*> items) { return std::unique_ptr<QMimeData>(tree.mimeData(items)); }

    // Members are built in this order and destroyed in reverse. The application has to come before
    // the tree, because a widget needs a QApplication, and the wrapper comes last because it takes
    // the addresses of tree, record and layer.
    QApplication& app = application();
    kernel::MedicalCaseRecord record;
    // Gives the layer the same record that the wrapper shows, so that both work on one set of
    // entries.
    RecordStoreOf store{[this] { return &record; }};
    KRV_ResourceManager resources{nullptr, nullptr};
    krv::CaseLayer layer{&resources};
    KRVStandardTreeWidget tree;
    TestWrapper wrapper{&tree, &record, &layer};
    // Moves keep the item objects, so these pointers go on being used after drops and pastes. They
    // are not to be used once the entries have been cleared.
    KRVStandardTreeItem *g = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(StandardTreeTest, DropsAndPastesKeepTheRecordOrderAndTheTreeATree)
{
    QSignalSpy rearranged(&wrapper, &KRVStandardTreeWrapper::itemRearranged);
    // a onto c: right after c. Downwards in its own group: lands at the row.
    ASSERT_TRUE(tree.dropMimeData(c, 0, payload({a}).get(), Qt::MoveAction));
    // The row argument 0 does not decide here, because the target is a leaf. Taking a out of a, b,
    // c leaves c at index 1, so a goes in at index 2.
    EXPECT_EQ(itemOrder(g), QStringList({"b", "c", "a"}));
    EXPECT_EQ(recordOrder(g->element()), itemOrder(g));
    EXPECT_EQ(rearranged.count(), 1);
    // d onto the group: appended to it.
    ASSERT_TRUE(tree.dropMimeData(g, g->childCount(), payload({d}).get(), Qt::MoveAction));
    // Row 3, the child count of G, puts d behind b, c and a. It leaves the top level by this, so G
    // is the only row left there.
    EXPECT_EQ(itemOrder(g), QStringList({"b", "c", "a", "d"}));
    EXPECT_EQ(recordOrder(g->element()), itemOrder(g));
    EXPECT_EQ(tree.topLevelItemCount(), 1);

    // The group onto one of its own leaves: refused, nothing moves.
    KRVStandardTreeItem* inner = wrapper.addElement(g, "Inner", true);
    // Inner is a group inside G, so carrying out this drop would make G its own descendant. The
    // call still returns true; that it was refused shows only in the unchanged tree.
    ASSERT_TRUE(tree.dropMimeData(inner, 0, payload({g}).get(), Qt::MoveAction));
    EXPECT_EQ(g->parent(), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 1);

    // Cut and paste onto a leaf: to the front of the leaf's group.
    EXPECT_FALSE(tree.hasCutItem());
    tree.pasteItem(tree.indexOfItem(b));  // nothing cut: nothing happens
    EXPECT_EQ(itemOrder(g).first(), "b");
    tree.cutItem(tree.indexOfItem(a));
    EXPECT_TRUE(tree.hasCutItem());
    tree.pasteItem(tree.indexOfItem(b));
    // The group held b, c, a, d, Inner before, so the paste takes a from index 2 to index 0. It
    // also uses up the cut item, and a second paste would have nothing to move.
    EXPECT_EQ(itemOrder(g).first(), "a");
    EXPECT_EQ(recordOrder(g->element()), itemOrder(g));
    EXPECT_FALSE(tree.hasCutItem());
}

// Payloads of odd lengths, repeated and foreign identities: only whole
// identities of live items count, and no drop ever breaks the tree.
TEST_F(StandardTreeTest, PayloadReaderFuzz)
{
    // An identity in the payload is the address of the item, carried as a 64-bit number.
    const qint64 live = qint64(reinterpret_cast<quintptr>(b));
    // Seven bytes give no identity, and five stray bytes after a whole one are dropped. Repeats
    // collapse to the first occurrence. The 42 stays in the list, since decoding does not check
    // whether an item with that identity exists; this is left to the drop.
    struct Case {
        QByteArray bytes;
        QList<qint64> ids;
    } cases[] = {{QByteArray(), {}},
                 {QByteArray(7, '\1'), {}},
                 {KRVStandardTreePayload::encode({live}) + QByteArray(5, '\0'), {live}},
                 {KRVStandardTreePayload::encode({live, 42, live}), {live, 42}}};
    for (const Case& c : cases)
        EXPECT_EQ(KRVStandardTreePayload::decode(c.bytes), c.ids) << c.bytes.size();

    // The fixed seed repeats the same series of choices on each run, so a failing round can be
    // reproduced.
    std::mt19937_64 random(49);
    const QList<QTreeWidgetItem*> items{g, a, b, c, d};
    for (int round = 0; round < 3000; ++round) {
        QList<qint64> ids;
        // Zero to four identities, about half of them real items and half random numbers. The same
        // item may come up twice, and G may be dropped onto its own children.
        const int n = int(random() % 5);
        for (int i = 0; i < n; ++i)
            ids << (random() % 2 ? qint64(reinterpret_cast<quintptr>(items[int(random() % 5)])) : qint64(random()));
        QByteArray bytes = KRVStandardTreePayload::encode(ids);
        // At most seven extra bytes, fewer than the eight of a qint64, so they never add up to
        // another identity.
        bytes.append(QByteArray(int(random() % 8), char(random())));
        QMimeData data;
        data.setData(KRVStandardTreePayload::mimeType(), bytes);
        // About a third of the drops go to the top level. The row, 0 to 3, may lie beyond the
        // children the target has.
        QTreeWidgetItem* onto = random() % 3 ? items[int(random() % 5)] : nullptr;
        tree.dropMimeData(onto, int(random() % 4), &data, Qt::MoveAction);
    }
    int count = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        ++count;
        // Climbing from an item inside a cycle would never reach a null parent. The limit of 10
        // ends the test instead of letting it hang.
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ASSERT_LT(++depth, 10) << "a cycle";
    }
    // G, a, b, c and d, wherever the drops have put them.
    EXPECT_EQ(count, 5) << "nothing lost, nothing made";
    EXPECT_EQ(recordOrder(g->element()), itemOrder(g));
}

TEST_F(StandardTreeTest, ForeignDragsNamesAndQuestions)
{
    // The first payload is a valid one for item a, the second is junk. Both are refused, because
    // an event sent by hand has no drag from this tree behind it; good bytes alone are not enough.
    for (const QByteArray& bytes : {payload({a})->data(KRVStandardTreePayload::mimeType()), QByteArray(9, 'x')}) {
        QMimeData data;
        data.setData(KRVStandardTreePayload::mimeType(), bytes);
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree.viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted()) << "not dragged from this tree";
    }

    wrapper.addElement(nullptr, "item", false);
    wrapper.addElement(nullptr, "item_1", false);
    // An empty name falls back to "item". As item and item_1 are taken, the next free number is 2.
    EXPECT_EQ(wrapper.addElement(nullptr, "", false)->element()->getKey(), "item_2");
    EXPECT_EQ(wrapper.uniqueName("G"), "G_1");

    int asked = 0;
    // Counts the questions and answers no to each one.
    wrapper.askQuestion = [&](const QString&, const QString&) { return ++asked, false; };
    // With false the entries go without a question, so asked stays 0. The call without an argument
    // further down does ask, and the no keeps x in place.
    wrapper.clearEntries(false);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(recordOrder(wrapper.rootElement()), QStringList());
    wrapper.addElement(nullptr, "x", false);
    wrapper.clearEntries();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tree.topLevelItemCount(), 1) << "declined";

    // The record read back builds the same tree.
    wrapper.setCaseRecord(&record);
    // Setting the same record again has to replace the rows. If it added to them, x would be there
    // twice.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(1), "x");
}

TEST_F(StandardTreeTest, ClicksToggleAndF2Renames)
{
    tree.setTreeManipulationEnabled(true);
    // Rows in a closed group have no visible rectangle, so clicks on b and c would miss them.
    tree.expandAll();
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    auto at = [&](QTreeWidgetItem* item, int column) { return tree.visualRect(tree.indexOfItem(item, column)).center(); };
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at(b, 1));
    EXPECT_EQ(tree.currentItem(), b);
    // In column 1 a second click on the current row deselects it, as the next click shows. In
    // column 2 b has to stay current.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at(b, 2));
    EXPECT_EQ(tree.currentItem(), b) << "selection-keeping column";
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at(b, 1));
    EXPECT_EQ(tree.currentItem(), nullptr) << "second click deselects";
    // Nothing is current at this point, so c becoming current is the work of the right click
    // alone.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at(c, 1));
    EXPECT_EQ(tree.currentItem(), c);
    // Qt opens an editor only for an item that carries this flag.
    c->setFlags(c->flags() | Qt::ItemIsEditable);
    QTest::keyClick(&tree, Qt::Key_F2);
    EXPECT_NE(tree.findChild<QLineEdit*>(), nullptr) << "the name editor opens";
}

// A properties dialog over a plain record of name, colour, level and
// visibility; "Taken" is a name another structure has.
class TestDialog : public KRVStandardStructurePropertiesDialog {
public:
    // Stored and applied values start out equal, so an untouched dialog counts as unchanged. They
    // are set before showProperties and resetProperties run. Called from this constructor, those
    // two reach the overrides below; from the base constructor virtual calls would not.
    TestDialog()
    {
        m_storedName = m_appliedName = "Liver";
        m_storedColor = m_appliedColor = Qt::red;
        m_storedTransparency = m_appliedTransparency = 2;
        m_storedVisibility = m_appliedVisibility = true;
        showProperties();
        resetProperties();
    }
    bool hasStructure() override { return true; }
    void loadDescription(int language) override { setDescriptionText(language == 1 ? "Leber" : "Liver text"); }
    // Plays the part of the record: it logs each change, and only ChangeAll checks the name and
    // compares all four values with the stored ones. The stored values themselves never move, so
    // Unchanged means equal to the state at opening.
    StructurePropertiesError applyProperties(ChangeType change) override
    {
        changes << change;
        // Returns before the colour is written, so a refused OK leaves written as it was.
        if (change == ChangeAll && name() == "Taken")
            return MaskNameNotUnique;
        // On a restore this takes the colour the dialog holds at that moment. The dialog must
        // therefore put its old colour back before it asks for RestoreAppearance, or written would
        // keep the live one.
        if (change == ChangeColor || change == RestoreAppearance || change == ChangeAll)
            written = color();
        if (change != ChangeAll)
            return NoError;
        return name() == m_storedName && color() == m_storedColor && visibility() == m_storedVisibility
                       && transparency() == m_storedTransparency
                   ? Unchanged
                   : NoError;
    }
    // Calls applyColor by name through Qt's meta-object system, which ignores C++ access. Within
    // one thread the call is direct, so written is up to date on return.
    void setColorLive(const QColor& c) { findChild<ColorWidget*>("valueColor")->setColor(c), QMetaObject::invokeMethod(this, "applyColor"); }
    void typeName(const QString& n) { m_nameEdit->setText(n); }
    QList<int> changes;
    QColor written;
    using KRVStandardStructurePropertiesDialog::insertAnnotationLink;
    using KRVStandardStructurePropertiesDialog::insertImageLink;
    using KRVStandardStructurePropertiesDialog::insertLink;
    using KRVStandardStructurePropertiesDialog::insertProjectLink;
    using KRVStandardStructurePropertiesDialog::insertSegmentationLink;
    using KRVStandardStructurePropertiesDialog::insertSurfaceModelLink;
};

TEST(StructurePropertiesDialog, OkCancelEscapeAndMessages)
{
    application();
    {
        TestDialog dialog;
        QSignalSpy modified(&dialog, &KRVStandardStructurePropertiesDialog::datasetModified);
        dialog.setColorLive(Qt::blue);
        // Back to the stored red after blue. On OK all four values match, applyProperties returns
        // Unchanged, and no datasetModified is sent although two live changes were logged.
        dialog.setColorLive(Qt::red);
        QMetaObject::invokeMethod(&dialog, "ok");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(modified.count(), 0) << "changed and changed back is unchanged";
    }
    {
        TestDialog dialog;
        dialog.typeName("Taken");
        QMetaObject::invokeMethod(&dialog, "ok");
        EXPECT_EQ(dialog.lastMessage(), "Accepting not possible. The name is not unique.");
        EXPECT_TRUE(dialog.isMessageShown());
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "stays open";
        dialog.typeName("Spleen");
        // Created only after the refused attempt, so the count of 1 belongs to the second OK, made
        // with a free name in the same dialog.
        QSignalSpy modified(&dialog, &KRVStandardStructurePropertiesDialog::datasetModified);
        QMetaObject::invokeMethod(&dialog, "ok");
        EXPECT_EQ(modified.count(), 1);
    }
    // Escape must go the same way as the Cancel button: green is already applied, so closing alone
    // would leave it there.
    for (bool escape : {false, true}) {
        TestDialog dialog;
        dialog.setColorLive(Qt::green);
        EXPECT_EQ(dialog.written, QColor(Qt::green)) << "applied live";
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QMetaObject::invokeMethod(&dialog, "cancel");
        EXPECT_EQ(dialog.written, QColor(Qt::red)) << (escape ? "Escape" : "Cancel") << " restores";
        EXPECT_TRUE(dialog.changes.contains(KRVStandardStructurePropertiesDialog::RestoreAppearance));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // 0 and 10 show nothing. Numbers without a text of their own, such as -3 and 12, get the
    // general message.
    struct Message {
        int error;
        const char* text;
    } messages[] = {{0, ""}, {10, ""}, {1, "Error while applying properties."}, {-3, "Error while applying properties."},
                    {7, "Accepting not possible. The name is not unique."}, {8, "A texture image needs to be loaded."},
                    {9, "A normal map image needs to be loaded."}, {11, "Accepting not possible. The name must not be empty."},
                    {12, "Error while applying properties."}};
    for (const Message& m : messages)
        EXPECT_EQ(KRVStandardStructurePropertiesDialog::messageFor(m.error), m.text) << m.error;
}

TEST(StructurePropertiesDialog, LinkTemplatesPagesAndExtraRows)
{
    application();
    TestDialog dialog;
    auto* box = dialog.findChild<QPlainTextEdit*>("descriptionBox");
    struct Link {
        // The using declarations in TestDialog make these methods reachable. Their pointers have
        // the base class type and convert to this one.
        void (TestDialog::*insert)();
        const char* text;
    } links[] = {{&TestDialog::insertLink, "\"LinkText\":\"http://\""},
                 {&TestDialog::insertProjectLink, "\"LinkText\":\"project:ProjectName\""},
                 {&TestDialog::insertSegmentationLink, "\"LinkText\":\"segmentation:SegmentationName\""},
                 {&TestDialog::insertSurfaceModelLink, "\"LinkText\":\"model:ModelName\""},
                 {&TestDialog::insertAnnotationLink, "\"LinkText\":\"annotation:AnnotationName\""},
                 {&TestDialog::insertImageLink, "image:\"ImageName\""}};
    for (const Link& l : links) {
        // Emptied for each template, since the comparison covers the whole text of the box.
        box->clear();
        (dialog.*l.insert)();
        EXPECT_EQ(box->toPlainText().toUtf8(), QByteArray(l.text));
    }

    auto* extra = new QWidget;
    dialog.insertPage(extra, [] { return QStringLiteral("Material"); }, 0);
    dialog.showDescriptionTab();
    dialog.updatePages();
    auto* tabs = dialog.findChild<QTabWidget*>("tabWidget");
    // The inserted page plus the dialog's two own ones, general and description. Index 0 puts the
    // new page in front.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->widget(0), extra);
    EXPECT_EQ(tabs->tabText(0), "Material");

    auto* label = new QLabel("Clip dataset");
    auto* check = new QCheckBox;
    dialog.setExtraRows({{label, true, 0, 1}, {check, false, 1, 1}});
    auto* grid = static_cast<QGridLayout*>(dialog.findChild<QWidget*>("tabGeneral")->layout());
    int labelRow, checkRow, col, rs, cs;
    grid->getItemPosition(grid->indexOf(label), &labelRow, &col, &rs, &cs);
    // Overwrites col, so the check for column 1 below concerns the checkbox, not the label.
    grid->getItemPosition(grid->indexOf(check), &checkRow, &col, &rs, &cs);
    EXPECT_EQ(labelRow, checkRow);
    EXPECT_EQ(col, 1);
    // Stays -1 if no vertically expanding spacer is found, which makes the comparison below fail
    // too.
    int spacerRow = -1;
    for (int i = 0; i < grid->count(); ++i) {
        QSpacerItem* s = grid->itemAt(i)->spacerItem();
        if (s && (s->expandingDirections() & Qt::Vertical))
            grid->getItemPosition(i, &spacerRow, &col, &rs, &cs);
    }
    EXPECT_GT(spacerRow, labelRow) << "the spacer stays below";

    // Switching the language keeps what was typed.
    auto* language = dialog.findChild<QComboBox*>("descriptionLanguageComboBox");
    language->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no change signal when index 0 is already
    // current.
    dialog.loadDescriptionSlot(0);
    box->setPlainText("typed");
    language->setCurrentIndex(1);
    EXPECT_EQ(box->toPlainText(), "Leber");
    language->setCurrentIndex(0);
    // loadDescription would give "Liver text" for index 0, so "typed" shows that the entered text
    // was kept and not loaded again.
    EXPECT_EQ(box->toPlainText(), "typed");
}

}  // namespace

// Additions in a row: the keys come out unique across the whole tree,
// whether the clash is at the top, in a group or in a new group.
TEST_F(StandardTreeTest, ManyAdditionsNameAsOneByOne)
{
    struct Case {
        const char* name;
        int parent;  // none, G, the last added element
        bool group;
        const char* key;
    };
    // The fixture already holds G, a, b, c and d. The first a, inside G, becomes a_1, and the next
    // one at the top has to skip that and becomes a_2. Asking for a_1 gives a_1_1: the number is
    // appended to the whole name, not counted on.
    const Case cases[] = {
        {"a", 1, false, "a_1"}, {"a", 0, false, "a_2"},   {"a_1", 0, false, "a_1_1"}, {"", 0, false, "item"},
        {"", 1, false, "item_1"}, {"G", 0, true, "G_1"},   {"G", 2, false, "G_2"},     {"d", 1, false, "d_1"},
    };
    KRVStandardTreeItem* last = nullptr;
    for (const Case& c : cases) {
        // The value 2 occurs only right after the new group G_1, so last is a group there and can
        // take the child.
        QTreeWidgetItem* parent = c.parent == 0 ? nullptr : c.parent == 1 ? g : last;
        KRVStandardTreeItem* item = wrapper.addElement(parent, c.name, c.group);
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(item->element()->getKey(), c.key) << c.name;
        last = item;
    }
    // a, a_1 and a_2 are taken, which leaves a_3. G_2 is taken as well and gives G_2_1, not G_3.
    EXPECT_EQ(wrapper.uniqueName("a"), "a_3");
    EXPECT_EQ(wrapper.uniqueName("G_2"), "G_2_1");
}
