// Adding, linking and converting structures of the structure tree model.
#include "trees/TreeWidgetModel.h"

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "trees/TreeRecordAccess.h"

#include <QStringBuilder>

#include <atomic>
#include <charconv>
#include <memory>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/ElementBlock.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "kernel/RecordTreeChanges.h"
#include "project/CaseRecordHelper.h"
#include "project/CaseRecordQueries.h"

using treerecord::textOf;

// Adds rows to the tree model together with the record nodes behind them, and converts a structure
// into a copy shown by another model. Each adder turns an index into the item that takes the row
// and the record list that takes the node, adds the node under a free key, and only then attaches
// an item, so a refused node leaves no row. convertStructure mirrors groups through addGroupItem,
// sets a placement, lets the case layer add the copy and then collects the new item. The placement
// and the last added item are one-shot state shared by these steps.
QModelIndex TreeWidgetModel::parentIndexFor(const TreeWidgetItem* parentItem, const QModelIndex& known) const
{
    // Qt names the top level by an invalid index, so the root item maps to that and not to an
    // index of its own.
    if (parentItem == m_rootItem)
        return QModelIndex();
    // The caller's index, when it still names the item at its row, spares
    // the search of every sibling above it.
    if (known.isValid() && itemOf(known) == parentItem && parentItem->parent() &&
        parentItem->parent()->childAt(known.row()) == parentItem)
        return known.column() == 0 ? known : createIndex(known.row(), 0, const_cast<TreeWidgetItem*>(parentItem));
    return indexOfItem(parentItem);
}

// Inserts a finished item between Qt's begin and end notices. A negative row means append: the
// notice then needs the real position, which is the child count before the insertion, while
// appendChild still gets the negative row. knownParent may name some other item, because
// parentIndexFor checks it before using it.
void TreeWidgetModel::attachItem(TreeWidgetItem* parentItem, TreeWidgetItem* item, int mode, int row,
                                 const QModelIndex& knownParent)
{
    const int position = row < 0 ? parentItem->childCount() : row;
    beginInsertRows(parentIndexFor(parentItem, knownParent), position, position);
    parentItem->appendChild(item, mode, row);
    endInsertRows();
}

// Finds the item that takes a new row. A structure cannot hold rows here, so an index on one
// stands for its parent, and an index without an item stands for the root.
TreeWidgetItem* TreeWidgetModel::receivingItem(const QModelIndex& index) const
{
    TreeWidgetItem* item = index.isValid() ? itemOf(index) : m_rootItem;
    if (!item)
        item = m_rootItem;
    if (item->hasStructure() && item->parent())
        item = item->parent();
    return item;
}

// The top group is looked up on each call by the model's category. It is null before a record is
// set, for a category other than mask or mesh, and when the node found is not a group.
kernel::CRSegmentedStructureGroup* TreeWidgetModel::topGroup() const
{
    if (!m_hierarchies)
        return nullptr;
    if (m_category == TreeWidgetItem::Mask)
        return dynamic_cast<kernel::CRSegmentedStructureGroup*>(m_hierarchies->findByPath("Masks"));
    if (m_category == TreeWidgetItem::Mesh)
        return dynamic_cast<kernel::CRSegmentedStructureGroup*>(m_hierarchies->findByPath("Meshes"));
    return nullptr;
}

// Finds the record group that belongs to an item. The root maps to the top group and a group item
// is looked up by its id.
kernel::CRSegmentedStructureGroup* TreeWidgetModel::targetGroup(TreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    if (item->hasStructure()) {
        // A row's place in the record is given by its link, not by the structure, so the walk
        // starts at the link's parent and climbs to the nearest group. Without a link the result
        // is null.
        kernel::InformationTreeLinkURI* link = linkOfItem(item);
        for (kernel::InformationTreeNode* p = link ? link->getParent() : nullptr; p; p = p->getParent()) {
            if (auto* g = dynamic_cast<kernel::CRSegmentedStructureGroup*>(p))
                return g;
        }
        return nullptr;
    }
    if (item == m_rootItem)
        return topGroup();
    return groupById(item->id());
}

// Gives the list that holds the links of an item's group, remembered by group id so that repeated
// adds to one group skip the look-up. The root and structure items bypass the memory and are
// resolved each time.
kernel::ITListDataContainer* TreeWidgetModel::linkEntriesFor(TreeWidgetItem* item) const
{
    if (!item || !item->hasGroup() || item->hasStructure())
        return treerecord::structureEntries(targetGroup(item));
    // Read before the look-up: a change during it leaves the entry stale.
    const std::uint64_t shape = kernel::recordTreeChanges();
    // The remembered pointers hold only for one state of the record tree. Once the change counter
    // differs, all of them are dropped, since some may name lists that no longer exist.
    if (shape != m_groupLinksAt) {
        m_groupLinks.clear();
        m_groupLinksAt = shape;
    }
    if (kernel::ITListDataContainer* const* known = m_groupLinks.find(item->id()))
        return *known;
    kernel::ITListDataContainer* entries = treerecord::structureEntries(targetGroup(item));
    // A missing list is not remembered, so the next call looks for it again.
    if (entries)
        m_groupLinks.insert(item->id(), entries);
    return entries;
}

// Gives the record's own structure list, as opposed to the link lists of the groups. Null means
// that there is no record or that it has no such list.
kernel::ITListDataContainer* TreeWidgetModel::recordStructureEntries() const
{
    if (!m_caseRecord)
        return nullptr;
    // The list is kept under "Structures"; any other structure list of the
    // record is searched for only when that one is missing.
    if (auto* list = dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(m_caseRecord->findByPath("Structures")))
        return list->getEntries();
    for (int i = 0; i < static_cast<int>(m_caseRecord->getChildCount()); ++i) {
        if (auto* list = dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(m_caseRecord->childAt(i)))
            return list->getEntries();
    }
    return nullptr;
}

// Adds a link to the structure in the group that the index names, then a row showing it. The
// structure must already be in the record, because the link stores its absolute path. Null means
// that no row was added.
TreeWidgetItem* TreeWidgetModel::addStructureItem(kernel::CRSegmentedStructure* structure, const QModelIndex& parent)
{
    if (!structure)
        return nullptr;
    // Two items are derived from one index. indexItem leads to the record list and gives the
    // category, while receiving takes the row. They differ when the index names a structure: the
    // list is then found through its link, and the row goes to its parent item.
    TreeWidgetItem* indexItem = parent.isValid() ? itemOf(parent) : m_rootItem;
    if (!indexItem)
        indexItem = m_rootItem;
    TreeWidgetItem* receiving = receivingItem(parent);
    // In a large tree the group's child list and its links were last touched
    // hundreds of adds ago: they are asked for from memory before they are
    // read. A tree of fewer structures (a few kilobytes each) mostly stays
    // in the caches, where asking ahead only costs.
    constexpr std::size_t kAskAheadFrom = 16384;
    const bool askAhead = m_idTextUse.size() >= kAskAheadFrom;
    if (askAhead)
        receiving->prefetchChildList();
    kernel::ITListDataContainer* entries = linkEntriesFor(indexItem);
    if (!entries)
        return nullptr;
    using Step = kernel::InformationTreeNode::SearchStep;
    if (askAhead)
        entries->prefetchForSearch(Step::Children);
    if (m_category == TreeWidgetItem::Mask)
        emit maskStructureChanged(structure);
    // The link key starts from the structure's name and is made free within this one list, so the
    // same name may occur as a key in several groups.
    const std::string linkKey = treerecord::freeKey(entries, treerecord::storedText(structure, "Name"));
    // A group's links are made among those of every other group; carved a few
    // dozen to a block they lie together for the key checks of later adds,
    // and go as a few blocks instead of one small heap chunk each, which the
    // heap would otherwise fold one by one into its bins at teardown.
    static std::atomic<std::size_t> linkBlockBytes{32 * (sizeof(kernel::InformationTreeLinkURI) + 16)};
    kernel::ElementReserve& linkRoom = entries->entryReserve();
    // A remainder smaller than one link plus the same 16 byte allowance cannot take another link,
    // so it is released before the next one is made.
    if (linkRoom.isOpen() && linkRoom.roomBytes() < sizeof(kernel::InformationTreeLinkURI) + 16)
        linkRoom.release();
    std::unique_ptr<kernel::InformationTreeLinkURI> link;
    {
        // The scope covers the creation of the link alone. Setting the path and all later
        // allocations happen after it has closed.
        const kernel::ElementBlockScope block(linkBlockBytes, linkRoom);
        link = std::make_unique<kernel::InformationTreeLinkURI>(linkKey);
    }
    link->setPath(structure->getAbsolutePath());
    // Until the list accepts the link, the unique_ptr owns it and frees it on the early return.
    // After success, release hands it over, and the item only keeps a plain pointer.
    if (!entries->addChild(link.get()))
        return nullptr;
    kernel::InformationTreeLinkURI* linkNode = link.release();
    const int id = ++m_lastStructureId;
    auto* item = new TreeWidgetItem(valuesOfStructure(structure, true, nullptr), m_columns, nullptr);
    // The item is filled in completely before it is attached, because views may read the new row
    // as soon as endInsertRows runs.
    item->setStructure(structure);
    item->setCategory(indexItem->category());
    item->setId(id);
    item->setLink(linkNode);
    attachItem(receiving, item, TreeWidgetItem::PropagateUp, -1, parent);
    registerStructure(id, structure);
    // itemCount tells how many items show the structure. removeStructureItem and removeGroup
    // delete a structure once no shown item is left, so each new item must be counted.
    m_structureEntries[id].itemCount += 1;
    // Kept for takeAddedItem, with which convertStructure fetches the row made for its copy.
    m_lastAdded = QPersistentModelIndex(indexOfItem(item));
    announceLayout();
    return item;
}

// Stores where the next added structure is to go. An invalid index is a proper placement, the top
// level, so a separate flag tells it from having none.
void TreeWidgetModel::placeNextStructure(const QModelIndex& parent)
{
    m_placement = parent;
    m_placementSet = true;
}

// Hands out the placement once and clears it, so that it applies to a single add. The output
// argument stays untouched when none was set.
bool TreeWidgetModel::takePlacement(QModelIndex& parent)
{
    if (!m_placementSet)
        return false;
    parent = m_placement;
    m_placement = QPersistentModelIndex();
    m_placementSet = false;
    return true;
}

TreeWidgetItem* TreeWidgetModel::takeAddedItem(kernel::CRSegmentedStructure* structure)
{
    // Held as a persistent index: a row removed meanwhile leaves it invalid
    // instead of naming a freed item.
    TreeWidgetItem* item = m_lastAdded.isValid() ? itemOf(m_lastAdded) : nullptr;
    m_lastAdded = QPersistentModelIndex();
    // The item is returned only if it shows the structure asked for. The memory has been cleared
    // by then, so a failed match cannot be repeated later.
    return item && structure && item->structure() == structure ? item : nullptr;
}

// Adds a group node and its row, or returns the group of that name already present at this level.
// A caller may therefore get a group that it did not create, with its old colour and values.
TreeWidgetItem* TreeWidgetModel::addGroupItem(const QString& name, const QModelIndex& parent, const QColor& color)
{
    TreeWidgetItem* indexItem = parent.isValid() ? itemOf(parent) : m_rootItem;
    if (!indexItem)
        indexItem = m_rootItem;
    TreeWidgetItem* receiving = receivingItem(parent);
    kernel::ITListDataContainer* entries = treerecord::groupEntries(targetGroup(indexItem));
    if (!entries)
        return nullptr;
    for (TreeWidgetItem* child : receiving->children()) {
        if (!child->hasStructure() && child->attribute(TW_ATT_NAME).toString() == name)
            return child;
    }
    // The node's key and its "Name" are separate: the key may be altered to be free in the list,
    // while the name keeps the text that was asked for.
    auto group = std::make_unique<kernel::CRSegmentedStructureGroup>(
        treerecord::freeKey(entries, name.toStdString()));
    treerecord::setText(group.get(), "Name", name);
    if (!entries->addChild(group.get()))
        return nullptr;
    kernel::CRSegmentedStructureGroup* node = group.release();
    const int id = ++m_lastGroupId;
    auto* item = new TreeWidgetItem(m_columns, nullptr);
    item->setValue(TW_ATT_NAME, name, false);
    item->setValue(TW_ATT_COLOR, color, false);
    // These starting values are the upper ends of the ranges that writeBack accepts for the same
    // columns: 3 for transparency, 2 for visibility and 2 for clipping.
    item->setValue(TW_ATT_TRANS, 3, false);
    item->setValue(TW_ATT_VIS, 2, false);
    item->setValue(TW_ATT_CLIP, 2, false);
    item->setValue(TW_ATT_SIZE, QString(), false);
    item->setCategory(indexItem->category());
    item->setId(id);
    item->setGroup(node);
    attachItem(receiving, item, TreeWidgetItem::PropagateUp);
    // Both directions are kept, id to node and node to id. dropSubtreeMaps has to remove both when
    // the group goes.
    m_groupsById.insert(id, node);
    m_groupIds.insert(node, id);
    announceLayout();
    return item;
}

// Makes a further row for a structure that is already shown elsewhere. The structure is not
// copied: the new link takes the target path of the source's link, and the new item is a copy of
// the source item.
TreeWidgetItem* TreeWidgetModel::addItemLink(const QString& name, const QModelIndex& parent, TreeWidgetItem* source)
{
    if (!source || !source->hasStructure())
        return nullptr;
    TreeWidgetItem* indexItem = parent.isValid() ? itemOf(parent) : m_rootItem;
    if (!indexItem)
        indexItem = m_rootItem;
    TreeWidgetItem* receiving = receivingItem(parent);
    // A structure appears at most once among the direct children of a group, so a second link to
    // it is refused with null. In paste this null also keeps a cut row where it was.
    for (TreeWidgetItem* child : receiving->children()) {
        if (child->structure() == source->structure())
            return nullptr;
    }
    kernel::ITListDataContainer* entries = treerecord::structureEntries(targetGroup(indexItem));
    if (!entries)
        return nullptr;
    // When the key is taken and a structure row here already bears that name, that row is
    // returned. Without such a row the code goes on and freeKey picks another key.
    if (treerecord::holdsKey(entries, name.toStdString())) {
        for (TreeWidgetItem* child : receiving->children()) {
            if (child->hasStructure() && child->attribute(TW_ATT_NAME).toString() == name)
                return child;
        }
    }
    kernel::InformationTreeLinkURI* sourceLink = linkOfItem(source);
    if (!sourceLink)
        return nullptr;
    auto link = std::make_unique<kernel::InformationTreeLinkURI>(treerecord::freeKey(entries, name.toStdString()));
    link->setPath(sourceLink->getTargetPath());
    if (!entries->addChild(link.get()))
        return nullptr;
    kernel::InformationTreeLinkURI* linkNode = link.release();
    auto* item = new TreeWidgetItem(*source, nullptr);
    attachItem(receiving, item, TreeWidgetItem::PropagateUp);
    // The count is kept under the source's id, so both rows count as showing one structure.
    m_structureEntries[source->id()].itemCount += 1;
    item->setLink(linkNode);
    announceLayout();
    return item;
}

// Raises the number at the end of the text until no structure below the index has it as id. With
// "mask3" and "mask4" in use, "mask3" becomes "mask4" and then "mask5". A text without digits gets
// a 1 appended.
QString TreeWidgetModel::makeUniqueId(const QString& text, const QModelIndex& index) const
{
    TreeWidgetItem* item = index.isValid() ? itemOf(index) : m_rootItem;
    const QStringList texts = structureIdTextsBelow(item ? item : m_rootItem);
    QString result = text;
    bool found = true;
    // The list has no useful order, so a raised number may equal an entry already passed. The
    // search ends only after a full pass without a match.
    while (found) {
        found = false;
        for (const QString& entry : texts) {
            if (entry != result)
                continue;
            found = true;
            int digits = 0;
            while (digits < result.size() && result.at(result.size() - 1 - digits).isDigit())
                ++digits;
            const QString number = result.right(digits);
            // Long digit runs count as their value plus one, never overflowing.
            qulonglong n = digits > 0 && digits <= 18 ? number.toULongLong() : 0;
            // Leading zeros are not kept: "a09" turns into "a10", but "a007" turns into "a8".
            result = result.left(result.size() - digits) + QString::number(n + 1);
        }
    }
    return result;
}

// Copies a structure into the target model's kind and places the copy under groups named like
// those above the original. The source structure stays, and both are tied together by their ids at
// the end. Null means that no row was obtained.
TreeWidgetItem* TreeWidgetModel::convertStructure(const QModelIndex& index, TreeWidgetModel* target)
{
    TreeWidgetItem* item = itemOf(index);
    if (!item || !item->hasStructure() || !target)
        return nullptr;
    kernel::CRSegmentedStructure* s = item->structure();
    const int c = target->category();
    QString key;
    if (c == TreeWidgetItem::Mesh) {
        key = textOf(s, "Id");
        key.replace(QLatin1String("mask"), QLatin1String("mesh"));
        // The new id must be free among the structures of the target tree, not of this one,
        // because that is where the copy will be shown.
        key = target->makeUniqueId(key, target->rootIndex());
    }
    std::unique_ptr<kernel::CRSegmentedStructure> copy(kernel::CaseRecordHelper::copyStructure(s, key.toStdString()));
    if (!copy)
        return nullptr;
    treerecord::setText(copy.get(), "OriginalDataType", c == TreeWidgetItem::Mask ? QStringLiteral("Mask") : QStringLiteral("Mesh"));
    // The size belongs to the original data, so the copy starts again at zero.
    if (kernel::ITDoubleAttribute* d = kernel::getOriginalStructureSize(copy.get()))
        d->setValue(0.0);
    const QString copyName = textOf(copy.get(), "Name");
    // The structure's own name carries over while the other kind has none
    // of that name; a taken one gets the next number.
    QString newName;
    if (c == TreeWidgetItem::Mask || c == TreeWidgetItem::Mesh) {
        const int kind = c == TreeWidgetItem::Mask ? kernel::MaskName : kernel::MeshName;
        newName = !copyName.isEmpty() && kernel::isElementNameUnique(m_caseRecord, copyName, kind, false)
                      ? copyName
                      : kernel::makeUniqueName(m_caseRecord, copyName, kind, false);
    }
    treerecord::setText(copy.get(), "Name", newName);
    kernel::InformationTreeNode* sourceEntry = nullptr;
    {
        // The list looked up is the one of the kind being left: "Meshes" for a copy that becomes a
        // mask, "Masks" for one that becomes a mesh. Its first entry loses its file name and
        // resource id, so the copy does not refer to the original's stored data.
        auto* list = dynamic_cast<kernel::InformationTreeNode*>(copy->findByPath(c == TreeWidgetItem::Mask ? "Meshes" : "Masks"));
        kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
        sourceEntry = entries ? dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(0)) : nullptr;
    }
    if (sourceEntry) {
        treerecord::setText(sourceEntry, "Filename", QString());
        krv::CaseEntries::setResourceId(sourceEntry, -1);
    }
    if (c == TreeWidgetItem::Mesh)
        treerecord::setText(copy.get(), "Id", key);

    // The path of groups from the top level down to the item's parent.
    QList<TreeWidgetItem*> path;
    // Climbing yields the innermost group first, so each one is put in front to get the order from
    // top to bottom.
    for (TreeWidgetItem* p = item->parent(); p && p != m_rootItem; p = p->parent())
        path.prepend(p);
    QModelIndex position = target->rootIndex();
    TreeWidgetItem* lastGroup = nullptr;
    bool madeCall = false;
    // Recreates the path from the given depth downwards, each group below the one before, and
    // leaves position at the deepest. If a group cannot be made, lastGroup is null and position
    // stays at the last one reached.
    auto mirrorFrom = [&](int first) {
        for (int j = first; j < path.size(); ++j) {
            if (!path.at(j)->hasGroup())
                continue;
            madeCall = true;
            lastGroup = target->addGroupItem(path.at(j)->attribute(TW_ATT_NAME).toString(), position, QColor());
            if (!lastGroup)
                return;
            lastGroup->adoptColumnValues(path.at(j)->columnValues(), false);
            position = target->indexOfItem(lastGroup);
        }
    };
    const QList<QModelIndex> targetGroups = target->groupIndexesBelow(target->rootIndex());
    // The deepest group name that the target already has wins. For a path A, B, C and a target
    // with only B, C is tried first, then B matches and C alone is made below it. The loop ends
    // because position has left the root.
    for (int k = path.size() - 1; k >= 0 && position == target->rootIndex(); --k) {
        if (!path.at(k)->hasGroup())
            continue;
        const QString name = path.at(k)->attribute(TW_ATT_NAME).toString();
        for (const QModelIndex& g : targetGroups) {
            if (target->itemOf(g)->attribute(TW_ATT_NAME).toString() == name) {
                position = g;
                mirrorFrom(k + 1);
                break;
            }
        }
    }
    // No name matched, so the whole path is made from the top. For a structure at the top level
    // the path is empty and position remains the root.
    if (position == target->rootIndex())
        mirrorFrom(0);
    // The copy joins the record through the case layer, whose signal gives
    // it its row where the target was told to place it.
    if (!m_caseLayer)
        return nullptr;  // the copy is released here
    target->placeNextStructure(position);
    kernel::CRSegmentedStructure* copyNode = m_caseLayer->addStructure(std::move(copy), c);
    QModelIndex unused;
    // If the placement was not used during the add, it is withdrawn here. Otherwise the next
    // unrelated structure would land in this position.
    target->takePlacement(unused);
    TreeWidgetItem* result = copyNode ? target->takeAddedItem(copyNode) : nullptr;
    if (!result)
        return nullptr;
    // The ids are exchanged only now, since the copy's id is read from the node that the case
    // layer returned.
    treerecord::setText(s, "DestinationStructId", textOf(copyNode, "Id"));
    treerecord::setText(copyNode, "SourceStructId", textOf(s, "Id"));
    // The group's current values are set again with propagation, now that the copy is below it. If
    // the last mirrored group is missing, the root of the target takes that part.
    TreeWidgetItem* g = madeCall && lastGroup ? lastGroup : target->rootItem();
    g->setColumnValues(g->columnValues(), TreeWidgetItem::PropagateBoth, nullptr);
    return result;
}
