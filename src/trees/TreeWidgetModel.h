#pragma once

#include "trees/FlatHashMap.h"
#include "trees/TreeWidgetItem.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kernel {
class CRHierarchies;
class CRSegmentedStructure;
class CRSegmentedStructureGroup;
class InformationTreeLinkURI;
class InformationTreeNode;
class ITListDataContainer;
class MedicalCaseRecord;
class MedicalCaseRecordModule;
}
namespace krv {
class CaseLayer;
}

// The item model of one structure tree: the masks (category 1) or meshes
// (category 2) of the case record in their groups. Every edit, from a rename
// to a drop, is written into the case record inside the editing call; the
// model is the only writer of the structure hierarchy from the trees.
//
// Case-record shape: "Hierarchies" holds the top groups "Masks" and
// "Meshes"; a group's "StructureGroups" entries are its subgroups, its
// "Structures" entries are links ("::" + path) to the structures, which live
// once in the record's own "Structures" list.
//
// Drops are accepted only from payloads this model wrote itself in this
// process (TreeItemMimeData), and every item address in a payload must name
// a live item of this model, else the whole payload is refused.
//
// GUI thread only; nothing is locked.
class TreeWidgetModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TreeWidgetModel(TreeWidgetAttributeSet* columns, int category, QObject* parent = nullptr);
    ~TreeWidgetModel() override;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    int category() const { return m_category; }
    TreeWidgetItem* rootItem() const { return m_rootItem; }
    QModelIndex rootIndex() const { return m_rootIndex; }
    TreeWidgetItem* itemOf(const QModelIndex& index) const;

    // Building and queries.
    void buildGroupItems(kernel::InformationTreeNode* groupList, TreeWidgetItem* parent);
    void buildStructureItems(kernel::InformationTreeNode* structureList, TreeWidgetItem* parent);
    void clear();
    QModelIndex indexOfItem(const TreeWidgetItem* item) const;
    QList<QModelIndex> structureIndexesBelow(const QModelIndex& index) const;
    QList<QModelIndex> structureIndexesBelow(const TreeWidgetItem* item) const;
    QList<QModelIndex> groupIndexesBelow(const QModelIndex& index) const;
    QList<int> structureIdsBelow(const TreeWidgetItem* item) const;
    QStringList structureIdTextsBelow(const TreeWidgetItem* item) const;
    // Whether a structure shown below the item has this "Id" text.
    bool isStructureIdTextBelow(const TreeWidgetItem* item, const QString& text) const;
    QStringList structureNamesBelow(const TreeWidgetItem* item) const;
    QList<kernel::CRSegmentedStructure*> structuresBelow(const QModelIndex& index) const;
    QList<kernel::CRSegmentedStructure*> structuresBelow(const TreeWidgetItem* item) const;
    QMap<kernel::CRSegmentedStructure*, QModelIndex> structureIndexMap() const;
    QModelIndex indexOfDbId(int dbId) const;
    QHash<TreeWidgetItem*, kernel::InformationTreeLinkURI*> itemLinkMap() const;
    // Whether the item is a live item of this model (the root included).
    bool isLiveItem(const TreeWidgetItem* item) const;

    // Clipboard. Entries follow row removals: a removed row leaves the
    // clipboard instead of pointing at a freed item.
    void addToClipboard(const QModelIndex& index, bool cut);
    bool canPaste() const;
    void paste(const QModelIndex& index);
    void clearClipboard();
    const QList<QPersistentModelIndex>& clipboard() const { return m_clipboard; }
    bool clipboardIsCut() const { return m_clipboardIsCut; }

    // Adding, linking, converting. Structures are made by the case layer;
    // the tree gives a structure that joined the record its row: below
    // parent's group (the root: the top group), linked from that group.
    TreeWidgetItem* addStructureItem(kernel::CRSegmentedStructure* structure, const QModelIndex& parent);
    // Where the row of the next structure of this tree goes, for the one who
    // asks the layer for it; the observer of the layer takes it (false when
    // none was set: the observer's own choice).
    void placeNextStructure(const QModelIndex& parent);
    bool takePlacement(QModelIndex& parent);
    // The row addStructureItem made last when it shows structure, else null;
    // forgotten once taken.
    TreeWidgetItem* takeAddedItem(kernel::CRSegmentedStructure* structure);
    // The window's case layer (not owned), through which copies join the
    // record; without one convertStructure makes nothing.
    void setCaseLayer(krv::CaseLayer* layer) { m_caseLayer = layer; }
    TreeWidgetItem* addGroupItem(const QString& name, const QModelIndex& parent, const QColor& color);
    TreeWidgetItem* addItemLink(const QString& name, const QModelIndex& parent, TreeWidgetItem* source);
    TreeWidgetItem* convertStructure(const QModelIndex& index, TreeWidgetModel* target);
    QString makeUniqueId(const QString& text, const QModelIndex& index) const;

    // Editing.
    void setCaseRecordModule(kernel::MedicalCaseRecordModule* module);
    // The record itself, for callers that hold no module (tests, tools).
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }
    bool setItemValues(const QModelIndex& index, const QList<QVariant>& values, int role);
    // New column values for one row.
    struct RowValues {
        QModelIndex index;
        QList<QVariant> values;
    };
    // setItemValues for many rows as one refresh: each row is set and
    // written back as there, then the rows (and groups) whose values changed
    // are announced in one dataChanged per run of adjacent rows, rows left
    // as they were not at all, modelModified once, and itemPropertyChanged
    // for every row set. Returns how many rows were set.
    int setItemValuesOfRows(const QList<RowValues>& rows);
    // Row values as a view shows them: the same types and the same values.
    static bool sameValues(const QList<QVariant>& a, const QList<QVariant>& b);
    void writeBack(const TreeWidgetItemChange& change);
    // The values of a structure's row that only the tree holds (name, size)
    // into its record; what else the row shows is the record's already.
    void writeTreeHeldValues(kernel::CRSegmentedStructure* structure, const QList<QVariant>& values);
    bool removeStructureItem(const QModelIndex& index, bool deleteIfUnused);
    bool removeGroup(const QModelIndex& index);
    bool deleteStructure(const QModelIndex& index, bool keepItems, bool notify);
    void forgetStructureId(int id);
    void setOriginalStructureSize(double size, kernel::CRSegmentedStructure* structure);
    // The same for many structures in one walk of the tree.
    void setOriginalStructureSizes(const QHash<kernel::CRSegmentedStructure*, double>& sizes);
    kernel::CRSegmentedStructure* structureById(int id) const;
    kernel::CRSegmentedStructureGroup* groupById(int id) const;
    // The record link of an item of this model; null for items without one.
    kernel::InformationTreeLinkURI* linkOfItem(TreeWidgetItem* item) const;
    QList<QModelIndex> indexesOfId(int id) const;
    int structureItemCount(int id) const;

signals:
    void itemPropertyChanged(TreeWidgetItem* item);
    void modelModified();
    void collapseIndex(QModelIndex index);
    void maskStructureChanged(kernel::CRSegmentedStructure* structure);
    void dragDropCompleted();

private:
    // Indexes below start (breadth first) whose item answers true to has.
    QList<QModelIndex> indexesBelow(const QModelIndex& start, bool (TreeWidgetItem::*has)() const) const;
    void buildFromRecord();
    void resetMaps();
    QList<QVariant> rootValues() const;
    // knownName: the text just written as the structure's "Name", when it
    // reads back unchanged.
    QVector<QVariant> valuesOfStructure(kernel::CRSegmentedStructure* structure, bool fourComponents,
                                        const QString* knownName = nullptr) const;
    // Columns of the attributes a structure row fills (-1: none), found again
    // only when the attribute set has changed.
    struct StructureColumns {
        int visibility = -1;
        int name = -1;
        int color = -1;
        int transparency = -1;
        int clipping = -1;
        int size = -1;
    };
    const StructureColumns& structureColumns() const;
    TreeWidgetItem* receivingItem(const QModelIndex& index) const;
    kernel::CRSegmentedStructureGroup* targetGroup(TreeWidgetItem* item) const;
    // The structure links of the group an item names (structureEntries() of
    // targetGroup()); a group item's list is kept while the record keeps its
    // shape.
    kernel::ITListDataContainer* linkEntriesFor(TreeWidgetItem* item) const;
    kernel::CRSegmentedStructureGroup* topGroup() const;
    kernel::ITListDataContainer* recordStructureEntries() const;
    kernel::CRSegmentedStructure* resolveStructure(kernel::InformationTreeLinkURI* link) const;
    void announceLayout();
    void writeStructureValues(kernel::CRSegmentedStructure* structure, const TreeWidgetItem* item);
    void dropSubtreeMaps(TreeWidgetItem* item);
    bool removeItemRow(TreeWidgetItem* item);
    void pruneClipboard();
    bool moveEntry(TreeWidgetItem* moved, TreeWidgetItem* targetItem, TreeWidgetItem* before);
    bool deleteStructureById(int id, bool keepItems, bool notify, bool itemsMayShowIt = true);
    void registerStructure(int id, kernel::CRSegmentedStructure* structure);
    // The id a registered structure has; null when it has none.
    const int* registeredIdOf(kernel::CRSegmentedStructure* structure);
    void dropStructureIds();
    void registerStructure(int id, kernel::CRSegmentedStructure* structure, const QString& idText);
    static quint64 idTextKey(const QString& idText);
    // Inserts with row notifications; row -1 appends. knownParent may be an
    // index of parentItem the caller holds.
    void attachItem(TreeWidgetItem* parentItem, TreeWidgetItem* item, int mode, int row = -1,
                    const QModelIndex& knownParent = QModelIndex());
    QModelIndex parentIndexFor(const TreeWidgetItem* parentItem, const QModelIndex& known = QModelIndex()) const;

    kernel::MedicalCaseRecordModule* m_module = nullptr;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    kernel::CRHierarchies* m_hierarchies = nullptr;
    // What the model keeps per structure id: one entry, not one per map.
    struct StructureEntry {
        kernel::CRSegmentedStructure* structure = nullptr;
        // Items that show the structure.
        int itemCount = 0;
        // Whether idKey is counted in m_idTextUse.
        bool registered = false;
        // Whether the id has an entry at all.
        bool present = false;
        quint64 idKey = 0;
    };
    // Structure ids are handed out counting up from 0, so the entries sit in
    // one table indexed by id rather than in a node per id; ids below 0
    // (items made outside the model) keep theirs aside.
    class StructureEntries {
    public:
        StructureEntry* find(int id);
        const StructureEntry* find(int id) const;
        // The entry of the id, made empty when it has none.
        StructureEntry& operator[](int id);
        void erase(int id);
        void clear();
        // Calls visit(id, entry) for every entry, ids below 0 first, then
        // counting up.
        template <class Visit>
        void forEach(Visit visit) const
        {
            for (auto it = m_negative.cbegin(); it != m_negative.cend(); ++it)
                visit(it.key(), it.value());
            for (std::size_t i = 0; i < m_table.size(); ++i) {
                if (m_table[i].present)
                    visit(static_cast<int>(i), m_table[i]);
            }
        }

    private:
        std::vector<StructureEntry> m_table;
        QHash<int, StructureEntry> m_negative;
    };
    StructureEntries m_structureEntries;
    // Each registered structure's id, for a build from the record to find a
    // structure linked from more than one group. Made from the entries when
    // a build first asks and kept up while it runs, then let go: kept up on
    // every add, it was one more table the size of the tree, probed at a
    // cold place per structure.
    FlatHashMap<kernel::CRSegmentedStructure*, int> m_structureIds;
    bool m_structureIdsKnown = false;
    QMap<int, kernel::CRSegmentedStructureGroup*> m_groupsById;
    QHash<kernel::CRSegmentedStructureGroup*, int> m_groupIds;
    // Each group item's link list by item id, as of the record shape count
    // (kernel::recordTreeChanges()) it was found at: adds spread over many
    // groups then skip the walk through each group's nodes, which lie far
    // apart in a large record.
    mutable FlatHashMap<int, kernel::ITListDataContainer*> m_groupLinks;
    mutable std::uint64_t m_groupLinksAt = 0;
    // How many known structures use each "Id" text, so that a new id is
    // found without walking every item. Keyed by the text's 64-bit hash
    // (idTextKey), not the text: a copy of every id text was one more small
    // block per structure, read from far away on every look-up and freed
    // one by one with the model. Two texts of one hash would only count as
    // one, so a free id could be passed over, never a used one handed out.
    FlatHashMap<quint64, int> m_idTextUse;
    TreeWidgetAttributeSet* m_columns;
    mutable QList<TreeWidgetAttribute*> m_columnsSeen;
    mutable StructureColumns m_structureColumns;
    TreeWidgetItem* m_rootItem;
    // structuresBelow(m_rootItem) as of the items' shape count it was walked at.
    mutable QList<kernel::CRSegmentedStructure*> m_rootStructures;
    mutable std::uint64_t m_rootStructuresAt = 0;
    mutable bool m_rootStructuresKnown = false;
    QModelIndex m_rootIndex;
    int m_lastStructureId = -1;
    krv::CaseLayer* m_caseLayer = nullptr;
    QPersistentModelIndex m_placement;
    bool m_placementSet = false;
    QPersistentModelIndex m_lastAdded;
    int m_lastGroupId = -1;
    QList<QPersistentModelIndex> m_clipboard;
    bool m_clipboardIsCut = false;
    int m_category;
};
