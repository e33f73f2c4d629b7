#pragma once

#include "kernel/InformationTreeNode.h"

namespace kernel {

// A study of an older project (format 3.5.0 and before): a closed node whose
// only child is its "Acquisitions" list. The 4.0.0 updater dissolves it.
class CRStudy : public InformationTreeNode {
public:
    explicit CRStudy(const std::string& name = std::string());
    ~CRStudy() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
