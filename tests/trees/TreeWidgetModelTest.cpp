#include "TreeTestSupport.h"

#include "support/RecordStoreOf.h"
#include "caselayer/CaseLayer.h"
#include "trees/TreeDragPayload.h"
#include "trees/TreeItemMimeData.h"
#include "trees/TreeWidgetModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ElementBlock.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/StartupRegistrations.h"

using namespace treetest;

namespace {

QStringList namesBelow(TreeWidgetModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList names;
    for (int r = 0; r < model.rowCount(parent); ++r)
        names << model.index(r, 1, parent).data().toString();
    return names;
}

QModelIndex findNamed(TreeWidgetModel& model, const QString& name)
{
    for (const QModelIndex& i : model.groupIndexesBelow(model.rootIndex()) + model.structureIndexesBelow(model.rootIndex()))
        if (model.itemOf(i)->attribute(TW_ATT_NAME).toString() == name)
            return i;
    return QModelIndex();
}

// Organs: group "Abdomen" with Liver and Spleen, nested group "Kidneys" with
// KidneyL; top-level Heart; a mesh-only Bone.
class TreeWidgetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        abdomen = addGroup(maskTop(record), "Abdomen");
        kidneys = addGroup(abdomen, "Kidneys");
        liver = addStructure(record, abdomen, "Liver", Qt::red);
        spleen = addStructure(record, abdomen, "Spleen", Qt::blue);
        kidneyL = addStructure(record, kidneys, "KidneyL", Qt::green);
        heart = addStructure(record, maskTop(record), "Heart", Qt::red);
        bone = addStructure(record, meshTop(record), "Bone", Qt::white, "Mesh", 9);
        model.setCaseRecord(&record);
    }

    QModelIndex find(const QString& name) { return findNamed(model, name); }

    Columns columns;
    kernel::MedicalCaseRecord record;
    kernel::CRSegmentedStructureGroup *abdomen = nullptr, *kidneys = nullptr;
    kernel::CRSegmentedStructure *liver = nullptr, *spleen = nullptr, *kidneyL = nullptr, *heart = nullptr,
                                 *bone = nullptr;
    TreeWidgetModel model{&columns.set, TreeWidgetItem::Mask};
};

// Counts beyond 32 bits are shown in full, in the cell and its tool tip.
TEST_F(TreeWidgetModelTest, SizesBeyondThirtyTwoBitsShowInFull)
{
    model.setOriginalStructureSize(3000000000.0, heart);
    const QModelIndex size = find("Heart").siblingAtColumn(5);
    EXPECT_EQ(size.data().toString(), "3000000000");
    EXPECT_EQ(size.data(Qt::ToolTipRole).toString(), "Voxel count: 3000000000");
}

TEST_F(TreeWidgetModelTest, BuildsGroupsFirstInRecordOrderAndPassesTheTester)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(namesBelow(model), QStringList({"Abdomen", "Heart"}));
    const QModelIndex ab = model.index(0, 0);
    EXPECT_EQ(namesBelow(model, ab), QStringList({"Kidneys", "Liver", "Spleen"}));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "TW_ATT_NAME");
    EXPECT_EQ(model.index(0, 2, ab.siblingAtColumn(0)).data().toString(), "0,255,0") << "Kidneys takes its one member";
    EXPECT_EQ(model.index(0, 2).data().toString(), "-2,-2,-2") << "mixed colours";
    EXPECT_EQ(model.index(0, 5).data().toString(), "");
    EXPECT_EQ(model.index(1, 5).data().toString(), "42");
    EXPECT_EQ(model.index(1, 5).data(Qt::ToolTipRole).toString(), "Voxel count: 42");
    EXPECT_FALSE(model.parent(model.index(0, 0)).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0);
    EXPECT_TRUE(model.flags(model.index(1, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(1, 5)) & Qt::ItemIsEditable);

    TreeWidgetModel meshes(&columns.set, TreeWidgetItem::Mesh);
    meshes.setCaseRecord(&record);
    EXPECT_EQ(namesBelow(meshes), QStringList({"Bone"}));
    // A structure of no stated type shows in both trees; mask structures
    // linked from the mesh hierarchy stay out of the mesh tree.
    addStructure(record, meshTop(record), "Either", Qt::red, "", 4);
    linkStructure(meshTop(record), liver, "LiverLink");
    TreeWidgetModel again(&columns.set, TreeWidgetItem::Mesh);
    again.setCaseRecord(&record);
    EXPECT_EQ(namesBelow(again), QStringList({"Bone", "Either"}));

    // Rebuilding continues the ids.
    const int before = model.itemOf(find("Heart"))->id();
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    model.setCaseRecord(&record);
    EXPECT_GT(model.itemOf(find("Heart"))->id(), before);
}

// A build meets a structure it has met before, in this build or an earlier
// one, or one added since: its rows share the structure's one id.
TEST_F(TreeWidgetModelTest, BuildsGiveAStructureShownTwiceOneId)
{
    linkStructure(kidneys, heart, "HeartLink");
    model.clear();
    model.setCaseRecord(&record);
    const QList<QModelIndex> hearts = model.indexesOfId(model.itemOf(find("Heart"))->id());
    ASSERT_EQ(hearts.size(), 2);
    EXPECT_EQ(model.itemOf(hearts[0])->structure(), heart);
    EXPECT_EQ(model.itemOf(hearts[1])->structure(), heart);

    TreeWidgetItem* added = addStructureRow(model, QStringLiteral("Added"), find("Abdomen"), Qt::yellow);
    ASSERT_NE(added, nullptr);
    const int addedId = added->id();
    kernel::getDbId(added->structure()->getMask())->setValue(11);
    linkStructure(kidneys, added->structure(), "AddedLink");
    const int heartId = model.itemOf(hearts[0])->id();
    const int liverId = model.itemOf(find("Liver"))->id();
    // Building again over the kept tree shows every row once more.
    model.setCaseRecord(&record);
    EXPECT_EQ(model.structureItemCount(heartId), 4);
    EXPECT_EQ(model.structureItemCount(liverId), 2);
    EXPECT_EQ(model.structureItemCount(addedId), 3);
    EXPECT_EQ(model.indexesOfId(addedId).size(), 3);
    // Forgotten structures are not met again.
    model.clear();
    model.setCaseRecord(&record);
    EXPECT_EQ(model.structureItemCount(heartId), 0);
    EXPECT_EQ(model.indexesOfId(model.itemOf(find("Heart"))->id()).size(), 2);
}

// Project content is outside input: links to nodes that are no structures
// are skipped; resource ids match exactly, the largest one included.
TEST_F(TreeWidgetModelTest, OddRecordContentIsSkippedAndIdsMatchExactly)
{
    auto* bad = new kernel::InformationTreeLinkURI("ToGroup");
    bad->setPath("::" + abdomen->getPath());
    kernel::getStructures(maskTop(record))->getEntries()->addChild(bad);
    auto* dangling = new kernel::InformationTreeLinkURI("Nowhere");
    dangling->setPath("::No::Such::Node");
    kernel::getStructures(maskTop(record))->getEntries()->addChild(dangling);
    kernel::getDbId(heart->getMask())->setValue(2147483647);
    kernel::getDbId(liver->getMask())->setValue(7);
    model.clear();
    model.setCaseRecord(&record);
    EXPECT_EQ(namesBelow(model), QStringList({"Abdomen", "Heart"}));
    EXPECT_FALSE(model.indexOfDbId(5).isValid());
    EXPECT_EQ(model.itemOf(model.indexOfDbId(2147483647))->structure(), heart);
    EXPECT_EQ(model.itemOf(model.indexOfDbId(7))->structure(), liver);
}

TEST_F(TreeWidgetModelTest, SetDataWritesEveryStructureBelowAndRefusesMarkers)
{
    const QModelIndex ab = find("Abdomen");
    ASSERT_TRUE(model.setData(ab.siblingAtColumn(2), "10,20,30", Qt::EditRole));
    for (kernel::CRSegmentedStructure* s : {liver, spleen, kidneyL}) {
        const auto& c = kernel::getColor(s)->getValue();
        EXPECT_EQ((std::array<int, 4>{c[0], c[1], c[2], c[3]}), (std::array<int, 4>{10, 20, 30, 255}));
    }
    EXPECT_EQ(text(abdomen, "Name"), "Abdomen");
    const struct {
        int column;
        QVariant value;
        int role;
        bool accepted;
    } cases[] = {
        {2, "300,0,0", Qt::EditRole, false},  {3, "7", Qt::EditRole, false},   {3, "2", Qt::EditRole, true},
        {0, 0, Qt::CheckStateRole, true},     {4, 2, Qt::CheckStateRole, true}, {1, "x", Qt::DisplayRole, false},
        {0, "-2", Qt::CheckStateRole, true},
    };
    const QModelIndex lv = find("Liver");
    for (const auto& c : cases)
        EXPECT_EQ(model.setData(lv.siblingAtColumn(c.column), c.value, c.role), c.accepted) << c.column;
    EXPECT_EQ(text(liver, "Transparency"), "2");
    EXPECT_EQ(text(liver, "Visibility"), "0") << "the -2 marker never reaches the record";
    EXPECT_EQ(text(liver, "Clipping"), "2");
    EXPECT_EQ(kernel::getColor(liver)->getValue()[0], 10);

    TreeWidgetModel meshes(&columns.set, TreeWidgetItem::Mesh);
    meshes.setCaseRecord(&record);
    EXPECT_FALSE(meshes.setData(meshes.index(1, 4), 2, Qt::CheckStateRole));
    EXPECT_FALSE(model.setItemValues(lv, {1, 2}, Qt::EditRole));
}

// Many rows set as one refresh: only rows and groups whose values change are
// announced, adjacent rows in one signal; every row is written back and
// reported.
TEST_F(TreeWidgetModelTest, RowsSetAtOnceAnnounceOnlyWhatChanged)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy modified(&model, &TreeWidgetModel::modelModified);
    QSignalSpy reported(&model, &TreeWidgetModel::itemPropertyChanged);
    auto rowsWithColours = [&](const std::map<QString, QString>& colours) {
        QList<TreeWidgetModel::RowValues> rows;
        for (const char* name : {"Liver", "Spleen", "KidneyL", "Heart"}) {
            const QModelIndex index = find(name);
            QList<QVariant> values = model.itemOf(index)->columnValues();
            const auto colour = colours.find(name);
            if (colour != colours.end())
                values[2] = colour->second;
            rows.append({index, values});
        }
        return rows;
    };
    // Announced ranges as (parent name, first row, last row, last column).
    auto ranges = [&] {
        std::set<std::tuple<QString, int, int, int>> seen;
        for (const QList<QVariant>& signal : changed) {
            const QModelIndex first = signal.at(0).value<QModelIndex>();
            const QModelIndex last = signal.at(1).value<QModelIndex>();
            EXPECT_EQ(first.parent(), last.parent());
            EXPECT_EQ(first.column(), 0);
            seen.insert({first.parent().siblingAtColumn(1).data().toString(), first.row(), last.row(), last.column()});
        }
        changed.clear();
        return seen;
    };

    const struct {
        std::map<QString, QString> colours;
        std::set<std::tuple<QString, int, int, int>> announced;
    } steps[] = {
        // Abdomen already mixes red, blue and green: only Liver's row.
        {{{"Liver", "0,255,0,255"}}, {{"Abdomen", 1, 1, 5}}},
        // Spleen, then KidneyL and with it Kidneys and the whole Abdomen turn
        // green; rows 0 and 2 of Abdomen are not adjacent.
        {{{"Liver", "0,255,0,255"}, {"Spleen", "0,255,0,255"}, {"KidneyL", "0,255,0,255"}},
         {{"Abdomen", 0, 0, 5}, {"Abdomen", 2, 2, 5}, {"Kidneys", 0, 0, 5}, {"", 0, 0, 5}}},
        // Liver and Spleen (adjacent) turn blue, Abdomen mixes again.
        {{{"Liver", "0,0,255,255"}, {"Spleen", "0,0,255,255"}}, {{"Abdomen", 1, 2, 5}, {"", 0, 0, 5}}},
        // Nothing changes: nothing to announce.
        {{}, {}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        modified.clear();
        reported.clear();
        EXPECT_EQ(model.setItemValuesOfRows(rowsWithColours(steps[i].colours)), 4);
        EXPECT_EQ(ranges(), steps[i].announced) << "step " << i;
        EXPECT_EQ(modified.size(), 1) << "step " << i;
        EXPECT_EQ(reported.size(), 4) << "step " << i;
    }
    EXPECT_EQ(kernel::getColor(liver)->getValue()[2], 255);
    EXPECT_EQ(kernel::getColor(spleen)->getValue()[2], 255);
    EXPECT_EQ(find("Abdomen").siblingAtColumn(2).data().toString(), "-2,-2,-2");
    EXPECT_EQ(model.setItemValuesOfRows({{QModelIndex(), {}}}), 0);
}

TEST_F(TreeWidgetModelTest, AddingGivesIdsLinkKeysAndCopies)
{
    const QModelIndex ab = find("Abdomen");
    TreeWidgetItem* first = addStructureRow(model, "Liver", ab, Qt::yellow);
    TreeWidgetItem* second = addStructureRow(model, "Liver", ab, Qt::yellow);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text(first->structure(), "Id"), "mask_0_Liver");
    EXPECT_EQ(text(second->structure(), "Id"), "mask_1_Liver");
    EXPECT_EQ(linkKeys(abdomen), (std::vector<std::string>{"Liver", "Spleen", "Liver_0", "Liver_1"}));
    EXPECT_EQ(model.itemOf(find("Abdomen"))->childCount(), 5);

    // Beside a structure: into its group.
    TreeWidgetItem* beside = addStructureRow(model, "Cyst", find("KidneyL"), Qt::yellow);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->parent(), model.itemOf(find("Kidneys")));
    EXPECT_EQ(linkKeys(kidneys).back(), "Cyst");

    // Same-named group: the existing one.
    EXPECT_EQ(model.addGroupItem("Kidneys", ab, QColor()), model.itemOf(find("Kidneys")));
    EXPECT_EQ(groupKeys(abdomen).size(), 1u);

    // A given structure whose name or key the record holds: "_Copy", "_Copy2".
    for (const char* expected : {"Heart_Copy", "Heart_Copy2"}) {
        auto* copy = new kernel::CRSegmentedStructure("id_Heart");
        kernel::getName(copy)->setValue("Heart");
        kernel::getId(copy)->setValue("id_Heart");
        TreeWidgetItem* added = addCopyRow(model, copy);
        ASSERT_TRUE(added);
        EXPECT_EQ(text(copy, "Name"), expected);
        EXPECT_EQ(copy->getKey(), std::string("id_") + expected);
    }
    EXPECT_EQ(text(heart, "Name"), "Heart") << "the structure under the taken key survives";

    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TreeWidgetModel meshes(&columns.set, TreeWidgetItem::Mesh);
    meshes.setCaseRecord(&record);
    TreeWidgetItem* mesh = addStructureRow(meshes, "Bone2", QModelIndex(), Qt::gray);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(text(mesh->structure(), "OriginMask"), "mask_Bone2");
    EXPECT_EQ(text(mesh->structure(), "OriginalDataType"), "Mesh");
}

// Adds into a group follow its record list even after the list was swapped
// for another behind the model's back: a look-up kept from before would put
// the new link into the list taken out.
// A tree of tens of thousands of structures asks memory ahead for what an
// add reads; its adds give the ids, link keys and rows a small tree's do,
// into a group whose links are scanned, fill their room exactly or are
// halved.
TEST_F(TreeWidgetModelTest, AddsIntoALargeTreeGiveWhatASmallOnesDo)
{
    struct Case {
        const char* group;
        int links;  // made before the tree grows large, besides the fixture's
        const char* name;
        const char* id;
        const char* linkKey;
    };
    const std::vector<Case> cases = {
        {"Abdomen", 0, "Liver", "mask_0_Liver", "Liver_0"},
        {"Full", 64, "F5", "mask_1_F5", "F5_0"},
        {"Wide", 100, "W7", "mask_1_W7", "W7_0"},
    };
    for (const Case& c : cases) {
        if (c.links == 0)
            continue;
        const QModelIndex group = model.indexOfItem(model.addGroupItem(c.group, QModelIndex(), Qt::red));
        for (int i = 0; i < c.links; ++i)
            ASSERT_TRUE(addStructureRow(model, QString(c.group[0]) + QString::number(i), group, Qt::red));
    }
    std::vector<QModelIndex> bulk;
    for (int g = 0; g < 64; ++g)
        bulk.push_back(model.indexOfItem(model.addGroupItem(QStringLiteral("B%1").arg(g), QModelIndex(), Qt::red)));
    for (int i = 0; i < 16500; ++i)
        ASSERT_TRUE(addStructureRow(model, QStringLiteral("S%1").arg(i), bulk[static_cast<std::size_t>(i) % bulk.size()],
                                  Qt::green));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const QModelIndex group = find(c.group);
        TreeWidgetItem* groupItem = model.itemOf(group);
        ASSERT_TRUE(groupItem);
        const int rows = groupItem->childCount();
        TreeWidgetItem* added = addStructureRow(model, c.name, group, Qt::yellow);
        ASSERT_TRUE(added);
        EXPECT_EQ(text(added->structure(), "Id"), c.id);
        EXPECT_EQ(added->link()->getKey(), std::string(c.linkKey));
        EXPECT_EQ(linkKeys(groupItem->group()).back(), std::string(c.linkKey));
        EXPECT_EQ(groupItem->childCount(), rows + 1);
        EXPECT_EQ(added->parent(), groupItem);
    }
}

TEST_F(TreeWidgetModelTest, AddsIntoAGroupFollowItsLinkListSwappedInTheRecord)
{
    const QModelIndex ab = find("Abdomen");
    ASSERT_TRUE(addStructureRow(model, "Cyst", ab, Qt::yellow));
    ASSERT_EQ(linkKeys(abdomen), (std::vector<std::string>{"Liver", "Spleen", "Cyst"}));

    // Kept alive here: the model's items still point at its links.
    std::unique_ptr<kernel::InformationTreeAttribute> former(abdomen->takeChild("Structures"));
    ASSERT_TRUE(former);
    ASSERT_TRUE(abdomen->setChild(new kernel::ITList<kernel::CRSegmentedStructure>("Structures")));
    TreeWidgetItem* added = addStructureRow(model, "Polyp", ab, Qt::yellow);
    ASSERT_TRUE(added);
    EXPECT_EQ(linkKeys(abdomen), (std::vector<std::string>{"Polyp"}));
    auto* formerList = dynamic_cast<kernel::InformationTreeNode*>(former.get());
    ASSERT_TRUE(formerList);
    EXPECT_EQ(formerList->getEntries()->getChildCount(), 3u) << "nothing added to the list taken out";
    ASSERT_TRUE(addStructureRow(model, "Polyp", ab, Qt::yellow));
    EXPECT_EQ(linkKeys(abdomen), (std::vector<std::string>{"Polyp", "Polyp_0"}));

    // The former list back, as the items expect it at the end.
    abdomen->deleteChild("Structures");
    ASSERT_TRUE(abdomen->setChild(former.release()));
    ASSERT_TRUE(addStructureRow(model, "Cyst", ab, Qt::yellow));
    EXPECT_EQ(linkKeys(abdomen), (std::vector<std::string>{"Liver", "Spleen", "Cyst", "Cyst_0"}));
}

// A structure's "Id" text is taken while any shown structure holds it and
// free again once the last one goes, also for ids the record brought.
TEST_F(TreeWidgetModelTest, IdTextsAreFreedWithTheirStructures)
{
    kernel::getId(addStructure(record, abdomen, "s_Cyst"))->setValue("mask_0_Cyst");
    model.clear();
    model.setCaseRecord(&record);
    auto add = [&](const char* name) {
        TreeWidgetItem* item = addStructureRow(model, name, find("Abdomen"), Qt::yellow);
        return item ? text(item->structure(), "Id") : QString();
    };
    EXPECT_EQ(add("Cyst"), "mask_1_Cyst");
    EXPECT_EQ(add("Lobe"), "mask_0_Lobe");
    EXPECT_EQ(add("Lobe"), "mask_1_Lobe");
    ASSERT_TRUE(model.removeStructureItem(find("s_Cyst"), true));
    const QModelIndex group = find("Abdomen");
    QModelIndex firstLobe;
    for (int r = 0; r < model.rowCount(group); ++r) {
        const QModelIndex row = model.index(r, 0, group);
        if (model.itemOf(row)->hasStructure() && text(model.itemOf(row)->structure(), "Id") == "mask_0_Lobe")
            firstLobe = row;
    }
    ASSERT_TRUE(model.removeStructureItem(firstLobe, true));
    // mask_0_Lobe and the record's mask_0_Cyst are free, the others are not.
    const struct {
        const char* name;
        const char* id;
    } cases[] = {{"Lobe", "mask_0_Lobe"}, {"Lobe", "mask_2_Lobe"}, {"Cyst", "mask_0_Cyst"}, {"Cyst", "mask_2_Cyst"}};
    for (const auto& c : cases)
        EXPECT_EQ(add(c.name), c.id) << c.name;
}

TEST_F(TreeWidgetModelTest, UniqueIdsCountUp)
{
    for (const char* id : {"liver", "liver1", "x09", "x9"})
        kernel::getId(addStructure(record, maskTop(record), std::string("s_") + id))->setValue(id);
    model.clear();
    model.setCaseRecord(&record);
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"liver", "liver2"}, {"x09", "x10"}, {"x9", "x10"}, {"free", "free"}, {"liver1", "liver2"}};
    for (const auto& c : cases)
        EXPECT_EQ(model.makeUniqueId(c.in, model.rootIndex()), c.out) << c.in;
}

TEST_F(TreeWidgetModelTest, ConversionMirrorsTheGroupPath)
{
    kernel::getId(kidneyL)->setValue("mask_3_KidneyL");
    // The mesh side has "Abdomen" but no "Kidneys".
    auto* meshAbdomen = addGroup(meshTop(record), "Abdomen");
    kernel::getId(addStructure(record, meshAbdomen, "Taken", Qt::red, "Mesh", 5))->setValue("mesh_3_KidneyL");
    model.clear();
    model.setCaseRecord(&record);
    TreeWidgetModel meshes(&columns.set, TreeWidgetItem::Mesh);
    meshes.setCaseRecord(&record);
    // The copy is made by the case layer; its row, as the trees follow the
    // layer, where the conversion placed it.
    RecordStoreOf store([this] { return &record; });
    krv::CaseLayer layer(nullptr);
    layer.setRecordStore(&store);
    model.setCaseLayer(&layer);
    QObject::connect(&layer, &krv::CaseLayer::structureAdded, [&](kernel::CRSegmentedStructure* s, int kind) {
        QModelIndex parent;
        if (kind == TreeWidgetItem::Mesh && meshes.takePlacement(parent))
            meshes.addStructureItem(s, parent);
    });
    TreeWidgetItem* converted = model.convertStructure(find("KidneyL"), &meshes);
    ASSERT_TRUE(converted);
    kernel::CRSegmentedStructure* copy = converted->structure();
    EXPECT_EQ(text(copy, "Id"), "mesh_3_KidneyL1");
    EXPECT_EQ(text(copy, "OriginalDataType"), "Mesh");
    EXPECT_EQ(text(copy, "Name"), "KidneyL") << "the mask's name, which no model has";
    EXPECT_EQ(text(copy, "SourceStructId"), "mask_3_KidneyL");
    EXPECT_EQ(text(kidneyL, "DestinationStructId"), "mesh_3_KidneyL1");
    EXPECT_EQ(kernel::getDbId(copy->getMask())->getValue(), -1);
    ASSERT_TRUE(converted->parent());
    EXPECT_EQ(converted->parent()->attribute(TW_ATT_NAME).toString(), "Kidneys");
    EXPECT_EQ(converted->parent()->parent()->attribute(TW_ATT_NAME).toString(), "Abdomen");
    EXPECT_EQ(groupKeys(meshAbdomen), (std::vector<std::string>{"Kidneys"}));
}

TEST_F(TreeWidgetModelTest, RemovalKeepsCountsRecordAndClipboardInStep)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Heart shown twice: once top-level, once inside Kidneys.
    linkStructure(kidneys, heart, "HeartLink");
    model.clear();
    model.setCaseRecord(&record);
    EXPECT_EQ(model.structureItemCount(model.itemOf(find("Heart"))->id()), 2);

    // Clipboard entries follow removals.
    model.addToClipboard(find("Spleen"), true);
    EXPECT_TRUE(model.canPaste());

    // Removing the group that holds Kidneys (with KidneyL only there and a
    // second Heart link) deletes KidneyL, keeps Heart, frees the group.
    ASSERT_TRUE(model.removeGroup(find("Kidneys")));
    auto* structures = kernel::getStructures(&record)->getEntries();
    EXPECT_EQ(structures->findByPath("id_KidneyL"), nullptr);
    ASSERT_NE(structures->findByPath("id_Heart"), nullptr);
    EXPECT_EQ(model.structureItemCount(model.itemOf(find("Heart"))->id()), 1);
    EXPECT_TRUE(groupKeys(abdomen).empty());
    // Now the last Heart item deletes the structure.
    ASSERT_TRUE(model.removeStructureItem(find("Heart"), true));
    EXPECT_EQ(structures->findByPath("id_Heart"), nullptr);
    EXPECT_TRUE(linkKeys(maskTop(record)).empty());

    ASSERT_TRUE(model.removeStructureItem(find("Spleen"), true));
    EXPECT_FALSE(model.canPaste()) << "the removed row left the clipboard";
    model.paste(find("Abdomen"));  // nothing to paste, nothing breaks
    EXPECT_EQ(namesBelow(model, find("Abdomen")), QStringList({"Liver"}));
    EXPECT_EQ(model.index(0, 2).data().toString(), "255,0,0") << "a group with one member shows it";

    // Empty and out-of-range removals.
    EXPECT_TRUE(model.removeRows(model.rowCount(), 1));
    EXPECT_FALSE(model.removeRows(model.rowCount() + 1, 1));
    EXPECT_TRUE(model.removeRows(0, 0));
    EXPECT_FALSE(model.insertRows(model.rowCount() + 1, 1));
    EXPECT_TRUE(model.insertRows(model.rowCount(), 1));
}

// A moved link whose key the target group already holds gets a free key
// instead of replacing that entry; a deleted structure leaves no item
// pointing at it.
TEST_F(TreeWidgetModelTest, MovesKeepTakenKeysAndDeletionsLeaveNoDanglingItems)
{
    auto* other = addStructure(record, nullptr, "Other");
    linkStructure(kidneys, other, "Heart");  // the key Heart's link has
    model.clear();
    model.setCaseRecord(&record);
    std::unique_ptr<QMimeData> data(model.mimeData({find("Heart")}));
    ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, find("Kidneys")));
    EXPECT_EQ(linkKeys(kidneys), (std::vector<std::string>{"KidneyL", "Heart", "Heart_0"}));
    EXPECT_EQ(namesBelow(model, find("Kidneys")), QStringList({"KidneyL", "Other", "Heart"}));

    // Keeping the items: they let go of the freed structure.
    TreeWidgetItem* spleenItem = model.itemOf(find("Spleen"));
    ASSERT_TRUE(model.deleteStructure(find("Spleen"), true, true));
    EXPECT_EQ(spleenItem->structure(), nullptr);
    EXPECT_EQ(kernel::getStructures(&record)->getEntries()->findByPath("id_Spleen"), nullptr);
    EXPECT_FALSE(model.deleteStructure(model.indexOfItem(spleenItem), false, true));
}

TEST_F(TreeWidgetModelTest, PasteLinksAndCutMoves)
{
    model.addToClipboard(find("Liver"), false);
    model.addToClipboard(find("Heart"), false);
    EXPECT_FALSE(model.canPaste()) << "two copied structures";
    model.clearClipboard();
    model.addToClipboard(find("Abdomen"), false);
    EXPECT_FALSE(model.canPaste()) << "groups are never copied";

    model.addToClipboard(find("Heart"), true);
    ASSERT_TRUE(model.canPaste());
    model.paste(find("Kidneys"));
    EXPECT_EQ(namesBelow(model), QStringList({"Abdomen"}));
    EXPECT_EQ(namesBelow(model, find("Kidneys")), QStringList({"KidneyL", "Heart"}));
    ASSERT_EQ(linkKeys(kidneys).size(), 2u);
    EXPECT_TRUE(linkKeys(maskTop(record)).empty());
    bool numeric = false;
    QString::fromStdString(linkKeys(kidneys).back()).toInt(&numeric);
    EXPECT_TRUE(numeric);
    EXPECT_NE(kernel::getStructures(&record)->getEntries()->findByPath("id_Heart"), nullptr);
}

// A pasted link's random key is never the "Id" text of a shown structure:
// the first number drawn is taken by one, so the second is used.
TEST_F(TreeWidgetModelTest, PasteKeySkipsTheIdTextsOfShownStructures)
{
    constexpr unsigned seed = 4242;
    std::srand(seed);
    const QString taken = QString::number(std::rand() % 10000000);
    const QString next = QString::number(std::rand() % 10000000);
    ASSERT_NE(taken, next);
    kernel::MedicalCaseRecord numbered;
    kernel::CRSegmentedStructure* s = addStructure(numbered, maskTop(numbered), "Lung");
    kernel::getId(s)->setValue(taken.toStdString());
    auto* group = addGroup(maskTop(numbered), "Chest");
    TreeWidgetModel chest(&columns.set, TreeWidgetItem::Mask);
    chest.setCaseRecord(&numbered);
    QModelIndex lung;
    QModelIndex chestIndex;
    for (const QModelIndex& i : chest.structureIndexesBelow(chest.rootIndex()))
        lung = i;
    for (const QModelIndex& i : chest.groupIndexesBelow(chest.rootIndex()))
        chestIndex = i;
    ASSERT_TRUE(lung.isValid() && chestIndex.isValid());
    chest.addToClipboard(lung, false);
    std::srand(seed);
    chest.paste(chestIndex);
    EXPECT_EQ(linkKeys(group), std::vector<std::string>{next.toStdString()});
}

// Drag payloads are honoured only from this model, and every address must be
// one of its live items.
TEST_F(TreeWidgetModelTest, DropsMoveRowsAndRecordEntriesAndRefuseForeignPayloads)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex heartIndex = find("Heart");
    std::unique_ptr<QMimeData> data(model.mimeData({heartIndex, heartIndex.siblingAtColumn(1)}));
    ASSERT_TRUE(data);
    const QByteArray payload = data->data("application/vnd.text.list");

    // A foreign QMimeData with the very same bytes is refused.
    QMimeData foreign;
    foreign.setData("application/vnd.text.list", payload);
    EXPECT_FALSE(model.dropMimeData(&foreign, Qt::MoveAction, -1, -1, find("Kidneys")));
    TreeWidgetModel other(&columns.set, TreeWidgetItem::Mask);
    EXPECT_FALSE(other.dropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));

    auto forged = [&](const QList<TreeDragPayload::Record>& records, qint64 pid, const QString& category) {
        auto* m = new TreeItemMimeData(&model);
        m->setData("application/vnd.text.list", TreeDragPayload::encode(pid, category, records));
        return std::unique_ptr<QMimeData>(m);
    };
    const quint64 heartId = heartIndex.internalId();
    const qint64 pid = QCoreApplication::applicationPid();
    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
    } refused[] = {
        {"unknown id", forged({{0, 0, 12345}, {0, 1, 12345}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1}}, pid, "Mask")},
        {"id 0", forged({{0, 0, 0}}, pid, "Mask")},
        {"other pid", forged({{1, 0, heartId}}, pid + 1, "Mask")},
        {"other category", forged({{1, 0, heartId}}, pid, "Mesh")},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(model.dropMimeData(r.data.get(), Qt::MoveAction, -1, -1, find("Kidneys"))) << r.what;
    EXPECT_EQ(namesBelow(model), QStringList({"Abdomen", "Heart"}));

    // A group onto its own descendant, a row onto itself.
    std::unique_ptr<QMimeData> group(model.mimeData({find("Abdomen")}));
    EXPECT_FALSE(model.dropMimeData(group.get(), Qt::MoveAction, -1, -1, find("Kidneys")));
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, heartIndex));

    // Onto a structure of another group: before it, in its group, in the
    // tree and in the record.
    QList<QModelIndex> collapsed;
    QObject::connect(&model, &TreeWidgetModel::collapseIndex, [&](QModelIndex i) { collapsed << i; });
    ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, find("Spleen")));
    EXPECT_EQ(namesBelow(model, find("Abdomen")), QStringList({"Kidneys", "Liver", "Heart", "Spleen"}));
    EXPECT_EQ(linkKeys(abdomen), (std::vector<std::string>{"Liver", "Heart", "Spleen"}));
    EXPECT_TRUE(linkKeys(maskTop(record)).empty());

    // A group onto the root: to the end.
    std::unique_ptr<QMimeData> kid(model.mimeData({find("Kidneys")}));
    collapsed.clear();
    ASSERT_TRUE(model.dropMimeData(kid.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    EXPECT_EQ(namesBelow(model), QStringList({"Abdomen", "Kidneys"}));
    EXPECT_EQ(groupKeys(maskTop(record)), (std::vector<std::string>{"Abdomen", "Kidneys"}));
    EXPECT_GE(collapsed.size(), 1);
}

// Groups of a few and of many structures: every link key is found again in
// its group's list, and the list holds the keys of the group's rows in row
// order, after adds under taken names, removals, a link renamed in the
// record, drops in and out and a paste. The small group's list is scanned,
// the largest one's halved.
TEST_F(TreeWidgetModelTest, LinkKeysOfSmallAndLargeGroupsStayFoundThroughEdits)
{
    // Keys short, and alike in their first bytes (a long node tells keys
    // apart by those first).
    for (const QString& prefix : {QStringLiteral("B"), QStringLiteral("Bedside monitor ")})
    for (const int count : {3, 9, 40, 100}) {
        SCOPED_TRACE(prefix.toStdString() + std::to_string(count));
        kernel::MedicalCaseRecord many;
        auto* ward = addGroup(maskTop(many), "Ward");
        auto* side = addGroup(maskTop(many), "Side");
        addStructure(many, side, "Bed");
        TreeWidgetModel beds(&columns.set, TreeWidgetItem::Mask);
        beds.setCaseRecord(&many);
        auto groupIndex = [&](const char* name) {
            for (const QModelIndex& g : beds.groupIndexesBelow(beds.rootIndex()))
                if (beds.itemOf(g)->attribute(TW_ATT_NAME).toString() == name)
                    return g;
            return QModelIndex();
        };
        auto check = [&](kernel::CRSegmentedStructureGroup* group, const char* name, const char* step) {
            SCOPED_TRACE(step);
            kernel::ITListDataContainer* entries = kernel::getStructures(group)->getEntries();
            std::vector<std::string> rowKeys;
            const QModelIndex g = groupIndex(name);
            for (int r = 0; r < beds.rowCount(g); ++r) {
                kernel::InformationTreeLinkURI* link = beds.linkOfItem(beds.itemOf(beds.index(r, 0, g)));
                ASSERT_TRUE(link);
                EXPECT_EQ(entries->findByPath(link->getKey()), link) << link->getKey();
                rowKeys.push_back(link->getKey());
            }
            EXPECT_EQ(linkKeys(group), rowKeys);
            std::vector<std::string> sorted = rowKeys;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(entries->getKeys(), sorted);
            EXPECT_EQ(entries->findByPath("Nowhere"), nullptr);
        };
        // Every third name is taken already: its link gets "_0", "_1".
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(addStructureRow(beds, prefix + QString::number(i % 3 == 2 ? 0 : i), groupIndex("Ward"), Qt::red));
        check(ward, "Ward", "added");
        for (int i = 0; i < count / 3; ++i)
            ASSERT_TRUE(beds.removeStructureItem(beds.index(count / 3, 0, groupIndex("Ward")), true));
        check(ward, "Ward", "removed");
        // Renamed in the record: the old key is free, the new one taken.
        kernel::InformationTreeLinkURI* first = beds.linkOfItem(beds.itemOf(beds.index(0, 0, groupIndex("Ward"))));
        ASSERT_TRUE(first->setName("Renamed"));
        check(ward, "Ward", "renamed");
        ASSERT_TRUE(addStructureRow(beds, prefix + "0", groupIndex("Ward"), Qt::red));
        ASSERT_TRUE(addStructureRow(beds, "Renamed", groupIndex("Ward"), Qt::red));
        EXPECT_EQ(linkKeys(ward).back(), "Renamed_0");
        check(ward, "Ward", "added after the rename");
        // Out to the other group, and its bed in before the ward's first row.
        std::unique_ptr<QMimeData> out(beds.mimeData({beds.index(1, 0, groupIndex("Ward"))}));
        ASSERT_TRUE(beds.dropMimeData(out.get(), Qt::MoveAction, -1, -1, groupIndex("Side")));
        std::unique_ptr<QMimeData> in(beds.mimeData({beds.index(0, 0, groupIndex("Side"))}));
        ASSERT_TRUE(beds.dropMimeData(in.get(), Qt::MoveAction, -1, -1, beds.index(0, 0, groupIndex("Ward"))));
        check(ward, "Ward", "dropped");
        check(side, "Side", "dropped");
        beds.addToClipboard(beds.index(0, 0, groupIndex("Side")), false);
        beds.paste(groupIndex("Ward"));
        check(ward, "Ward", "pasted");
        EXPECT_EQ(beds.rowCount(groupIndex("Ward")), count - count / 3 + 2 + 1);
    }
}

}  // namespace

// The whole tree's structures, asked for on every animation tick and kept
// between asks, follow every change of the items: each ask equals a fresh
// breadth-first walk of the items as they are now.
TEST_F(TreeWidgetModelTest, TheWholeTreesStructuresFollowEveryChangeOfItsItems)
{
    const auto walked = [&] {
        QList<kernel::CRSegmentedStructure*> found;
        QList<const TreeWidgetItem*> queue{model.rootItem()};
        for (int i = 0; i < queue.size(); ++i)
            for (TreeWidgetItem* child : queue[i]->children()) {
                if (child->structure() && !found.contains(child->structure()))
                    found.append(child->structure());
                queue.append(child);
            }
        return found;
    };
    ASSERT_EQ(model.structuresBelow(model.rootItem()), walked());
    ASSERT_EQ(model.structuresBelow(model.rootItem()).size(), 4);
    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"a structure added", [&] { ASSERT_TRUE(addStructureRow(model, "Cyst", find("Kidneys"), Qt::yellow)); }},
        {"a structure's row removed", [&] { ASSERT_TRUE(model.removeStructureItem(find("Spleen"), true)); }},
        {"a row moved into another group",
         [&] {
             std::unique_ptr<QMimeData> data(model.mimeData({find("Heart")}));
             ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, find("Kidneys")));
         }},
        {"an item given another structure", [&] { model.itemOf(find("Liver"))->setStructure(bone); }},
        {"an item let go of its structure", [&] { model.itemOf(find("KidneyL"))->setStructure(nullptr); }},
        {"an item taken out and put back first",
         [&] {
             TreeWidgetItem* group = model.itemOf(find("Kidneys"));
             TreeWidgetItem* last = group->takeChild(group->childCount() - 1);
             ASSERT_TRUE(last);
             ASSERT_TRUE(group->insertChild(0, last));
         }},
        {"a group removed", [&] { ASSERT_TRUE(model.removeGroup(find("Kidneys"))); }},
        {"the model cleared", [&] { model.clear(); }},
        {"the model filled again", [&] { model.setCaseRecord(&record); }},
    };
    for (const Change& change : changes) {
        const QList<kernel::CRSegmentedStructure*> before = model.structuresBelow(model.rootItem());
        change.make();
        EXPECT_EQ(model.structuresBelow(model.rootItem()), walked()) << change.what;
        EXPECT_NE(model.structuresBelow(model.rootItem()), before) << change.what << " changed nothing";
    }
}

namespace {

QModelIndex rowNamed(const QAbstractItemModel& model, const QString& name, const QModelIndex& parent = QModelIndex())
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        if (model.index(r, 1, parent).data().toString() == name)
            return model.index(r, 0, parent);
    }
    return QModelIndex();
}

// A group's links are carved a few dozen to a block from the group's list:
// whichever goes first, the model or the record's contents, every link is
// freed once and every block with its last link, and what the record keeps
// reads as before.
TEST(TreeWidgetModelLinkBlocks, LinksAndTheirBlocksGoWithEitherTeardownOrder)
{
    application();
    enum class First { Model, RecordContents };
    for (const First first : {First::Model, First::RecordContents}) {
        SCOPED_TRACE(first == First::Model ? "model first" : "record contents first");
        const std::size_t blocksBefore = kernel::ElementBlockScope::liveBlocks();
        {
            kernel::MedicalCaseRecord record;
            kernel::CRSegmentedStructureGroup* outer = addGroup(maskTop(record), "Outer");
            kernel::CRSegmentedStructureGroup* inner = addGroup(outer, "Inner");
            kernel::CRSegmentedStructureGroup* other = addGroup(maskTop(record), "Other");
            Columns columns;
            auto model = std::make_unique<TreeWidgetModel>(&columns.set, TreeWidgetItem::Mask);
            model->setCaseRecord(&record);
            const QModelIndex outerIndex = rowNamed(*model, "Outer");
            const QModelIndex innerIndex = rowNamed(*model, "Inner", outerIndex);
            ASSERT_TRUE(outerIndex.isValid());
            ASSERT_TRUE(innerIndex.isValid());
            // Several blocks' worth in one group, a few in the nested one.
            for (int i = 0; i < 100; ++i)
                ASSERT_TRUE(addStructureRow(*model, QStringLiteral("S%1").arg(i), outerIndex, QColor(i, 0, 0)));
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(addStructureRow(*model, QStringLiteral("N%1").arg(i), innerIndex, Qt::green));
            // Links out of the first block and the next, and one moved to
            // another group.
            for (int i = 1; i <= 40; ++i)
                ASSERT_TRUE(model->removeStructureItem(rowNamed(*model, QStringLiteral("S%1").arg(i), outerIndex), true));
            std::unique_ptr<QMimeData> drag(model->mimeData({rowNamed(*model, "S41", outerIndex)}));
            ASSERT_TRUE(model->dropMimeData(drag.get(), Qt::MoveAction, -1, -1, rowNamed(*model, "Other")));

            // A carved link renamed in the record, and a copied structure
            // pasted into the nested group, next to its carved links.
            kernel::ITListDataContainer* outerLinks = kernel::getStructures(outer)->getEntries();
            auto* firstLink = dynamic_cast<kernel::InformationTreeLinkURI*>(outerLinks->findByPath("S0"));
            ASSERT_NE(firstLink, nullptr);
            const std::string firstTarget = firstLink->getTargetPath();
            ASSERT_TRUE(firstLink->setName("Renamed"));
            model->addToClipboard(rowNamed(*model, "S42", outerIndex), false);
            ASSERT_TRUE(model->canPaste());
            model->paste(innerIndex);

            std::vector<std::string> outerKeys{"Renamed"};
            for (int i = 42; i < 100; ++i)
                outerKeys.push_back("S" + std::to_string(i));
            EXPECT_EQ(linkKeys(outer), outerKeys);
            EXPECT_EQ(outerLinks->findByPath("Renamed"), firstLink);
            EXPECT_EQ(firstLink->getTargetPath(), firstTarget);
            EXPECT_EQ(firstLink->getTarget(), kernel::getStructures(&record)->getEntries()->findByPath("mask_0_S0"));
            const std::vector<std::string> innerLinks = linkKeys(inner);
            ASSERT_EQ(innerLinks.size(), 6u);
            EXPECT_EQ(std::vector<std::string>(innerLinks.begin(), innerLinks.begin() + 5),
                      (std::vector<std::string>{"N0", "N1", "N2", "N3", "N4"}));
            EXPECT_EQ(namesBelow(*model, innerIndex).size(), 6);
            auto* pasted = dynamic_cast<kernel::InformationTreeLinkURI*>(
                kernel::getStructures(inner)->getEntries()->findByPath(innerLinks.back()));
            ASSERT_NE(pasted, nullptr);
            ASSERT_NE(pasted->getTarget(), nullptr);
            EXPECT_EQ(text(dynamic_cast<kernel::InformationTreeNode*>(pasted->getTarget()), "Name"), "S42");
            EXPECT_EQ(linkKeys(other), (std::vector<std::string>{"S41"}));
            EXPECT_EQ(namesBelow(*model, rowNamed(*model, "Other")), QStringList{"S41"});
            EXPECT_EQ(text(dynamic_cast<kernel::InformationTreeNode*>(kernel::getStructures(&record)->getEntries()->findByPath("mask_0_S99")), "Name"), "S99");

            if (first == First::Model) {
                model.reset();
                kernel::getStructureGroups(maskTop(record))->getEntries()->deleteChildren();
            } else {
                kernel::getStructureGroups(maskTop(record))->getEntries()->deleteChildren();
                kernel::getStructures(&record)->getEntries()->deleteChildren();
                model.reset();
            }
        }
        EXPECT_EQ(kernel::ElementBlockScope::liveBlocks(), blocksBefore) << "a block outlived its links";
    }
}

}  // namespace

namespace {

// One record and its model; the same changes go to two of them, and one
// has its groups forget what they knew of their rows' values before every
// change (see TreeWidgetItemTest): every cell must read the same in both.
struct MergeSide {
    explicit MergeSide(bool forgets)
        : forgets(forgets)
    {
        application();
        auto* abdomen = addGroup(maskTop(record), "Abdomen");
        addGroup(abdomen, "Kidneys");
        addStructure(record, abdomen, "Liver", Qt::red);
        addStructure(record, abdomen, "Spleen", Qt::blue);
        addStructure(record, maskTop(record), "Heart", Qt::red);
        model.setCaseRecord(&record);
    }
    QModelIndex find(const QString& name) { return findNamed(model, name); }
    template <class Change>
    void change(Change change)
    {
        if (forgets) {
            for (const QModelIndex& i : model.groupIndexesBelow(model.rootIndex())) {
                TreeWidgetItem* group = model.itemOf(i);
                if (TreeWidgetItem* first = group->childAt(0))
                    first->setParent(group);
            }
        }
        change();
    }
    QStringList cells(const QModelIndex& parent = QModelIndex())
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(parent); ++r) {
            for (int c = 0; c < model.columnCount(parent); ++c) {
                const QModelIndex i = model.index(r, c, parent);
                for (const int role : {Qt::DisplayRole, Qt::EditRole, Qt::DecorationRole, Qt::CheckStateRole})
                    out << i.data(role).toString();
            }
            out << cells(model.index(r, 0, parent));
        }
        return out;
    }
    bool forgets;
    Columns columns;
    kernel::MedicalCaseRecord record;
    TreeWidgetModel model{&columns.set, TreeWidgetItem::Mask};
};

struct MergeStep {
    const char* step;
    std::function<void(MergeSide&)> run;
};

TEST(TreeWidgetModelGroupValues, FollowAddsRemovalsEditsDropsAndPastesAsReadingEveryRowWould)
{
    const MergeStep steps[] = {
        {"adds of one colour, one of another, more of the first",
         [](MergeSide& s) {
             for (const QColor& colour : {QColor(Qt::red), QColor(Qt::red), QColor(Qt::blue), QColor(Qt::red)})
                 s.change([&] { addStructureRow(s.model, "A", s.find("Kidneys"), colour); });
         }},
        {"the odd row edited to agree, then an add",
         [](MergeSide& s) {
             s.change([&] {
                 const QModelIndex odd = s.model.index(2, 2, s.find("Kidneys"));
                 s.model.setData(odd, "255,0,0,255");
             });
             s.change([&] { addStructureRow(s.model, "B", s.find("Kidneys"), Qt::red); });
         }},
        {"a row of another colour added to rows of one, removed, then an add",
         [](MergeSide& s) {
             s.change([&] { addStructureRow(s.model, "G", s.find("Kidneys"), Qt::blue); });
             s.change([&] { s.model.removeStructureItem(s.find("G"), true); });
             s.change([&] { addStructureRow(s.model, "H", s.find("Kidneys"), Qt::red); });
         }},
        {"the row of another colour removed, then an add",
         [](MergeSide& s) {
             s.change([&] { s.model.removeStructureItem(s.find("Spleen"), true); });
             s.change([&] { addStructureRow(s.model, "C", s.find("Abdomen"), Qt::red); });
         }},
        {"a row dropped into a group, then an add",
         [](MergeSide& s) {
             s.change([&] {
                 std::unique_ptr<QMimeData> data(s.model.mimeData({s.find("Heart")}));
                 s.model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, s.find("Kidneys"));
             });
             s.change([&] { addStructureRow(s.model, "D", s.find("Kidneys"), Qt::green); });
         }},
        {"a row copied and pasted, the group's colour spread down, then adds",
         [](MergeSide& s) {
             s.change([&] { s.model.addToClipboard(s.find("Liver"), false); });
             s.change([&] { s.model.paste(s.find("Kidneys")); });
             s.change([&] { s.model.setData(s.find("Kidneys").siblingAtColumn(2), "0,0,255,255"); });
             s.change([&] { addStructureRow(s.model, "E", s.find("Kidneys"), Qt::blue); });
             s.change([&] { addStructureRow(s.model, "F", s.find("Kidneys"), Qt::red); });
         }},
    };
    MergeSide kept(false);
    MergeSide read(true);
    QAbstractItemModelTester tester(&kept.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.run(kept);
        step.run(read);
        EXPECT_EQ(kept.cells(), read.cells());
    }
    EXPECT_EQ(kept.find("Kidneys").siblingAtColumn(2).data(Qt::EditRole), "-2,-2,-2");
}

}  // namespace
