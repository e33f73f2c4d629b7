#pragma once

#include "kernel/CRDataElement.h"
#include "kernel/ITGenericAttribute.h"

namespace kernel {

// An acquisition of an older project: the dataset file reference plus the
// structures, hierarchies, snapshots and roots that 4.0.0 keeps at the record
// root. Only records read from old files hold one.
class CRAcquisition : public CRDataElement {
public:
    explicit CRAcquisition(const std::string& name = std::string());
    ~CRAcquisition() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;

    // Plain lookup of "Name": null when absent or not a text.
    ITStringAttribute* nameAttribute();
};

}  // namespace kernel
