#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class ImagePixelModule : public DicomModule {
public:
    explicit ImagePixelModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;

    void setSamplesPerPixel(unsigned short value, bool replace);
    void setPhotometricInterpretation(PhotometricInterpretation value, bool replace);
    void setRows(unsigned short value, bool replace);
    void setColumns(unsigned short value, bool replace);
    void setBitsAllocated(unsigned short value, bool replace);
    void setBitsStored(unsigned short value, bool replace);
    void setHighBit(unsigned short value, bool replace);
    void setPixelRepresentation(unsigned short value, bool replace);
    void setPlanarConfiguration(unsigned short value, bool replace);
    // Columns x Rows x frames x samples per pixel samples of 8 or 16 bits,
    // sized from the item's attributes; nothing when they are incomplete.
    void setPixelData(const void* samples, bool replace);
};

}  // namespace dcm
