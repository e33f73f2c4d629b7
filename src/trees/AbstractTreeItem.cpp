/*
 * Keeps an item's parent link, depth and attribute in step: a change of parent detaches the
 * attribute from the old node before the new one takes it. Check state changes are reported upward
 * through the same link.
 */
#include "trees/AbstractTreeItem.h"

#include "trees/AbstractTreeItemNode.h"

#include "kernel/InformationTreeAttribute.h"

AbstractTreeItem::AbstractTreeItem(kernel::InformationTreeAttribute* attribute)
    : m_attribute(attribute)
{
}

AbstractTreeItem::~AbstractTreeItem()
{
    if (m_attribute && !m_attribute->getParent())
        delete m_attribute;
}

int AbstractTreeItem::metaTypeId()
{
    static const int id = qRegisterMetaType<AbstractTreeItem*>("AbstractTreeItem*");
    return id;
}

QString AbstractTreeItem::key() const
{
    return m_attribute ? QString::fromStdString(m_attribute->getKey()) : QString();
}

void AbstractTreeItem::setParentItem(AbstractTreeItemNode* parent)
{
    if (m_parent)
        m_parent->detachAttribute(m_attribute, isGroup());
    m_parent = parent;
    if (!parent)
        return;
    setDepth(parent->depth() + 1);
    // The node may list the attribute already, so it is asked first; this avoids attaching it a
    // second time.
    if (!parent->holdsAttribute(m_attribute, isGroup()))
        parent->attachAttribute(m_attribute, isGroup());
}

void AbstractTreeItem::notifyParent()
{
    if (m_parent)
        m_parent->updateCheckState(true);
}

#include "moc_AbstractTreeItem.cpp"
