#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// A case record element backed by one resource file of the project: its
// "Filename", the transient "BaseDir" it came from and the transient "DB_ID"
// of the loaded resource (-1 while none is attached).
class CRDataElement : public InformationTreeNode {
public:
    explicit CRDataElement(const std::string& name = std::string());
    ~CRDataElement() override;

    std::string getTypeName() const override;
    // Adds this level's children only; base levels are built by the
    // constructors.
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
