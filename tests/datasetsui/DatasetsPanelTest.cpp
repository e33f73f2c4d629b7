/*
 * Checks the datasets panel, the tree it shows and the case record behind it. Opening a record
 * fills the tree, dataset details go from the panel into both the row and its record element, and
 * edits pass through the case layer, whose signals add, move or remove rows. The tests therefore
 * compare the row's text with the element's attributes after each step. They also check that
 * commands only send request signals and that refreshes are kept apart from the user's edits.
 */
#include "datasetsui/DatasetElementTypeName.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "datasetsui/DatasetsTreeItem.h"
#include "datasetsui/DatasetsTreeWidget.h"
#include "datasetsui/DatasetsTreeWrapper.h"

#include "support/HeldDataset.h"

#include "LayeredDatasetsPanel.h"

#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMimeData>
#include <QDir>
#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

namespace {

// Returns the top-level entries of the record's dataset tree. Nothing is checked for null on the
// way, so the record must already have its dataset root.
kernel::ITListDataContainer* rootEntries(kernel::MedicalCaseRecord& record)
{
    return kernel::getTreeElementList(kernel::getDatasetRoot(&record))->getEntries();
}

std::string attribute(kernel::ITStringAttribute* value)
{
    return value ? value->getValue() : std::string("<none>");
}

QAction* action(DatasetsControlsPanel& panel, DatasetsTreeWidget::DatasetAction which)
{
    return panel.treeWidget()->datasetAction(which);
}

}  // namespace

TEST(DatasetElementTypeName, NamesEveryTypeIdAndNullOutsideTheTable)
{
    // Ids 0 to 12 have an entry of their own; 13 lies past the end and falls back to "Null", as
    // does -1 below.
    const char* names[] = {"Null", "Bool",   "Int8",  "Uint8",  "Int16", "Uint16", "Int32",
                           "Uint32", "Int64", "Uint64", "Float", "Double", "RGB",  "Null"};
    for (int id = 0; id <= 13; ++id)
        EXPECT_EQ(datasetElementTypeName(id), QString::fromLatin1(names[id])) << id;
    EXPECT_EQ(datasetElementTypeName(-1), "Null");
    // The cast picks the overload that takes a dataset. A null dataset gives an empty text, not
    // "Null", so no type is shown for it.
    EXPECT_TRUE(datasetElementTypeName(static_cast<const vorl::ImageDataset*>(nullptr)).isEmpty());
}

TEST(DatasetsTree, AProjectWithoutDatasetsGetsDatasetOneOnceAndOthersKeepTheirs)
{
    LayeredDatasetsPanel shown;
    DatasetsControlsPanel& panel = shown.panel;
    kernel::MedicalCaseRecord& record = shown.record;
    // Opening a record whose dataset tree is empty creates one leaf, both in the record and as a
    // row.
    panel.setCaseRecord(&record);
    ASSERT_EQ(rootEntries(record)->getChildCount(), 1u);
    auto* leaf = dynamic_cast<kernel::CRDatasetLeaf*>(rootEntries(record)->childAt(0));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(attribute(kernel::getName(leaf)), "Dataset 1");
    ASSERT_EQ(panel.treeWidget()->topLevelItemCount(), 1);
    EXPECT_EQ(panel.treeWidget()->topLevelItem(0)->text(0), "Dataset 1");

    // Reopening, or opening a record with elements, adds none.
    panel.setCaseRecord(nullptr);
    // Closing the record clears the rows only. The element stays in the record, so opening it
    // again finds one and creates no second.
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 0);
    panel.setCaseRecord(&record);
    EXPECT_EQ(rootEntries(record)->getChildCount(), 1u);
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 1);
}

TEST(DatasetsTree, DatasetInfoReachesTheLeafWhileGroupsKeepEmptyColumns)
{
    LayeredDatasetsPanel shown;
    DatasetsControlsPanel& panel = shown.panel;
    kernel::MedicalCaseRecord& record = shown.record;
    panel.setCaseRecord(&record);
    // An empty name is replaced by the default group name. The group goes after the existing leaf,
    // which therefore stays at row 0.
    QTreeWidgetItem* group = panel.treeWrapper()->createGroup(nullptr, std::string());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), "Dataset Group");

    vorl::test::HeldDataset volume(vorl::test::volume<unsigned char>(512, 512, 200));
    // One call fills the name, size and type of the leaf; the checks below look at the row, the
    // record's attributes, the tooltips and the panel's own text in turn.
    panel.setDataset(volume.get(), "Head CT");
    QTreeWidgetItem* first = panel.treeWidget()->topLevelItem(0);
    auto* leaf = dynamic_cast<kernel::CRDatasetLeaf*>(rootEntries(record)->childAt(0));
    EXPECT_EQ(first->text(1), "512 x 512 x 200");
    EXPECT_EQ(first->text(2), "Uint8");
    EXPECT_EQ(attribute(kernel::getName(leaf)), "Head CT");
    EXPECT_EQ(attribute(kernel::getDatasetSize(leaf)), "512 x 512 x 200");
    EXPECT_EQ(attribute(kernel::getDatasetType(leaf)), "Uint8");
    EXPECT_EQ(first->toolTip(1), "Dimensions: 512 x 512 x 200");
    EXPECT_EQ(first->toolTip(2), "Element Type: Uint8");
    EXPECT_EQ(panel.datasetText(), "512 x 512 x 200, Uint8");

    // A name alone leaves the columns; an empty name leaves the name.
    panel.updateDatasetName(QString());
    panel.updateDatasetName("Head CT");
    panel.updateDataset(nullptr);
    EXPECT_EQ(first->text(0), "Head CT");
    EXPECT_EQ(first->text(1), "512 x 512 x 200");

    auto* groupElement = static_cast<DatasetsTreeItem*>(group)->element();
    // A group has no size, so the write must be dropped by the row and must not reach the record.
    // The attribute may be absent or empty, and both are accepted.
    group->setData(1, Qt::DisplayRole, QStringLiteral("9 x 9 x 9"));
    EXPECT_TRUE(group->text(1).isEmpty());
    EXPECT_TRUE(attribute(kernel::getDatasetSize(groupElement)).empty() ||
                attribute(kernel::getDatasetSize(groupElement)) == "<none>");
    // Rebuilding the row from its element must not give a group the tooltips of a dataset.
    static_cast<DatasetsTreeItem*>(group)->updateFromElement();
    EXPECT_TRUE(group->toolTip(2).isEmpty());

    // Dataset names need not be unique.
    QTreeWidgetItem* second = panel.treeWrapper()->createItem(nullptr, "Other");
    // Writing the edit role is what the tree's in-place editor does, so this takes the path of a
    // user's rename.
    second->setData(0, Qt::EditRole, QStringLiteral("Head CT"));
    EXPECT_EQ(second->text(0), "Head CT");
    EXPECT_EQ(attribute(kernel::getName(static_cast<DatasetsTreeItem*>(second)->element())), "Head CT");
}

// The tree's edits are the case layer's; rows come and go with its
// signals, also for a change made for someone else, and a refused edit
// changes neither the record nor the row.
TEST(DatasetsTree, EditsGoThroughTheLayerAndRowsFollowItsSignals)
{
    LayeredDatasetsPanel shown;
    DatasetsControlsPanel& panel = shown.panel;
    kernel::MedicalCaseRecord& record = shown.record;
    panel.setCaseRecord(&record);
    DatasetsTreeWidget* tree = panel.treeWidget();
    // Added through the layer and not through the panel, so the new row can only come from the
    // layer's signal.
    kernel::CRTreeElement* group = shown.layer.addTreeEntry(krv::CaseLayer::DatasetTree, nullptr, "Series", true);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Series");

    // Dragged into the group: the record and the rows alike.
    std::unique_ptr<QMimeData> payload(tree->mimeData({tree->topLevelItem(0)}));
    // The drop is played by hand with the tree's own drag data. The dataset leaves the top level
    // and becomes the group's only child, so both levels are counted in the rows and in the
    // record.
    tree->dropMimeData(tree->topLevelItem(1), 0, payload.get(), Qt::MoveAction);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(rootEntries(record)->getChildCount(), 1u);
    EXPECT_EQ(kernel::getTreeElementList(group)->getEntries()->getChildCount(), 1u);

    QTreeWidgetItem* leafRow = tree->topLevelItem(0)->child(0);
    auto* leaf = static_cast<DatasetsTreeItem*>(leafRow)->element();
    kernel::MedicalCaseRecord other;
    RecordStoreOf otherStore{[&other] { return &other; }};
    // The layer now gets a different record from its store than the one the panel shows, so it
    // must refuse edits to the shown element.
    shown.layer.setRecordStore(&otherStore);
    leafRow->setData(0, Qt::EditRole, QStringLiteral("Refused"));
    leafRow->setData(1, Qt::DisplayRole, QStringLiteral("1 x 1 x 1"));
    EXPECT_EQ(attribute(kernel::getName(leaf)), "Dataset 1");
    // The row must fall back to the record's name; keeping the typed text would show a change that
    // was never stored.
    EXPECT_EQ(leafRow->text(0), "Dataset 1");
    EXPECT_TRUE(leafRow->text(1).isEmpty());
    // The matching store has to be back before the removal, which would otherwise be refused too.
    shown.layer.setRecordStore(&shown.store);

    // An empty string means success. The dataset inside the group goes with it, which leaves no
    // rows at all.
    ASSERT_EQ(shown.layer.removeTreeEntry(krv::CaseLayer::DatasetTree, group), "");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

// The user's rename or move of a dataset row changes the record, so the
// project must be saved; the rows the window refreshes (the shown dataset,
// its name) change nothing the user did.
TEST(DatasetsTree, TheUsersEditsMarkTheRecordModifiedAndRefreshesDoNot)
{
    LayeredDatasetsPanel shown;
    DatasetsControlsPanel& panel = shown.panel;
    // Connects the panel's signals first; the spy is created after the record is opened, so the
    // creation of the first dataset is not counted.
    panel.createConnections();
    panel.setCaseRecord(&shown.record);
    QSignalSpy modified(&panel, &DatasetsControlsPanel::caserecordModified);
    vorl::test::HeldDataset volume(vorl::test::volume<unsigned char>(4, 4, 4));
    panel.setDataset(volume.get(), "Knee");
    panel.updateDatasetName("Knee");
    panel.updateDataset(volume.get());
    // This adds a row through the layer's signal and still must not count as an edit made in the
    // tree.
    shown.layer.addTreeEntry(krv::CaseLayer::DatasetTree, nullptr, "Series", true);
    EXPECT_EQ(modified.count(), 0) << "refreshes and the layer's own changes are no edit of the user's";

    DatasetsTreeWidget* tree = panel.treeWidget();
    QTreeWidgetItem* row = tree->topLevelItem(0);
    // From here on the changes come through the tree itself, and each must report exactly one
    // modification.
    row->setData(0, Qt::EditRole, QStringLiteral("Knee left"));
    EXPECT_EQ(attribute(kernel::getName(static_cast<DatasetsTreeItem*>(row)->element())), "Knee left");
    EXPECT_EQ(modified.count(), 1) << "a rename";

    std::unique_ptr<QMimeData> payload(tree->mimeData({row}));
    // The spy's count runs on, so the move brings it to 2. With the dataset moved inside, the
    // group becomes row 0.
    tree->dropMimeData(tree->topLevelItem(1), 0, payload.get(), Qt::MoveAction);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(modified.count(), 2) << "a move";
}

TEST(DatasetsTree, ActionsFollowTheCurrentItemAndOnlyRequest)
{
    LayeredDatasetsPanel shown;
    DatasetsControlsPanel& panel = shown.panel;
    panel.createConnections();
    kernel::MedicalCaseRecord& record = shown.record;
    panel.setCaseRecord(&record);
    QTreeWidgetItem* group = panel.treeWrapper()->createGroup(nullptr, "Series");
    DatasetsTreeWidget* tree = panel.treeWidget();

    // A group can be renamed but has no properties and cannot be exported; a dataset allows all
    // three. The last state clears the selection again, to show that the actions are switched off
    // and not only on.
    struct State {
        QTreeWidgetItem* current;
        bool rename, properties;
    } states[] = {{nullptr, false, false}, {group, true, false}, {tree->topLevelItem(0), true, true}, {nullptr, false, false}};
    for (const State& s : states) {
        tree->setCurrentItem(s.current);
        panel.updateButtonStatus();
        EXPECT_EQ(action(panel, DatasetsTreeWidget::Rename)->isEnabled(), s.rename);
        EXPECT_EQ(action(panel, DatasetsTreeWidget::Properties)->isEnabled(), s.properties);
        EXPECT_EQ(action(panel, DatasetsTreeWidget::ExportDataset)->isEnabled(), s.properties);
        // These commands do not act on the selected item, so they must stay enabled even with no
        // current item.
        for (auto always : {DatasetsTreeWidget::NewDataset, DatasetsTreeWidget::ImportDataset,
                            DatasetsTreeWidget::PatientManagement})
            EXPECT_TRUE(action(panel, always)->isEnabled());
    }

    tree->setCurrentItem(tree->topLevelItem(0));
    // Counted before the commands are triggered, to prove afterwards that they change neither the
    // rows nor the record.
    const int rows = tree->topLevelItemCount();
    const std::uint32_t elements = rootEntries(record)->getChildCount();
    struct Request {
        DatasetsTreeWidget::DatasetAction action;
        void (DatasetsControlsPanel::*signal)();
    } requests[] = {
        {DatasetsTreeWidget::NewDataset, &DatasetsControlsPanel::requestNewDataset},
        {DatasetsTreeWidget::ImportDataset, &DatasetsControlsPanel::requestImportDataset},
        {DatasetsTreeWidget::ExportDataset, &DatasetsControlsPanel::requestExportDataset},
        {DatasetsTreeWidget::Properties, &DatasetsControlsPanel::requestProperties},
        {DatasetsTreeWidget::PatientManagement, &DatasetsControlsPanel::requestPatientManagement},
    };
    // Each action must send its own signal once; carrying out the request is left to the receiver.
    // The dataset selected above is needed, since a disabled action does not trigger.
    for (const Request& r : requests) {
        QSignalSpy spy(&panel, r.signal);
        action(panel, r.action)->trigger();
        EXPECT_EQ(spy.count(), 1) << r.action;
    }
    EXPECT_EQ(tree->topLevelItemCount(), rows);
    EXPECT_EQ(rootEntries(record)->getChildCount(), elements);
    // Separators count as actions in a Qt menu, so adding one changes this number as well.
    EXPECT_EQ(tree->contextMenu()->actions().size(), 9);
}

TEST(DatasetsPanel, EmptyTreeUpdatesImportGateExpandAndToggles)
{
    // No record is set here, so the updates below have no row to write to and must leave the
    // panel's text at "No dataset".
    DatasetsControlsPanel panel;
    panel.createConnections();
    vorl::test::HeldDataset volume(vorl::test::volume<short>(3, 4, 5));
    panel.updateDataset(volume.get());
    panel.updateDatasetName("x");
    panel.setDataset(volume.get(), "x");
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(panel.datasetText(), "No dataset");

    QSignalSpy imports(&panel, &DatasetsControlsPanel::requestImportDataset);
    QAction* import = action(panel, DatasetsTreeWidget::ImportDataset);
    import->setEnabled(false);
    // Opening goes through the import action and obeys its state: disabled or hidden, it sends
    // nothing, and only the third call, with both restored, raises the count to 1.
    panel.doOpenDataset();
    import->setEnabled(true);
    import->setVisible(false);
    panel.doOpenDataset();
    EXPECT_EQ(imports.count(), 0);
    import->setVisible(true);
    panel.doOpenDataset();
    EXPECT_EQ(imports.count(), 1);

    // isVisible is false for the children of a window that is not shown, so the panel has to be
    // shown before the frames are checked.
    panel.show();
    panel.expandControls(false);
    EXPECT_FALSE(panel.findChild<QFrame*>("datasetsControlMainFrame")->isVisible());
    EXPECT_FALSE(panel.findChild<QFrame*>("datasetsControlButtonPanel")->isVisible());
    // The head panel stays while the rest is collapsed.
    EXPECT_TRUE(panel.findChild<QFrame*>("datasetsControlsHeadPanel")->isVisible());
    panel.expandControls();
    EXPECT_TRUE(panel.findChild<QFrame*>("datasetsControlMainFrame")->isVisible());

    QSignalSpy views(&panel, &DatasetsControlsPanel::showViews);
    QSignalSpy greyscale(&panel, &DatasetsControlsPanel::showGreyscale);
    EXPECT_TRUE(panel.is2DVisible() && panel.is3DVisible());
    // 2D is already on, so setting it again sends no signal. Turning 3D off is a real change and
    // sends showGreyscale once, carrying the new state false.
    panel.set2DVisible(true);
    panel.set3DVisible(false);
    EXPECT_EQ(views.count(), 0);
    ASSERT_EQ(greyscale.count(), 1);
    EXPECT_FALSE(greyscale.first().first().toBool());
    EXPECT_FALSE(panel.is3DVisible());
}
