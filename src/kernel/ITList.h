#pragma once

#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// A list node over entries of class T. The entries live in its only child
// "Entries"; the list takes no other child unless a derived list opens
// acceptsNewNames again.
template <class T>
class ITList : public InformationTreeNode {
public:
    using ElementType = T;

    explicit ITList(const std::string& name = std::string(), bool transient = false)
        : InformationTreeNode(name, transient)
    {
        InformationTreeNode::setChild(new ITListDataContainer("Entries"));
        acceptsNewNames = false;
    }

    // The element class's type name followed by "_List".
    std::string getTypeName() const override { return elementTypeName() + "_List"; }

    // Stores a new, empty "Entries" container, also after reset() emptied
    // the closed list.
    void createDefaultChildren(bool includeBases) override
    {
        (void)includeBases;
        const bool accepts = acceptsNewNames;
        acceptsNewNames = true;
        auto* entries = new ITListDataContainer("Entries");
        if (!InformationTreeNode::setChild(entries))
            delete entries;
        acceptsNewNames = accepts;
    }

    // Read from one default element made on first use and kept to the end.
    static const std::string& elementTypeName()
    {
        static const std::string name = [] {
            const T element;
            return element.getTypeName();
        }();
        return name;
    }
};

}  // namespace kernel
