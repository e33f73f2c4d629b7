#pragma once

#include "kernel/CRDataElement.h"

#include <string>

namespace kernel {

// One texture image file. Meshes and appearances refer to it by "MD5Hash";
// "TimesOfUsage" counts those references.
class CRTexture : public CRDataElement {
public:
    explicit CRTexture(const std::string& name = std::string());
    ~CRTexture() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
