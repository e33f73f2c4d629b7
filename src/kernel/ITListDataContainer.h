#pragma once

#include "kernel/InformationTreeNode.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kernel {

// The "Entries" child of every list node: a node that also keeps the order of
// its entries. getKeys() still lists names in key order; childAt(),
// nextChild() and the walk follow the list order.
class ITListDataContainer : public InformationTreeNode {
public:
    explicit ITListDataContainer(const std::string& name = std::string(), bool transient = false);
    ~ITListDataContainer() override;

    std::string getTypeName() const override;
    InformationTreeAttribute* childAt(int index) override;
    bool setChild(InformationTreeAttribute* element) override;
    bool setChild(const std::string& name, InformationTreeAttribute* element) override;
    InformationTreeAttribute* takeChild(const std::string& path) override;
    // Keeps the entry at its list position.
    InformationTreeAttribute* renameChild(const std::string& oldName, const std::string& newName) override;
    void deleteChild(const std::string& path) override;
    void releaseChildren() override;
    void deleteChildren() override;
    void rewindChildren() override;
    InformationTreeAttribute* nextChild() override;
    void traverse(TraversalAction& action, bool followLinks) const override;
    void traverse(TraversalAction& action, bool followLinks) override;

    // Stores the element and puts its name at position index (0 first,
    // the number of other entries appends). Indices outside that range append
    // or prepend.
    virtual bool insertAt(InformationTreeAttribute* element, int index);
    virtual bool insertAt(const std::string& name, InformationTreeAttribute* element, int index);

    bool insertChild(InformationTreeAttribute* element, int index);
    // The structure trees' name for insertAt(name, element, index).
    bool insertChildAt(const std::string& key, InformationTreeAttribute* element, int position)
    {
        return insertAt(key, element, position);
    }
    bool moveEntry(int from, int to);
    // Takes the entry out without deleting it; the caller fetched it before.
    bool removeAt(int index);
    bool removeEntry(const std::string& name);
    bool deleteEntry(const std::string& name);

    // The entry names in list order.
    std::vector<std::string> getEntryOrder() const;
    // List position of an entry of this container; -1 for any other element.
    int indexOf(const InformationTreeAttribute* element) const;

private:
    // The entries in list order. An entry is looked for from both ends and
    // taken out by moving the shorter side, so that removing the first (or
    // the last) entries of a long list costs no move of the whole list.
    class EntryOrder {
    public:
        using Element = InformationTreeAttribute*;
        Element* begin() { return m_items.data() + m_head; }
        Element* end() { return m_items.data() + m_items.size(); }
        const Element* begin() const { return m_items.data() + m_head; }
        const Element* end() const { return m_items.data() + m_items.size(); }
        std::size_t size() const { return m_items.size() - m_head; }
        Element operator[](std::size_t i) const { return m_items[m_head + i]; }
        void push_back(Element element) { m_items.push_back(element); }
        void insert(std::size_t at, Element element);
        void erase(std::size_t at);
        // Position of element; size() when it is not listed.
        std::size_t find(const InformationTreeAttribute* element) const;
        void clear()
        {
            m_items.clear();
            m_head = 0;
        }

    private:
        std::vector<Element> m_items;
        // Entries before it were taken out from the front.
        std::size_t m_head = 0;
    };

    void dropFromOrder(const InformationTreeAttribute* element);
    template <class Action, class Self>
    static void walkEntries(Self* self, Action& action, bool followLinks);

    // The entries themselves in list order, so that positions and removals
    // need no name comparisons; every element here is held by the node.
    EntryOrder m_entryOrder;
    std::size_t m_orderCursor = 0;
    bool m_orderCursorValid = false;
};

}  // namespace kernel
