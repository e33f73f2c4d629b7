/*
 * Records how a Secondary Capture was converted as its coded term, and counts an item complete
 * once that attribute is present.
 */
#include "dicom/SCEquipmentModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool SCEquipmentModule::hasRequiredAttributes() const { return present(DCM_ConversionType); }
void SCEquipmentModule::setConversionType(ConversionType value, bool replace)
{
    putBytes(DCM_ConversionType, conversionTypeTerm(value), replace);
}

}  // namespace dcm
