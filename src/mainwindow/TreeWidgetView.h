#pragma once

#include <QTreeView>

namespace kernel {
class CRSegmentedStructure;
}

// The view of a structure tree (masks or meshes). Until the structure trees
// arrive it only knows which item category it lists: 1 masks, 2 meshes.
class TreeWidgetView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeWidgetView(QWidget* parent = nullptr) : QTreeView(parent) {}
    // Small by preference: the left column stacks several trees and must fit
    // a 1024-pixel screen; the trees grow into the space left.
    QSize sizeHint() const override { return QSize(QTreeView::sizeHint().width(), 80); }
    void setCategory(int category) { m_category = category; }
    int category() const { return m_category; }
    // The structure selected in the tree; set by the tree module once it
    // arrives (and by tests meanwhile).
    void setSelectedStructure(kernel::CRSegmentedStructure* structure) { m_selected = structure; }
    kernel::CRSegmentedStructure* selectedStructure() const { return m_selected; }
    // Whether the user may rename, drag and drop the tree's items.
    void setTreeManipulationEnabled(bool enabled)
    {
        m_manipulation = enabled;
        setEditTriggers(enabled ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                : QAbstractItemView::NoEditTriggers);
        setDragDropMode(enabled ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    }
    bool treeManipulationEnabled() const { return m_manipulation; }

private:
    int m_category = 0;
    bool m_manipulation = true;
    kernel::CRSegmentedStructure* m_selected = nullptr;
};
