#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// A group of one of the two structure hierarchies; groups nest. Structures
// name their group by its "Id" in their "ParentID".
class CRSegmentedStructureGroup : public InformationTreeNode {
public:
    explicit CRSegmentedStructureGroup(const std::string& name = std::string());
    ~CRSegmentedStructureGroup() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
