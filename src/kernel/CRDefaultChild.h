#pragma once

#include "kernel/InformationTreeNode.h"

#include <memory>
#include <string>
#include <utility>

namespace kernel {

// Stores a default child of a case record node under its own name, replacing
// a child of that name. Returns the stored child; when the node refuses it
// (a closed list) the child is deleted and null comes back.
template <class T>
T* adoptDefaultChild(InformationTreeNode& node, std::unique_ptr<T> child)
{
    T* raw = child.get();
    if (!node.setChild(raw))
        return nullptr;
    child.release();
    return raw;
}

template <class T, class... Args>
T* putDefaultChild(InformationTreeNode& node, Args&&... args)
{
    return adoptDefaultChild(node, std::make_unique<T>(std::forward<Args>(args)...));
}

}  // namespace kernel
