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

private:
    int m_category = 0;
    kernel::CRSegmentedStructure* m_selected = nullptr;
};
