/*
 * Packs an element's name pointer and flags into one word, keeps guids in a locked table keyed by
 * element address, and builds "::" paths by walking up the parents. Names are set through
 * pointNameAt(), which carries over the transient and guid bits already in the word, so the
 * constructors store the transient flag before any name. A process-wide counter moves when an
 * element is deleted, except while a RecordSubtreeDeletion lives on the deleting thread.
 */
#include "kernel/InformationTreeAttribute.h"

#include "kernel/ElementBlock.h"
#include "kernel/ElementNames.h"
#include "kernel/InformationTreeNode.h"
#include "kernel/RecordTreeChanges.h"

#include <atomic>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kernel {

namespace {

// Dereferenced unchecked, so the shared names must include the empty one.
const std::string& emptyName()
{
    static const std::string* const empty = sharedElementName({});
    return *empty;
}

// The guids of the elements that have one. Never freed: elements may be
// deleted while statics are torn down at exit.
struct GuidTable {
    std::mutex lock;
    std::unordered_map<const InformationTreeAttribute*, std::string> texts;
};

GuidTable& guids()
{
    static GuidTable* const table = new GuidTable;
    return *table;
}

}  // namespace

InformationTreeAttribute::InformationTreeAttribute(std::string name, bool transient)
    : m_name(transient ? kTransient : 0)
{
    if (const std::string* shared = sharedElementName(name))
        pointNameAt(shared, false);
    else
        pointNameAt(new std::string(std::move(name)), true);
}

InformationTreeAttribute::InformationTreeAttribute(OwnNameSlot, bool transient)
    : m_name(transient ? kTransient : 0)
{
    pointNameAt(&emptyName(), false);
}

// Called once the derived members exist, because slot is one of them and cannot be filled while
// this base is constructed. The slot is marked as not owned: the derived class destroys it.
void InformationTreeAttribute::initOwnName(std::string name, std::string& slot)
{
    if (const std::string* shared = sharedElementName(name)) {
        pointNameAt(shared, false);
    } else {
        slot = std::move(name);
        pointNameAt(&slot, false);
    }
}

std::string* InformationTreeAttribute::ownNameSlot()
{
    return nullptr;
}

void InformationTreeAttribute::assignName(const std::string& name)
{
    // Adding an element stores it under the name it has already.
    if (nameText() == name)
        return;
    // Tested first, even for a shared name: pointing elsewhere would lose the only pointer to the
    // owned block.
    if (m_name & kOwnedText) {
        *const_cast<std::string*>(&nameText()) = name;
    } else if (const std::string* shared = sharedElementName(name)) {
        pointNameAt(shared, false);
    } else if (std::string* slot = ownNameSlot()) {
        *slot = name;
        pointNameAt(slot, false);
    } else {
        pointNameAt(new std::string(name), true);
    }
}

namespace {

std::atomic<std::uint64_t> shapeChanges{0};
// Nesting depth per thread. A node with three plain children raises it to 1 while they go and
// drops it to 0 before its own base destructor runs, so the counter moves by one, not four.
thread_local int subtreeDeletions = 0;

}  // namespace

std::uint64_t recordTreeChanges()
{
    return shapeChanges.load(std::memory_order_acquire);
}

void noteRecordTreeChange()
{
    shapeChanges.fetch_add(1, std::memory_order_acq_rel);
}

RecordSubtreeDeletion::RecordSubtreeDeletion()
{
    ++subtreeDeletions;
}

RecordSubtreeDeletion::~RecordSubtreeDeletion()
{
    --subtreeDeletions;
}

InformationTreeAttribute::~InformationTreeAttribute()
{
    if (m_name & kOwnedText)
        delete &nameText();
    // The flag spares elements without a guid the lock.
    if (m_name & kHasGuid) {
        GuidTable& table = guids();
        const std::lock_guard<std::mutex> hold(table.lock);
        table.texts.erase(this);
    }
    // An element gone may be one a cache points at.
    if (subtreeDeletions == 0)
        noteRecordTreeChange();
}

void* InformationTreeAttribute::operator new(std::size_t size)
{
    return allocateElementMemory(size);
}

// The virtual destructor makes size that of the most derived type, also when deleting through a
// base pointer.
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
        assignName(name);
        return true;
    }
    // The parent files its children by name, so it must take the element out and store it again;
    // null means it refused.
    return m_parent->renameChild(nameText(), name) != nullptr;
}

// The reference outlives the lock; it holds until this guid is cleared or the element is deleted.
const std::string& InformationTreeAttribute::getGuid() const
{
    static const std::string none;
    if (!(m_name & kHasGuid))
        return none;
    GuidTable& table = guids();
    const std::lock_guard<std::mutex> hold(table.lock);
    // The table's entries stay where they are while others come and go.
    return table.texts.find(this)->second;
}

void InformationTreeAttribute::setGuid(const std::string& guid)
{
    if (guid.empty() && !(m_name & kHasGuid))
        return;
    GuidTable& table = guids();
    const std::lock_guard<std::mutex> hold(table.lock);
    if (guid.empty()) {
        table.texts.erase(this);
        m_name &= ~kHasGuid;
        return;
    }
    std::string& text = table.texts[this];
    // A reference to the guid stays valid when it is set again.
    if (text != guid)
        text = guid;
    m_name |= kHasGuid;
}

namespace {

// prefix and the path of element: the names below the topmost ancestor
// joined by "::". Measured first and filled from the back, so the path is
// one allocation.
std::string joinedPath(const InformationTreeAttribute* element, std::string_view prefix)
{
    using Element = InformationTreeAttribute;
    std::size_t length = prefix.size() + element->getAttributeName().size();
    for (const Element* up = element->getParent(); up && up->getParent(); up = up->getParent())
        length += up->getAttributeName().size() + 2;
    // Filled with colons, so only names need copying. With prefix "::", "id" under "rec" under the
    // topmost node takes 2+2+3+2 = 9 characters: "id" goes to 7, "rec" to 2, giving "::rec::id".
    std::string path(length, ':');
    prefix.copy(path.data(), prefix.size());
    std::size_t end = length;
    // The first test lets a parentless element give its own name; above the element, the topmost
    // ancestor is left out.
    for (const Element* step = element; step == element || (step && step->getParent()); step = step->getParent()) {
        const std::string& name = step->getAttributeName();
        end -= name.size();
        name.copy(path.data() + end, name.size());
        // Reaching the prefix means the last name is placed, with no separator before it.
        if (end == prefix.size())
            break;
        end -= 2;
    }
    return path;
}

}  // namespace

std::string InformationTreeAttribute::getPath() const
{
    return joinedPath(this, {});
}

std::string InformationTreeAttribute::getAbsolutePath() const
{
    return joinedPath(this, "::");
}

}  // namespace kernel
