/*
 * Gives typed access to an item's Conversion Type, using DicomModule's shared presence check and
 * byte writer.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class SCEquipmentModule : public DicomModule {
public:
    explicit SCEquipmentModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setConversionType(ConversionType value, bool replace);
};

}  // namespace dcm
