// The trees' Properties and Delete commands on the real window: one dialog
// run per selected structure, the question by count, a group deleted with
// its selected children, one consistency check per batch, and deletions
// that stay deleted after saving and reopening.
#include "StructureFiles.h"

#include "../support/ModalAnswer.h"
#include "kernel/CRSegmentationMask.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/MainWindowTools.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/bases/CaseModifier.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/manual/ui/ManualSegmentationTool.h"
#include "viewport/KRVViewport.h"
#include "trees/TreeWidgetAttribute.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"
#include "app/services/TreeItemAttributes.h"
#include "dataset/TImageDataset.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace structurefiles {
namespace {

// Answers every message box with one button and records the texts.
struct AnsweredBoxes {
    QStringList texts;
    krv::MessageBoxPresenter::Presenter previous;
    explicit AnsweredBoxes(QDialogButtonBox::StandardButton answer)
    {
        previous = krv::MessageBoxPresenter::setPresenter([this, answer](const krv::MessageBoxRequest& r) {
            texts << r.text;
            return int(answer);
        });
    }
    ~AnsweredBoxes() { krv::MessageBoxPresenter::setPresenter(previous); }
};

struct EditingFixture : mainwindowtest::AppFirst, ::testing::Test {
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/editing-XXXXXX")};
    QDir dir{tmp.path()};
    MainWindow window;
    TreeWidgetWrapper* trees = nullptr;
    TreeWidgetItem* group = nullptr;
    // Masks "a", "b" in group "G", "c" at the root.
    void SetUp() override
    {
        ASSERT_TRUE(openAndFill(window, writeByteVolume(dir, "grey", 16, [](int x, int, int) { return 10 * x; })));
        window.structureCommands()->consistency().setLogFolder(dir.path());
        trees = window.treeWrapper();
        group = trees->addGroupItem("G", trees->rootIndex(TreeWidgetItem::Mask), Qt::red);
        select({trees->indexOfItem(group)});
        window.importMasks(QStringList{writeByteVolume(dir, "a", 16, cube(1, 2)), writeByteVolume(dir, "b", 16, cube(4, 5))});
        select({});
        window.importMasks(QStringList{writeByteVolume(dir, "c", 16, cube(7, 9))});
        ASSERT_EQ(structureNames(window, TreeWidgetItem::Mask), QStringList({"c 1", "a 1", "b 1"}));
    }
    QModelIndex row(const QString& name)
    {
        const auto map = trees->structureIndexMap(TreeWidgetItem::Mask);
        for (auto it = map.begin(); it != map.end(); ++it)
            if (QString::fromStdString(kernel::getName(it.key())->getValue()) == name)
                return it.value();
        return QModelIndex();
    }
    void select(const QList<QModelIndex>& rows)
    {
        QItemSelectionModel* selection = trees->selectionModel(TreeWidgetItem::Mask);
        selection->clearSelection();
        for (const QModelIndex& r : rows)
            selection->select(r, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

}  // namespace

// The question names one or several segmentations; No changes nothing.
TEST_F(EditingFixture, QuestionByCountAndNoKeepsEverything)
{
    window.project()->setProjectModified(false);
    struct Case {
        QList<QModelIndex> rows;
        QString text;
    };
    const Case cases[] = {{{row("c 1")}, "Do you want to delete the selected segmentation?"},
                          {{row("a 1"), row("b 1"), row("c 1")}, "Do you want to delete the selected segmentations?"}};
    for (const Case& c : cases) {
        select(c.rows);
        AnsweredBoxes boxes(QDialogButtonBox::No);
        window.structureCommands()->startDeletionFromStructureWidget(TreeWidgetItem::Mask);
        EXPECT_EQ(boxes.texts, QStringList{c.text});
    }
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask).size(), 3);
    EXPECT_FALSE(window.project()->isModified());
}

// A group selected together with its children and another mask: the
// children go with the group and their rows are skipped, not touched; the
// project is checked once for the batch; after saving and reopening the deleted masks and their files are gone.
TEST_F(EditingFixture, GroupWithItsChildrenGoesOnceAndStaysGone)
{
    select({trees->indexOfItem(group), row("a 1"), row("b 1"), row("c 1")});
    const int runs = window.structureCommands()->consistency().runs();
    {
        AnsweredBoxes boxes(QDialogButtonBox::Yes);
        window.structureCommands()->startDeletionFromStructureWidget(TreeWidgetItem::Mask);
    }
    EXPECT_TRUE(structureNames(window, TreeWidgetItem::Mask).isEmpty());
    EXPECT_EQ(window.structureCommands()->consistency().runs(), runs + 1);
    EXPECT_TRUE(window.project()->isModified());

    const QString target = dir.filePath("left.qvnm");
    ASSERT_TRUE(saveProjectAs(window, target));
    MainWindow reopened;
    ASSERT_TRUE(openAndFill(reopened, target));
    EXPECT_TRUE(structureNames(reopened, TreeWidgetItem::Mask).isEmpty());
    // The grey volume alone: nothing of the deleted masks.
    const QStringList files = QDir(dir.filePath("left.data")).entryList({"*.raw", "*.zraw", "*.mha", "*.vti"}, QDir::Files);
    EXPECT_LE(files.size(), 1) << files.join(", ").toStdString();
}

// Two masks and a group selected: the mask dialog runs twice, once per mask.
// Without a dataset the user is told that there is nothing to show.
TEST_F(EditingFixture, OneDialogRunPerSelectedMask)
{
    select({trees->indexOfItem(group), row("a 1"), row("c 1")});
    QStringList shown;
    {
        vorl::test::ModalAnswer answers;
        for (int i = 0; i < 2; ++i)
            answers.then([&](QWidget* dialog) {
                shown << dialog->metaObject()->className();
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            });
        window.structureCommands()->showStructuresProperties(TreeWidgetItem::Mask);
    }
    EXPECT_EQ(shown, QStringList({"MaskPropertiesDialog", "MaskPropertiesDialog"}));

    MainWindow empty;
    empty.lateInit();
    AnsweredBoxes boxes(QDialogButtonBox::Ok);
    empty.structureCommands()->showStructuresProperties(TreeWidgetItem::Mask);
    EXPECT_EQ(boxes.texts, QStringList{"No reference dataset was loaded. No properties can be shown."});
}

namespace {

// Empties the masks of the named structures, as a crop past them does.
class EmptyingModifier : public CaseModifier {
public:
    explicit EmptyingModifier(QList<int> ids) { removedMaskIds = std::move(ids); }
    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode*, KRV_ResourceManager*) override {}
};

}  // namespace

namespace {

// A tool that only holds its input structure.
class HoldingTool : public Tool {
public:
    ToolWidget* createWidget(QWidget*) override { return nullptr; }
    ToolView* createView(int) override { return nullptr; }
};

}  // namespace

// The structure an open tool works on is not deleted: the user is told to
// close the tool, and nothing is asked or lost.
TEST_F(EditingFixture, StructureInUseByTheOpenToolStays)
{
    constexpr int toolId = 968;
    ToolRegistry& registry = ToolRegistry::instance();
    if (!registry.hasTool(toolId)) {
        registry.registerTool(toolId, [] { return new HoldingTool; });
        registry.registerToolInfo(toolId, [] {
            auto* info = new DatasetToolInfo;
            info->inputInfo().accepts = ToolInputInfo::anyInput;
            return info;
        });
    }
    select({row("c 1")});
    std::shared_ptr<Tool> tool = registry.createTool(toolId);
    window.tools()->setActiveTool(tool, nullptr);
    ASSERT_EQ(window.tools()->activeTool(), tool);
    ASSERT_TRUE(tool->getInputStructure());
    select({row("a 1"), row("c 1")});
    AnsweredBoxes boxes(QDialogButtonBox::Yes);
    window.structureCommands()->startDeletionFromStructureWidget(TreeWidgetItem::Mask);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().contains("in use by the open tool")) << boxes.texts.first().toStdString();
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask).size(), 3);
}

// A tool whose preview holds the mask it edits (the manual one) hides that
// structure's own overlay in the slice views while it is active, so that
// what it erases shows; another tool leaves it shown; closing shows it again.
TEST_F(EditingFixture, TheOverlayOfTheEditedMaskGivesWayToAToolPreviewThatReplacesIt)
{
    auto* item = static_cast<TreeWidgetItem*>(row("c 1").internalPointer());
    const auto resource =
        window.resourceManager()->getResource(int(kernel::getDbId(item->structure()->getMask())->getValue()));
    ASSERT_TRUE(resource);
    const vorl::ImageDataset* mask = static_cast<KRV_ResourceMask*>(resource.get())->dataset();
    const auto sliceViews = [&] {
        QList<krv::KRVViewport*> views;
        for (int i = 0; i < 4; ++i)
            if (krv::KRVViewport* v = window.viewport(i); v && v->viewType() == krv::KRVViewport::View2DType)
                views << v;
        return views;
    };
    ASSERT_EQ(sliceViews().size(), 3);
    const struct {
        const char* name;
        std::function<std::shared_ptr<Tool>()> make;
        bool hidden;
    } cases[] = {
        {"manual", [] { return std::make_shared<ManualSegmentationTool>(); }, true},
        {"other", [] { return std::make_shared<HoldingTool>(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select({row("c 1")});
        for (krv::KRVViewport* v : sliceViews())
            ASSERT_TRUE(v->isOverlayVisible(mask));
        std::shared_ptr<Tool> tool = c.make();
        tool->setResourceManager(window.resourceManager());
        tool->setTaskManager(window.taskManager());
        window.tools()->setActiveTool(tool, nullptr);
        ASSERT_EQ(window.tools()->activeTool(), tool);
        ASSERT_EQ(tool->getInputStructure(), item->structure());
        for (krv::KRVViewport* v : sliceViews()) {
            EXPECT_TRUE(v->containsOverlay(mask));
            EXPECT_EQ(v->isOverlayVisible(mask), !c.hidden);
        }
        window.tools()->closeActiveTool();
        for (krv::KRVViewport* v : sliceViews())
            EXPECT_TRUE(v->isOverlayVisible(mask)) << "shown again once the tool is closed";
    }
}

// After a case modification exactly the structures whose masks it emptied
// are gone, the others stay shown, and the controls are usable again.
TEST_F(EditingFixture, CaseModificationRemovesExactlyTheEmptiedStructures)
{
    QList<int> ids;
    for (const QString& name : {QString("a 1"), QString("c 1")}) {
        auto* item = static_cast<TreeWidgetItem*>(row(name).internalPointer());
        ids << int(kernel::getDbId(item->structure()->getMask())->getValue());
    }
    window.project()->setProjectModified(false);
    QSignalSpy modified(window.tools(), &MainWindowTools::caseModified);
    window.tools()->runCaseModifier(std::make_shared<EmptyingModifier>(ids), "Cropping ...");
    EXPECT_FALSE(window.mainWindowControlsEnabled()) << "held while the modification runs";
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask), QStringList{"b 1"});
    for (int id : ids)
        EXPECT_FALSE(window.resourceManager()->getResource(id)) << id;
    auto* kept = static_cast<TreeWidgetItem*>(row("b 1").internalPointer());
    const auto mask = window.resourceManager()->getResource(int(kernel::getDbId(kept->structure()->getMask())->getValue()));
    ASSERT_TRUE(mask);
    EXPECT_TRUE(window.viewport(0)->containsOverlay(static_cast<KRV_ResourceMask*>(mask.get())->dataset()));
    EXPECT_TRUE(window.mainWindowControlsEnabled());
    EXPECT_TRUE(window.toolsEnabled());
    EXPECT_TRUE(window.project()->isModified()) << "the change is there to save";
}

namespace {

// Every row of a tree, depth first, by the structure or group it shows.
QList<const void*> treeRows(const TreeWidgetModel* model, const QModelIndex& parent = QModelIndex())
{
    QList<const void*> rows;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex index = model->index(r, 0, parent);
        const TreeWidgetItem* item = model->itemOf(index);
        rows << (item && item->structure() ? static_cast<const void*>(item->structure()) : item);
        rows << treeRows(model, index);
    }
    return rows;
}

// Leaves a single voxel in one mask, as a crop through it does.
class TrimmingModifier : public CaseModifier {
public:
    explicit TrimmingModifier(int id) : id(id) {}
    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode*, KRV_ResourceManager* resources) override
    {
        auto* mask = dynamic_cast<KRV_ResourceMask*>(resources->getResource(id).get());
        if (!mask || !mask->dataset())
            return;
        auto trimmed = vorl::makeDataset<vorl::TImageDataset<bool, 3>>();
        trimmed->setDimensions(mask->dataset()->dimensions());
        trimmed->worldEmbedding = mask->dataset()->worldEmbedding;
        trimmed->blocks.front().voxels[0] = true;
        mask->setDataset(trimmed.get());
    }
    int id;
};

}  // namespace

// The count of a mask the modification cut is counted anew, in the list and
// in the project.
TEST_F(EditingFixture, CaseModificationCountsTheCutMasksAnew)
{
    auto* item = static_cast<TreeWidgetItem*>(row("c 1").internalPointer());
    kernel::CRSegmentedStructure* structure = item->structure();
    const int id = int(kernel::getDbId(structure->getMask())->getValue());
    trees->waitForSizeCounts();
    ASSERT_EQ(kernel::getOriginalStructureSize(structure)->getValue(), 27.0);
    QSignalSpy modified(window.tools(), &MainWindowTools::caseModified);
    window.tools()->runCaseModifier(std::make_shared<TrimmingModifier>(id), "Trimming Data ...");
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
    trees->waitForSizeCounts();
    const QModelIndex trimmed = row("c 1");
    ASSERT_TRUE(trimmed.isValid());
    structure = static_cast<TreeWidgetItem*>(trimmed.internalPointer())->structure();
    EXPECT_EQ(kernel::getOriginalStructureSize(structure)->getValue(), 1.0);
    const TreeWidgetAttribute* size = TreeWidgetItem::findAttribute(trees->attributeSet(), TW_ATT_SIZE);
    ASSERT_TRUE(size);
    EXPECT_EQ(static_cast<TreeWidgetItem*>(trimmed.internalPointer())->valueAt(size->column()).toDouble(), 1.0);
}

// A flip or crop of the whole case leaves the lists as they were: each
// structure in one row, not once for every time the trees were filled.
TEST_F(EditingFixture, CaseModificationShowsEachStructureInOneRow)
{
    const TreeWidgetModel* masks = trees->modelForCategory(TreeWidgetItem::Mask);
    ASSERT_TRUE(masks);
    const int before = treeRows(masks).size();
    ASSERT_EQ(before, 4) << "the group and its three masks";
    QSignalSpy modified(window.tools(), &MainWindowTools::caseModified);
    window.tools()->runCaseModifier(std::make_shared<EmptyingModifier>(QList<int>{}), "Flipping Data ...");
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return modified.count() > 0; }));
    masks = trees->modelForCategory(TreeWidgetItem::Mask);
    ASSERT_TRUE(masks);
    EXPECT_EQ(treeRows(masks).size(), before);
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask), QStringList({"c 1", "a 1", "b 1"}));
}

}  // namespace structurefiles
