#pragma once

#include "kernel/ElementBlock.h"
#include "kernel/InformationTreeAttribute.h"
#include "kernel/NodeChildren.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kernel {

class InformationTreeLink;
class ITListDataContainer;

// Inner element of the information tree. Owns its children, keyed by name and
// ordered byte-wise (unsigned bytes, a prefix before its extensions).
class InformationTreeNode : public InformationTreeAttribute {
public:
    // Visitor of traverse(). Only the walker that creates it destroys it, so
    // the destructor is protected and not virtual.
    class TraversalAction {
    public:
        virtual void enterNode(const InformationTreeNode* node);
        virtual void enterNode(InformationTreeNode* node);
        virtual void visitLink(const InformationTreeLink* link);
        virtual void visitLink(InformationTreeLink* link);
        virtual void visitAttribute(const InformationTreeAttribute* attribute);
        virtual void visitAttribute(InformationTreeAttribute* attribute);
        virtual void leaveNode(const InformationTreeNode* node);
        virtual void leaveNode(InformationTreeNode* node);

    protected:
        TraversalAction() = default;
        TraversalAction(const TraversalAction&) = default;
        TraversalAction& operator=(const TraversalAction&) = default;
        ~TraversalAction() = default;
    };

    explicit InformationTreeNode(std::string name = std::string(), bool transient = false);
    ~InformationTreeNode() override;

    int kind() const override;
    std::string getTypeName() const override;
    std::string toString() const override;
    void fromText(const std::string& text) override;
    void markModified() override;

    // Relative or absolute ("::" first) path with "." and "..".
    virtual InformationTreeAttribute* resolvePath(const std::string& path);
    // resolvePath(), then the element found is taken out of its parent.
    virtual InformationTreeAttribute* takeResolvedPath(const std::string& path);
    // Child at a 0-based position in key order; null outside 0..count-1.
    virtual InformationTreeAttribute* childAt(int index);
    // Plain "::" path lookup, no "." or "..".
    virtual InformationTreeAttribute* findByPath(std::string_view path);
    // Stores the element under its name, deleting another element stored
    // there. Takes ownership only when it returns true; refuses an element
    // that another node (or this one under another name) still holds, and an
    // ancestor of this node.
    virtual bool setChild(InformationTreeAttribute* element);
    virtual bool setChild(const std::string& name, InformationTreeAttribute* element);
    // Removes the element at a "::" path from its node; the caller owns it.
    virtual InformationTreeAttribute* takeChild(const std::string& path);
    virtual InformationTreeAttribute* renameChild(const std::string& oldName, const std::string& newName);
    virtual void deleteChild(const std::string& path);
    // Forgets the children without deleting them or touching their parents.
    virtual void releaseChildren();
    virtual void deleteChildren();
    virtual void reset();
    virtual std::vector<std::string> getKeys() const;
    virtual void rewindChildren();
    virtual InformationTreeAttribute* nextChild();
    // Walks the descendants (not this node). A read-only walk calls the
    // read-only callbacks, a modifying walk the modifying ones. Links are
    // reported as attributes and never followed; followLinks is passed on.
    virtual void traverse(TraversalAction& action, bool followLinks) const;
    virtual void traverse(TraversalAction& action, bool followLinks);
    // Typed nodes create their default children here.
    virtual void createDefaultChildren(bool includeBases);

    // setChild(name, element) under the name other modules use for it.
    bool setNamedChild(const std::string& name, InformationTreeAttribute* element) { return setChild(name, element); }

    std::uint32_t getChildCount() const;
    // Unnamed elements get a fresh 32-digit hexadecimal UUID name first.
    bool addChild(InformationTreeAttribute* element);
    // "<group ...>" text of the node and its descendants.
    std::string serialize() const;

    // The child named key as a T; null when missing (nothing is created). A
    // child of another class is replaced by a new default T named key and a
    // warning line goes to standard error.
    template <class T>
    T* getChild(std::string_view key);

    // The child stored under exactly this key, for reading only. A default
    // child not made yet is read from one element of its class, shared by
    // every node of that class and holding the default value, so that a
    // read makes nothing. Null when the node has no such child.
    const InformationTreeAttribute* readChild(std::string_view key) const;

    // Asks memory for what a search of the children by name reads, for a
    // caller about to search a list last touched long ago. In steps some
    // work apart, each reading only what the step before asked for: the
    // node's own lines, the child pointers, the children the search
    // compares with first.
    enum class SearchStep { Node, Pointers, Children };
    void prefetchForSearch(SearchStep step) const;

    // Typed access to the "Entries" container of a list node.
    ITListDataContainer* getEntries();

    // 32 lowercase hexadecimal digits of a new random UUID.
    static std::string createUuidName();

protected:
    // Adoption and naming for derived containers, which are not friends of
    // the attribute base.
    static void assignName(InformationTreeAttribute* element, const std::string& name);
    static void assignParent(InformationTreeAttribute* element, InformationTreeNode* parent);
    // The child stored under exactly this key; null when none.
    InformationTreeAttribute* directChild(std::string_view key) const;
    void reportReplacedChild(const std::string& key) const;
    // Removes the child stored under exactly this key (no path splitting).
    InformationTreeAttribute* takeDirectChild(const std::string& key);
    // True when another node, or this node under another key, still holds
    // the element: storing it here as well would delete it twice.
    bool isHeldElsewhere(const InformationTreeAttribute* element, const std::string& key) const;

    // setChild(element) that also tells which child held the name before
    // (the element itself when it was held already; only the address is of
    // use, a replaced child is deleted by then); null for a new name.
    bool storeChild(InformationTreeAttribute* element, const InformationTreeAttribute*& replaced);

    // Room for this many children without growing: a typed node knows how
    // many default children it is about to create.
    void reserveChildren(std::size_t count) { m_children.reserve(count); }

    // Default children made when first asked for. A record holds thousands
    // of structures whose two dozen defaults are mostly never read; each is
    // made by name lookup, take or replacement of its name, and all at once
    // by any walk, count-ordered access or key listing, so every reader and
    // the written file see the same children as if they were made at once.
    // Reads may so change the node: a record stays on one thread at a time.
    struct DeferredChild {
        std::string_view name;
        InformationTreeAttribute* (*make)(std::string name);
    };
    struct DeferredChildren {
        const DeferredChild* children;
        std::uint32_t count;  // at most 32
        // Size of the block a node's defaults made one by one share: the
        // most a node of this table made that way. Those made at once (a
        // save, a copy) are left out: a new structure makes six of its 21,
        // and room for all in every new structure's block would go unused
        // until it is saved.
        mutable std::atomic<std::size_t> blockBytes{0};
        // What making entry i at once with others asked for, so that the
        // defaults made at once get a block of just their size.
        mutable std::atomic<std::size_t> childBytes[32] = {};
        // The shared defaults readChild() gives, made on first read.
        mutable std::atomic<const InformationTreeAttribute*> shared[32] = {};
    };
    template <class T>
    static InformationTreeAttribute* makeDeferred(std::string name)
    {
        return new T(std::move(name));
    }
    // Puts the table's children selected by which (bit i for entry i) back to
    // their defaults: a child of that name is deleted, the default is made on
    // first use. One table per node.
    void deferDefaultChildren(const DeferredChildren& table, std::uint32_t which);

    std::string* ownNameSlot() override;

public:
    // The block this node's defaults are carved from; a caller adding
    // entries one at a time (a group's links) may carve them from it too,
    // so that they lie, and are freed, together. Once the defaults are all
    // made the node lets the block go.
    ElementReserve& entryReserve() const { return m_reserve; }

private:
    struct NameIndex;

    // The node's name when it is not a shared element name: entry names and
    // ids, which are mostly a node's own. First, so that a lookup among a
    // list's entries finds a name next to the word pointing at it.
    std::string m_ownName;

    std::size_t findPosition(std::string_view key) const;
    std::size_t findMadePosition(std::string_view key) const;
    // Index of key among the deferred children still to be made; -1 if none.
    int pendingIndex(std::string_view key) const;
    void makePending(int index) const;
    void makeAllPending() const;
    // First position whose name is not ordered before key (sorted children).
    std::size_t lowerBound(std::string_view key) const;
    void insertNew(InformationTreeAttribute* element, std::size_t position);
    void eraseAt(std::size_t position);
    const NodeChildren& sortedChildren() const;

    std::unique_ptr<NameIndex> m_index;
    const DeferredChildren* m_deferred = nullptr;
    // The block the defaults still to be made are carved from, opened with
    // the first of them: a node's defaults are made, and later freed,
    // together even when they are made one at a time.
    mutable ElementReserve m_reserve;
    std::uint32_t m_cursor = 0;
    // Bit i: entry i of m_deferred is not made yet.
    mutable std::uint32_t m_pending = 0;
    mutable bool m_unsorted = false;
    bool m_cursorValid = false;

protected:
    // When false, setChild() only replaces existing names (list nodes).
    bool acceptsNewNames = true;

private:
    // The children, each under its own name, sorted by name. A typed node
    // holds a few dozen, and one vector costs far fewer allocations than a
    // tree of string-keyed nodes. A node with many children (a long list)
    // also keeps a hash index and lets the vector go unsorted until an
    // ordered walk needs it, so adding and removing stay constant time.
    // Last, so that the node's own room for pointers follows the fields
    // every lookup and teardown reads, in the node's first lines.
    mutable NodeChildren m_children;
};

template <class T>
T* InformationTreeNode::getChild(std::string_view key)
{
    InformationTreeAttribute* child = findByPath(key);
    if (!child)
        return nullptr;
    if (T* typed = dynamic_cast<T*>(child))
        return typed;
    // An abstract T only matches; there is no default to put in its place.
    if constexpr (std::is_abstract_v<T>) {
        return nullptr;
    } else {
        T* replacement = new T(std::string(key));
        if (!setChild(replacement)) {
            delete replacement;
            return nullptr;
        }
        reportReplacedChild(std::string(key));
        return replacement;
    }
}

}  // namespace kernel
