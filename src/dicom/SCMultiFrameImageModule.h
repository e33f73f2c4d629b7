/*
 * Declares the burned-in annotation and presentation shape setters, with a completeness check that
 * depends on the item's own pixel description.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class SCMultiFrameImageModule : public DicomModule {
public:
    explicit SCMultiFrameImageModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setBurnedInAnnotation(bool burnedIn, bool replace);
    void setPresentationLutShape(PresentationLutShape shape, bool replace);
};

}  // namespace dcm
