#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// One feature entry of an application identification; its "Name" starts as
// the node's own name. Features are data only: nothing interprets them.
class CRFeatureSpec : public InformationTreeNode {
public:
    explicit CRFeatureSpec(const std::string& name = std::string());
    ~CRFeatureSpec() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
