#pragma once

#include "kernel/Translateable.h"

#include <string>

namespace kernel {

// A short text per language (the project's abstract).
class CRShortDescription : public Translateable {
public:
    explicit CRShortDescription(const std::string& name = std::string());
    ~CRShortDescription() override;

    std::string getTypeName() const override;
};

}  // namespace kernel
