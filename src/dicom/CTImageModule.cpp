/*
 * Checks that image type and rescale attributes are present, writes defaults for rescale type, KVP
 * and acquisition number, and reads the image type, all through shared helpers.
 */
#include "dicom/CTImageModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool CTImageModule::hasRequiredAttributes() const
{
    return allPresent({DCM_ImageType, DCM_RescaleSlope, DCM_RescaleIntercept});
}
void CTImageModule::insertDefaults()
{
    putBytes(DCM_RescaleType, "HU", false);
    putBytes(DCM_KVP, formatDecimalString(0.0), false);
    putBytes(DCM_AcquisitionNumber, "0", false);
}
QStringList CTImageModule::getImageType() const { return readTexts(DCM_ImageType); }

}  // namespace dcm
