/*
 * Reads and writes the series attributes of an item through the typed helpers of DicomModule. The
 * setters pass the caller's replace choice on, while the default series number is put with replace
 * off. For a series without a UID, a substitute text can be built from its other attributes.
 */
#include "dicom/GeneralSeriesModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

GeneralSeriesModule::GeneralSeriesModule(DcmItem* item, UidCreation creation) : DicomModule(item)
{
    // Runs in this constructor's body, when the object already is a GeneralSeriesModule, so a
    // virtual call made from here reaches this class's newUid.
    if (creation == Create)
        insertNewUid(DCM_SeriesInstanceUID);
}

bool GeneralSeriesModule::hasRequiredAttributes() const { return allPresent({DCM_Modality, DCM_SeriesInstanceUID}); }
void GeneralSeriesModule::insertDefaults() { putBytes(DCM_SeriesNumber, "0", false); }
std::string GeneralSeriesModule::newUid() const { return uidUnder(UidArc::Series); }
QString GeneralSeriesModule::getModality() const { return readText(DCM_Modality); }
QString GeneralSeriesModule::getSeriesInstanceUid() const { return readText(DCM_SeriesInstanceUID); }
QStringList GeneralSeriesModule::getScanningSequence() const { return readTexts(DCM_ScanningSequence); }
QStringList GeneralSeriesModule::getSequenceVariant() const { return readTexts(DCM_SequenceVariant); }

QString GeneralSeriesModule::getSubstituteSeriesUid() const
{
    QString uid = QStringLiteral("no_UID");
    auto add = [&uid](const QString& part) {
        // An absent part leaves no placeholder: Modality CT and Series Number 3 alone give
        // no_UID\CT\3. Two series that agree in all the parts get the same text.
        if (!part.isEmpty())
            uid += QLatin1Char('\\') + part;
    };
    add(getModality());
    add(readText(DCM_SeriesNumber));
    const QDate date = readDate(DCM_SeriesDate);
    if (date.isValid())
        add(date.toString(QStringLiteral("yyyyMMdd")));
    const QTime time = readTime(DCM_SeriesTime);
    if (time.isValid())
        add(time.toString(QStringLiteral("HHmmss.zzz")));
    add(readText(DCM_SeriesDescription));
    return uid;
}

void GeneralSeriesModule::setModality(const QString& modality, bool replace)
{
    // A code string holds at most 16 characters, so a longer modality is cut before it is stored.
    putBytes(DCM_Modality, modality.left(16).toLatin1(), replace);
}
void GeneralSeriesModule::setSeriesDate(const QDate& date, bool replace) { putDate(DCM_SeriesDate, date, replace); }
void GeneralSeriesModule::setSeriesTime(const QTime& time, bool replace) { putTime(DCM_SeriesTime, time, replace); }
void GeneralSeriesModule::setSeriesNumber(int number, bool replace) { putInteger(DCM_SeriesNumber, number, replace); }
void GeneralSeriesModule::setSeriesDescription(const QString& text, bool replace)
{
    putBytes(DCM_SeriesDescription, encodeLongString(text), replace);
}
void GeneralSeriesModule::setOperatorsName(const PersonName& name, bool replace)
{
    putBytes(DCM_OperatorsName, encodePersonName(name), replace);
}

}  // namespace dcm
