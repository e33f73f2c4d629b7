#pragma once

#include "kernel/CRTreeElement.h"

#include <string>

namespace kernel {

// A group of datasets; the case record's "DatasetRoot" is one.
class CRDataset : public CRTreeElement {
public:
    explicit CRDataset(const std::string& name = std::string());
    ~CRDataset() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
