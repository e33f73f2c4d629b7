#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// The case record's "Hierarchies": the root groups of the mask tree and of the
// mesh tree.
class CRHierarchies : public InformationTreeNode {
public:
    explicit CRHierarchies(const std::string& name = std::string());
    ~CRHierarchies() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
