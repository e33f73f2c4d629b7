#pragma once

#include "trees/TreeWidgetAttribute.h"

#include <QColor>
#include <QList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <cstring>
#include <vector>

class BaseMaterialLink;
namespace kernel {
class CRSegmentedStructure;
class CRSegmentedStructureGroup;
class InformationTreeLinkURI;
}

// One changed item, for the write-back into the case record.
struct TreeWidgetItemChange {
    int id = -1;
    bool hasStructure = false;
    QList<QVariant> values;
};

// Node of the structure tree models: the root, a group item (a case-record
// structure group), a structure item (one segmented structure) or a plain
// item. Holds one value per column and applies the column rules: range check
// with "-2" replacement, spreading down to members, merging up into groups
// (differing members give the column's mixed value).
//
// Values travel as texts: first part "-1" is undefined, "-2" failed its
// range or is mixed; colours are "r,g,b,a". An item owns the items of its
// children list: removing or destroying it destroys its subtree. Case-record
// nodes are never freed here.
class TreeWidgetItem {
public:
    enum ItemCategory { NoCategory = 0, Mask = 1, Mesh = 2, Material = 3, Annotation = 4 };
    enum PropagationMode { PropagateNone = 0, PropagateDown = 1, PropagateUp = 2, PropagateBoth = 3 };

    TreeWidgetItem(TreeWidgetAttributeSet* attributes, TreeWidgetItem* parent);
    TreeWidgetItem(const QList<QVariant>& values, TreeWidgetAttributeSet* attributes, TreeWidgetItem* parent);
    TreeWidgetItem(QVector<QVariant> values, TreeWidgetAttributeSet* attributes, TreeWidgetItem* parent);
    // Copies values, flags, category, id, attribute set, structure and group
    // under a new parent. Children are not shared: each item owns its own.
    TreeWidgetItem(const TreeWidgetItem& other, TreeWidgetItem* parent);
    ~TreeWidgetItem();
    TreeWidgetItem(const TreeWidgetItem&) = delete;
    TreeWidgetItem& operator=(const TreeWidgetItem&) = delete;

    static QString categoryName(int category);
    // Moves whenever any item anywhere gains, loses or is given another
    // child or structure, or is destroyed: a list of structures kept from a
    // walk of a tree stays right while it stays.
    static std::uint64_t shapeChanges();

    TreeWidgetItem* parent() const { return m_parent; }
    void setParent(TreeWidgetItem* parent);
    QList<TreeWidgetItem*> children() const { return m_children; }
    TreeWidgetItem* childAt(int row) const;
    int childCount() const { return m_children.size(); }
    int valueCount() const { return m_values.size(); }
    int row() const;
    int depth() const;
    bool isRoot() const { return m_root; }
    void setRoot(bool root) { m_root = root; }
    int category() const { return m_category; }
    void setCategory(int category) { m_category = category; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    TreeWidgetAttributeSet* attributes() const { return m_attributes; }
    kernel::CRSegmentedStructure* structure() const { return m_structure; }
    void setStructure(kernel::CRSegmentedStructure* structure);
    kernel::CRSegmentedStructureGroup* group() const { return m_group; }
    void setGroup(kernel::CRSegmentedStructureGroup* group) { m_group = group; }
    // The case-record link a structure item of a model stands for; set and
    // cleared by the model. Not copied with the item.
    kernel::InformationTreeLinkURI* link() const { return m_link; }
    void setLink(kernel::InformationTreeLinkURI* link) { m_link = link; }
    bool hasStructure() const { return m_structure != nullptr; }
    bool hasGroup() const { return m_group != nullptr; }

    // Asks for the head of the child list from memory, which an append
    // reads first: in a large tree a group's was last touched hundreds of
    // adds before.
    void prefetchChildList() const
    {
        static_assert(sizeof(m_children) == sizeof(void*), "a QList is its data pointer");
        const void* head = nullptr;
        std::memcpy(&head, &m_children, sizeof head);
        __builtin_prefetch(head, 1);
    }
    void appendChild(TreeWidgetItem* child, int mode, int row = -1);
    bool insertChild(int row, TreeWidgetItem* child);
    // Takes the child out and destroys it with its subtree.
    bool removeChild(int row);
    // Takes the child out without destroying it; null outside the rows.
    TreeWidgetItem* takeChild(int row);
    static bool containsItem(const QList<TreeWidgetItem*>& children, const TreeWidgetItem* item);
    void linkMaterial(BaseMaterialLink* material);

    QVariant valueAt(int column) const;
    QList<QVariant> columnValues() const;
    QVariant attribute(const QString& name) const;
    void setValue(int column, const QVariant& value, bool validate);
    void setValue(const TreeWidgetAttribute* attribute, const QVariant& value, bool validate);
    void setValue(const QString& name, const QVariant& value, bool validate);
    bool setData(int column, const QVariant& value, int mode, QList<TreeWidgetItemChange>* changes);
    bool setAttribute(const QString& name, const QVariant& value, int mode, QList<TreeWidgetItemChange>* changes);
    bool setColumnValues(const QList<QVariant>& values, int mode, QList<TreeWidgetItemChange>* changes);
    void adoptColumnValues(const QList<QVariant>& values, bool keepItemSpecific);
    void aggregateValue(TreeWidgetItem* target, const QVariant& value, int column);
    void aggregateColumnValues(TreeWidgetItem* target, const QList<QVariant>& values);
    static bool childrenAgree(const QList<TreeWidgetItem*>& children, int column);
    static bool isUndefinedValue(const QVariant& value);
    static bool isValidValue(const TreeWidgetAttribute* attribute, const QVariant& value);
    // The "-2" form of a value that fails the attribute's range; other
    // values unchanged.
    static QVariant replaceInvalidValue(const TreeWidgetAttribute* attribute, const QVariant& value);

    static TreeWidgetAttribute* findAttribute(const TreeWidgetAttributeSet* set, const QString& name);
    static TreeWidgetAttribute* findAttributeByColumn(const TreeWidgetAttributeSet* set, int column);
    static bool hasColumn(const TreeWidgetAttributeSet* set, int column);
    static bool containsAttribute(const TreeWidgetAttributeSet* set, const TreeWidgetAttribute* attribute);
    static bool isItemSpecificColumn(const TreeWidgetAttributeSet* set, int column);

    // Calls visit for every item below start, breadth first, children in
    // row order; start itself is not visited.
    template <class Visit>
    static void visitBelow(const TreeWidgetItem* start, Visit visit)
    {
        std::vector<const TreeWidgetItem*> queue{start};
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (TreeWidgetItem* child : queue[i]->m_children) {
                visit(child);
                queue.push_back(child);
            }
        }
    }

    // Calls visit for every item below start in no promised order (start
    // excluded). Its stack holds only the pending siblings along one path,
    // so a look-up over a large tree makes no allocation the size of the tree.
    template <class Visit>
    static void visitBelowAnyOrder(const TreeWidgetItem* start, Visit visit)
    {
        std::vector<const TreeWidgetItem*> stack{start};
        while (!stack.empty()) {
            const TreeWidgetItem* item = stack.back();
            stack.pop_back();
            for (TreeWidgetItem* child : item->m_children) {
                visit(child);
                if (!child->m_children.isEmpty())
                    stack.push_back(child);
            }
        }
    }

private:
    // Column values on the stack: merging a row into its group runs on every
    // add and move, and the six columns fit without an allocation.
    using Values = QVarLengthArray<QVariant, 8>;
    // The attribute of each column of one attribute set, looked up once per
    // merge instead of by a search for every column of every item.
    struct ColumnTable;

    // rowAdded: the columns (bits) whose values are those of a row just
    // appended to this item, for which it may go on knowing that every
    // member equals it.
    bool applyColumnValues(Values& values, int mode, QList<TreeWidgetItemChange>* changes, quint8 rowAdded = 0);
    void aggregateColumnValues(TreeWidgetItem* target, const Values& values, const ColumnTable& table,
                               quint8 rowAdded = 0);
    void aggregateValue(TreeWidgetItem* target, const QVariant& value, int column, const ColumnTable& table,
                        quint8 rowAdded = 0);
    static quint8 columnBit(int column) { return column >= 0 && column < 8 ? quint8(1u << column) : quint8(0); }
    // After a change of this item's values in the given columns: what its
    // parent knew of its members there, and it of its own, no longer holds.
    void noteValuesChanged(quint8 columns);
    static bool childrenAgree(const QList<TreeWidgetItem*>& children, int column, const ColumnTable& table);
    TreeWidgetItemChange changeRecord() const;
    // Breadth first, children in row order, this item excluded.
    QList<TreeWidgetItem*> descendants() const;

    QList<TreeWidgetItem*> m_children;
    // The columns' values in the item itself: a tree holds tens of
    // thousands of rows, and a block of their own per row is one more small
    // heap block to make, free and merge back, far from the item when the
    // tree is torn down.
    QVarLengthArray<QVariant, 6> m_values;
    TreeWidgetItem* m_parent = nullptr;
    bool m_root = false;
    // What is known of the members' values in each of the first eight
    // columns (one bit each) without reading them: every member's value
    // equals this item's (match), or two members differ (differ). Merging
    // an added row into a group of thousands otherwise reads its first
    // member, long gone from the cache. A bit is set only when found so and
    // cleared by any change of the members, their values or, for match,
    // this item's value.
    quint8 m_childrenMatch = 0;
    quint8 m_childrenDiffer = 0;
    int m_category = NoCategory;
    int m_id = -1;
    TreeWidgetAttributeSet* m_attributes = nullptr;
    kernel::CRSegmentedStructure* m_structure = nullptr;
    kernel::CRSegmentedStructureGroup* m_group = nullptr;
    kernel::InformationTreeLinkURI* m_link = nullptr;
};

// "r,g,b,a" in decimal; -1 for every component of an invalid colour.
QVariant colorToVariant(const QColor& color);
// One part: grey or colour name; two: grey and alpha; three or four: red,
// green, blue with alpha 255. Any component outside 0..255 gives an invalid
// colour.
QColor colorFromVariant(const QVariant& value);
