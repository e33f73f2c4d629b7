/*
 * Handles the mouse, menu and drag events of a tree view and keeps its selection in step with
 * them. Press and release work as a pair: the press records whether the row was already selected,
 * and the release uses that to decide whether to deselect it. Selection changes and menu requests
 * both run updateActions, so a derived class has one place to refresh its actions. Drags are
 * checked on entry against the category of the model's root, so none is accepted before a model
 * with a root is set.
 */
#include "trees/TreeWidgetAbstractView.h"

#include "trees/AbstractTreeItemNode.h"
#include "trees/TreeDragPayload.h"
#include "trees/TreeWidgetAbstractModel.h"
#include "trees/TreeWidgetItem.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>

TreeWidgetAbstractView::TreeWidgetAbstractView(QWidget* parent)
    : QTreeView(parent)
    , m_menu(new QMenu(this))
{
    // Called from the constructor, this virtual method runs in the version of this class, not in
    // an override of a derived one.
    setTreeManipulationEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDropIndicatorShown(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TreeWidgetAbstractView::setModel(QAbstractItemModel* model)
{
    // Any other kind of model, null included, fails the cast and leaves the current model in
    // place.
    if (auto* tree = qobject_cast<TreeWidgetAbstractModel*>(model))
        setTreeModel(tree);
}

void TreeWidgetAbstractView::setTreeModel(TreeWidgetAbstractModel* model)
{
    m_model = model;
    QTreeView::setModel(model);
}

void TreeWidgetAbstractView::setTreeManipulationEnabled(bool enabled)
{
    m_manipulation = enabled;
    if (enabled) {
        setContextMenuPolicy(Qt::DefaultContextMenu);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragDropMode(QAbstractItemView::DragDrop);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setContextMenuPolicy(Qt::PreventContextMenu);
        setSelectionMode(QAbstractItemView::NoSelection);
        setDragDropMode(QAbstractItemView::NoDragDrop);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        // NoFocus only keeps new focus away; a view that already holds it has to give it up here.
        clearFocus();
    }
    setDragEnabled(enabled);
    setAcceptDrops(enabled);
}

bool TreeWidgetAbstractView::requestUnselect()
{
    // False means that selection is switched off, not that nothing was selected.
    if (selectionMode() == QAbstractItemView::NoSelection)
        return false;
    setCurrentIndex(QModelIndex());
    clearSelection();
    return true;
}

void TreeWidgetAbstractView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    emit selectionChanged();
    updateActions();
}

void TreeWidgetAbstractView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // Must be read before the base handler runs: the press itself may select the row, and a first
    // click would then look like a second one.
    m_pressedWasSelected = selectionModel() && index.isValid() && selectionModel()->isSelected(index);
    QTreeView::mousePressEvent(event);
}

void TreeWidgetAbstractView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (m_pressedWasSelected && selectionMode() == QAbstractItemView::SingleSelection &&
        event->button() == Qt::LeftButton) {
        QTreeView::mouseReleaseEvent(event);
        AbstractTreeItem* item = m_model && index.isValid() ? m_model->itemFromIndex(index) : nullptr;
        // A release on a column the item does not offer for selection keeps the row selected; one
        // outside the rows clears it.
        if (!index.isValid() || (item && item->isSelectableColumn(index.column())))
            requestUnselect();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    if (!index.isValid())
        requestUnselect();
}

QItemSelectionModel::SelectionFlags TreeWidgetAbstractView::selectionCommand(const QModelIndex& index,
                                                                             const QEvent* event) const
{
    if (index.isValid() && event && event->type() == QEvent::MouseButtonPress && m_model) {
        AbstractTreeItem* item = m_model->itemFromIndex(index);
        // NoUpdate lets a press on such a column reach the cell while the selected row stays as it
        // was.
        if (item && !item->isSelectableColumn(index.column()))
            return QItemSelectionModel::NoUpdate;
    }
    return QTreeView::selectionCommand(index, event);
}

void TreeWidgetAbstractView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && selectionMode() != QAbstractItemView::NoSelection && index.isValid()) {
        // Clearing first makes the selection signal go out even for a row that was already
        // selected, and the row is selected again before itemDoubleClicked is sent.
        if (selectionBehavior() == QAbstractItemView::SelectRows)
            requestUnselect();
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        emit itemDoubleClicked();
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void TreeWidgetAbstractView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened over empty space belongs to no item, so the actions must be updated after the
    // selection is gone.
    if (!indexAt(event->pos()).isValid())
        requestUnselect();
    updateActions();
    m_menu->popup(event->globalPos());
}

void TreeWidgetAbstractView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_model || !m_model->rootNode())
        return;
    // Only drags this application's own view started.
    if (event->source() != this)
        return;
    // The header is compared with this process's id and the root's category name, so a payload
    // made for a Mask tree does not match a Mesh tree.
    if (TreeDragPayload::hasHeader(event->mimeData()->data(QString::fromLatin1(TreeDragPayload::mimeType())),
                                   QCoreApplication::applicationPid(),
                                   TreeWidgetItem::categoryName(m_model->rootNode()->category())))
        event->acceptProposedAction();
}

void TreeWidgetAbstractView::dragMoveEvent(QDragMoveEvent* event)
{
    event->accept();
}

#include "moc_TreeWidgetAbstractView.cpp"
