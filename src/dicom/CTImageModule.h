/*
 * Ties the CT image attributes of one item to the checks and defaults of DicomModule.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class CTImageModule : public DicomModule {
public:
    explicit CTImageModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    QStringList getImageType() const;
};

}  // namespace dcm
