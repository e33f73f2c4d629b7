#pragma once

#include <list>
#include <memory>

#include "dicom/DicomModule.h"

namespace dcm {

class SOPCommonModule : public DicomModule {
public:
    // Inserts a SOP Instance UID when absent and writes the SOP class
    // (replacing a present one only with `replace`).
    SOPCommonModule(DcmItem* item, const char* sopClassUid, bool replace);
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    std::string newUid() const override;
    // The modules of the SOP class given at construction, over the same
    // item; building them inserts the study, series (and frame of
    // reference) UIDs an item lacks.
    std::list<std::shared_ptr<DicomModule>> modules() const;

private:
    const char* m_sopClassUid;
};

}  // namespace dcm
