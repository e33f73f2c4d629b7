/*
 * Gives an item its SOP identity and chooses the modules that belong to its SOP class. The
 * constructor writes the instance UID and class; modules() then maps the class given there to a
 * list of modules over the same item, and insertDefaults() runs through that list. The choice
 * rests on the constructor's argument, not on the class stored in the item.
 */
#include "dicom/SOPCommonModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/PatientModule.h"
#include "dicom/GeneralStudyModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/FrameOfReferenceModule.h"
#include "dicom/GeneralEquipmentModule.h"
#include "dicom/GeneralImageModule.h"
#include "dicom/ImagePixelModule.h"
#include "dicom/ImagePlaneModule.h"
#include "dicom/CTImageModule.h"
#include "dicom/SCEquipmentModule.h"
#include "dicom/SCImageModule.h"
#include "dicom/MultiFrameModule.h"
#include "dicom/SCMultiFrameImageModule.h"

namespace dcm {

// Just the pointer is kept, so the text must outlive this object; DCMTK's UID constants, being
// string literals, do.
SOPCommonModule::SOPCommonModule(DcmItem* item, const char* sopClassUid, bool replace)
    : DicomModule(item), m_sopClassUid(sopClassUid)
{
    insertNewUid(DCM_SOPInstanceUID);
    putBytes(DCM_SOPClassUID, QByteArray(sopClassUid ? sopClassUid : ""), replace);
}

bool SOPCommonModule::hasRequiredAttributes() const { return allPresent({DCM_SOPClassUID, DCM_SOPInstanceUID}); }
std::string SOPCommonModule::newUid() const { return uidUnder(UidArc::Instance); }

void SOPCommonModule::insertDefaults()
{
    // The whole list is built before the first module fills anything in, so the UIDs its
    // constructors insert are already in place.
    for (const std::shared_ptr<DicomModule>& m : modules())
        m->insertDefaults();
}

// Although const, this can change the item, because building the modules may add UIDs. Each call
// builds new modules, which must not be used after the item is gone.
std::list<std::shared_ptr<DicomModule>> SOPCommonModule::modules() const
{
    DcmItem* d = item();
    // A QByteArray makes the comparisons below go by text rather than by address, and a null class
    // becomes empty text, which ends in the last branch.
    const QByteArray uid(m_sopClassUid ? m_sopClassUid : "");
    std::list<std::shared_ptr<DicomModule>> list;
    list.push_back(std::make_shared<PatientModule>(d));
    list.push_back(std::make_shared<GeneralStudyModule>(d, Create));
    list.push_back(std::make_shared<GeneralSeriesModule>(d, Create));
    if (uid == UID_CTImageStorage) {
        list.push_back(std::make_shared<FrameOfReferenceModule>(d, Create));
        list.push_back(std::make_shared<GeneralEquipmentModule>(d));
        list.push_back(std::make_shared<GeneralImageModule>(d));
        list.push_back(std::make_shared<ImagePlaneModule>(d));
        list.push_back(std::make_shared<ImagePixelModule>(d));
        list.push_back(std::make_shared<CTImageModule>(d));
    } else if (uid == UID_SecondaryCaptureImageStorage) {
        list.push_back(std::make_shared<SCEquipmentModule>(d));
        list.push_back(std::make_shared<GeneralImageModule>(d));
        list.push_back(std::make_shared<ImagePixelModule>(d));
        list.push_back(std::make_shared<SCImageModule>(d));
    } else if (uid == UID_MultiframeSingleBitSecondaryCaptureImageStorage ||
               uid == UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage ||
               uid == UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage) {
        list.push_back(std::make_shared<SCEquipmentModule>(d));
        list.push_back(std::make_shared<GeneralImageModule>(d));
        list.push_back(std::make_shared<ImagePixelModule>(d));
        list.push_back(std::make_shared<MultiFrameModule>(d));
        list.push_back(std::make_shared<SCMultiFrameImageModule>(d));
    } else {
        // Any other class gets patient, study, series and general image alone. The true-colour
        // multi-frame class of project archives comes here, so fillProjectArchiveModules sets up
        // its capture, multi-frame, pixel and equipment attributes itself.
        list.push_back(std::make_shared<GeneralImageModule>(d));
    }
    return list;
}

}  // namespace dcm
