/*
 * Declares the plane geometry part of a DICOM item, with lengths and positions in millimetres;
 * setters take plain doubles, while the orientation is read back as one text.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class ImagePlaneModule : public DicomModule {
public:
    explicit ImagePlaneModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    // The whole stored value, backslashes included.
    QString getImageOrientation() const;

    void setPixelSpacing(double rowSpacing, double columnSpacing, bool replace);
    void setSliceThickness(double thickness, bool replace);
    void setImagePosition(double x, double y, double z, bool replace);
    void setImageOrientation(const double directions[6], bool replace);
};

}  // namespace dcm
