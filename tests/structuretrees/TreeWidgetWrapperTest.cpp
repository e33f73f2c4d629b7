/*
 * Drives the tree wrapper with two real views, one for masks and one for meshes, over a real case
 * record, resource manager and case layer, while FakeCommands plays the window. Tests act through
 * the models, the views' mouse and selection handling, or the layer, and then check that record,
 * cells, signals, buttons and column widths agree. The fixture wires these parts together in
 * SetUp, and the parameterised tests at the end inherit it. Saved documents are read back by a
 * Python process with lxml, so an independent parser judges them. Work the views put off is let
 * through with processEvents() before a check.
 */
#include "StructureTreeTestSupport.h"
#include "support/RecordStoreOf.h"

#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QItemDelegate>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iostream>

#include "app/services/TreeItemAttributes.h"
#include "caselayer/CaseLayer.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/XMLStatus.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskManager.h"
#include "trees/TreeWidgetColorDelegate.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

using namespace structuretest;

namespace {

// Each test gets a fresh set of the members below. TearDown drops the wrapper first, while the
// views, the layer and the commands it was given pointers to still exist.
class TreeWidgetWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        kernel::registerStartupRegistrations();
        module.resetCaseRecord();
        // The categories are set before the wrapper receives the views, so each view already says
        // which tree it is when the wrapper is built.
        maskView.setCategory(TreeWidgetItem::Mask);
        meshView.setCategory(TreeWidgetItem::Mesh);
        wrapper = std::make_unique<TreeWidgetWrapper>(QList<TreeWidgetView*>{&maskView, &meshView}, &commands);
        wrapper->setResourceManager(&resources);
        // The layer needs its record store before a test creates anything: without one,
        // createStructure() returns null and no row appears.
        layer.setRecordStore(&store);
        wrapper->setCaseLayer(&layer);
        wrapper->setCaseRecordModule(&module);
        wrapper->disableTreeManipulation();
        masks = wrapper->modelForCategory(TreeWidgetItem::Mask);
        meshes = wrapper->modelForCategory(TreeWidgetItem::Mesh);
    }
    void TearDown() override { wrapper.reset(); }

    // An invalid parent, which is the default, stands for the root of the mask tree; a valid one
    // is the group that takes the new row.
    TreeWidgetItem* addMask(const QString& name, const QModelIndex& parent = QModelIndex())
    {
        return wrapper->addItem(name, parent.isValid() ? parent : masks->rootIndex(), Qt::red);
    }
    QModelIndex indexOf(TreeWidgetItem* item) { return wrapper->indexOfItem(item); }
    // A mask structure without data made by the layer, its row in parent's group.
    void addBare(const QString& name, const QModelIndex& parent)
    {
        // The placement holds for the next structure only, so it has to come directly before the
        // createStructure() call it is meant for.
        wrapper->placeNextStructure(TreeWidgetItem::Mask, parent);
        layer.createStructure(TreeWidgetItem::Mask, name, Qt::red, nullptr, krv::CaseLayer::NewData::None);
    }
    void select(TreeWidgetView& view, TreeWidgetItem* item)
    {
        // The flags lack Clear, so calls for several items add up to a multiple selection. Rows
        // widens the selection from the item's index to its whole row.
        view.selectionModel()->select(indexOf(item), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The name must be one of those FakeCommands creates, since value() gives null for an unknown
    // one and the result is dereferenced.
    bool enabled(const char* button) { return commands.buttons.value(QString::fromLatin1(button))->isEnabled(); }
    // A mask resource of x*y*z voxels whose first `set` voxels are 1.
    int maskResource(std::size_t x, std::size_t y, std::size_t z, std::size_t set)
    {
        auto dataset = vorl::makeDataset<vorl::TImageDataset<unsigned char, 3>>();
        const std::size_t dims[3] = {x, y, z};
        dataset->setDimensions(dims);
        // fill_n does not check bounds, so `set` must not be larger than x*y*z.
        std::fill_n(dataset->blocks[0].voxels.begin(), set, 1);
        auto* mask = resources.createMaskResource(dataset.get());
        resources.addResource(mask);
        return mask->id();
    }
    // Links a mask or mesh node to a resource: the id stored here is the one under which the
    // resource manager knows the voxels or polygons.
    static void setDbId(kernel::InformationTreeNode* entry, int id) { kernel::getDbId(entry)->setValue(id); }
    static double storedSize(kernel::CRSegmentedStructure* s) { return kernel::getOriginalStructureSize(s)->getValue(); }
    // Column 5 holds the size. The other columns used in these tests are 0 visibility, 1 name, 2
    // colour, 3 transparency and 4 volume rendering.
    QVariant sizeCell(TreeWidgetItem* item) { return indexOf(item).siblingAtColumn(5).data(Qt::DisplayRole); }

    QApplication& app = application();  // before any widget member
    kernel::MedicalCaseRecordModule module;
    KRV_TaskManager tasks;
    // Members are built in declaration order and destroyed in reverse, so `tasks` exists before
    // and after `resources`, and `resources` before and after `layer`. Moving a line here can
    // leave one with a dangling pointer.
    KRV_ResourceManager resources{&tasks, nullptr};
    // The lambda asks the module for its record whenever it runs. The store is built before SetUp
    // resets the record, so a pointer taken here once would miss that reset.
    RecordStoreOf store{[this] { return module.caseRecord(); }};
    krv::CaseLayer layer{&resources};
    FakeCommands commands;
    TreeWidgetView maskView;
    TreeWidgetView meshView;
    std::unique_ptr<TreeWidgetWrapper> wrapper;
    TreeWidgetModel* masks = nullptr;
    TreeWidgetModel* meshes = nullptr;
};

TEST_F(TreeWidgetWrapperTest, ColumnsGetTheirDelegatesWidthsAndTheFreeWidthIsShared)
{
    for (TreeWidgetView* view : {&maskView, &meshView}) {
        // Widths by column, with -1 for a hidden one. The mesh view is expected to differ from the
        // mask view in column 4 alone.
        QList<int> shown;
        for (int c = 0; c < 6; ++c)
            shown << (view->isColumnHidden(c) ? -1 : view->columnWidth(c));
        EXPECT_EQ(shown, QList<int>({32, 90, 22, 52, view == &maskView ? 18 : -1, 50}));
        EXPECT_TRUE(view->treeManipulationEnabled());
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_NE(qobject_cast<TreeWidgetColorDelegate*>(view->itemDelegateForColumn(2)), nullptr);
        EXPECT_EQ(view->header()->sectionResizeMode(1), QHeaderView::Stretch);
    }
    EXPECT_FALSE(maskView.isColumnHidden(4));
    EXPECT_TRUE(meshView.isColumnHidden(4)) << "only masks switch volume rendering";

    // Columns 0, 2, 3 and 4 take 32 + 22 + 52 + 18 = 124 pixels. At 300 the other 176 are split
    // into 124 for the name and 52 for the size; at 600 the 476 left become 349 and 127, so of the
    // 300 pixels gained the name gets 225 and the size 75. At 120 nothing is left, and the two
    // stop at 60 and 20 although the columns are then wider than the view.
    struct Case {
        int viewWidth, name, size;
    } cases[] = {{300, 124, 52}, {120, 60, 20}, {600, 349, 127}};
    for (const Case& c : cases) {
        // Going back to the initial widths makes each case independent of the widths the case
        // before it left.
        wrapper->applyInitialColumnWidths();
        maskView.resize(c.viewWidth, 200);
        wrapper->adjustColumnWidths();
        EXPECT_EQ(maskView.columnWidth(1), c.name) << c.viewWidth;
        EXPECT_EQ(maskView.columnWidth(5), c.size) << c.viewWidth;
    }
}

TEST_F(TreeWidgetWrapperTest, SelectingInOneTreeClearsTheOtherAndTheButtonsFollowTheSelection)
{
    TreeWidgetItem* liver = addMask("Liver");
    TreeWidgetItem* spleen = addMask("Spleen");
    TreeWidgetItem* group = wrapper->addGroupItem("Abdomen", masks->rootIndex(), Qt::black);
    TreeWidgetItem* bone = wrapper->addItem("Bone", meshes->rootIndex(), Qt::white);
    ASSERT_TRUE(liver && spleen && group && bone);
    // selectionChanged is overloaded; qOverload<>() picks the signal without arguments.
    QSignalSpy changed(wrapper.get(), qOverload<>(&TreeWidgetWrapper::selectionChanged));

    select(meshView, bone);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(enabled("meshControlsProperties"));
    select(maskView, liver);
    // One more signal, not two: taking the selection away from the mesh tree is part of the same
    // change and is not announced by itself.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(meshView.selectionModel()->hasSelection()) << "the mesh tree lets go";
    EXPECT_FALSE(enabled("meshControlsProperties"));

    // Properties needs exactly one structure here, while Convert and Export accept one or two. A
    // selected group enables none of the three, and the button that adds a structure stays enabled
    // in every case.
    struct Case {
        QList<TreeWidgetItem*> rows;
        bool properties, convert;
    } cases[] = {{{liver}, true, true}, {{liver, spleen}, false, true}, {{group}, false, false}};
    for (const Case& c : cases) {
        maskView.selectionModel()->clearSelection();
        for (TreeWidgetItem* row : c.rows)
            select(maskView, row);
        EXPECT_EQ(enabled("structureControlsProperties"), c.properties) << c.rows.size();
        EXPECT_EQ(enabled("structureControlsConvertStructures"), c.convert);
        EXPECT_EQ(enabled("structureControlsExportStructures"), c.convert);
        EXPECT_TRUE(enabled("structureControlsAddStructButton"));
    }
    // The count is taken afresh because the selections in the loop above have raised it, and only
    // the effect of the next line matters.
    const int before = changed.count();
    maskView.selectionModel()->clearSelection();
    EXPECT_EQ(changed.count(), before) << "emptying a selection emits nothing";
}

// Edits go through the models' setData(), as an editor in the view would do it, and the record is
// read straight afterwards, with no event processing in between.
TEST_F(TreeWidgetWrapperTest, CellEditsReachTheRecordAtOnceWithSignalsInOrder)
{
    TreeWidgetItem* liver = addMask("Liver");
    TreeWidgetItem* bone = wrapper->addItem("Bone", meshes->rootIndex(), Qt::white);
    QStringList order;
    QObject::connect(wrapper.get(), &TreeWidgetWrapper::meshWidgetModified, [&] { order << "meshWidgetModified"; });
    QObject::connect(wrapper.get(), &TreeWidgetWrapper::treeWidgetModified, [&] { order << "treeWidgetModified"; });
    QObject::connect(wrapper.get(), &TreeWidgetWrapper::maskStructureChanged, [&] { order << "maskStructureChanged"; });

    ASSERT_TRUE(meshes->setData(indexOf(bone).siblingAtColumn(1), "Femur"));
    // Only the first two signals are compared, so others may follow. A mesh edit has to announce
    // the mesh tree first and the trees in general second; the mask edit below must not announce
    // the mesh tree at all.
    EXPECT_EQ(order.mid(0, 2), QStringList({"meshWidgetModified", "treeWidgetModified"}));
    EXPECT_EQ(QString::fromStdString(kernel::getName(bone->structure())->getValue()), "Femur");

    order.clear();
    ASSERT_TRUE(masks->setData(indexOf(liver).siblingAtColumn(2), "0,128,255,255"));
    EXPECT_FALSE(order.contains("meshWidgetModified"));
    EXPECT_TRUE(order.contains("treeWidgetModified"));
    // The cell takes the colour as text with commas, while the record holds integers. Red, green
    // and blue are compared, and the fourth number is left out.
    const auto color = kernel::getColor(liver->structure())->getValue();
    EXPECT_EQ((std::vector<int>{color[0], color[1], color[2]}), (std::vector<int>{0, 128, 255}));
    // An invalid colour text never reaches the record as "-2" markers.
    masks->setData(indexOf(liver).siblingAtColumn(2), "300,x,-7");
    // Red still has the 0 of the valid edit above, so neither the 300, which is beyond a colour's
    // range, nor a marker value was written.
    EXPECT_EQ(kernel::getColor(liver->structure())->getValue()[0], 0);
}

// The attribute texts of each structure in a saved document, read with lxml,
// by the structure's name.
QJsonObject structuresInSavedFile(const QString& file)
{
    // Gathers the direct `attribute` children of each PRSegmentedStructure group into a map, with
    // an empty text where an element has none. The Name value is the key, so two structures of the
    // same name would leave only the later one. json.dumps writes characters outside ASCII as
    // escapes, which keeps the output independent of the locale.
    const char* script = R"PY(
import json, sys
from lxml import etree
tree = etree.parse(sys.argv[1])
result = {}
for structure in tree.iter("group"):
    if structure.get("type") != "PRSegmentedStructure":
        continue
    values = {a.get("name"): a.text or "" for a in structure if a.tag == "attribute"}
    result[values.get("Name", "")] = values
print(json.dumps(result))
)PY";
    QProcess python;
    // Debian's interpreter, which has python3-lxml, before any other on the path.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", QStringList{"-c", script, file});
    // False if Python did not start or was still running after 30 seconds. These checks do not end
    // the function; output that is no JSON gives an empty object, on which the callers' lookups
    // fail too.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The record saved as a project document, and its structures as lxml reads them.
bool saveAndRead(kernel::MedicalCaseRecord* record, QJsonObject& structures)
{
    // The directory and the file in it are removed when this object goes out of scope, so the
    // document has to be read back before the function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.qvnm");
    kernel::XMLStatus status;
    std::string document;
    if (!kernel::MedicalCaseRecordWriter::writeDocument(status, document, record))
        return false;
    {
        // The inner block closes the stream, which flushes it; without that Python could read a
        // file that is still incomplete.
        std::ofstream out(file.toStdString(), std::ios::binary);
        out << document;
    }
    structures = structuresInSavedFile(file);
    return true;
}

// Edits made in the cells are in the record at once, so the document the
// project is saved as holds them without any further step.
TEST_F(TreeWidgetWrapperTest, CellEditsAreInTheSavedProject)
{
    TreeWidgetItem* liver = addMask("Liver");
    TreeWidgetItem* bone = wrapper->addItem("Bone", meshes->rootIndex(), Qt::white);
    ASSERT_TRUE(liver && bone);
    // The edits cover both trees and four columns. The mask's new name contains <, &, > and
    // quotes, so the writer has to escape them for lxml to give back the same text.
    struct Edit {
        TreeWidgetModel* model;
        TreeWidgetItem* item;
        int column;
        QVariant value;
    } edits[] = {
        {meshes, bone, 1, QStringLiteral("Femur")},           // name
        {masks, liver, 1, QStringLiteral("Liver <left> & \"right\"")},
        {masks, liver, 2, QStringLiteral("0,128,255,255")},   // colour
        {meshes, bone, 2, QStringLiteral("12,34,56,255")},
        {masks, liver, 0, 0},                                 // visibility
        {meshes, bone, 3, 1},                                 // transparency
    };
    for (const Edit& e : edits)
        ASSERT_TRUE(e.model->setData(indexOf(e.item).siblingAtColumn(e.column), e.value)) << e.column;

    QJsonObject saved;
    ASSERT_TRUE(saveAndRead(module.caseRecord(), saved));
    EXPECT_FALSE(saved.contains("Bone")) << "the old name is gone";
    EXPECT_FALSE(saved.contains("Liver"));
    // Values without an edit are checked as well: Femur keeps Visibility 2 and the mask keeps
    // Transparency 3, so an edit in one column has not spilled into another. Colours typed with
    // commas are saved with spaces, "12,34,56,255" as "12 34 56 255".
    const struct {
        const char *structure, *attribute, *text;
    } expected[] = {
        {"Femur", "Color", "12 34 56 255"},
        {"Femur", "Transparency", "1"},
        {"Femur", "Visibility", "2"},
        {"Liver <left> & \"right\"", "Color", "0 128 255 255"},
        {"Liver <left> & \"right\"", "Visibility", "0"},
        {"Liver <left> & \"right\"", "Transparency", "3"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(saved.value(e.structure).toObject().value(e.attribute).toString().toStdString(), e.text)
            << e.structure << " " << e.attribute;
}

// Names typed or pasted with control characters, and very long ones, are
// kept by the tree and saved as a document any XML reader takes: the
// characters XML cannot hold are saved as U+FFFD, the rest as typed.
TEST_F(TreeWidgetWrapperTest, NamesWithControlCharactersOrTenThousandLettersSave)
{
    TreeWidgetItem* spleen = addMask("Spleen");
    TreeWidgetItem* bone = wrapper->addItem("Bone", meshes->rootIndex(), Qt::white);
    ASSERT_TRUE(spleen && bone);
    // Characters 7 and 27 are control characters that XML 1.0 does not allow even as references.
    // The tab is one of the few it does allow, so it has to survive.
    const QString bell = QStringLiteral("Spleen") + QChar(7) + QStringLiteral("bell") + QChar(27) + QStringLiteral("\tend");
    const QString longName(10000, QLatin1Char('x'));
    ASSERT_TRUE(masks->setData(indexOf(spleen).siblingAtColumn(1), bell));
    ASSERT_TRUE(meshes->setData(indexOf(bone).siblingAtColumn(1), longName));
    EXPECT_EQ(indexOf(spleen).siblingAtColumn(1).data().toString(), bell) << "the tree shows what was typed";
    EXPECT_EQ(indexOf(bone).siblingAtColumn(1).data().toString(), longName);

    QJsonObject saved;
    ASSERT_TRUE(saveAndRead(module.caseRecord(), saved));
    // One U+FFFD takes the place of each forbidden character, so the name keeps its length, and
    // the tab stays where it was.
    const QString replaced = QStringLiteral("Spleen") + QChar(0xFFFD) + QStringLiteral("bell") + QChar(0xFFFD) + QStringLiteral("\tend");
    // The message is cut to 400 characters, since the document read back also contains the name of
    // ten thousand letters.
    EXPECT_TRUE(saved.contains(replaced)) << QJsonDocument(saved).toJson().left(400).toStdString();
    EXPECT_TRUE(saved.contains(longName));
}

TEST_F(TreeWidgetWrapperTest, ContextMenuFollowsTheEnableTables)
{
    // With no rows and no selection, the actions that need either are disabled, but the Export
    // entry already carries the mesh menu handed out by the commands object.
    meshView.updateActions();
    EXPECT_FALSE(meshView.action("Clear")->isEnabled()) << "empty tree";
    EXPECT_FALSE(meshView.action("Select All")->isEnabled());
    EXPECT_FALSE(meshView.action("Export")->isEnabled());
    EXPECT_EQ(meshView.action("Export")->menu(), &commands.meshExport);
    EXPECT_FALSE(meshView.action("New Structure")->isVisible());

    TreeWidgetItem* group = wrapper->addGroupItem("Abdomen", masks->rootIndex(), Qt::black);
    addMask("Liver", indexOf(group));
    select(maskView, group);
    // Repeated updates must not pile up entries: after three of them the exporter menu may still
    // hang under a single action, which the count below checks.
    for (int i = 0; i < 3; ++i)
        maskView.updateActions();
    int exporters = 0;
    for (QAction* a : maskView.contextMenu()->actions())
        exporters += a->menu() == &commands.maskExport ? 1 : 0;
    EXPECT_EQ(exporters, 1);
    // A selected group can be deleted, focused and renamed, but it has no data of its own to cut,
    // copy, convert or show properties for.
    for (const char* on : {"Delete", "Focus", "Rename", "Clear", "Export"})
        EXPECT_TRUE(maskView.action(on)->isEnabled()) << on;
    for (const char* off : {"Cut", "Copy", "Properties", "Convert"})
        EXPECT_FALSE(maskView.action(off)->isEnabled()) << off;

    TreeWidgetItem* bone = wrapper->addItem("Bone", meshes->rootIndex(), Qt::white);
    // The mesh is marked as not loaded before it is selected, because the states below follow from
    // the selection without another updateActions() call. Properties and Focus need the data; the
    // remaining actions checked here do not.
    commands.unloaded << bone->structure();
    select(meshView, bone);
    for (const char* on : {"Rename", "Delete", "Cut", "Copy", "Convert"})
        EXPECT_TRUE(meshView.action(on)->isEnabled()) << on;
    for (const char* off : {"Properties", "Focus"})
        EXPECT_FALSE(meshView.action(off)->isEnabled()) << off;

    meshView.action("Convert")->trigger();
    maskView.action("New Structure Group")->trigger();
    // The number is the tree's category, 2 for meshes and 1 for masks, so each action reports the
    // tree it was triggered in.
    EXPECT_EQ(commands.calls, QStringList({"convert 2", "addStructureGroup 1"}));
}

// Sends real mouse events to the viewport, so the view must be shown: the click positions come
// from the laid out cells.
TEST_F(TreeWidgetWrapperTest, ClicksToggleTheSelectionAndCellColumnsLeaveItAlone)
{
    TreeWidgetItem* liver = addMask("Liver");
    addMask("Spleen");
    maskView.resize(300, 200);
    maskView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&maskView));
    // A cancelled colour choice: the click reaches the cell, nothing else.
    int chooserRuns = 0;
    // An invalid QColor is how a cancelled choice is reported. Replacing the chooser also keeps a
    // modal dialog from opening, which would wait for a user.
    qobject_cast<TreeWidgetColorDelegate*>(maskView.itemDelegateForColumn(2))
        ->setColorChooser([&](const QColor&, const QString&) { ++chooserRuns; return QColor(); });
    QWidget* port = maskView.viewport();
    const QModelIndex row = indexOf(liver);
    // Worked out again for each click, so a layout change between two clicks cannot make the
    // position stale.
    auto centre = [&](int column) { return maskView.visualRect(row.siblingAtColumn(column)).center(); };

    QTest::mouseClick(port, Qt::LeftButton, {}, centre(2));
    EXPECT_FALSE(maskView.selectionModel()->isRowSelected(row.row(), row.parent())) << "colour cell";
    EXPECT_EQ(chooserRuns, 1);
    QTest::mouseClick(port, Qt::LeftButton, {}, centre(1));
    EXPECT_TRUE(maskView.selectionModel()->isRowSelected(row.row(), row.parent()));
    QTest::mouseClick(port, Qt::LeftButton, {}, centre(1));
    EXPECT_FALSE(maskView.selectionModel()->hasSelection()) << "second click deselects";
    // Selects the row once more, so that the click at (10, 190), below the two rows, has something
    // to clear.
    QTest::mouseClick(port, Qt::LeftButton, {}, centre(1));
    QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(10, 190));
    EXPECT_FALSE(maskView.selectionModel()->hasSelection()) << "click into empty space";

    // Single clicks toggle, yet a double click must end with the row selected, not switched on and
    // off again. It leaves no current index and opens no editor, as it is meant to focus the
    // structure.
    QTest::mouseDClick(port, Qt::LeftButton, {}, centre(1));
    EXPECT_TRUE(maskView.selectionModel()->isRowSelected(row.row(), row.parent()));
    EXPECT_FALSE(maskView.currentIndex().isValid());
    EXPECT_EQ(maskView.findChildren<QLineEdit*>().size(), 0) << "no editor opens";
    QTest::mouseDClick(port, Qt::LeftButton, {}, QPoint(10, 190));
    EXPECT_FALSE(maskView.selectionModel()->hasSelection());
    // Both double clicks ask for focus, the one into empty space too, although that one has
    // cleared the selection.
    EXPECT_EQ(commands.calls, QStringList({"focus 1", "focus 1"}));
}

TEST_F(TreeWidgetWrapperTest, DragsNotStartedInTheViewAreRefusedWhateverTheirPayload)
{
    TreeWidgetItem* liver = addMask("Liver");
    // QAbstractItemModel::mimeData() hands a new object to its caller, so the unique_ptr deletes
    // it.
    std::unique_ptr<QMimeData> own(masks->mimeData({indexOf(liver)}));
    QMimeData forged;
    // A second object with the same bytes under the same format. Both are refused, which shows
    // that the payload does not decide about a drag.
    forged.setData("application/vnd.text.list", own->data("application/vnd.text.list"));
    for (QMimeData* data : {own.get(), &forged}) {
        for (TreeWidgetView* view : {&maskView, &meshView}) {
            // The event goes to the viewport, since that is the widget a scroll area receives its
            // drags on.
            QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(view->viewport(), &enter);
            EXPECT_FALSE(enter.isAccepted()) << "no drag of this view is running";
        }
    }
}

// The layer makes and removes structures on every road (a tool's result, a
// paste, an import, a copy); the trees follow its signals alone: a row in
// the current row's group, or where the caller placed it, and no row left
// once it removes one. Refused kinds and a case without record make nothing.
TEST_F(TreeWidgetWrapperTest, StructuresTheLayerMakesOrRemovesReachTheTreesByItsSignals)
{
    TreeWidgetItem* group = wrapper->addGroupItem("Abdomen", masks->rootIndex(), Qt::black);
    TreeWidgetItem* other = wrapper->addGroupItem("Chest", masks->rootIndex(), Qt::black);
    maskView.setCurrentIndex(indexOf(group));
    // Liver has no placement and goes into Abdomen, the mask tree's current row. Lung is placed
    // into Chest against that current row. Bone lands at the mesh root, because the current row of
    // the mask tree says nothing about the mesh tree.
    const struct {
        const char* name;
        int kind;
        TreeWidgetItem* placedIn;  // null: as the current row says
        TreeWidgetItem* expectedParent;
    } roads[] = {
        {"Liver", TreeWidgetItem::Mask, nullptr, group},
        {"Lung", TreeWidgetItem::Mask, other, other},
        {"Bone", TreeWidgetItem::Mesh, nullptr, meshes->rootItem()},
    };
    // Filled in the order of the table: made[0] is Liver, made[1] Lung and made[2] Bone.
    QList<kernel::CRSegmentedStructure*> made;
    for (const auto& road : roads) {
        if (road.placedIn)
            wrapper->placeNextStructure(road.kind, indexOf(road.placedIn));
        kernel::CRSegmentedStructure* s = layer.createStructure(road.kind, road.name, Qt::red, nullptr);
        ASSERT_NE(s, nullptr) << road.name;
        // Hands over the row that the layer's signal caused to be added, and forgets it: asking a
        // second time for the same structure gives null.
        TreeWidgetItem* row = wrapper->takeAddedItem(s, road.kind);
        ASSERT_NE(row, nullptr) << road.name;
        EXPECT_EQ(row->structure(), s);
        EXPECT_EQ(row->parent(), road.expectedParent) << road.name;
        EXPECT_EQ(wrapper->takeAddedItem(s, road.kind), nullptr) << "taken once";
        EXPECT_TRUE(road.kind == TreeWidgetItem::Mask ? bool(layer.maskOf(s)) : bool(layer.meshOf(s))) << road.name;
        made << s;
    }
    // A placement is used once; the next goes by the current row again.
    kernel::CRSegmentedStructure* later = layer.createStructure(TreeWidgetItem::Mask, "Spleen", Qt::red, nullptr);
    EXPECT_EQ(wrapper->takeAddedItem(later, TreeWidgetItem::Mask)->parent(), group);

    // A copy node joins through the layer too, renamed where its key is held.
    auto copy = std::make_unique<kernel::CRSegmentedStructure>(made[0]->getKey());
    kernel::getName(copy.get())->setValue("Liver");
    kernel::CRSegmentedStructure* copied = layer.addStructure(std::move(copy), TreeWidgetItem::Mask);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(QString::fromStdString(kernel::getName(copied)->getValue()), "Liver_Copy");
    EXPECT_NE(wrapper->takeAddedItem(copied, TreeWidgetItem::Mask), nullptr);

    QSignalSpy maskDeleted(wrapper.get(), &TreeWidgetWrapper::maskDeleted);
    // Liver, Lung, Spleen and Liver_Copy make 4, as group rows are not counted. Removing Liver
    // leaves 3, and the number of mask resources falls by one with it.
    const int masksBefore = wrapper->categoryItemCount(TreeWidgetItem::Mask);
    const int resourcesBefore = int(resources.getResources(KrvResourceType::Mask).size());
    layer.removeStructure(made[0]);
    EXPECT_EQ(maskDeleted.count(), 1);
    EXPECT_EQ(wrapper->categoryItemCount(TreeWidgetItem::Mask), masksBefore - 1);
    EXPECT_EQ(int(resources.getResources(KrvResourceType::Mask).size()), resourcesBefore - 1);
    // After the removal made[0] serves only as a key to look up and is not dereferenced.
    EXPECT_FALSE(wrapper->structureIndexMap(TreeWidgetItem::Mask).contains(made[0]));
    layer.removeStructure(made[2]);
    EXPECT_EQ(wrapper->categoryItemCount(TreeWidgetItem::Mesh), 0);

    EXPECT_EQ(layer.createStructure(TreeWidgetItem::Material, "Steel", Qt::gray, nullptr), nullptr);
    // From here on the layer has no record to write to. The refused mask must not leave a row
    // behind, so the count stays at the value after the removal.
    layer.setRecordStore(nullptr);
    EXPECT_EQ(layer.createStructure(TreeWidgetItem::Mask, "Kidney", Qt::red, nullptr), nullptr);
    EXPECT_EQ(wrapper->categoryItemCount(TreeWidgetItem::Mask), masksBefore - 1);
}

TEST_F(TreeWidgetWrapperTest, CreateAndDeleteStructuresWithTheirResources)
{
    // New structures get their data through the window's layer, whose
    // signals tell the views.
    QList<kernel::CRSegmentedStructure*> masksTold, meshesTold;
    QObject::connect(&layer, &krv::CaseLayer::maskChanged, [&](kernel::CRSegmentedStructure* s) { masksTold << s; });
    QObject::connect(&layer, &krv::CaseLayer::meshChanged, [&](kernel::CRSegmentedStructure* s) { meshesTold << s; });
    vorl::DatasetWorldEmbedding embedding;
    TreeWidgetItem* liver = wrapper->createStructure(TreeWidgetItem::Mask, "Liver", Qt::red, &embedding);
    ASSERT_NE(liver, nullptr);
    // Comparing with a list of one checks two things, that the right structure was announced and
    // that it was announced once.
    EXPECT_EQ(masksTold, QList<kernel::CRSegmentedStructure*>{liver->structure()});
    // The same resource has to be found on both ways, through the layer and through the id stored
    // in the structure's mask node.
    EXPECT_EQ(layer.maskOf(liver->structure()).get(),
              resources.getResource(int(kernel::getDbId(liver->structure()->getMask())->getValue())).get());
    EXPECT_EQ(liver->parent(), masks->rootItem());
    const int maskId = int(kernel::getDbId(liver->structure()->getMask())->getValue());
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resources.getResource(maskId).get());
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(mask->dataset(), nullptr);
    EXPECT_EQ(mask->dataset()->type_id(), vorl::TYPE_UINT8);

    TreeWidgetItem* bone = wrapper->createStructure(TreeWidgetItem::Mesh, "Bone", Qt::white, nullptr);
    ASSERT_NE(bone, nullptr);
    const int meshId = int(kernel::getDbId(bone->structure()->getMesh(0))->getValue());
    EXPECT_NE(dynamic_cast<KRV_ResourceMesh*>(resources.getResource(meshId).get()), nullptr);
    EXPECT_EQ(meshesTold, QList<kernel::CRSegmentedStructure*>{bone->structure()});
    EXPECT_EQ(masksTold.size(), 1);
    EXPECT_EQ(wrapper->createStructure(TreeWidgetItem::Material, "Steel", Qt::gray, nullptr), nullptr)
        << "no material tree here";

    TreeWidgetItem* group = wrapper->addGroupItem("Abdomen", masks->rootIndex(), Qt::black);
    TreeWidgetItem* spleen = addMask("Spleen", indexOf(group));
    EXPECT_TRUE(maskView.isExpanded(indexOf(group))) << "adding under a group opens it";

    int rowsAtDeletion = -1;
    // Records the row count at the moment of the signal. The value -1 means that no signal came,
    // and -2 that it named another structure.
    QObject::connect(wrapper.get(), &TreeWidgetWrapper::maskDeleted,
            [&](kernel::CRSegmentedStructure* s) { rowsAtDeletion = s == liver->structure() ? masks->rowCount() : -2; });
    // Counts top level rows only: Liver and Abdomen make 2, Spleen sits inside the group. The
    // signal must still see 2, and 1 remains after the call.
    const int before = masks->rowCount();
    EXPECT_TRUE(wrapper->deleteIndex(indexOf(liver)));
    EXPECT_EQ(rowsAtDeletion, before) << "announced before the row goes";
    EXPECT_EQ(masks->rowCount(), before - 1);
    rowsAtDeletion = -1;
    // The two calls divide the work: deleteIndex() takes structure rows and refuses groups, while
    // removeIndex() takes groups and refuses structure rows. A refusal returns false and must not
    // emit maskDeleted.
    EXPECT_FALSE(wrapper->deleteIndex(indexOf(group)));
    EXPECT_EQ(rowsAtDeletion, -1);
    EXPECT_FALSE(wrapper->removeIndex(indexOf(spleen))) << "a structure row is no group";
    // Removing the group takes Spleen along, which is why no mask is left in the count.
    EXPECT_TRUE(wrapper->removeIndex(indexOf(group)));
    EXPECT_EQ(wrapper->categoryItemCount(TreeWidgetItem::Mask), 0);
    EXPECT_EQ(wrapper->categoryItemCount(TreeWidgetItem::Mesh), 1);
}

TEST_F(TreeWidgetWrapperTest, SelectionQueriesAndDescriptions)
{
    TreeWidgetItem* first = addMask("First");
    TreeWidgetItem* second = addMask("Second");
    first->structure()->setDescription("first text", "en");
    second->structure()->setDescription("second text", "en");
    EXPECT_EQ(wrapper->currentDescription(), QString());
    // The later item is selected first, so the answers below can only be right if they go by item
    // id and not by the order of selection.
    select(maskView, second);
    select(maskView, first);
    EXPECT_EQ(wrapper->currentDescription(), "first text") << "smallest item id first";
    EXPECT_EQ(wrapper->currentName(), "First");
    EXPECT_EQ(wrapper->selectedStructures(1).size(), 2);

    const int id = maskResource(2, 2, 2, 1);
    setDbId(second->structure()->getMask(), id);
    wrapper->selectByResourceId(id, 1);
    EXPECT_EQ(wrapper->selectedItems(1), QList<TreeWidgetItem*>({second}));
    // No resource has this id. An id without a match clears the selection instead of leaving the
    // old one.
    wrapper->selectByResourceId(id + 100, 1);
    EXPECT_TRUE(wrapper->selectedItems(1).isEmpty());
    // Selects the row again, so that the clearing by -1 in the next call can be seen.
    wrapper->selectByResourceId(id, 1);
    wrapper->selectByResourceId(-1, 1);
    EXPECT_TRUE(wrapper->selectedItems(1).isEmpty());
}

TEST_F(TreeWidgetWrapperTest, SizesAreCountedOnceAndShown)
{
    TreeWidgetItem* liver = addMask("Liver");
    // 20 * 10 * 10 = 2000 voxels, of which 1500 are set, so a count that returned the volume of
    // the whole image would show.
    const int id = maskResource(20, 10, 10, 1500);
    setDbId(liver->structure()->getMask(), id);
    int changed = 0;
    QObject::connect(wrapper.get(), &TreeWidgetWrapper::maskStructureChanged, [&] { ++changed; });
    wrapper->updateItem(liver);
    EXPECT_GE(changed, 1);
    EXPECT_EQ(storedSize(liver->structure()), 1500.0);
    EXPECT_EQ(sizeCell(liver).toDouble(), 1500.0);
    auto* dataset = static_cast<vorl::TImageDataset<unsigned char, 3>*>(
        static_cast<KRV_ResourceMask*>(resources.getResource(id).get())->dataset());
    // A new count would now give 1490. updateItem() counts only while no size is stored, so 1500
    // stays in the record.
    std::fill_n(dataset->blocks[0].voxels.begin(), 10, 0);
    wrapper->updateItem(liver);
    EXPECT_EQ(storedSize(liver->structure()), 1500.0) << "a stored size stays";

    TreeWidgetItem* bone = wrapper->addItem("Bone", meshes->rootIndex(), Qt::white);
    vtkNew<vtkPolyData> polys;
    // A 100 x 100 grid of quads, two triangles each.
    vtkNew<vtkPoints> points;
    // Running up to and including 100 gives 101 points in each direction, the corners of 100 x 100
    // squares.
    for (int y = 0; y <= 100; ++y)
        for (int x = 0; x <= 100; ++x)
            points->InsertNextPoint(x, y, 0);
    vtkNew<vtkCellArray> cells;
    for (vtkIdType y = 0; y < 100; ++y) {
        for (vtkIdType x = 0; x < 100; ++x) {
            // A row has 101 points, so p + 101 is the point above p and p + 102 the one to the
            // right of that. For x = 0, y = 1, p is 101 and the first triangle is 101, 102, 203.
            // Two triangles in each of 10000 squares make the 20000 expected below.
            const vtkIdType p = y * 101 + x;
            const vtkIdType a[3] = {p, p + 1, p + 102}, b[3] = {p, p + 102, p + 101};
            cells->InsertNextCell(3, a);
            cells->InsertNextCell(3, b);
        }
    }
    polys->SetPoints(points);
    polys->SetPolys(cells);
    auto* mesh = resources.addMeshResource(polys);
    setDbId(bone->structure()->getMesh(0), mesh->id());
    wrapper->computeStructuresOriginalDatasize(bone->structure());
    EXPECT_EQ(storedSize(bone->structure()), 20000.0);
    EXPECT_EQ(sizeCell(bone).toDouble(), 20000.0);

    // Points the mesh at an id that was never given out. The direct computation replaces the
    // stored 20000 by 0, unlike updateItem() above, which kept a mask's size, but the cell is not
    // told.
    setDbId(bone->structure()->getMesh(0), mesh->id() + 50);
    wrapper->computeStructuresOriginalDatasize(bone->structure());
    EXPECT_EQ(storedSize(bone->structure()), 0.0) << "missing resource";
    EXPECT_EQ(sizeCell(bone).toDouble(), 20000.0) << "column unchanged";
}

// A snapshot tick refreshes every structure at once: each mesh is announced
// to the window once, only rows whose values changed reach the view, and the
// sizes stay in their cells.
TEST_F(TreeWidgetWrapperTest, RefreshingManyStructuresAnnouncesEachOnceAndOnlyChangedRows)
{
    QList<kernel::CRSegmentedStructure*> structures;
    QList<TreeWidgetItem*> items;
    for (int i = 0; i < 3; ++i) {
        TreeWidgetItem* item = wrapper->addItem(QStringLiteral("Mesh%1").arg(i), meshes->rootIndex(), Qt::white);
        vtkNew<vtkPolyData> polys;
        vtkNew<vtkPoints> points;
        vtkNew<vtkCellArray> cells;
        // Mesh number i gets i + 1 separate triangles, three points each: for i = 2 the last one
        // uses points 6, 7 and 8. The sizes 1, 2 and 3 differ, so values swapped between rows
        // would be noticed.
        for (int t = 0; t <= i; ++t) {
            points->InsertNextPoint(t, 0, 0);
            points->InsertNextPoint(t + 1, 0, 0);
            points->InsertNextPoint(t, 1, 0);
            const vtkIdType ids[3] = {3 * t, 3 * t + 1, 3 * t + 2};
            cells->InsertNextCell(3, ids);
        }
        polys->SetPoints(points);
        polys->SetPolys(cells);
        setDbId(item->structure()->getMesh(0), resources.addMeshResource(polys)->id());
        // Sizes are computed before the spies exist, so the changes this makes in the cells are
        // not counted below.
        wrapper->computeStructuresOriginalDatasize(item->structure());
        structures << item->structure();
        items << item;
    }
    QMap<kernel::CRSegmentedStructure*, int> announced;
    QObject::connect(wrapper.get(), &TreeWidgetWrapper::meshStructureChanged,
                     [&](kernel::CRSegmentedStructure* s) { ++announced[s]; });
    QSignalSpy changed(meshes, &QAbstractItemModel::dataChanged);
    QSignalSpy modified(meshes, &TreeWidgetModel::modelModified);

    // The list names each structure twice, and each may still be announced only once.
    wrapper->updateItems(structures + structures);
    for (kernel::CRSegmentedStructure* s : structures)
        EXPECT_EQ(announced.value(s), 1);
    EXPECT_EQ(changed.size(), 0) << "no row changed";
    EXPECT_EQ(modified.size(), 1) << "the records changed all the same";

    announced.clear();
    // Writes to the record directly, past the model, so the row learns of it only through the
    // updateItems() call that follows.
    kernel::getColor(structures[1])->setValue({10, 20, 30, 255});
    wrapper->updateItems(structures);
    EXPECT_EQ(announced.size(), 3);
    ASSERT_EQ(changed.size(), 1);
    // The arguments of dataChanged are the first and the last changed index. They span columns 0
    // to 5 of the one row, so a change in a single value refreshes the whole row.
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), indexOf(items[1]));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), indexOf(items[1]).siblingAtColumn(5));
    EXPECT_EQ(indexOf(items[1]).siblingAtColumn(2).data().toString(), "10,20,30,255");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sizeCell(items[i]).toDouble(), double(i + 1)) << i;

    // Hidden and more transparent in the record: the row shows both, the
    // others stay as they were.
    changed.clear();
    structures[2]->findByPath("Visibility")->fromText("0");
    structures[2]->findByPath("Transparency")->fromText("2");
    wrapper->updateItems(structures);
    // One signal for the third row only: the colour of the second row was taken over in the call
    // before and does not count as a change again.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), indexOf(items[2]));
    EXPECT_EQ(indexOf(items[2]).siblingAtColumn(0).data(Qt::CheckStateRole).toString(), "0");
    EXPECT_EQ(indexOf(items[2]).siblingAtColumn(3).data().toString(), "2");
    EXPECT_EQ(indexOf(items[1]).siblingAtColumn(2).data().toString(), "10,20,30,255");
    EXPECT_NE(indexOf(items[0]).siblingAtColumn(0).data(Qt::CheckStateRole).toString(), "0");
}

// A mask counted while its tree was narrow (its panel closed) shows its
// whole size once the tree is wide: the columns are shared again whenever
// the view's width changes.
TEST_F(TreeWidgetWrapperTest, AWiderViewGivesTheSizeColumnItsRoomAgain)
{
    TreeWidgetItem* big = addMask("Big");
    // 64 * 64 * 64 = 262144 voxels, all set, which gives a size text of six digits.
    setDbId(big->structure()->getMask(), maskResource(64, 64, 64, 64 * 64 * 64));
    maskView.resize(120, 200);
    maskView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&maskView));
    wrapper->updateItem(big);
    // Lets pending events run, so the width is read after the view has reacted to its size and to
    // the new count.
    QCoreApplication::processEvents();
    const int narrow = maskView.columnWidth(5);
    maskView.resize(600, 200);
    QCoreApplication::processEvents();
    const int wide = maskView.columnWidth(5);
    EXPECT_GT(wide, narrow) << "the size column kept its narrow width";
    const int sizeText = maskView.itemDelegateForColumn(5)
                             ->sizeHint(QStyleOptionViewItem(), indexOf(big).siblingAtColumn(5))
                             .width();
    // The column cannot be asked for more than the view's 600 pixels, so the width the delegate
    // wants is capped there.
    EXPECT_GE(wide, std::min(sizeText, 600)) << "the size is cut";
    wrapper->adjustColumnWidths();
    // The automatic fit has to reach the same result as an explicit one, otherwise the width would
    // jump at the next call.
    EXPECT_EQ(maskView.columnWidth(5), wide) << "an explicit fit changes nothing more";
    maskView.hide();
}

// A gigavoxel mask is counted while the GUI thread runs on; the count is
// exact above 2^24, where a float would round it.
TEST_F(TreeWidgetWrapperTest, LargeMasksAreCountedOffTheGuiThreadAsExactIntegers)
{
    TreeWidgetItem* big = addMask("Big");
    // 2^24 + 1 = 16777217 is the smallest positive integer a 32 bit float cannot hold; it would
    // become 16777216, and the exact comparison below would fail.
    const std::size_t set = (std::size_t(1) << 24) + 1;
    const int id = maskResource(1024, 1024, 1024, set);
    setDbId(big->structure()->getMask(), id);
    // The timer fires only when the GUI thread's event loop runs, so a tick shows that the thread
    // was not held up by the count.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    wrapper->updateItem(big);
    // Read before any event is processed: updateItem() has returned without waiting, and the size
    // is still 0.
    EXPECT_EQ(storedSize(big->structure()), 0.0) << "the count runs on";
    QElapsedTimer clock;
    clock.start();
    // Processes events so that the result of the count can reach the record, and gives up after
    // two minutes. The stored 0 means "not yet counted" here, which works because the mask has
    // voxels set.
    while (storedSize(big->structure()) == 0.0 && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(storedSize(big->structure()), double(set));
    EXPECT_EQ(qint64(sizeCell(big).toDouble()), qint64(set));
    EXPECT_GE(ticks, 1) << "the timer kept firing during the count";
    resources.removeResource(id);
}

}  // namespace

namespace {

// Column 0 grows by one indentation step per newly expanded level and
// shrinks back on collapse; a shorter second chain changes nothing.
TEST_F(TreeWidgetWrapperTest, IndentationFollowsTheLongestExpandedChain)
{
    TreeWidgetItem* outer = wrapper->addGroupItem("Outer", masks->rootIndex(), Qt::black);
    TreeWidgetItem* inner = wrapper->addGroupItem("Inner", indexOf(outer), Qt::black);
    addMask("Deep", indexOf(inner));
    TreeWidgetItem* other = wrapper->addGroupItem("Other", masks->rootIndex(), Qt::black);
    addMask("Shallow", indexOf(other));
    // Adding a row under a group opens that group, so the tree has to be closed before the
    // starting width is taken.
    maskView.collapseAll();
    wrapper->applyInitialColumnWidths();
    const int base = maskView.columnWidth(0), step = maskView.indentation();

    maskView.expand(indexOf(inner));  // a level of its own, shown once its parent opens
    EXPECT_EQ(maskView.columnWidth(0), base + step);
    const int before = maskView.columnWidth(0);
    // Inner is already open, so opening Outer shows two levels at once. Measured from `base` the
    // column is then three steps wider: one from opening Inner while it was hidden, and two for
    // the chain of Outer and Inner.
    maskView.expand(indexOf(outer));
    EXPECT_EQ(maskView.columnWidth(0), before + 2 * step) << "the open branch and its open child";
    maskView.expand(indexOf(other));
    EXPECT_EQ(maskView.columnWidth(0), before + 2 * step) << "a shorter chain changes nothing";
    maskView.collapse(indexOf(outer));
    EXPECT_EQ(maskView.columnWidth(0), before + step) << "back to the other branch";
}

// Five thousand structures in fifty groups: opening and closing a group
// stays quick.
TEST_F(TreeWidgetWrapperTest, FiveThousandStructuresExpandAndCollapseQuickly)
{
    TreeWidgetItem* last = nullptr;
    for (int g = 0; g < 50; ++g) {
        TreeWidgetItem* group = wrapper->addGroupItem(QStringLiteral("G%1").arg(g), masks->rootIndex(), Qt::black);
        // 50 groups with 100 structures each give the 5000 checked below, as the groups are not
        // counted. The rows are made without voxel data, which keeps the setup affordable.
        for (int s = 0; s < 100; ++s)
            addBare(QStringLiteral("S%1_%2").arg(g).arg(s), indexOf(group));
        last = group;
    }
    EXPECT_EQ(wrapper->categoryItemCount(1), 5000);
    maskView.resize(300, 400);
    QElapsedTimer clock;
    clock.start();
    maskView.expand(indexOf(last));  // one group, through the indentation slot
    QCoreApplication::processEvents();
    // restart() returns the time so far and sets the clock back to zero, so the collapse is
    // measured on its own.
    const qint64 expandMs = clock.restart();
    maskView.collapse(indexOf(last));
    QCoreApplication::processEvents();
    const qint64 collapseMs = clock.elapsed();
    // The sanitizer build runs several times slower than the program.
    const qint64 limit = 100 * 10;
    EXPECT_LT(expandMs, limit);
    EXPECT_LT(collapseMs, limit);
}

}  // namespace
namespace {

}
namespace {

// Opening or closing a whole tree of five thousand structures is one walk of
// the open rows, not one per opened row: it stays quick however the
// structures are grouped, and column 0 ends as wide as the deepest open level.
struct WholeTreeLayout {
    int groups;
    // When true, each group is put inside the one before it, which makes one chain as deep as
    // `groups`; when false, the groups lie side by side at the root.
    bool nested;
};

// Inherits the wired up trees of the base fixture and adds the layout as a parameter, so the test
// below runs once per layout.
class WholeTreeExpansionTest : public TreeWidgetWrapperTest,
                               public ::testing::WithParamInterface<WholeTreeLayout> {};

TEST_P(WholeTreeExpansionTest, FiveThousandStructuresExpandAndCollapseAllQuickly)
{
    {
        const WholeTreeLayout layout = GetParam();
        QModelIndex parent = masks->rootIndex();
        for (int g = 0; g < layout.groups; ++g) {
            TreeWidgetItem* group = wrapper->addGroupItem(QStringLiteral("G%1").arg(g), parent, Qt::black);
            // Integer division, so `groups` must divide 5000 or the row count asserted below is
            // missed. 2500 groups get 2 structures each, 50 groups get 100.
            for (int s = 0; s < 5000 / layout.groups; ++s)
                addBare(QStringLiteral("S%1_%2").arg(g).arg(s), indexOf(group));
            if (layout.nested)
                parent = indexOf(group);
        }
        ASSERT_EQ(wrapper->categoryItemCount(1), 5000);
        maskView.resize(300, 400);
        // The groups were opened while rows were added to them. Closing them all and setting the
        // initial widths gives a known `base`.
        maskView.collapseAll();
        wrapper->applyInitialColumnWidths();
        const int base = maskView.columnWidth(0), step = maskView.indentation();
        // Fifty nested groups are 50 open levels and widen the column by 50 steps. Groups side by
        // side give one step, however many there are.
        const int levels = layout.nested ? layout.groups : 1;  // open levels of groups
        // The order matters, as each step starts from the state the one before it left. An invalid
        // index stands for the root, so expandRecursively() also opens the whole tree; `widths`
        // holds the result of the step at the same position.
        const std::function<void()> steps[] = {
            [&] { maskView.expandAll(); },
            [&] { maskView.collapseAll(); },
            [&] { maskView.expandRecursively(QModelIndex()); },
            [&] { maskView.collapseAll(); },
        };
        const int widths[] = {base + levels * step, base, base + levels * step, base};
        for (int k = 0; k < 4; ++k) {
            QElapsedTimer clock;
            clock.start();
            steps[k]();
            // Runs inside the measured time, so work that the view has put off until the event
            // loop counts as well.
            QCoreApplication::processEvents();
            const qint64 ms = clock.elapsed();
            // 100 ms in the program; the sanitizer build runs several times slower.
            EXPECT_LT(ms, 100 * 10) << layout.groups << (layout.nested ? " nested" : " flat") << " step " << k;
            EXPECT_EQ(maskView.columnWidth(0), widths[k])
                << layout.groups << (layout.nested ? " nested" : " flat") << " step " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, WholeTreeExpansionTest,
                         ::testing::Values(WholeTreeLayout{50, false}, WholeTreeLayout{2500, false},
                                           WholeTreeLayout{50, true}));


// Counts the cells it is asked to measure: the column fit and the view's
// layout both ask every row's delegate.
class CountingDelegate : public QItemDelegate {
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++asked;
        return QItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint() is a const override and still has to count its calls.
    mutable long asked = 0;
};

// Rows that arrive in one turn of the event loop, each opening a group of
// its own (as a tool's many results do), are measured a few times in all,
// not once per row that came before them; the newest row is still scrolled
// to and the size column still fits, once the turn ends.
TEST_F(TreeWidgetWrapperTest, ManyNewRowsInOneTurnWalkTheTreeOnceNotOncePerRow)
{
    CountingDelegate counting;
    maskView.setItemDelegateForColumn(5, &counting);
    maskView.resize(300, 400);
    // Each pass adds one group and two masks, 1200 rows in the end, without returning to the event
    // loop in between.
    const int groups = 400;
    TreeWidgetItem* lastGroup = nullptr;
    for (int g = 0; g < groups; ++g) {
        lastGroup = wrapper->addGroupItem(QStringLiteral("G%1").arg(g), masks->rootIndex(), Qt::black);
        addBare(QStringLiteral("A%1").arg(g), indexOf(lastGroup));
        addBare(QStringLiteral("B%1").arg(g), indexOf(lastGroup));
    }
    // Ends the turn: the measuring and scrolling that were put off while rows arrived happen here,
    // before anything is checked.
    QCoreApplication::processEvents();
    const long rows = 3 * groups;
    // The limit is 20 * 1200 = 24000 measurements. Measuring the existing rows again for each new
    // one would need about 1200 * 1201 / 2 = 720600, so the limit separates the two clearly
    // without fixing the exact number of passes.
    EXPECT_LT(counting.asked, 20 * rows) << "rows measured per row added";
    // Row 1 is the second child of the last group, the "B" mask that was added last.
    const QModelIndex newest = indexOf(lastGroup).model()->index(1, 0, indexOf(lastGroup));
    ASSERT_TRUE(newest.isValid());
    EXPECT_TRUE(maskView.isExpanded(indexOf(lastGroup)));
    EXPECT_GT(maskView.verticalScrollBar()->value(), 0) << "scrolled down to the newest row";
    EXPECT_TRUE(maskView.viewport()->rect().intersects(maskView.visualRect(newest)));
    // 20 is the width at which the size column stops shrinking in a narrow view.
    EXPECT_GE(maskView.columnWidth(5), 20);
    // The view does not own its delegates and outlives this local one, so the delegate is taken
    // out before it is destroyed.
    maskView.setItemDelegateForColumn(5, nullptr);
}

}  // namespace
