#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// A group of materials; the case record's "MaterialRoot" is one.
class CRMaterialGroup : public InformationTreeNode {
public:
    explicit CRMaterialGroup(const std::string& name = std::string());
    ~CRMaterialGroup() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
