#include "kernel/InformationTreeAttribute.h"

#include "kernel/ElementBlock.h"
#include "kernel/InformationTreeNode.h"

#include <utility>

namespace kernel {

InformationTreeAttribute::InformationTreeAttribute(std::string name, bool transient)
    : m_name(std::move(name)), m_transient(transient)
{
}

InformationTreeAttribute::~InformationTreeAttribute() = default;

void* InformationTreeAttribute::operator new(std::size_t size)
{
    return allocateElementMemory(size);
}

void InformationTreeAttribute::operator delete(void* element, std::size_t size)
{
    releaseElementMemory(element, size);
}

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

const std::string& InformationTreeAttribute::getGuid() const
{
    static const std::string none;
    return m_guid ? *m_guid : none;
}

void InformationTreeAttribute::setGuid(const std::string& guid)
{
    if (guid.empty())
        m_guid.reset();
    else if (!m_guid)
        m_guid = std::make_unique<std::string>(guid);
    else if (*m_guid != guid)
        *m_guid = guid;
}

std::string InformationTreeAttribute::getPath() const
{
    // The topmost ancestor's own name is not part of the path. Measured
    // first and filled from the back, so the path is one allocation.
    std::size_t length = m_name.size();
    for (const InformationTreeAttribute* element = m_parent; element && element->m_parent;
         element = element->m_parent)
        length += element->m_name.size() + 2;
    std::string path(length, ':');
    std::size_t end = length;
    for (const InformationTreeAttribute* element = this; element == this || (element && element->m_parent);
         element = element->m_parent) {
        end -= element->m_name.size();
        path.replace(end, element->m_name.size(), element->m_name);
        if (end == 0)
            break;
        end -= 2;
    }
    return path;
}

}  // namespace kernel
