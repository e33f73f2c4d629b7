/*
 * Reads and writes the attributes of one DICOM item as typed values, and makes the UIDs, value
 * strings and enumerated terms that go into it. Reads pass through the getter bound to the item at
 * construction; text, numbers, dates and times are formatted to bytes first and written by
 * putBytes. The virtual methods are hooks: the versions here require nothing and insert no
 * defaults. The free functions after the class need no module object; they set instance and series
 * UIDs, stamp the implementation identity and format single values.
 */
#include "dicom/DicomModule.h"

#include <cmath>
#include <cstdio>

#include <QCoreApplication>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcmetinf.h>

#include "dicom/CompressedPixelData.h"

#ifndef QV_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define the minor and patch
// numbers too.
#define QV_VERSION_MAJOR 0
#define QV_VERSION_MINOR 0
#define QV_VERSION_PATCH 0
#endif

namespace dcm {

// Made once from a random UUID for this product; an installation with a
// registered root sets it in "dicom/uid_root".
const char* const ProductImplementationClassUid = "2.25.227540437342986383729051659283324127359";

namespace {

const char* const productNote = "Harvelt Quorvane";

// The limit counts characters, not encoded bytes, so the text is cut before it is encoded; in a
// multi-byte character set the result may be longer than the limit.
QByteArray cut(const QString& text, int characters, const Dcm2Qt::CodecList& codecs)
{
    return Dcm2Qt::encode(text.left(characters), codecs, 0);
}

}  // namespace

// The tag (ffff,ffff) means that no UID tag is recorded yet; replaceUid does nothing while it
// stands.
DicomModule::DicomModule(DcmItem* item) : m_item(item), m_getter(item), m_uidTag(DcmTagKey(0xffff, 0xffff)) {}

DicomModule::~DicomModule() = default;

bool DicomModule::hasRequiredAttributes() const
{
    return true;
}

void DicomModule::insertDefaults() {}

// insertNewUid takes its value from here, so an override that picks another arc also changes the
// UIDs inserted.
std::string DicomModule::newUid() const
{
    return uidUnder(UidArc::None);
}

std::string DicomModule::uidUnder(UidArc arc)
{
    // The qualification is needed: inside the class a plain newUid finds the member, which takes
    // no arc.
    return dcm::newUid(arc);
}

void DicomModule::insertNewUid(const DcmTag& tag)
{
    m_uidTag = tag;
    // Replacing is off, so a UID already in the item stays; replaceUid is the call that
    // overwrites.
    if (m_item)
        m_item->putAndInsertString(tag, newUid().c_str(), OFFalse);
}

void DicomModule::replaceUid(const QString& uid)
{
    const Uint16 g = m_uidTag.getGroup();
    // DICOM allows no data elements in these groups, and ffff also catches the initial tag.
    if (!m_item || g == 0x0001 || g == 0x0003 || g == 0x0005 || g == 0x0007 || g == 0xffff)
        return;
    m_item->putAndInsertString(m_uidTag, uid.toLatin1().constData(), OFTrue);
}

QByteArray DicomModule::encodeShortString(const QString& text) const
{
    return cut(text, 16, m_getter.codecs());
}

QByteArray DicomModule::encodeLongString(const QString& text) const
{
    return cut(text, 64, m_getter.codecs());
}

QByteArray DicomModule::encodeLongText(const QString& text) const
{
    return cut(text, 10240, m_getter.codecs());
}

QByteArray DicomModule::encodePersonName(const PersonName& name) const
{
    QByteArray bytes = name.toDicom(m_getter.codecs());
    if (bytes.size() <= 64)
        return bytes;
    // Cut by characters, so that no multi-byte character is split.
    const QString text = Dcm2Qt::decode(bytes, m_getter.codecs(), 0);
    // The encoded size is known only after encoding, so ever shorter prefixes are tried until one
    // fits 64 bytes. With 40 characters of two bytes each, n runs from 40 (80 bytes) down to 32
    // (64 bytes).
    for (int n = qMin(text.size(), 64); n > 0; --n) {
        bytes = Dcm2Qt::encode(text.left(n), m_getter.codecs(), 0);
        if (bytes.size() <= 64)
            return bytes;
    }
    return QByteArray();
}

QString DicomModule::readText(const DcmTagKey& tag) const
{
    return m_getter.getValue<QString>(3, tag, QString()).value;
}

QStringList DicomModule::readTexts(const DcmTagKey& tag) const
{
    return m_getter.getValues(3, tag).value;
}

QDate DicomModule::readDate(const DcmTagKey& tag) const
{
    return m_getter.getValue<QDate>(3, tag, QDate()).value;
}

QTime DicomModule::readTime(const DcmTagKey& tag) const
{
    return m_getter.getValue<QTime>(3, tag, QTime()).value;
}

PersonName DicomModule::readPersonName(const DcmTagKey& tag) const
{
    return m_getter.getValue<PersonName>(3, tag, PersonName()).value;
}

// An absent value reads as 0; a caller that must tell it from a stored 0 has to ask present() too.
float DicomModule::readFloat(const DcmTagKey& tag) const
{
    return m_getter.getValue<float>(3, tag, 0.0f).value;
}

bool DicomModule::putBytes(const DcmTagKey& tag, const QByteArray& value, bool replace)
{
    if (!m_item)
        return false;
    // DcmTag looks up the VR in DCMTK's data dictionary, so callers pass only the key. The length
    // comes from the byte array, and an empty array writes an empty value.
    return m_item->putAndInsertString(DcmTag(tag), value.constData(), static_cast<Uint32>(value.size()), replace)
        .good();
}

bool DicomModule::putUs(const DcmTagKey& tag, unsigned short value, bool replace)
{
    return m_item && m_item->putAndInsertUint16(DcmTag(tag), value, 0, replace).good();
}

// Values are joined by the backslash that separates multiple values in DICOM: 0.5 and 2 become
// "0.50000000000000\2.00000000000000". The result of putBytes is dropped here and in the integer,
// date and time writers, so a failed insert goes unreported.
void DicomModule::putDecimal(const DcmTagKey& tag, const double* values, int count, bool replace)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += '\\';
        text += formatDecimalString(values[i]);
    }
    putBytes(tag, text, replace);
}

void DicomModule::putInteger(const DcmTagKey& tag, int value, bool replace)
{
    putBytes(tag, formatIntegerString(value), replace);
}

// An invalid date is formatted as an empty string, so with `replace` set it empties a value
// already present.
void DicomModule::putDate(const DcmTagKey& tag, const QDate& date, bool replace)
{
    putBytes(tag, formatDateString(date), replace);
}

void DicomModule::putTime(const DcmTagKey& tag, const QTime& time, bool replace)
{
    putBytes(tag, formatTimeString(time), replace);
}

bool DicomModule::present(const DcmTagKey& tag) const
{
    return hasAttributeValue(m_item, tag);
}

bool DicomModule::allPresent(std::initializer_list<DcmTagKey> tags) const
{
    // Stops at the first tag without a value; an empty list counts as present.
    for (const DcmTagKey& t : tags) {
        if (!present(t))
            return false;
    }
    return true;
}

void insertNewSopInstanceUid(DcmItem* item)
{
    if (!item)
        return;
    // Replaces a present UID, unlike DicomModule::insertNewUid, so a copied header does not keep
    // the identity of its source.
    item->putAndInsertString(DCM_SOPInstanceUID, newUid(UidArc::Instance).c_str(), OFTrue);
}

void insertNewSeriesInstanceUid(DcmItem* item)
{
    if (!item)
        return;
    item->putAndInsertString(DCM_SeriesInstanceUID, newUid(UidArc::Series).c_str(), OFTrue);
}

QByteArray implementationVersionName()
{
    // The numbers follow each other without separators: version 3, 1, 4 ends in "314". The prefix
    // takes 9 of the 16 characters this attribute may hold, which leaves 7 for digits.
    return QByteArray("QUORVANE_") + QByteArray::number(QV_VERSION_MAJOR) + QByteArray::number(QV_VERSION_MINOR) +
           QByteArray::number(QV_VERSION_PATCH);
}

QByteArray implementationClassUid()
{
    const QByteArray root = organisationUidRoot();
    // A UUID-derived UID stands alone: the version is in the version name.
    if (root.isEmpty())
        return ProductImplementationClassUid;
    // With root "1.2.3" and version 3, 1, 4 this gives "1.2.3.0.3.1.4".
    return root + ".0." + QByteArray::number(QV_VERSION_MAJOR) + '.' + QByteArray::number(QV_VERSION_MINOR) + '.' +
           QByteArray::number(QV_VERSION_PATCH);
}

// The result tells only whether the product note was written; failures in the meta information do
// not show in it. A file must also be saved with `identity` set, or DCMTK puts its own class UID
// and version name back.
bool stampImplementationIdentity(DcmFileFormat& file)
{
    DcmMetaInfo* meta = file.getMetaInfo();
    if (meta) {
        meta->findAndDeleteElement(DCM_SourceApplicationEntityTitle);
        meta->findAndDeleteElement(DCM_PrivateInformationCreatorUID);
        meta->putAndInsertString(DCM_ImplementationVersionName, implementationVersionName().constData(), OFTrue);
        meta->putAndInsertString(DCM_ImplementationClassUID, implementationClassUid().constData(), OFTrue);
    }
    DcmDataset* data = file.getDataset();
    return data && appendProductComment(*data);
}

bool appendProductComment(DcmItem& item)
{
    const char* raw = nullptr;
    QByteArray value(productNote);
    if (item.findAndGetString(DCM_ImageComments, raw, OFFalse).good() && raw && *raw) {
        // Copies the text, because the insert below replaces the element that `raw` points into.
        const QByteArray comments(raw);
        // Looking for the note at the end keeps a second stamping from adding it twice. "Scan"
        // becomes "Scan", an empty line and the note.
        value = comments.endsWith(productNote) ? comments : comments + "\n\n" + productNote;
    }
    return item.putAndInsertString(DCM_ImageComments, value.constData(), static_cast<Uint32>(value.size()), OFTrue)
        .good();
}

QString patientSexName(PatientSex sex)
{
    switch (sex) {
    case PatientSex::Male: return QCoreApplication::translate("dcm::PatientSex", "Male");
    case PatientSex::Female: return QCoreApplication::translate("dcm::PatientSex", "Female");
    case PatientSex::Other: return QCoreApplication::translate("dcm::PatientSex", "Other");
    default: return QCoreApplication::translate("dcm::PatientSex", "Unspecified");
    }
}

QString patientSexCode(PatientSex sex)
{
    switch (sex) {
    case PatientSex::Male: return QStringLiteral("M");
    case PatientSex::Female: return QStringLiteral("F");
    case PatientSex::Other: return QStringLiteral("O");
    default: return QString();
    }
}

// The match is exact: "m", an empty code or any other text gives Unspecified, which patientSexCode
// turns back into an empty string.
PatientSex patientSexFromCode(const QString& code)
{
    if (code == QLatin1String("M"))
        return PatientSex::Male;
    if (code == QLatin1String("F"))
        return PatientSex::Female;
    if (code == QLatin1String("O"))
        return PatientSex::Other;
    return PatientSex::Unspecified;
}

QByteArray formatDecimalString(double value)
{
    char text[512];
    // Fixed notation cut to 16 characters loses the magnitude of large
    // values: those get the exponent form, which fits.
    if (std::isfinite(value) && std::fabs(value) < 1e15) {
        // A decimal string holds at most 16 characters. Below 1e15 there are at most 15 integer
        // digits and a sign, so the cut removes only decimals: 0.1 becomes "0.10000000000000".
        std::snprintf(text, sizeof text, "%.16f", value);
        return QByteArray(text).left(16);
    }
    // Drops one decimal at a time until the text fits: 1e15 fits at once as "1.0000000000E+15",
    // while -1e15 needs a character for its sign and becomes "-1.000000000E+15".
    for (int digits = 10; digits >= 0; --digits) {
        const int n = std::snprintf(text, sizeof text, "%.*E", digits, value);
        if (n <= 16)
            break;
    }
    return QByteArray(text);
}

QByteArray formatIntegerString(int value)
{
    // An int has at most 11 characters with its sign, so the cut to the 12 of an integer string
    // loses no digits.
    return QByteArray::number(value).left(12);
}

QByteArray formatDateString(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
}

QByteArray formatTimeString(const QTime& time)
{
    // Qt gives milliseconds; the added zeros fill the fraction to six digits, so 14:05:09.120
    // becomes "140509.120000".
    return time.isValid() ? time.toString(QStringLiteral("HHmmss.zzz")).toLatin1() + "000" : QByteArray();
}

const char* photometricTerm(PhotometricInterpretation value)
{
    switch (value) {
    case Monochrome1: return "MONOCHROME1";
    case Monochrome2: return "MONOCHROME2";
    case PaletteColor: return "PALETTE COLOR";
    case Rgb: return "RGB";
    case YbrFull: return "YBR_FULL";
    case YbrFull422: return "YBR_FULL_422";
    case YbrPartial422: return "YBR_PARTIAL_422";
    default: return "";
    }
}

const char* conversionTypeTerm(ConversionType value)
{
    // Indexed by the enum's number, so the order must follow ConversionType and the bound 8 must
    // grow with the table; SI = 5 gives "SI". The two tables below work the same way.
    static const char* const terms[] = {"DV", "DI", "DF", "WSD", "SD", "SI", "DRW", "SYN"};
    return value >= 0 && value < 8 ? terms[value] : "";
}

const char* rescaleTypeTerm(RescaleType value)
{
    static const char* const terms[] = {"OD", "HU", "US"};
    return value >= 0 && value < 3 ? terms[value] : "";
}

const char* presentationLutShapeTerm(PresentationLutShape value)
{
    static const char* const terms[] = {"IDENTITY", "INVERSE"};
    return value >= 0 && value < 2 ? terms[value] : "";
}

}  // namespace dcm
