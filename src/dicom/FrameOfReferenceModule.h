/*
 * Gives access to an item's frame of reference UID, creating a new one on request.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class FrameOfReferenceModule : public DicomModule {
public:
    FrameOfReferenceModule(DcmItem* item, UidCreation creation);
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    QString getFrameOfReferenceUid() const;
};

}  // namespace dcm
