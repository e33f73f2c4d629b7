/*
 * Declares the module that checks and sets the rescale attributes of a data set; the item is
 * handed to DicomModule.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class ModalityLUTModule : public DicomModule {
public:
    explicit ModalityLUTModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setRescaleIntercept(double value, bool replace);
    void setRescaleSlope(double value, bool replace);
    void setRescaleType(RescaleType value, bool replace);
};

}  // namespace dcm
