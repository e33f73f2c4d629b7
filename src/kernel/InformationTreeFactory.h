#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kernel {

class InformationTreeAttribute;
class InformationTreeNode;

// Process-wide registry from serialised type names to factories. Filled during
// start-up, then only read (from any thread). Older names are registered with
// the factory of the class they now create; the created element reports its
// own name.
class InformationTreeFactory {
public:
    // A factory returns a new element owned by the caller.
    using AttributeFactory = std::function<InformationTreeAttribute*()>;
    using NodeFactory = std::function<InformationTreeNode*()>;

    static InformationTreeFactory& instance();

    // False when the name is registered already; the first factory stays.
    bool registerAttributeType(const std::string& typeName, AttributeFactory factory);
    bool registerNodeType(const std::string& typeName, NodeFactory factory);

    // Attribute map first, then the node map; null for an unknown name.
    std::unique_ptr<InformationTreeAttribute> createAttribute(const std::string& typeName) const;
    // Node map only; null for an unknown name.
    std::unique_ptr<InformationTreeNode> createNode(const std::string& typeName) const;

    bool hasAttributeType(const std::string& typeName) const;
    bool hasNodeType(const std::string& typeName) const;
    std::size_t attributeTypeCount() const { return m_attributes.size(); }
    std::size_t nodeTypeCount() const { return m_nodes.size(); }

    // Factory of a class built with its default constructor (empty name,
    // not transient).
    template <class T>
    static InformationTreeAttribute* makeAttribute() { return new T(); }
    template <class T>
    static InformationTreeNode* makeNode() { return new T(); }

    // Registers a class under its own name; older names are registered with
    // the same factory through the plain calls above.
    template <class T>
    bool registerAttributeClass(const std::string& typeName) { return registerAttributeType(typeName, &makeAttribute<T>); }
    template <class T>
    bool registerNodeClass(const std::string& typeName) { return registerNodeType(typeName, &makeNode<T>); }

private:
    InformationTreeFactory();
    InformationTreeFactory(const InformationTreeFactory&) = delete;
    InformationTreeFactory& operator=(const InformationTreeFactory&) = delete;

    std::map<std::string, AttributeFactory> m_attributes;
    std::map<std::string, NodeFactory> m_nodes;
};

}  // namespace kernel
