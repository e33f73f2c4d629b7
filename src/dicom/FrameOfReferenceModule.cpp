/*
 * Reads and fills the frame of reference attributes of an item. Constructing with Create writes a
 * new UID at once; the default position indicator is empty and is put with replace off.
 */
#include "dicom/FrameOfReferenceModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

FrameOfReferenceModule::FrameOfReferenceModule(DcmItem* item, UidCreation creation) : DicomModule(item)
{
    if (creation == Create)
        insertNewUid(DCM_FrameOfReferenceUID);
}

bool FrameOfReferenceModule::hasRequiredAttributes() const { return present(DCM_FrameOfReferenceUID); }
void FrameOfReferenceModule::insertDefaults() { putBytes(DCM_PositionReferenceIndicator, QByteArray(), false); }
QString FrameOfReferenceModule::getFrameOfReferenceUid() const { return readText(DCM_FrameOfReferenceUID); }

}  // namespace dcm
