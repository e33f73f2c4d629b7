/*
 * An item with no element is no group, and requestEdit finds its tree through treeWidget(), so a
 * detached item gets false.
 */
#include "structuretrees/KRVStandardTreeItem.h"

#include "structuretrees/KRVStandardTreeWidget.h"

#include "kernel/CRTreeElement.h"

bool KRVStandardTreeItem::isGroup() const
{
    return m_element && m_element->isGroup();
}

bool KRVStandardTreeItem::requestEdit(int column, int role, const QVariant& value)
{
    auto* tree = dynamic_cast<KRVStandardTreeWidget*>(treeWidget());
    if (!tree)
        return false;
    emit tree->editRequested(this, column, role, value);
    return true;
}
