#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// A bare root named "InformationTreeRoot". The registry can create it by name;
// projects use MedicalCaseRecord.
class InformationTreeRoot : public InformationTreeNode {
public:
    InformationTreeRoot();
    ~InformationTreeRoot() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
