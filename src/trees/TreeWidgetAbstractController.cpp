/*
 * Connects the view's and model's signals to the controller, passes a new record root through the
 * subclass hooks, and sizes the first column to the items that are visible. The permission flag
 * and the result of applyRoot are kept here, and the view may be edited when both are true.
 * Changes to data or rows in the model are passed on as caserecordModified.
 */
#include "trees/TreeWidgetAbstractController.h"

#include "trees/AbstractTreeItemNode.h"
#include "trees/TreeWidgetAbstractModel.h"
#include "trees/TreeWidgetAbstractView.h"

#include <QQueue>

TreeWidgetAbstractController::TreeWidgetAbstractController(TreeWidgetAbstractView* view,
                                                           const QMap<int, QWidget*>& controls)
    : m_view(view)
    , m_controls(controls)
{
}

// An unknown id gives null; operator[] also adds a null entry for it to the map.
QWidget* TreeWidgetAbstractController::control(int id)
{
    return m_controls[id];
}

// The model connections go to the model that exists at this moment. Calling this twice would
// connect twice and emit caserecordModified twice for each change.
void TreeWidgetAbstractController::connectView()
{
    connect(m_view, &QTreeView::expanded, this, &TreeWidgetAbstractController::updateIndentation);
    connect(m_view, &QTreeView::collapsed, this, &TreeWidgetAbstractController::updateIndentation);
    if (TreeWidgetAbstractModel* m = model()) {
        connect(m, &QAbstractItemModel::dataChanged, this, &TreeWidgetAbstractController::caserecordModified);
        connect(m, &QAbstractItemModel::rowsInserted, this, &TreeWidgetAbstractController::caserecordModified);
        connect(m, &QAbstractItemModel::rowsRemoved, this, &TreeWidgetAbstractController::caserecordModified);
    }
}

void TreeWidgetAbstractController::enableTreeModification(bool state)
{
    // Stored before updateButtons(), whose override may ask isModificationEnabled().
    m_modificationEnabled = state;
    updateButtons();
    m_view->setTreeManipulationEnabled(state && m_hasRoot);
}

// A null node skips the preparation but still reaches applyRoot, whose answer decides hasRoot().
void TreeWidgetAbstractController::setModelRoot(kernel::InformationTreeNode* node)
{
    if (node)
        prepareRoot(node);
    m_hasRoot = applyRoot(node);
}

QModelIndex TreeWidgetAbstractController::groupIndex(const QModelIndex& index) const
{
    TreeWidgetAbstractModel* m = model();
    if (!m || !m->rootNode())
        return QModelIndex();
    AbstractTreeItem* item = m->itemFromIndex(index);
    if (dynamic_cast<AbstractTreeItemNode*>(item))
        return index;
    if (!item || item->isGroup() || !item->parentItem())
        return QModelIndex();
    // For a leaf the parent is found again by its key, the first match breadth first. The root has
    // no index, so a leaf directly below it normally yields an invalid one.
    return m->findIndexByKey(QModelIndex(), item->parentItem()->key());
}

void TreeWidgetAbstractController::updateIndentation()
{
    TreeWidgetAbstractModel* m = model();
    if (!m)
        return;
    int maxDepth = 0;
    QQueue<QModelIndex> queue;
    queue.enqueue(QModelIndex());
    while (!queue.isEmpty()) {
        const QModelIndex index = queue.dequeue();
        if (!dynamic_cast<AbstractTreeItemNode*>(m->itemFromIndex(index)))
            continue;
        // Items below a collapsed node are not visible and must not widen the column. The invalid
        // index stands for the root, which counts as expanded.
        if (index.isValid() && !m_view->isExpanded(index))
            continue;
        for (int r = 0; r < m->rowCount(index); ++r) {
            const QModelIndex child = m->index(r, 0, index);
            AbstractTreeItem* item = m->itemFromIndex(child);
            maxDepth = qMax(maxDepth, item->depth());
            if (dynamic_cast<AbstractTreeItemNode*>(item))
                queue.enqueue(child);
        }
    }
    // With a deepest item at depth 2, an indentation of 20 and a base width of 20 the column
    // becomes 3 * 20 + 20 = 80 wide.
    m_view->setColumnWidth(0, (maxDepth + 1) * m_view->indentation() + m_firstColumnBaseWidth);
}

#include "moc_TreeWidgetAbstractController.cpp"
