#pragma once

#include "kernel/InformationTreeNode.h"

namespace kernel {

// Typed child look-ups for code that edits a record element field by field
// (annotation leaves and their rows, the case layer, material nodes).
// Reading never edits the record: a child of another class than expected
// reads as missing. Writing creates a missing child (replacing one of
// another class), so that an edit is never lost.
template <class T>
T* readableChild(InformationTreeNode* node, const char* key)
{
    return node ? dynamic_cast<T*>(node->findByPath(key)) : nullptr;
}

template <class T>
T* writableChild(InformationTreeNode* node, const char* key)
{
    if (!node)
        return nullptr;
    if (T* existing = node->getChild<T>(key))
        return existing;
    auto* created = new T(key);
    if (!node->setChild(created)) {
        delete created;
        return nullptr;
    }
    return created;
}

}  // namespace kernel
