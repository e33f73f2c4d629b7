/*
 * Keeps a node's children in a chosen list order beside the node's own storage by name. The node
 * holds the elements; the order is a parallel sequence of plain pointers, and each listed pointer
 * must belong to a held child. Storing therefore goes to the node first and touches the order only
 * on success, while taking an element out also drops it from the order. Positions, the cursor and
 * traversal all follow that order.
 */
#include "kernel/ITListDataContainer.h"
#include "kernel/RecordTreeChanges.h"

#include <algorithm>
#include <iostream>

namespace kernel {

namespace {

const std::string separator = "::";

}  // namespace

// The position counts from the first live entry and may equal size(), which appends.
void ITListDataContainer::EntryOrder::insert(std::size_t at, Element element)
{
    noteRecordTreeChange();
    // A slot freed by earlier removals at the front is reused, so nothing has to move.
    if (at == 0 && m_head > 0) {
        m_items[--m_head] = element;
        return;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(m_head + at), element);
}

// The position must be below size(). Whichever side of the gap is shorter is moved.
void ITListDataContainer::EntryOrder::erase(std::size_t at)
{
    noteRecordTreeChange();
    const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(m_head);
    if (at >= size() / 2) {
        m_items.erase(first + static_cast<std::ptrdiff_t>(at));
        return;
    }
    // The entries before the gap shift up one slot and the head follows. Erasing position 1 of A B
    // C D E moves A over B and leaves A C D E starting at slot 1.
    std::move_backward(first, first + static_cast<std::ptrdiff_t>(at), first + static_cast<std::ptrdiff_t>(at) + 1);
    ++m_head;
    // The room left in front is given back once it is half the list.
    if (m_head >= 64 && m_head * 2 > m_items.size()) {
        // Fewer live entries move here than slots are freed: with 127 slots and a head of 64, 63
        // entries move. The earlier cheap removals thus pay for the move, and the minimum of 64
        // spares short lists.
        m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
}

// Checks one entry from the front and one from the back in each round, so entries near either end
// are found quickly. Only addresses are compared and nothing is dereferenced, which lets callers
// pass an element that is already freed.
std::size_t ITListDataContainer::EntryOrder::find(const InformationTreeAttribute* element) const
{
    const std::size_t count = size();
    for (std::size_t front = 0, back = count; front < back; ++front) {
        if ((*this)[front] == element)
            return front;
        --back;
        if (back > front && (*this)[back] == element)
            return back;
    }
    return count;
}

ITListDataContainer::ITListDataContainer(const std::string& name, bool transient)
    : InformationTreeNode(name, transient)
{
}

ITListDataContainer::~ITListDataContainer()
{
    // Empties only the list of pointers; this body deletes no entry.
    m_entryOrder.clear();
}

std::string ITListDataContainer::getTypeName() const
{
    return "ITListDataContainer";
}

std::vector<std::string> ITListDataContainer::getEntryOrder() const
{
    std::vector<std::string> names;
    names.reserve(m_entryOrder.size());
    // Names are read from the elements at the time of the call, so a renamed entry appears under
    // its new name.
    for (const InformationTreeAttribute* element : m_entryOrder)
        names.push_back(element->getAttributeName());
    return names;
}

int ITListDataContainer::indexOf(const InformationTreeAttribute* element) const
{
    const std::size_t position = m_entryOrder.find(element);
    return position == m_entryOrder.size() ? -1 : static_cast<int>(position);
}

InformationTreeAttribute* ITListDataContainer::childAt(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_entryOrder.size())
        return nullptr;
    return m_entryOrder[static_cast<std::size_t>(index)];
}

bool ITListDataContainer::setChild(InformationTreeAttribute* element)
{
    if (!element)
        return false;
    // A replacement keeps no old place in the order; a new name has none to
    // drop, and skipping the search keeps appends linear.
    const InformationTreeAttribute* previous = nullptr;
    // When the node refuses the element, the order is still untouched. A replacement moves to the
    // end: storing a new b into a, b, c gives a, c, b.
    if (!storeChild(element, previous))
        return false;
    // Only the address is compared: a replaced element is already freed.
    if (previous)
        dropFromOrder(previous);
    m_entryOrder.push_back(element);
    return true;
}

bool ITListDataContainer::setChild(const std::string& name, InformationTreeAttribute* element)
{
    // The node's version stores through the one-argument form above.
    return InformationTreeNode::setChild(name, element);
}

InformationTreeAttribute* ITListDataContainer::takeChild(const std::string& path)
{
    InformationTreeAttribute* element = InformationTreeNode::takeChild(path);
    // Only an entry of this container is in the order; an element taken
    // from deeper down is found nowhere in it.
    if (element)
        dropFromOrder(element);
    return element;
}

InformationTreeAttribute* ITListDataContainer::renameChild(const std::string& oldName, const std::string& newName)
{
    // Only direct entries can be renamed, so names containing the path separator are refused.
    if (oldName.find(separator) != std::string::npos || newName.find(separator) != std::string::npos)
        return nullptr;
    // All checks run before anything is taken out, so a refusal changes nothing. Renaming an entry
    // to its present name is refused too, because that name is taken.
    if (directChild(newName) || !directChild(oldName) || !acceptsNewNames)
        return nullptr;
    // The element keeps its place in the order while its key changes.
    InformationTreeAttribute* element = takeDirectChild(oldName);
    if (!element)
        return nullptr;
    // The name changes while the element is out of the node, which stores it under its new name
    // afterwards.
    assignName(element, newName);
    // The base version is called explicitly because this class's setChild would append the element
    // to the order a second time.
    if (!InformationTreeNode::setChild(element)) {
        assignName(element, oldName);
        // If the element cannot be put back under its old name either, it leaves the order, which
        // may list only held children.
        if (!InformationTreeNode::setChild(element))
            dropFromOrder(element);
        return nullptr;
    }
    return element;
}

void ITListDataContainer::deleteChild(const std::string& path)
{
    // takeChild removes the entry from the order before it is freed. When nothing is found it
    // returns null, and deleting null does nothing.
    delete takeChild(path);
}

void ITListDataContainer::releaseChildren()
{
    InformationTreeNode::releaseChildren();
    m_entryOrder.clear();
    // The cursor ends with the old list; nextChild returns null until rewindChildren is called
    // again.
    m_orderCursorValid = false;
}

void ITListDataContainer::deleteChildren()
{
    // Emptied first, so that deleting entry by entry finds no order to search.
    m_entryOrder.clear();
    m_orderCursorValid = false;
    InformationTreeNode::deleteChildren();
}

void ITListDataContainer::rewindChildren()
{
    m_orderCursor = 0;
    m_orderCursorValid = true;
}

// Needs rewindChildren first. The cursor is a position, not an element, so the order should stay
// unchanged during a walk: if a is taken out of a, b, c right after it was returned, the next call
// gives c.
InformationTreeAttribute* ITListDataContainer::nextChild()
{
    if (!m_orderCursorValid)
        return nullptr;
    if (m_orderCursor < m_entryOrder.size())
        return m_entryOrder[m_orderCursor++];
    return nullptr;
}

// Self is the const or the non-const container, so one body serves both traverse overloads.
template <class Action, class Self>
void ITListDataContainer::walkEntries(Self* self, Action& action, bool followLinks)
{
    // A copy of the order, so a walker that changes values cannot trip the
    // loop over a changed sequence.
    const std::vector<std::string> order = self->getEntryOrder();
    for (const std::string& name : order) {
        using Element = std::conditional_t<std::is_const_v<Self>, const InformationTreeAttribute,
                                           InformationTreeAttribute>;
        using Node = std::conditional_t<std::is_const_v<Self>, const InformationTreeNode, InformationTreeNode>;
        // Each name is looked up again when its turn comes, so an entry the action has removed
        // meanwhile is reported and skipped instead of being reached through a stale pointer.
        Element* child = self->directChild(name);
        if (!child) {
            std::cerr << "Invalid Entry Key: " << name << std::endl;
            continue;
        }
        // Only elements of kind 0 are tried as nodes; any other kind, or a failed cast, is visited
        // as a plain attribute.
        Node* node = child->kind() == 0 ? dynamic_cast<Node*>(child) : nullptr;
        if (node) {
            // The enter and leave calls enclose the node's own traversal, so they nest properly at
            // every depth.
            action.enterNode(node);
            node->traverse(action, followLinks);
            action.leaveNode(node);
        } else {
            action.visitAttribute(child);
        }
    }
}

void ITListDataContainer::traverse(TraversalAction& action, bool followLinks) const
{
    walkEntries(this, action, followLinks);
}

void ITListDataContainer::traverse(TraversalAction& action, bool followLinks)
{
    walkEntries(this, action, followLinks);
}

bool ITListDataContainer::insertAt(InformationTreeAttribute* element, int index)
{
    if (!element)
        return false;
    const InformationTreeAttribute* previous = nullptr;
    if (!storeChild(element, previous))
        return false;
    // The replaced entry goes first, so the index counts only the other entries. With a, b, c,
    // inserting a new a at 2 leaves b, c and then gives b, c, a.
    if (previous)
        dropFromOrder(previous);
    const std::size_t position =
        index < 0 ? 0 : std::min(static_cast<std::size_t>(index), m_entryOrder.size());
    m_entryOrder.insert(position, element);
    return true;
}

bool ITListDataContainer::insertAt(const std::string& name, InformationTreeAttribute* element, int index)
{
    // Tested before the name is assigned, so an element refused here keeps its own name.
    if (!element || isHeldElsewhere(element, name))
        return false;
    assignName(element, name);
    return insertAt(element, index);
}

bool ITListDataContainer::insertChild(InformationTreeAttribute* element, int index)
{
    if (!element)
        return false;
    // An unnamed element gets a generated name to be stored under.
    const std::string name =
        element->getAttributeName().empty() ? createUuidName() : element->getAttributeName();
    return insertAt(name, element, index);
}

// Changes only the order, not the node's storage. False means that nothing moved, which includes
// equal positions.
bool ITListDataContainer::moveEntry(int from, int to)
{
    const auto count = static_cast<int>(m_entryOrder.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return false;
    InformationTreeAttribute* element = m_entryOrder[static_cast<std::size_t>(from)];
    m_entryOrder.erase(static_cast<std::size_t>(from));
    // The target is the final position, counted after the removal: moving 0 to 2 in a, b, c, d
    // leaves b, c, d and then gives b, c, a, d.
    m_entryOrder.insert(static_cast<std::size_t>(to), element);
    return true;
}

bool ITListDataContainer::removeAt(int index)
{
    InformationTreeAttribute* element = childAt(index);
    if (!element)
        return false;
    takeDirectChild(element->getAttributeName());
    dropFromOrder(element);
    return true;
}

// Returns true even when no such entry exists. The element is not deleted and its pointer is not
// passed on, so a caller who needs it must fetch it beforehand.
bool ITListDataContainer::removeEntry(const std::string& name)
{
    takeChild(name);
    return true;
}

// Also returns true whether or not the entry existed. A found entry is freed, so pointers to it
// are invalid afterwards.
bool ITListDataContainer::deleteEntry(const std::string& name)
{
    deleteChild(name);
    return true;
}

void ITListDataContainer::dropFromOrder(const InformationTreeAttribute* element)
{
    // An element is listed at most once.
    const std::size_t position = m_entryOrder.find(element);
    // An element that is not listed is ignored, so callers need not check first.
    if (position != m_entryOrder.size())
        m_entryOrder.erase(position);
}

}  // namespace kernel
