/*
 * Reads and writes the study-level attributes of one DICOM item, such as its UID, date, time,
 * referring physician and accession number. Getters and setters are thin steps onto the
 * DicomModule helpers, which convert between Qt types and stored values; the setters hand their
 * replace flag on unchanged. A study can get its UID at construction, and insertDefaults puts in
 * attributes that may stand empty.
 */
#include "dicom/GeneralStudyModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

GeneralStudyModule::GeneralStudyModule(DcmItem* item, UidCreation creation) : DicomModule(item)
{
    // Another creation value adds no UID here. Virtual calls made from this body stop at this
    // class, so an override of newUid further down would take no part.
    if (creation == Create)
        insertNewUid(DCM_StudyInstanceUID);
}

bool GeneralStudyModule::hasRequiredAttributes() const { return present(DCM_StudyInstanceUID); }

void GeneralStudyModule::insertDefaults()
{
    // Study Instance UID and Study Description are not in this list: the first has to hold a
    // value, the second may be absent altogether.
    for (const DcmTagKey& t : {DCM_StudyDate, DCM_StudyTime, DCM_ReferringPhysicianName, DCM_AccessionNumber,
                               DCM_StudyID})
        putBytes(t, QByteArray(), false);
}

std::string GeneralStudyModule::newUid() const { return uidUnder(UidArc::Study); }
QString GeneralStudyModule::getStudyInstanceUid() const { return readText(DCM_StudyInstanceUID); }
QDate GeneralStudyModule::getStudyDate() const { return readDate(DCM_StudyDate); }
QTime GeneralStudyModule::getStudyTime() const { return readTime(DCM_StudyTime); }
PersonName GeneralStudyModule::getReferringPhysicianName() const
{
    return readPersonName(DCM_ReferringPhysicianName);
}
QString GeneralStudyModule::getStudyId() const { return readText(DCM_StudyID); }
QString GeneralStudyModule::getStudyDescription() const { return readText(DCM_StudyDescription); }
void GeneralStudyModule::setStudyDate(const QDate& date, bool replace) { putDate(DCM_StudyDate, date, replace); }
void GeneralStudyModule::setStudyTime(const QTime& time, bool replace) { putTime(DCM_StudyTime, time, replace); }
void GeneralStudyModule::setStudyId(const QString& id, bool replace)
{
    putBytes(DCM_StudyID, encodeShortString(id), replace);
}
void GeneralStudyModule::setStudyDescription(const QString& text, bool replace)
{
    putBytes(DCM_StudyDescription, encodeLongString(text), replace);
}
QString GeneralStudyModule::getAccessionNumber() const { return readText(DCM_AccessionNumber); }
void GeneralStudyModule::setReferringPhysicianName(const PersonName& name, bool replace)
{
    putBytes(DCM_ReferringPhysicianName, encodePersonName(name), replace);
}
void GeneralStudyModule::setAccessionNumber(const QString& number, bool replace)
{
    putBytes(DCM_AccessionNumber, encodeShortString(number), replace);
}

}  // namespace dcm
