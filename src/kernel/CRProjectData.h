#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// The case record's "ProjectData": name, date, time, author, organisation,
// description and abstract of the project.
class CRProjectData : public InformationTreeNode {
public:
    explicit CRProjectData(const std::string& name = std::string());
    ~CRProjectData() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
