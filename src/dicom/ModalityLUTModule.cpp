/*
 * Checks and writes the attributes that map stored pixel values to output units, through the put
 * helpers of DicomModule.
 */
#include "dicom/ModalityLUTModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool ModalityLUTModule::hasRequiredAttributes() const
{
    // A lookup table stands in for the rescale attributes, so its presence alone is enough.
    // OFFalse keeps the search out of nested sequences.
    if (item() && item()->tagExists(DCM_ModalityLUTSequence, OFFalse))
        return true;
    return allPresent({DCM_RescaleSlope, DCM_RescaleIntercept, DCM_RescaleType});
}
void ModalityLUTModule::setRescaleIntercept(double v, bool r) { putDecimal(DCM_RescaleIntercept, &v, 1, r); }
void ModalityLUTModule::setRescaleSlope(double v, bool r) { putDecimal(DCM_RescaleSlope, &v, 1, r); }
void ModalityLUTModule::setRescaleType(RescaleType v, bool r) { putBytes(DCM_RescaleType, rescaleTypeTerm(v), r); }

}  // namespace dcm
