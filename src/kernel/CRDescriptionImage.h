#pragma once

#include "kernel/CRDataElement.h"

#include <string>

namespace kernel {

// A picture attached to the project's descriptions; "Name" is the key the
// "Images" database finds it by.
class CRDescriptionImage : public CRDataElement {
public:
    explicit CRDescriptionImage(const std::string& name = std::string());
    ~CRDescriptionImage() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
