#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// The case record's "StudyData": a node without default children.
class CRStudyData : public InformationTreeNode {
public:
    explicit CRStudyData(const std::string& name = std::string());
    ~CRStudyData() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
