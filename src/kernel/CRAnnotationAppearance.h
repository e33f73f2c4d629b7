#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// How one annotation looked when a snapshot was taken; "ReferringStructure"
// names the annotation node.
class CRAnnotationAppearance : public InformationTreeNode {
public:
    explicit CRAnnotationAppearance(const std::string& name = std::string());
    ~CRAnnotationAppearance() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
