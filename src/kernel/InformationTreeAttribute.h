#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace kernel {

class InformationTreeNode;

// Every element of the information tree: a named entry of its parent node.
// Nodes own their children; an attribute only knows its parent.
class InformationTreeAttribute {
public:
    // The name is taken by value so that a default child's name is built
    // once and moved in.
    InformationTreeAttribute(std::string name, bool transient);
    virtual ~InformationTreeAttribute();

    InformationTreeAttribute(const InformationTreeAttribute&) = delete;
    InformationTreeAttribute& operator=(const InformationTreeAttribute&) = delete;

    // Elements live on the heap or in the block of a typed node's default
    // children (kernel/ElementBlock.h); either way new and delete are used
    // as for any object. An element type may not ask for more alignment
    // than a pointer has.
    static void* operator new(std::size_t size);
    static void operator delete(void* element, std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment) = delete;

    // 0 for a node, 1 for value attributes and links.
    virtual int kind() const;
    virtual std::string getTypeName() const = 0;
    virtual std::string toString() const = 0;
    virtual void fromText(const std::string& text) = 0;
    // Kept for the interface; changes are not tracked anywhere.
    virtual void markModified();

    const std::string& getAttributeName() const { return nameText(); }
    // The key under which the parent holds the element (its name).
    const std::string& getKey() const { return nameText(); }
    // Renames through the parent, which refuses names of siblings and names
    // containing "::"; a parentless element takes any name.
    bool setName(const std::string& name);

    const std::string& getGuid() const;
    void setGuid(const std::string& guid);

    InformationTreeNode* getParent() const { return m_parent; }
    // "::"-joined names from below the topmost ancestor down to this element.
    std::string getPath() const;
    // "::" and getPath(): the path a link to this element holds.
    std::string getAbsolutePath() const;

    // Run-time only elements are skipped by the project writer.
    bool isTransient() const { return (m_name & kTransient) != 0; }

protected:
    // For an element that keeps a name of its own inside itself (nodes and
    // links, mostly named by ids and entry names): it starts with the empty
    // name and its constructor hands the name to initOwnName().
    struct OwnNameSlot {};
    InformationTreeAttribute(OwnNameSlot, bool transient);
    void initOwnName(std::string name, std::string& slot);
    // Where this element keeps a name that is not one of the shared element
    // names; null keeps it in a block of its own.
    virtual std::string* ownNameSlot();

private:
    friend class InformationTreeNode;

    static constexpr std::uintptr_t kOwnedText = 1;  // a text block this element frees
    static constexpr std::uintptr_t kTransient = 2;
    static constexpr std::uintptr_t kHasGuid = 4;  // a guid in the table of guids
    static constexpr std::uintptr_t kTagBits = 7;

    const std::string& nameText() const { return *reinterpret_cast<const std::string*>(m_name & ~kTagBits); }
    void pointNameAt(const std::string* text, bool owned)
    {
        m_name = reinterpret_cast<std::uintptr_t>(text) | (owned ? kOwnedText : 0) | (m_name & (kTransient | kHasGuid));
    }
    // A reference to the former name stays valid through this: a text of
    // this element's own is overwritten in place, never freed here.
    void assignName(const std::string& name);

    // The name's text, a shared element name (kernel/ElementNames.h) or
    // this element's own, with the transient and guid flags in the low
    // bits: the record's many small elements so carry a word instead of a
    // string. Almost no element has a guid, so the few guids live in one
    // table by element instead of a pointer in every element.
    std::uintptr_t m_name = 0;
    InformationTreeNode* m_parent = nullptr;
};

}  // namespace kernel
