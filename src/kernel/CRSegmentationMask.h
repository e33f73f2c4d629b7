#pragma once

#include "kernel/CRDataElement.h"

#include <string>

namespace kernel {

// One mask file of a structure: exactly the data element's children.
class CRSegmentationMask : public CRDataElement {
public:
    explicit CRSegmentationMask(const std::string& name = std::string());
    ~CRSegmentationMask() override;

    std::string getTypeName() const override;
};

}  // namespace kernel
