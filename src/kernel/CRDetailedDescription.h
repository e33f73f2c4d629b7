#pragma once

#include "kernel/Translateable.h"

#include <string>

namespace kernel {

// A long text per language: the project's description and the "Description"
// of annotations.
class CRDetailedDescription : public Translateable {
public:
    explicit CRDetailedDescription(const std::string& name = std::string());
    ~CRDetailedDescription() override;

    std::string getTypeName() const override;
};

}  // namespace kernel
