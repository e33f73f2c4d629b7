/*
 * Puts an empty Manufacturer with replace off as the default, and reads or writes the Institution
 * Name, which is encoded as a long string before it is stored.
 */
#include "dicom/GeneralEquipmentModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

void GeneralEquipmentModule::insertDefaults() { putBytes(DCM_Manufacturer, QByteArray(), false); }
QString GeneralEquipmentModule::getInstitutionName() const { return readText(DCM_InstitutionName); }
void GeneralEquipmentModule::setInstitutionName(const QString& name, bool replace)
{
    putBytes(DCM_InstitutionName, encodeLongString(name), replace);
}

}  // namespace dcm
