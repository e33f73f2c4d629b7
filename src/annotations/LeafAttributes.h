#pragma once

#include "kernel/InformationTreeNode.h"

// Child look-ups on annotation elements. Reading never edits the record: a
// child of another class than expected reads as missing. Writing creates a
// missing child, so that an edit is never lost.
namespace annotationsdetail {

template <class T>
T* readableChild(kernel::InformationTreeNode* node, const char* key)
{
    return node ? dynamic_cast<T*>(node->findByPath(key)) : nullptr;
}

template <class T>
T* writableChild(kernel::InformationTreeNode* node, const char* key)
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

}  // namespace annotationsdetail
