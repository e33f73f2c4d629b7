#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// A material: an intensity interval with colour and opacity transfer
// functions, for volume rendering and threshold segmentation.
class CRMaterial : public InformationTreeNode {
public:
    explicit CRMaterial(const std::string& name = std::string());
    ~CRMaterial() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
