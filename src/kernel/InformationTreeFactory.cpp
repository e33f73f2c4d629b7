/*
 * Maps type names to functions that build elements, in one map for attributes and one for nodes.
 * Registration refuses empty functions and taken names, and creation looks the name up, calls the
 * function and wraps the raw pointer in a unique_ptr.
 */
#include "kernel/InformationTreeFactory.h"

#include "kernel/InformationTreeNode.h"

namespace kernel {

InformationTreeFactory::InformationTreeFactory()
{
    // Registered before anyone can reach the instance, so a later node registration under this
    // name returns false.
    m_nodes.emplace("InformationTreeNode", &makeNode<InformationTreeNode>);
}

InformationTreeFactory& InformationTreeFactory::instance()
{
    static InformationTreeFactory factory;
    return factory;
}

bool InformationTreeFactory::registerAttributeType(const std::string& typeName, AttributeFactory factory)
{
    // Calling an empty std::function would throw later, in createAttribute().
    if (!factory)
        return false;
    return m_attributes.emplace(typeName, std::move(factory)).second;
}

bool InformationTreeFactory::registerNodeType(const std::string& typeName, NodeFactory factory)
{
    if (!factory)
        return false;
    return m_nodes.emplace(typeName, std::move(factory)).second;
}

std::unique_ptr<InformationTreeAttribute> InformationTreeFactory::createAttribute(const std::string& typeName) const
{
    const auto attribute = m_attributes.find(typeName);
    if (attribute != m_attributes.end())
        return std::unique_ptr<InformationTreeAttribute>(attribute->second());
    const auto node = m_nodes.find(typeName);
    if (node != m_nodes.end())
        return std::unique_ptr<InformationTreeAttribute>(node->second());
    return nullptr;
}

std::unique_ptr<InformationTreeNode> InformationTreeFactory::createNode(const std::string& typeName) const
{
    const auto node = m_nodes.find(typeName);
    if (node != m_nodes.end())
        return std::unique_ptr<InformationTreeNode>(node->second());
    return nullptr;
}

// Looks at the attribute map alone, so a name found only among the nodes gives false although
// createAttribute() can build it.
bool InformationTreeFactory::hasAttributeType(const std::string& typeName) const
{
    return m_attributes.count(typeName) != 0;
}

bool InformationTreeFactory::hasNodeType(const std::string& typeName) const
{
    return m_nodes.count(typeName) != 0;
}

}  // namespace kernel
