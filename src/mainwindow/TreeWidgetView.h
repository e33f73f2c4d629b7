#pragma once

#include <QTreeView>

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

private:
    int m_category = 0;
};
