#include "kernel/InformationTreeLinkURI.h"

#include "kernel/InformationTreeNode.h"

#include <utility>

namespace kernel {

InformationTreeLinkURI::InformationTreeLinkURI(const std::string& name, bool transient)
    : InformationTreeLink(name, transient)
{
}

InformationTreeLinkURI::~InformationTreeLinkURI() = default;

std::string InformationTreeLinkURI::getTypeName() const
{
    return "InformationTreeLinkURI";
}

std::string InformationTreeLinkURI::toString() const
{
    return m_path;
}

void InformationTreeLinkURI::fromText(const std::string& text)
{
    m_path = text;
}

InformationTreeAttribute* InformationTreeLinkURI::getTarget() const
{
    InformationTreeNode* parent = getParent();
    return parent ? parent->resolvePath(m_path) : nullptr;
}

void InformationTreeLinkURI::setPath(std::string path)
{
    m_path = std::move(path);
}

}  // namespace kernel
