/*
 * Maintains a node's ordered children and derives its check state from theirs. Inserting and
 * removing go through the child's setParentItem, which moves the attribute, then change the list
 * and recompute the check states up to the root.
 */
#include "trees/AbstractTreeItemNode.h"

AbstractTreeItemNode::AbstractTreeItemNode(kernel::InformationTreeAttribute* attribute)
    : AbstractTreeItem(attribute)
{
}

AbstractTreeItemNode::~AbstractTreeItemNode()
{
    // Children go first: their attributes may still hang in this node's lists.
    const QList<AbstractTreeItem*> children = m_children;
    // Emptied before the deletes, so that nothing run by a child's destructor finds half-deleted
    // siblings in the list.
    m_children.clear();
    qDeleteAll(children);
}

AbstractTreeItem* AbstractTreeItemNode::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

bool AbstractTreeItemNode::insertChild(AbstractTreeItem* item, int row)
{
    // A row equal to the child count appends; an item already listed is refused, as it would
    // otherwise be deleted twice.
    if (!item || row < 0 || row > m_children.size() || m_children.contains(item))
        return false;
    item->setParentItem(this);
    m_children.insert(row, item);
    updateCheckState(true);
    return true;
}

bool AbstractTreeItemNode::removeChild(AbstractTreeItem* item)
{
    if (!item || item->parentItem() != this)
        return false;
    item->setParentItem(nullptr);
    m_children.removeOne(item);
    updateCheckState(true);
    return true;
}

void AbstractTreeItemNode::updateCheckState(bool propagate)
{
    bool checked = false;
    bool unchecked = false;
    for (AbstractTreeItem* child : m_children) {
        const int state = child->checkState();
        if (state == 2)
            checked = true;
        else if (state == 0)
            unchecked = true;
        else if (state == 1)
            checked = unchecked = true;
        if (checked && unchecked)
            break;
    }
    // Children at 2 and 0 give 1, and so does a single child at 1; a node without children gets 0.
    applyCheckState(checked && unchecked ? 1 : (checked ? 2 : 0));
    if (propagate && parentItem())
        parentItem()->updateCheckState(true);
}

bool AbstractTreeItemNode::containsItem(const AbstractTreeItem* item) const
{
    for (const AbstractTreeItem* p = item; p; p = p->parentItem()) {
        if (p == this)
            return true;
    }
    return false;
}

#include "moc_AbstractTreeItemNode.cpp"
