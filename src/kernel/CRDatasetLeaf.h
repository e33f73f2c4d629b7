#pragma once

#include "kernel/CRDataset.h"

#include <string>

namespace kernel {

// One image volume of the project. "DatasetSize" and "DatasetType" are the
// transient texts the datasets tree shows.
class CRDatasetLeaf : public CRDataset {
public:
    explicit CRDatasetLeaf(const std::string& name = std::string());
    ~CRDatasetLeaf() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
    bool isGroup() const override;
};

}  // namespace kernel
