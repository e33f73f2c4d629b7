/*
 * Declares the page number writer and a check that follows the item's Frame Increment Pointer to
 * the vectors it names.
 */
#pragma once

#include <vector>

#include "dicom/DicomModule.h"

namespace dcm {

class SCMultiFrameVectorModule : public DicomModule {
public:
    explicit SCMultiFrameVectorModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setPageNumberVector(const std::vector<int>& pages, bool replace);
};

}  // namespace dcm
