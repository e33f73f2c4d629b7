#pragma once

#include "kernel/CRDataElement.h"

#include <string>

namespace kernel {

// One snapshot of the display: view settings, four viewport states and the
// appearance of every structure and annotation. The data element children
// name its thumbnail picture.
class CRSnapshot : public CRDataElement {
public:
    explicit CRSnapshot(const std::string& name = std::string());
    ~CRSnapshot() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
