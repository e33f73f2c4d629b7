#include "kernel/InformationTreeAttribute.h"

#include "kernel/InformationTreeNode.h"

namespace kernel {

InformationTreeAttribute::InformationTreeAttribute(const std::string& name, bool transient)
    : m_name(name), m_transient(transient)
{
}

InformationTreeAttribute::~InformationTreeAttribute() = default;

int InformationTreeAttribute::kind() const
{
    return 1;
}

void InformationTreeAttribute::markModified()
{
}

bool InformationTreeAttribute::setName(const std::string& name)
{
    if (!m_parent) {
        m_name = name;
        return true;
    }
    return m_parent->renameChild(m_name, name) != nullptr;
}

void InformationTreeAttribute::setGuid(const std::string& guid)
{
    if (guid != m_guid)
        m_guid = guid;
}

std::string InformationTreeAttribute::getPath() const
{
    std::string path = m_name;
    // The topmost ancestor's own name is not part of the path.
    for (const InformationTreeAttribute* element = m_parent; element && element->m_parent;
         element = element->m_parent)
        path = element->m_name + "::" + path;
    return path;
}

}  // namespace kernel
