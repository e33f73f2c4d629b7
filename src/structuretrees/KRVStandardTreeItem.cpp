#include "structuretrees/KRVStandardTreeItem.h"

#include "kernel/CRTreeElement.h"

bool KRVStandardTreeItem::isGroup() const
{
    return m_element && m_element->isGroup();
}
