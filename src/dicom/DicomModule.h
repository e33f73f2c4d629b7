#pragma once

#include <list>
#include <memory>
#include <string>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctag.h>

#include "dicom/AttributeGetter.h"
#include "dicom/NewUid.h"

class DcmFileFormat;
class DcmItem;

namespace dcm {

enum UidCreation : std::int32_t { Keep = 0, Create = 1 };
enum class PatientSex : std::int32_t { Unspecified = 0, Male = 1, Female = 2, Other = 3 };

// Terms of the enumerated attributes the module writers set; a number
// without a term writes an empty value.
enum PhotometricInterpretation : std::int32_t {
    Monochrome1 = 2,
    Monochrome2 = 3,
    PaletteColor = 4,
    Rgb = 5,
    YbrFull = 9,
    YbrFull422 = 10,
    YbrPartial422 = 11
};
enum ConversionType : std::int32_t { DV = 0, DI = 1, DF = 2, WSD = 3, SD = 4, SI = 5, DRW = 6, SYN = 7 };
enum RescaleType : std::int32_t { OD = 0, HU = 1, US = 2 };
enum PresentationLutShape : std::int32_t { Identity = 0, Inverse = 1 };

// A typed, non-owning view of one information-object module inside an item.
// Reads go through one attribute getter (Type 3 with defaults), writes
// through DCMTK's inserts; with `replace` false a present attribute stays.
// The item's character set is taken once, at construction.
class DicomModule {
public:
    explicit DicomModule(DcmItem* item);
    virtual ~DicomModule();

    // The module's required attributes are present with a value.
    virtual bool hasRequiredAttributes() const;
    // Inserts default values for absent attributes only.
    virtual void insertDefaults();
    // A new UID under the module's root.
    virtual std::string newUid() const;

    // Overwrites the UID this module created; nothing when it created none.
    void replaceUid(const QString& uid);

    QByteArray encodeShortString(const QString& text) const;
    QByteArray encodeLongString(const QString& text) const;
    QByteArray encodeLongText(const QString& text) const;
    QByteArray encodePersonName(const PersonName& name) const;

    DcmItem* item() const { return m_item; }
    const AttributeGetter& getter() const { return m_getter; }

protected:
    void insertNewUid(const DcmTag& tag);

    // Reads as Type 3 with the default.
    QString readText(const DcmTagKey& tag) const;
    QStringList readTexts(const DcmTagKey& tag) const;
    QDate readDate(const DcmTagKey& tag) const;
    QTime readTime(const DcmTagKey& tag) const;
    PersonName readPersonName(const DcmTagKey& tag) const;
    float readFloat(const DcmTagKey& tag) const;

    // Writers with the value formats of all modules.
    bool putBytes(const DcmTagKey& tag, const QByteArray& value, bool replace);
    bool putUs(const DcmTagKey& tag, unsigned short value, bool replace);
    void putDecimal(const DcmTagKey& tag, const double* values, int count, bool replace);
    void putInteger(const DcmTagKey& tag, int value, bool replace);
    void putDate(const DcmTagKey& tag, const QDate& date, bool replace);
    void putTime(const DcmTagKey& tag, const QTime& time, bool replace);
    // True when every tag is present (top level) with a value.
    bool allPresent(std::initializer_list<DcmTagKey> tags) const;
    bool present(const DcmTagKey& tag) const;

    // A new UID under the arc of the UIDs this class makes.
    static std::string uidUnder(UidArc arc);

private:
    DcmItem* m_item;
    AttributeGetter m_getter;
    DcmTag m_uidTag;
};

// The Implementation Class UID when no organisation root is set: a
// UUID-derived UID of this product's own (PS3.5 B.2).
extern const char* const ProductImplementationClassUid;

void insertNewSopInstanceUid(DcmItem* item);
void insertNewSeriesInstanceUid(DcmItem* item);
QByteArray implementationVersionName();
QByteArray implementationClassUid();
// Implementation version and class UID in the meta information and the
// product note in Image Comments, once.
bool stampImplementationIdentity(DcmFileFormat& file);
bool appendProductComment(DcmItem& item);
QString patientSexName(PatientSex sex);
// The name the dataset pages use for the same translated text.
inline QString patientSexText(PatientSex sex) { return patientSexName(sex); }
QString patientSexCode(PatientSex sex);
PatientSex patientSexFromCode(const QString& code);
QByteArray formatDecimalString(double value);
QByteArray formatIntegerString(int value);
QByteArray formatDateString(const QDate& date);
QByteArray formatTimeString(const QTime& time);
const char* photometricTerm(PhotometricInterpretation value);
const char* conversionTypeTerm(ConversionType value);
const char* rescaleTypeTerm(RescaleType value);
const char* presentationLutShapeTerm(PresentationLutShape value);

}  // namespace dcm
