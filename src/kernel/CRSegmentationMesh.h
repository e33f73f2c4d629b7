#pragma once

#include "kernel/CRDataElement.h"

#include <string>

namespace kernel {

// One mesh file of a structure with its texture settings and its placement
// in world coordinates.
class CRSegmentationMesh : public CRDataElement {
public:
    explicit CRSegmentationMesh(const std::string& name = std::string());
    ~CRSegmentationMesh() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
