#pragma once

#include <QTreeView>

// A tree view that reports where the mouse moves and when it leaves, and
// clears the selection on a click into empty space.
class QTreeViewWithMouseSignals : public QTreeView {
    Q_OBJECT
public:
    explicit QTreeViewWithMouseSignals(QWidget* parent = nullptr);

signals:
    void mousePositionChanged(QMouseEvent* event);
    void treeViewLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
