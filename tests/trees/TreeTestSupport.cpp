/*
 * Builds records, columns and model rows for the tree tests. The record helpers write kernel nodes
 * directly: a structure goes into the record's own list, and a group gets just a link that holds
 * the structure's path. Rows for a model take another way: a case layer, kept once per model, puts
 * the structure into the record first, and then the model makes the item for it.
 */
#include "TreeTestSupport.h"

#include "support/RecordStoreOf.h"
#include "caselayer/CaseLayer.h"
#include "trees/TreeWidgetModel.h"

#include <QHeaderView>

#include <map>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"

namespace treetest {

QApplication& application()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
    // and not locals of the first call.
    static int argc = 1;
    static char name[] = "test_trees";
    static char* argv[] = {name, nullptr};
    // An application that already runs is reused, since Qt allows one at a time. One made here is
    // never deleted and serves every later call.
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                   ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

Columns::Columns()
{
    const QMap<QAbstractItemView*, QAbstractItemDelegate*> none;
    auto add = [&](qint16 column, const QString& key, bool specific, QVector<QVariant> range, QVariant mixed,
                   int width, int mode) {
        // The set holds bare pointers and owned keeps the attributes alive. The order of the calls
        // below is the order in set.all, while the column number is the attribute's own:
        // visibility is added fourth but is column 0.
        owned.push_back(std::make_unique<TreeWidgetAttribute>(none, column, key, specific, range, mixed, width, mode));
        set.all.append(owned.back().get());
        if (specific)
            set.itemSpecific.append(owned.back().get());
    };
    // Name and size have no range and are specific to the item. The other columns give a lowest
    // and a highest value and the text a group shows when its members differ.
    add(1, TW_ATT_NAME, true, {}, QVariant(), 90, QHeaderView::Stretch);
    add(2, TW_ATT_COLOR, false, {-2, 255}, QStringLiteral("-2,-2,-2"), 22, QHeaderView::Fixed);
    add(3, TW_ATT_TRANS, false, {-2, 3}, QStringLiteral("-2"), 52, QHeaderView::Fixed);
    add(0, TW_ATT_VIS, false, {-2, 2}, QStringLiteral("1"), 8, QHeaderView::Fixed);
    add(4, TW_ATT_CLIP, false, {-2, 2}, QStringLiteral("1"), 18, QHeaderView::Fixed);
    add(5, TW_ATT_SIZE, true, {}, QVariant(), 40, QHeaderView::Fixed);
}

Columns::~Columns() = default;

// Gives null for a name that no column has.
TreeWidgetAttribute* Columns::byName(const QString& name) const
{
    for (TreeWidgetAttribute* a : set.all) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}

kernel::CRSegmentedStructureGroup* maskTop(kernel::MedicalCaseRecord& record)
{
    return kernel::getMaskGroup(kernel::getHierarchies(&record));
}

kernel::CRSegmentedStructureGroup* meshTop(kernel::MedicalCaseRecord& record)
{
    return kernel::getMeshGroup(kernel::getHierarchies(&record));
}

kernel::CRSegmentedStructureGroup* addGroup(kernel::InformationTreeNode* parentGroup, const std::string& name)
{
    // The name serves as the node's key and as its name value, so groupKeys lists the same text
    // that was passed here.
    auto* g = new kernel::CRSegmentedStructureGroup(name);
    kernel::getName(g)->setValue(name);
    kernel::getStructureGroups(parentGroup)->getEntries()->addChild(g);
    return g;
}

kernel::CRSegmentedStructure* addStructure(kernel::MedicalCaseRecord& record, kernel::InformationTreeNode* group,
                                           const std::string& name, const QColor& color, const std::string& type,
                                           long dbId)
{
    // The structure's key is "id_" plus the name, while its link below is keyed by the bare name:
    // for "a" the record's list holds "id_a" and linkKeys of the group gives "a".
    auto* s = new kernel::CRSegmentedStructure("id_" + name);
    kernel::getName(s)->setValue(name);
    kernel::getId(s)->setValue("id_" + name);
    kernel::getColor(s)->setValue({color.red(), color.green(), color.blue(), color.alpha()});
    kernel::getTransparencyText(s)->setValue("1");
    kernel::getVisibilityText(s)->setValue("2");
    kernel::getClipping(s)->setValue("0");
    kernel::getOriginalDataType(s)->setValue(type);
    kernel::getOriginalStructureSize(s)->setValue(42.0);
    // Just the exact text "Mesh" picks the mesh entry. A structure of another type gets its id and
    // file name on the mask entry.
    kernel::InformationTreeNode* entry = type == "Mesh" ? static_cast<kernel::InformationTreeNode*>(s->getMesh(0))
                                                        : static_cast<kernel::InformationTreeNode*>(s->getMask());
    kernel::getDbId(entry)->setValue(dbId);
    kernel::getFilename(entry)->setValue(name + (type == "Mesh" ? ".vtp" : ".vti"));
    // The structure is given its place in the record before it is linked, because linkStructure
    // reads its path. Without a group it stays in the record unlinked.
    kernel::getStructures(&record)->getEntries()->addChild(s);
    if (group)
        linkStructure(group, s, name);
    return s;
}

void linkStructure(kernel::InformationTreeNode* group, kernel::CRSegmentedStructure* structure, const std::string& key)
{
    // The key names the link within the group and need not match the structure. The target is kept
    // as a path text led by "::", not as a pointer.
    auto* link = new kernel::InformationTreeLinkURI(key);
    link->setPath("::" + structure->getPath());
    kernel::getStructures(group)->getEntries()->addChild(link);
}

std::vector<std::string> linkKeys(kernel::InformationTreeNode* group)
{
    return kernel::getStructures(group)->getEntries()->getEntryOrder();
}

std::vector<std::string> groupKeys(kernel::InformationTreeNode* group)
{
    return kernel::getStructureGroups(group)->getEntries()->getEntryOrder();
}

// A null node and a missing child both give a null string, so callers need not check the node
// first.
QString text(kernel::InformationTreeNode* node, const char* key)
{
    auto* child = node ? node->findByPath(key) : nullptr;
    return child ? QString::fromStdString(child->toString()) : QString();
}

namespace {

// The store asks the model for its record through a function that refers to the model, so this
// must not be used after the model is gone. The store is declared before the layer, which points
// to it, and so is destroyed after it.
struct ModelLayer {
    explicit ModelLayer(TreeWidgetModel& model) : store([&model] { return model.caseRecord(); })
    {
        layer.setRecordStore(&store);
    }
    RecordStoreOf store;
    krv::CaseLayer layer{nullptr};
};

// One layer per model for its life, as the window keeps one: the layer
// reads the record's ids once, not at every add of a large tree.
ModelLayer& layerOf(TreeWidgetModel& model)
{
    static std::map<TreeWidgetModel*, std::unique_ptr<ModelLayer>> layers;
    // The first call for a model leaves an empty entry here, which is filled just below.
    std::unique_ptr<ModelLayer>& held = layers[&model];
    if (!held) {
        held = std::make_unique<ModelLayer>(model);
        // The entry goes with its model. Otherwise a later model at the same address would be
        // handed the old layer.
        QObject::connect(&model, &QObject::destroyed, [&model] { layers.erase(&model); });
    }
    return *held;
}

}  // namespace

// Gives null when the layer makes no structure; the model is not asked for a row then.
TreeWidgetItem* addStructureRow(TreeWidgetModel& model, const QString& name, const QModelIndex& parent,
                                const QColor& color)
{
    ModelLayer& made = layerOf(model);
    kernel::CRSegmentedStructure* structure =
        made.layer.createStructure(model.category(), name, color, nullptr, krv::CaseLayer::NewData::None);
    return structure ? model.addStructureItem(structure, parent) : nullptr;
}

// Takes over the copy: the pointer goes into a unique_ptr that is moved to the layer, so the
// caller must not delete it.
TreeWidgetItem* addCopyRow(TreeWidgetModel& model, kernel::CRSegmentedStructure* copy)
{
    ModelLayer& made = layerOf(model);
    kernel::CRSegmentedStructure* structure =
        made.layer.addStructure(std::unique_ptr<kernel::CRSegmentedStructure>(copy), model.category());
    return structure ? model.addStructureItem(structure, QModelIndex()) : nullptr;
}

}  // namespace treetest
