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
    void dropFromOrder(const InformationTreeAttribute* element);
    template <class Action, class Self>
    static void walkEntries(Self* self, Action& action, bool followLinks);

    // The entries themselves in list order, so that positions and removals
    // need no name comparisons; every element here is held by the node.
    std::vector<InformationTreeAttribute*> m_entryOrder;
    std::size_t m_orderCursor = 0;
    bool m_orderCursorValid = false;
};

}  // namespace kernel
