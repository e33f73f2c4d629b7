#include "kernel/InformationTreeNode.h"

#include "kernel/ElementBlock.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLink.h"
#include "kernel/RecordTreeChanges.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <cstdint>
#include <vector>

namespace kernel {

namespace {

constexpr std::string_view separator = "::";

// Past this many children a node indexes them by hash; below, moving the
// pointers of a sorted vector on insertion costs less than hashing.
constexpr std::size_t kIndexedFrom = 1024;
// Up to this many children an exact lookup scans instead of halving.
constexpr std::size_t kScannedUpTo = 32;

// Byte-wise order of names (unsigned bytes, a prefix first), as the strings
// compare. Names are short and sibling names part early, so a plain loop
// beats a call to memcmp.
inline bool nameLess(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

bool byName(const InformationTreeAttribute* a, const InformationTreeAttribute* b)
{
    return nameLess(a->getAttributeName(), b->getAttributeName());
}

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

// Position of each child in m_children by its name: open addressing with
// linear probing, one slot per child in a table at most 70 % full and no
// block per entry. A slot holds the child's position plus one and the high
// half of its name's hash; names are read from the children themselves,
// which keep them while held.
struct InformationTreeNode::NameIndex {
    static constexpr std::uint32_t kEmpty = 0;
    static constexpr std::uint32_t kGone = 0xFFFFFFFFu;
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t position = kEmpty;
    };
    std::vector<Slot> slots;
    std::size_t live = 0;
    std::size_t gone = 0;

    // The whole hash is kept in the slot: it picks the slot and tells names
    // apart, and a growing table refiles its slots without reading a name
    // from the children, which lie all over the heap.
    static std::uint32_t hashOf(std::string_view name)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        h ^= h >> 29;
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    // The slot holding key (found), else the slot a new key goes to.
    std::size_t probe(const NodeChildren& children, std::string_view key, std::uint32_t hash, bool& found) const
    {
        const std::size_t mask = slots.size() - 1;
        std::size_t reuse = slots.size();
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.position == kEmpty) {
                found = false;
                return reuse < slots.size() ? reuse : i;
            }
            if (slot.position == kGone) {
                if (reuse == slots.size())
                    reuse = i;
            } else if (slot.tag == hash && children[slot.position - 1]->getAttributeName() == key) {
                found = true;
                return i;
            }
        }
    }

    std::size_t find(const NodeChildren& children, std::string_view key) const
    {
        bool found = false;
        const std::size_t i = probe(children, key, hashOf(key), found);
        return found ? slots[i].position - 1 : std::string::npos;
    }

    // Files the child at position under its name, which is not filed yet.
    // The table has room: tidy() ran while every child was filed.
    void insert(const NodeChildren& children, std::size_t position)
    {
        const std::string_view key = children[position]->getAttributeName();
        const std::uint32_t hash = hashOf(key);
        bool found = false;
        Slot& slot = slots[probe(children, key, hash, found)];
        if (slot.position == kGone)
            --gone;
        slot.tag = hash;
        slot.position = static_cast<std::uint32_t>(position + 1);
        ++live;
    }

    void erase(const NodeChildren& children, std::string_view key)
    {
        bool found = false;
        const std::size_t i = probe(children, key, hashOf(key), found);
        if (!found)
            return;
        slots[i].position = kGone;
        --live;
        ++gone;
    }

    // With every child filed: room for one more, and removed slots cleared
    // once they would slow the probes.
    void tidy(const NodeChildren& children)
    {
        if ((live + gone + 2) * 10 > slots.size() * 7)
            refile();
    }

    // Files the children at positions 0..count-1 afresh.
    void rebuild(const NodeChildren& children, std::size_t count)
    {
        slots.assign(sizeFor(count), Slot());
        live = 0;
        gone = 0;
        for (std::size_t i = 0; i < count; ++i)
            insert(children, i);
    }

private:
    static std::size_t sizeFor(std::size_t count)
    {
        std::size_t size = 16;
        while (size * 7 < (count + 1) * 20)
            size *= 2;
        return size;
    }

    // The live slots moved to a table sized for them, removed ones dropped;
    // names are all different, so each slot only needs a free place.
    void refile()
    {
        std::vector<Slot> old(sizeFor(live));
        old.swap(slots);
        gone = 0;
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.position == kEmpty || slot.position == kGone)
                continue;
            std::size_t i = slot.tag & mask;
            while (slots[i].position != kEmpty)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
};

InformationTreeNode::InformationTreeNode(std::string name, bool transient)
    : InformationTreeAttribute(OwnNameSlot{}, transient)
{
    initOwnName(std::move(name), m_ownName);
}

std::string* InformationTreeNode::ownNameSlot()
{
    return &m_ownName;
}

InformationTreeNode::~InformationTreeNode()
{
    m_index.reset();
    m_cursorValid = false;
    // A child let go of its parent cannot reach back into this node. The
    // subtree counts as one change, made by this node's own deletion.
    const RecordSubtreeDeletion subtree;
    // A long list's entries lie far apart: the ones a few places on are
    // asked for from memory while this one goes.
    constexpr std::size_t ahead = 4;
    const std::size_t count = m_children.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + ahead < count) {
            const char* next = reinterpret_cast<const char*>(m_children[i + ahead]);
            __builtin_prefetch(next, 1);
            __builtin_prefetch(next + 64, 1);
        }
        InformationTreeAttribute* child = m_children[i];
        child->m_parent = nullptr;
        delete child;
    }
    m_children.clear();
}

std::size_t InformationTreeNode::lowerBound(std::string_view key) const
{
    // Children mostly come in name order: the end is tried first.
    std::size_t count = m_children.size();
    if (count == 0 || nameLess(m_children.back()->getKey(), key))
        return count;
    std::size_t first = 0;
    while (count > 0) {
        const std::size_t half = count / 2;
        if (nameLess(m_children[first + half]->getKey(), key)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

void InformationTreeNode::prefetchForSearch(SearchStep step) const
{
    if (step == SearchStep::Node) {
        // Up to the child pointers' header, read by the next step.
        const char* const self = reinterpret_cast<const char*>(this);
        const char* const last = reinterpret_cast<const char*>(&m_children) + sizeof(void*) + sizeof(std::uint32_t);
        for (const char* line = self; line < last; line += 64)
            __builtin_prefetch(line);
        __builtin_prefetch(last);
        return;
    }
    // An index is searched by its slots, not the pointers.
    const std::size_t count = m_children.size();
    if (m_index || count == 0)
        return;
    if (step == SearchStep::Pointers) {
        const char* const first = reinterpret_cast<const char*>(m_children.begin());
        const char* const end = reinterpret_cast<const char*>(m_children.end());
        for (const char* line = first; line < end; line += 64)
            __builtin_prefetch(line);
        __builtin_prefetch(end - 1);
        return;
    }
    auto ask = [](const InformationTreeAttribute* child) {
        const char* at = reinterpret_cast<const char*>(child);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 48);
    };
    // A scan reads every child.
    if (count <= kScannedUpTo) {
        for (const InformationTreeAttribute* child : m_children)
            ask(child);
        return;
    }
    ask(m_children.back());
    // lowerBound's first three halvings, whichever way each goes.
    std::size_t firsts[4] = {0};
    std::size_t counts[4] = {count};
    std::size_t ranges = 1;
    for (int level = 0; level < 3; ++level) {
        std::size_t nextFirsts[4];
        std::size_t nextCounts[4];
        std::size_t next = 0;
        for (std::size_t r = 0; r < ranges; ++r) {
            const std::size_t half = counts[r] / 2;
            ask(m_children[firsts[r] + half]);
            if (level < 2) {
                nextFirsts[next] = firsts[r];
                nextCounts[next++] = half;
                nextFirsts[next] = firsts[r] + half + 1;
                nextCounts[next++] = counts[r] - half - 1;
            }
        }
        std::copy(nextFirsts, nextFirsts + next, firsts);
        std::copy(nextCounts, nextCounts + next, counts);
        ranges = next;
    }
}

std::size_t InformationTreeNode::findPosition(std::string_view key) const
{
    const std::size_t position = findMadePosition(key);
    if (position != std::string::npos || !m_pending)
        return position;
    const int pending = pendingIndex(key);
    if (pending < 0)
        return std::string::npos;
    {
        const ElementBlockScope block(m_deferred->blockBytes, m_reserve);
        makePending(pending);
    }
    if (!m_pending)
        m_reserve.release();
    return findMadePosition(key);
}

std::size_t InformationTreeNode::findMadePosition(std::string_view key) const
{
    if (m_index)
        return m_index->find(m_children, key);
    // A typed node's few dozen children: a scan that looks at the lengths
    // first costs less than halving with full comparisons.
    if (m_children.size() <= kScannedUpTo) {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            const std::string& name = m_children[i]->getKey();
            if (name.size() == key.size() && std::string_view(name) == key)
                return i;
        }
        return std::string::npos;
    }
    const std::size_t position = lowerBound(key);
    if (position == m_children.size() || std::string_view(m_children[position]->getKey()) != key)
        return std::string::npos;
    return position;
}

int InformationTreeNode::pendingIndex(std::string_view key) const
{
    for (std::uint32_t bits = m_pending; bits; bits &= bits - 1) {
        const int i = __builtin_ctz(bits);
        if (key == m_deferred->children[i].name)
            return i;
    }
    return -1;
}

void InformationTreeNode::makePending(int index) const
{
    const DeferredChild& entry = m_deferred->children[index];
    std::unique_ptr<InformationTreeAttribute> child(entry.make(std::string(entry.name)));
    // A new child under a name no child holds: stored without the checks
    // setChild() makes for elements from elsewhere.
    auto* self = const_cast<InformationTreeNode*>(this);
    // Made one by one, the pointers stay in the node's own room for eight
    // (a new structure makes six to eight of its 21) and grow past it only
    // as more are made.
    self->insertNew(child.get(), m_index ? m_children.size() : lowerBound(entry.name));
    m_pending &= ~(std::uint32_t(1) << index);
    child.release()->m_parent = self;
}

const InformationTreeAttribute* InformationTreeNode::readChild(std::string_view key) const
{
    const std::size_t position = findMadePosition(key);
    if (position != std::string::npos)
        return m_children[position];
    const int pending = m_pending ? pendingIndex(key) : -1;
    if (pending < 0)
        return nullptr;
    std::atomic<const InformationTreeAttribute*>& shared = m_deferred->shared[pending];
    const InformationTreeAttribute* element = shared.load(std::memory_order_acquire);
    if (element)
        return element;
    // Kept to the end of the process; of two threads making it at once,
    // one keeps its element.
    const DeferredChild& entry = m_deferred->children[pending];
    const InformationTreeAttribute* made = entry.make(std::string(entry.name));
    if (shared.compare_exchange_strong(element, made, std::memory_order_acq_rel))
        return made;
    delete made;
    return element;
}

void InformationTreeNode::makeAllPending() const
{
    if (!m_pending)
        return;
    // The rest in the room left in the block of those made before when it
    // holds them, else in one block of their size.
    std::size_t rest = 0;
    for (std::uint32_t bits = m_pending; bits; bits &= bits - 1)
        rest += m_deferred->childBytes[__builtin_ctz(bits)].load(std::memory_order_relaxed);
    if (m_reserve.roomBytes() < rest)
        m_reserve.release();
    {
        std::optional<ElementBlockScope> block;
        if (m_reserve.isOpen())
            block.emplace(m_reserve);
        else
            block.emplace(ElementBlockScope::Sized{}, rest);
        m_children.reserve(m_children.size() + static_cast<std::size_t>(__builtin_popcount(m_pending)));
        while (m_pending) {
            const int index = __builtin_ctz(m_pending);
            const std::size_t askedBefore = block->askedBytes();
            makePending(index);
            const std::size_t asked = block->askedBytes() - askedBefore;
            std::atomic<std::size_t>& bytes = m_deferred->childBytes[index];
            for (std::size_t known = bytes.load(std::memory_order_relaxed);
                 asked > known && !bytes.compare_exchange_weak(known, asked, std::memory_order_relaxed);) {
            }
        }
    }
    m_reserve.release();
}

void InformationTreeNode::deferDefaultChildren(const DeferredChildren& table, std::uint32_t which)
{
    if (m_deferred != &table)
        makeAllPending();
    m_deferred = &table;
    // Defaults made again start a block of their own: what the old one held
    // is mostly deleted by now.
    m_reserve.release();
    for (std::uint32_t bits = which; bits; bits &= bits - 1) {
        const int i = __builtin_ctz(bits);
        if (static_cast<std::uint32_t>(i) >= table.count)
            break;
        // A new node has nothing to replace.
        const std::size_t position = m_children.empty() ? std::string::npos : findMadePosition(table.children[i].name);
        if (position != std::string::npos) {
            InformationTreeAttribute* old = m_children[position];
            eraseAt(position);
            old->m_parent = nullptr;
            delete old;
        }
        m_pending |= std::uint32_t(1) << i;
    }
    m_cursorValid = false;
}

InformationTreeAttribute* InformationTreeNode::directChild(std::string_view key) const
{
    const std::size_t position = findPosition(key);
    return position == std::string::npos ? nullptr : m_children[position];
}

void InformationTreeNode::insertNew(InformationTreeAttribute* element, std::size_t position)
{
    m_cursorValid = false;
    if (!m_index && m_children.size() >= kIndexedFrom) {
        m_index = std::make_unique<NameIndex>();
        m_index->rebuild(m_children, m_children.size());
    }
    if (m_index) {
        // Appended out of order; the next ordered walk sorts.
        m_index->tidy(m_children);
        m_children.push_back(element);
        m_index->insert(m_children, m_children.size() - 1);
        m_unsorted = true;
        return;
    }
    m_children.insert(m_children.begin() + position, element);
}

void InformationTreeNode::eraseAt(std::size_t position)
{
    noteRecordTreeChange();
    m_cursorValid = false;
    if (!m_index) {
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(position));
        return;
    }
    m_index->erase(m_children, m_children[position]->getKey());
    // The last child fills the gap, which leaves the vector unsorted.
    const std::size_t last = m_children.size() - 1;
    if (position != last) {
        m_index->erase(m_children, m_children[last]->getKey());
        m_children[position] = m_children[last];
        m_index->insert(m_children, position);
        m_unsorted = true;
    }
    m_children.pop_back();
    m_index->tidy(m_children);
}

const NodeChildren& InformationTreeNode::sortedChildren() const
{
    makeAllPending();
    if (m_unsorted) {
        std::sort(m_children.begin(), m_children.end(), byName);
        m_index->rebuild(m_children, m_children.size());
        m_unsorted = false;
    }
    return m_children;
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
    if (element->getKey().find(separator) != std::string::npos)
        return nullptr;
    return parent->takeChild(element->getKey()) == element ? element : nullptr;
}

InformationTreeAttribute* InformationTreeNode::childAt(int index)
{
    makeAllPending();
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size())
        return nullptr;
    return sortedChildren()[static_cast<std::size_t>(index)];
}

InformationTreeAttribute* InformationTreeNode::findByPath(std::string_view path)
{
    // Down the path without building any string.
    InformationTreeNode* node = this;
    for (;;) {
        const std::string_view::size_type pos = path.find(separator);
        if (pos == std::string_view::npos)
            return node->directChild(path);
        node = asNode(node->directChild(path.substr(0, pos)));
        if (!node)
            return nullptr;
        path.remove_prefix(pos + separator.size());
    }
}

bool InformationTreeNode::isHeldElsewhere(const InformationTreeAttribute* element, const std::string& key) const
{
    const InformationTreeNode* holder = element->m_parent;
    if (!holder)
        return false;
    // An element is almost always held under its own name: one lookup, and
    // the walk over all the holder's children only for the rare other case.
    if (holder->directChild(element->getKey()) == element)
        return !(holder == this && element->getKey() == key);
    for (const InformationTreeAttribute* child : holder->m_children) {
        if (child == element)
            return !(holder == this && child->getKey() == key);
    }
    return false;
}

bool InformationTreeNode::setChild(InformationTreeAttribute* element)
{
    const InformationTreeAttribute* replaced = nullptr;
    return storeChild(element, replaced);
}

bool InformationTreeNode::storeChild(InformationTreeAttribute* element, const InformationTreeAttribute*& replaced)
{
    replaced = nullptr;
    if (!element || element == this)
        return false;
    const std::string& key = element->getKey();
    if (isHeldElsewhere(element, key))
        return false;
    // Adopting an ancestor would make the tree a cycle. Ancestors are nodes:
    // a link or value added to a deep list walks none of them.
    if (element->kind() == 0) {
        for (const InformationTreeNode* up = m_parent; up; up = up->m_parent) {
            if (up == element)
                return false;
        }
    }
    // One search gives the stored child of that name or the place for a new
    // one.
    std::size_t position = 0;
    bool found = false;
    if (m_index) {
        position = m_index->find(m_children, key);
        found = position != std::string::npos;
        if (!found)
            position = m_children.size();
    } else {
        position = lowerBound(key);
        found = position < m_children.size() && m_children[position]->getKey() == key;
    }
    if (!found) {
        // A default not made yet is replaced by never making it.
        const int pending = m_pending ? pendingIndex(key) : -1;
        if (pending >= 0) {
            m_pending &= ~(std::uint32_t(1) << pending);
            if (!m_pending)
                m_reserve.release();
        } else if (!acceptsNewNames)
            return false;
        insertNew(element, position);
    } else if ((replaced = m_children[position]) != element) {
        InformationTreeAttribute* old = m_children[position];
        // Same name at the same place: the index reads names from the
        // children and needs no change.
        m_children[position] = element;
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
    element->assignName(name);
    return setChild(element);
}

InformationTreeAttribute* InformationTreeNode::takeDirectChild(const std::string& key)
{
    const std::size_t position = findPosition(key);
    if (position == std::string::npos)
        return nullptr;
    InformationTreeAttribute* element = m_children[position];
    eraseAt(position);
    element->m_parent = nullptr;
    return element;
}

InformationTreeAttribute* InformationTreeNode::takeChild(const std::string& path)
{
    const std::string::size_type pos = path.find(separator);
    if (pos == std::string::npos)
        return takeDirectChild(path);
    InformationTreeNode* node = asNode(directChild(std::string_view(path).substr(0, pos)));
    return node ? node->takeChild(path.substr(pos + separator.size())) : nullptr;
}

InformationTreeAttribute* InformationTreeNode::renameChild(const std::string& oldName, const std::string& newName)
{
    if (oldName.find(separator) != std::string::npos || newName.find(separator) != std::string::npos)
        return nullptr;
    // The new name is new to this node, so a closed node would refuse to
    // store the child again and it would be lost.
    if (directChild(newName) || !acceptsNewNames)
        return nullptr;
    InformationTreeAttribute* element = takeChild(oldName);
    if (!element)
        return nullptr;
    if (!setChild(newName, element)) {
        element->assignName(oldName);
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
    noteRecordTreeChange();
    // Defaults never made have no owner to hand over to.
    m_pending = 0;
    m_reserve.release();
    m_children.clear();
    m_index.reset();
    m_unsorted = false;
    m_cursorValid = false;
}

void InformationTreeNode::deleteChildren()
{
    m_pending = 0;
    m_reserve.release();
    for (const std::string& key : getKeys())
        deleteChild(key);
    // Names holding "::" are not reachable as paths; they go here.
    while (!m_children.empty())
        delete takeDirectChild(m_children.back()->getKey());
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
    for (const InformationTreeAttribute* child : sortedChildren())
        keys.push_back(child->getKey());
    return keys;
}

void InformationTreeNode::rewindChildren()
{
    sortedChildren();
    m_cursor = 0;
    m_cursorValid = true;
}

InformationTreeAttribute* InformationTreeNode::nextChild()
{
    // The cursor is dropped on every change of the children, so a stale
    // iterator is never used.
    if (!m_cursorValid || m_cursor >= m_children.size())
        return nullptr;
    return m_children[m_cursor++];
}

void InformationTreeNode::traverse(TraversalAction& action, bool followLinks) const
{
    // By position, re-read each step: a walker may change the children.
    for (std::size_t i = 0; i < sortedChildren().size(); ++i) {
        const InformationTreeAttribute* child = m_children[i];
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
    for (std::size_t i = 0; i < sortedChildren().size(); ++i) {
        InformationTreeAttribute* child = m_children[i];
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
    return static_cast<std::uint32_t>(m_children.size()) + static_cast<std::uint32_t>(__builtin_popcount(m_pending));
}

bool InformationTreeNode::addChild(InformationTreeAttribute* element)
{
    if (!element)
        return false;
    const std::string name = element->getKey().empty() ? createUuidName() : element->getKey();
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
    element->assignName(name);
}

void InformationTreeNode::assignParent(InformationTreeAttribute* element, InformationTreeNode* parent)
{
    noteRecordTreeChange();
    element->m_parent = parent;
}

void InformationTreeNode::reportReplacedChild(const std::string& key) const
{
    std::cerr << "Warning: " << getTypeName() << "::getChild( " << key
              << ") : Field has wrong type. Replaced with default target type." << std::endl;
}

}  // namespace kernel
