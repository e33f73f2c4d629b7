/*
 * Adds mouse reports to a tree view and lets a click beside the items deselect everything.
 */
#include "widgets/QTreeViewWithMouseSignals.h"

#include <QMouseEvent>

QTreeViewWithMouseSignals::QTreeViewWithMouseSignals(QWidget* parent) : QTreeView(parent)
{
    // Without tracking, moves would arrive only while a button is held.
    setAttribute(Qt::WA_MouseTracking);
}

void QTreeViewWithMouseSignals::mousePressEvent(QMouseEvent* event)
{
    // Looked up before the base handler runs, as that may expand or collapse rows.
    const QModelIndex hit = indexAt(event->pos());
    QTreeView::mousePressEvent(event);
    if (hit.row() == -1 && hit.column() == -1) {
        clearSelection();
        if (selectionModel())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
}

void QTreeViewWithMouseSignals::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    emit mousePositionChanged(event);
}

void QTreeViewWithMouseSignals::leaveEvent(QEvent*)
{
    emit treeViewLeft();
}

#include "moc_QTreeViewWithMouseSignals.cpp"
