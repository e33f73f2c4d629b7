/*
 * Gives access to the frame count and frame increment pointer of a multi-frame image, over the
 * item passed at construction.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class MultiFrameModule : public DicomModule {
public:
    explicit MultiFrameModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setNumberOfFrames(int frames, bool replace);
    void setFrameIncrementPointer(const DcmTagKey& tag, bool replace);
};

}  // namespace dcm
