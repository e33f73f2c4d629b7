#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// A generic case record root named "CaseRecord": the transient "CaseFileURL"
// and a "Files" list of data elements. The registry can create it by name;
// projects use MedicalCaseRecord.
class CaseRecord : public InformationTreeNode {
public:
    // The name is ignored: the record names itself.
    explicit CaseRecord(const std::string& name = std::string());
    ~CaseRecord() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
