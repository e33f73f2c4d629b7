/*
 * Maps the patient attributes of an item to Qt values and back through the read and put helpers of
 * the base class. Values other than the birth date are encoded here before they are put, and the
 * caller's replace flag is passed on with them.
 */
#include "dicom/PatientModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

void PatientModule::insertDefaults()
{
    // False for replace, so that attributes the item already has keep their values.
    putBytes(DCM_PatientName, encodePersonName(PersonName()), false);
    putBytes(DCM_PatientID, QByteArray(), false);
    putBytes(DCM_PatientBirthDate, QByteArray(), false);
    putBytes(DCM_PatientSex, patientSexCode(PatientSex::Unspecified).toLatin1(), false);
}

PersonName PatientModule::getPatientName() const { return readPersonName(DCM_PatientName); }
QString PatientModule::getPatientId() const { return readText(DCM_PatientID); }
QDate PatientModule::getBirthDate() const { return readDate(DCM_PatientBirthDate); }
PatientSex PatientModule::getPatientSex() const { return patientSexFromCode(readText(DCM_PatientSex)); }
float PatientModule::getPatientSize() const { return readFloat(DCM_PatientSize); }
float PatientModule::getPatientWeight() const { return readFloat(DCM_PatientWeight); }
QString PatientModule::getPatientComments() const { return readText(DCM_PatientComments); }

bool PatientModule::setPatientName(const PersonName& name, bool replace)
{
    return putBytes(DCM_PatientName, encodePersonName(name), replace);
}

bool PatientModule::setPatientId(const QString& id, bool replace)
{
    // Patient ID is a long string, where a backslash separates values, whereas Patient Comments is
    // long text, where it is an ordinary character; hence the different encoders.
    return putBytes(DCM_PatientID, encodeLongString(id), replace);
}

void PatientModule::setBirthDate(const QDate& date, bool replace) { putDate(DCM_PatientBirthDate, date, replace); }

void PatientModule::setPatientSex(PatientSex sex, bool replace)
{
    putBytes(DCM_PatientSex, patientSexCode(sex).toLatin1(), replace);
}

void PatientModule::setPatientComments(const QString& text, bool replace)
{
    putBytes(DCM_PatientComments, encodeLongText(text), replace);
}

}  // namespace dcm
