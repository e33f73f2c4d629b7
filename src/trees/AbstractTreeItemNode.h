#pragma once

#include "trees/AbstractTreeItem.h"

#include <QList>

// A generic tree item with children, which it owns. Its check state follows
// its children: all checked 2, none 0, a mix 1.
class AbstractTreeItemNode : public AbstractTreeItem {
    Q_OBJECT
public:
    explicit AbstractTreeItemNode(kernel::InformationTreeAttribute* attribute = nullptr);
    ~AbstractTreeItemNode() override;

    virtual int childCount() const { return m_children.size(); }
    virtual AbstractTreeItem* child(int row) const;
    virtual bool insertChild(AbstractTreeItem* item, int row);
    virtual bool appendChild(AbstractTreeItem* item) { return insertChild(item, childCount()); }
    // Takes the item out; it is not deleted.
    virtual bool removeChild(AbstractTreeItem* item);
    virtual bool holdsAttribute(kernel::InformationTreeAttribute* attribute, bool group) = 0;
    virtual void detachAttribute(kernel::InformationTreeAttribute* attribute, bool group) = 0;
    virtual void attachAttribute(kernel::InformationTreeAttribute* attribute, bool group) = 0;
    virtual void applyCheckState(int state) = 0;
    virtual void updateCheckState(bool propagate);

    int rowOf(const AbstractTreeItem* item) const { return m_children.indexOf(const_cast<AbstractTreeItem*>(item)); }
    // Whether item is this node or lies below it.
    bool containsItem(const AbstractTreeItem* item) const;

private:
    QList<AbstractTreeItem*> m_children;
};
