#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// How one structure looked when a snapshot was taken: the structure's
// display fields and its first mesh's texture fields, with the same types.
class CRStructureAppearance : public InformationTreeNode {
public:
    explicit CRStructureAppearance(const std::string& name = std::string());
    ~CRStructureAppearance() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
