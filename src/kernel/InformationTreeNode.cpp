#include "kernel/InformationTreeNode.h"

#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLink.h"

#include <iostream>
#include <random>

namespace kernel {

namespace {

const std::string separator = "::";

// Components of a "::" path, scanned left to right without overlap; the empty
// text after a trailing separator is no component.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> components;
    std::string::size_type start = 0;
    while (start < path.size()) {
        const std::string::size_type pos = path.find(separator, start);
        if (pos == std::string::npos) {
            components.push_back(path.substr(start));
            break;
        }
        components.push_back(path.substr(start, pos - start));
        start = pos + separator.size();
    }
    return components;
}

InformationTreeNode* asNode(InformationTreeAttribute* element)
{
    return element && element->kind() == 0 ? dynamic_cast<InformationTreeNode*>(element) : nullptr;
}

const InformationTreeNode* asNode(const InformationTreeAttribute* element)
{
    return element && element->kind() == 0 ? dynamic_cast<const InformationTreeNode*>(element) : nullptr;
}

class SerializeAction : public InformationTreeNode::TraversalAction {
public:
    explicit SerializeAction(std::string& out) : m_out(out) {}

    void enterNode(const InformationTreeNode* node) override { openGroup(m_out, node); }
    void visitAttribute(const InformationTreeAttribute* attribute) override
    {
        m_out += "<attribute name=\"";
        m_out += attribute->getAttributeName();
        m_out += "\" type=\"";
        m_out += attribute->getTypeName();
        m_out += "\">";
        m_out += attribute->toString();
        m_out += "</attribute>";
    }
    void leaveNode(const InformationTreeNode*) override { m_out += "</group>"; }

    static void openGroup(std::string& out, const InformationTreeNode* node)
    {
        out += "<group name=\"";
        out += node->getAttributeName();
        out += "\" type=\"";
        out += node->getTypeName();
        out += "\">";
    }

private:
    std::string& m_out;
};

}  // namespace

// Default callbacks: the read-only forms ignore, the modifying forms forward.
void InformationTreeNode::TraversalAction::enterNode(const InformationTreeNode*) {}
void InformationTreeNode::TraversalAction::enterNode(InformationTreeNode* node)
{
    enterNode(static_cast<const InformationTreeNode*>(node));
}
void InformationTreeNode::TraversalAction::visitLink(const InformationTreeLink*) {}
void InformationTreeNode::TraversalAction::visitLink(InformationTreeLink* link)
{
    visitLink(static_cast<const InformationTreeLink*>(link));
}
void InformationTreeNode::TraversalAction::visitAttribute(const InformationTreeAttribute*) {}
void InformationTreeNode::TraversalAction::visitAttribute(InformationTreeAttribute* attribute)
{
    visitAttribute(static_cast<const InformationTreeAttribute*>(attribute));
}
void InformationTreeNode::TraversalAction::leaveNode(const InformationTreeNode*) {}
void InformationTreeNode::TraversalAction::leaveNode(InformationTreeNode* node)
{
    leaveNode(static_cast<const InformationTreeNode*>(node));
}

InformationTreeNode::InformationTreeNode(const std::string& name, bool transient)
    : InformationTreeAttribute(name, transient)
{
}

InformationTreeNode::~InformationTreeNode()
{
    std::map<std::string, InformationTreeAttribute*> children;
    children.swap(m_children);
    m_cursorValid = false;
    for (auto& entry : children) {
        entry.second->m_parent = nullptr;
        delete entry.second;
    }
}

int InformationTreeNode::kind() const
{
    return 0;
}

std::string InformationTreeNode::getTypeName() const
{
    return "InformationTreeNode";
}

std::string InformationTreeNode::toString() const
{
    return serialize();
}

void InformationTreeNode::fromText(const std::string&)
{
}

void InformationTreeNode::markModified()
{
}

InformationTreeAttribute* InformationTreeNode::resolvePath(const std::string& path)
{
    const std::vector<std::string> components = splitPath(path);
    InformationTreeAttribute* current = this;
    std::size_t i = 0;
    if (!components.empty() && components.front().empty()) {
        while (current->getParent())
            current = current->getParent();
        i = 1;
    }
    for (; i < components.size() && current; ++i) {
        const std::string& component = components[i];
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            if (current->getParent())
                current = current->getParent();
            continue;
        }
        InformationTreeNode* node = asNode(current);
        if (!node)
            return nullptr;
        current = node->findByPath(component);
    }
    return current;
}

InformationTreeAttribute* InformationTreeNode::takeResolvedPath(const std::string& path)
{
    InformationTreeAttribute* element = resolvePath(path);
    if (!element)
        return nullptr;
    InformationTreeNode* parent = element->getParent();
    if (!parent)
        return element;
    // A name holding "::" cannot be taken by name; handing the element out
    // while its node still owns it would delete it twice.
    if (element->m_name.find(separator) != std::string::npos)
        return nullptr;
    return parent->takeChild(element->m_name) == element ? element : nullptr;
}

InformationTreeAttribute* InformationTreeNode::childAt(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size())
        return nullptr;
    return std::next(m_children.begin(), index)->second;
}

InformationTreeAttribute* InformationTreeNode::findByPath(const std::string& path)
{
    const std::string::size_type pos = path.find(separator);
    if (pos == std::string::npos) {
        const auto it = m_children.find(path);
        return it == m_children.end() ? nullptr : it->second;
    }
    const auto it = m_children.find(path.substr(0, pos));
    if (it == m_children.end())
        return nullptr;
    InformationTreeNode* node = asNode(it->second);
    return node ? node->findByPath(path.substr(pos + separator.size())) : nullptr;
}

bool InformationTreeNode::isHeldElsewhere(const InformationTreeAttribute* element, const std::string& key) const
{
    const InformationTreeNode* holder = element->m_parent;
    if (!holder)
        return false;
    // An element is almost always held under its own name: one lookup, and
    // the walk over all the holder's children only for the rare other case.
    const auto named = holder->m_children.find(element->m_name);
    if (named != holder->m_children.end() && named->second == element)
        return !(holder == this && named->first == key);
    for (const auto& entry : holder->m_children) {
        if (entry.second == element)
            return !(holder == this && entry.first == key);
    }
    return false;
}

bool InformationTreeNode::setChild(InformationTreeAttribute* element)
{
    if (!element || element == this)
        return false;
    const std::string& key = element->m_name;
    if (isHeldElsewhere(element, key))
        return false;
    // Adopting an ancestor would make the tree a cycle.
    for (const InformationTreeNode* up = m_parent; up; up = up->m_parent) {
        if (up == element)
            return false;
    }
    // One descent finds the key or the place for it.
    const auto it = m_children.lower_bound(key);
    if (it == m_children.end() || it->first != key) {
        if (!acceptsNewNames)
            return false;
        m_children.emplace_hint(it, key, element);
    } else if (it->second != element) {
        InformationTreeAttribute* old = it->second;
        it->second = element;
        old->m_parent = nullptr;
        delete old;
    }
    element->m_parent = this;
    m_cursorValid = false;
    return true;
}

bool InformationTreeNode::setChild(const std::string& name, InformationTreeAttribute* element)
{
    if (!element || isHeldElsewhere(element, name))
        return false;
    element->m_name = name;
    return setChild(element);
}

InformationTreeAttribute* InformationTreeNode::takeDirectChild(const std::string& key)
{
    const auto it = m_children.find(key);
    if (it == m_children.end())
        return nullptr;
    InformationTreeAttribute* element = it->second;
    m_children.erase(it);
    m_cursorValid = false;
    element->m_parent = nullptr;
    return element;
}

InformationTreeAttribute* InformationTreeNode::takeChild(const std::string& path)
{
    const std::string::size_type pos = path.find(separator);
    if (pos == std::string::npos)
        return takeDirectChild(path);
    const auto it = m_children.find(path.substr(0, pos));
    if (it == m_children.end())
        return nullptr;
    InformationTreeNode* node = asNode(it->second);
    return node ? node->takeChild(path.substr(pos + separator.size())) : nullptr;
}

InformationTreeAttribute* InformationTreeNode::renameChild(const std::string& oldName, const std::string& newName)
{
    if (oldName.find(separator) != std::string::npos || newName.find(separator) != std::string::npos)
        return nullptr;
    // The new name is new to this node, so a closed node would refuse to
    // store the child again and it would be lost.
    if (m_children.count(newName) || !acceptsNewNames)
        return nullptr;
    InformationTreeAttribute* element = takeChild(oldName);
    if (!element)
        return nullptr;
    if (!setChild(newName, element)) {
        element->m_name = oldName;
        setChild(element);
        return nullptr;
    }
    return element;
}

void InformationTreeNode::deleteChild(const std::string& path)
{
    delete takeChild(path);
}

void InformationTreeNode::releaseChildren()
{
    m_children.clear();
    m_cursorValid = false;
}

void InformationTreeNode::deleteChildren()
{
    for (const std::string& key : getKeys())
        deleteChild(key);
    // Names holding "::" are not reachable as paths; they go here.
    while (!m_children.empty())
        delete takeDirectChild(m_children.begin()->first);
}

void InformationTreeNode::reset()
{
    deleteChildren();
    createDefaultChildren(true);
}

std::vector<std::string> InformationTreeNode::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_children.size());
    for (const auto& entry : m_children)
        keys.push_back(entry.first);
    return keys;
}

void InformationTreeNode::rewindChildren()
{
    m_cursor = m_children.begin();
    m_cursorValid = true;
}

InformationTreeAttribute* InformationTreeNode::nextChild()
{
    // The cursor is dropped on every change of the children, so a stale
    // iterator is never used.
    if (!m_cursorValid || m_cursor == m_children.end())
        return nullptr;
    return (m_cursor++)->second;
}

void InformationTreeNode::traverse(TraversalAction& action, bool followLinks) const
{
    for (const auto& entry : m_children) {
        const InformationTreeAttribute* child = entry.second;
        if (const InformationTreeNode* node = asNode(child)) {
            action.enterNode(node);
            node->traverse(action, followLinks);
            action.leaveNode(node);
        } else {
            action.visitAttribute(child);
        }
    }
}

void InformationTreeNode::traverse(TraversalAction& action, bool followLinks)
{
    for (const auto& entry : m_children) {
        InformationTreeAttribute* child = entry.second;
        if (InformationTreeNode* node = asNode(child)) {
            action.enterNode(node);
            node->traverse(action, followLinks);
            action.leaveNode(node);
        } else {
            action.visitAttribute(child);
        }
    }
}

void InformationTreeNode::createDefaultChildren(bool)
{
}

std::uint32_t InformationTreeNode::getChildCount() const
{
    return static_cast<std::uint32_t>(m_children.size());
}

bool InformationTreeNode::addChild(InformationTreeAttribute* element)
{
    if (!element)
        return false;
    const std::string name = element->m_name.empty() ? createUuidName() : element->m_name;
    return setChild(name, element);
}

std::string InformationTreeNode::serialize() const
{
    std::string out;
    SerializeAction::openGroup(out, this);
    SerializeAction action(out);
    traverse(action, true);
    out += "</group>";
    return out;
}

ITListDataContainer* InformationTreeNode::getEntries()
{
    return getChild<ITListDataContainer>("Entries");
}

std::string InformationTreeNode::createUuidName()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    // Random (version 4) UUID of the RFC 4122 variant.
    high = (high & ~std::uint64_t(0xF000)) | std::uint64_t(0x4000);
    low = (low & ~(std::uint64_t(0xC) << 60)) | (std::uint64_t(0x8) << 60);
    static const char digits[] = "0123456789abcdef";
    std::string name(32, '0');
    for (int i = 0; i < 16; ++i) {
        name[15 - i] = digits[(high >> (4 * i)) & 0xF];
        name[31 - i] = digits[(low >> (4 * i)) & 0xF];
    }
    return name;
}

void InformationTreeNode::assignName(InformationTreeAttribute* element, const std::string& name)
{
    element->m_name = name;
}

void InformationTreeNode::assignParent(InformationTreeAttribute* element, InformationTreeNode* parent)
{
    element->m_parent = parent;
}

void InformationTreeNode::reportReplacedChild(const std::string& key) const
{
    std::cerr << "Warning: " << getTypeName() << "::getChild( " << key
              << ") : Field has wrong type. Replaced with default target type." << std::endl;
}

}  // namespace kernel
