#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// Identification of the application that wrote a project: name, version,
// source revision, time of the last change and a list of features. Building
// it, or renewing its defaults, stamps "LastChanged" with the current UTC
// time and passes on the std::runtime_error of a clock that cannot be
// converted.
class CRApplicationSpec : public InformationTreeNode {
public:
    explicit CRApplicationSpec(const std::string& name = std::string());
    ~CRApplicationSpec() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
