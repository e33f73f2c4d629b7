/*
 * Supplies defaults for an item's general image attributes, reads its acquisition date and time,
 * and writes orientation and image type as backslash-separated values.
 */
#include "dicom/GeneralImageModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

void GeneralImageModule::insertDefaults()
{
    putBytes(DCM_InstanceNumber, "0", false);
    // A lone backslash separates two empty values, one for the row and one for the column.
    putBytes(DCM_PatientOrientation, "\\", false);
    putBytes(DCM_ContentDate, QByteArray(), false);
    putBytes(DCM_ContentTime, QByteArray(), false);
}

QDate GeneralImageModule::getAcquisitionDate() const { return readDate(DCM_AcquisitionDate); }
QTime GeneralImageModule::getAcquisitionTime() const { return readTime(DCM_AcquisitionTime); }
void GeneralImageModule::setPatientOrientation(const QString& row, const QString& column, bool replace)
{
    putBytes(DCM_PatientOrientation, Dcm2Qt::encode(row + QLatin1Char('\\') + column, getter().codecs(), 0), replace);
}

void GeneralImageModule::setImageType(const QStringList& values, bool replace)
{
    // Image type consists of code strings, which are plain ASCII, so no character set is
    // consulted.
    putBytes(DCM_ImageType, values.join(QLatin1Char('\\')).toLatin1(), replace);
}

}  // namespace dcm
