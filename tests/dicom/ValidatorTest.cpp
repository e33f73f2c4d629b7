/*
 * Checks validation of DICOM attributes at three levels: the table that gives a validator for a
 * key, single rules applied to one item, and a whole validator that reports the first broken rule.
 * The datasets are filled from the CT validator's own rules and then spoiled attribute by
 * attribute, while a getter made beforehand sees the changes. The last tests cover the text form
 * of a result, which carries the key in front and is read back field by field, with defaults for
 * what is not recognised.
 */
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/AttributeGetter.h"
#include "dicom/ValidatorTable.h"
#include "QtPrinters.h"

namespace {

using dcm::ValidationResult;
using dcm::ValidationStatus;
using dcm::ValidationType;

// The rule of a tag in a validator, type -1 when it has none.
int typeOf(const dcm::Validator& v, Uint16 group, Uint16 element)
{
    const auto it = v.rules().find(DcmTagKey(group, element));
    // The cast exposes the enumerator's number, so the expectations below read as DICOM types: 1
    // for DicomType1, 2 for DicomType2.
    return it == v.rules().end() ? -1 : static_cast<int>(it->second.type);
}

TEST(ValidatorTable, KeysRuleCountsAndFirstRuleWins)
{
    const dcm::ValidatorTable table = dcm::buildValidatorTable();
    // Group A has 24 rules; the class rules add to it, sharing no tags
    // unless stated.
    const struct {
        const char* key;
        // Written as a sum of the rule groups that make up the validator. CT has 24 + 1 + 2 + 4 +
        // 5 = 36; Enhanced CT has 24 + 17 - 1 + 1 = 41, the 1 taken off being the tag that two
        // groups share.
        std::size_t rules;
    } cases[] = {
        {UID_CTImageStorage, 24 + 1 + 2 + 4 + 5},
        {"1.2.840.10008.5.1.4.1.1.2-", 11 + 2 + 6},
        {UID_EnhancedCTImageStorage, 24 + 17 - 1 + 1},  // Manufacturer in A and D
        {UID_MRImageStorage, 24 + 1 + 2 + 4 + 7},
        {UID_EnhancedMRImageStorage, 24 + 16},
        {UID_PositronEmissionTomographyImageStorage, 24 + 1 + 2 + 4 + 19},
        {"1.2.840.10008.5.1.4.1.1.128-", 13 + 14},
        {UID_EnhancedPETImageStorage, 24 + 16 + 24},
        {UID_UltrasoundImageStorage, 26},
        {UID_UltrasoundMultiframeImageStorage, 26},
        {"1.2.840.10008.5.1.4.1.1.6.1-", 13},
        {UID_EnhancedUSVolumeStorage, 24 + 27},
        {"1.2.840.10008.5.1.4.1.1.6.2-", 13 + 6},
        {UID_ComputedRadiographyImageStorage, 27},
        {UID_XRayAngiographicImageStorage, 31},
        {"1.2.840.10008.5.1.4.1.1.12.1-", 31},
        {"min", 13},
        {"dcm+tif", 13},
    };
    // The table above names 18 keys; the total also catches a key lost or added among the others.
    EXPECT_EQ(table.size(), 24);
    for (const auto& c : cases) {
        const auto v = dcm::validatorFor(table, QString::fromLatin1(c.key));
        // Must stop the test on failure, because the next line dereferences the pointer.
        ASSERT_TRUE(v) << c.key;
        EXPECT_EQ(v->rules().size(), c.rules) << c.key;
    }
    // An unknown key gives no validator, not an empty one, which would pass whatever it is given.
    EXPECT_FALSE(dcm::validatorFor(table, QStringLiteral("1.2.840.10008.5.1.4.1.1.7")));

    const auto enhanced = dcm::validatorFor(table, QLatin1String(UID_EnhancedCTImageStorage));
    EXPECT_EQ(typeOf(*enhanced, 0x0008, 0x0070), 2);  // group A's Type 2 wins over group D's Type 1
    EXPECT_EQ(typeOf(*enhanced, 0x2050, 0x0020), 1);
    const auto ct = dcm::validatorFor(table, QLatin1String(UID_CTImageStorage));
    EXPECT_EQ(typeOf(*ct, 0x0020, 0x0013), 2);
    EXPECT_EQ(typeOf(*ct, 0x0018, 0x0050), 2);
    EXPECT_EQ(typeOf(*ct, 0x0010, 0x0020), 2);
    // The short CT key has no rule for the patient ID, while the short angiography key on the next
    // line has one. FirstBrokenRuleInTagOrder relies on this difference.
    EXPECT_EQ(typeOf(*dcm::validatorFor(table, QStringLiteral("1.2.840.10008.5.1.4.1.1.2-")), 0x0010, 0x0020), -1);
    EXPECT_EQ(typeOf(*dcm::validatorFor(table, QStringLiteral("1.2.840.10008.5.1.4.1.1.12.1-")), 0x0010, 0x0020), 2);

    dcm::Validator v;
    EXPECT_TRUE(v.addRule(0x0028, 0x0010, ValidationType::DicomType1));
    // A second rule for a tag is refused with false and changes nothing, so the order in which
    // groups are added decides which rule holds.
    EXPECT_FALSE(v.addRule(0x0028, 0x0010, ValidationType::Forbidden));
    EXPECT_EQ(typeOf(v, 0x0028, 0x0010), 1);
}

// A data set that every rule of the full CT validator accepts.
std::unique_ptr<DcmDataset> conformingCtDataset()
{
    auto d = std::make_unique<DcmDataset>();
    const dcm::ValidatorTable table = dcm::buildValidatorTable();
    // Taking the tags from the rules keeps the dataset in step with the table. The text "1" can be
    // put into numeric elements such as Rows as well as into text elements.
    for (const auto& entry : dcm::validatorFor(table, QLatin1String(UID_CTImageStorage))->rules())
        d->putAndInsertString(entry.first, "1");
    return d;
}

TEST(Validator, RuleKindsOnOneItem)
{
    std::unique_ptr<DcmDataset> d = conformingCtDataset();
    // The item now holds three states to test against: an empty name, a description of blanks only
    // and a modality with a value.
    d->putAndInsertString(DCM_PatientName, "");
    d->putAndInsertString(DCM_StudyDescription, "    ");
    d->putAndInsertString(DCM_Modality, "CT");
    const dcm::AttributeGetter getter(d.get());
    // Has no rule in the CT validator, so conformingCtDataset() does not insert it; it must stay
    // out of the item for the "absent" rows to mean anything.
    const DcmTagKey absent = DCM_SeriesDescription;
    const struct {
        const char* name;
        DcmTagKey tag;
        ValidationType type;
        const char* value;
        ValidationStatus status;
        // Tells whether some message is expected. In these rows a plain failure has none; a fixed
        // value that could not be read and a kind that cannot be evaluated have one.
        bool message;
    } cases[] = {
        {"Ignore", absent, ValidationType::Ignore, "", ValidationStatus::Passed, false},
        {"Type 1 with value", DCM_Modality, ValidationType::DicomType1, "", ValidationStatus::Passed, false},
        {"Type 1 empty", DCM_PatientName, ValidationType::DicomType1, "", ValidationStatus::Failed, false},
        {"Type 1 blanks", DCM_StudyDescription, ValidationType::DicomType1, "", ValidationStatus::Failed, false},
        {"Type 2 empty", DCM_PatientName, ValidationType::DicomType2, "", ValidationStatus::Passed, false},
        {"Type 2 absent", absent, ValidationType::DicomType2, "", ValidationStatus::Failed, false},
        {"fixed, equal", DCM_Modality, ValidationType::FixedValue, "CT", ValidationStatus::Passed, false},
        {"fixed, other", DCM_Modality, ValidationType::FixedValue, "MR", ValidationStatus::Failed, false},
        {"fixed, absent", absent, ValidationType::FixedValue, "CT", ValidationStatus::Failed, true},
        {"regex", DCM_Modality, ValidationType::RegexMatch, "C.", ValidationStatus::Error, true},
        {"forbidden, present", DCM_Modality, ValidationType::Forbidden, "", ValidationStatus::Failed, false},
        {"forbidden, absent", absent, ValidationType::Forbidden, "", ValidationStatus::Passed, false},
        {"unknown kind", DCM_Modality, static_cast<ValidationType>(9), "", ValidationStatus::Error, true},
    };
    for (const auto& c : cases) {
        const ValidationResult r = dcm::ValidationRule{c.tag, c.type, QString::fromLatin1(c.value)}.apply(getter);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(!r.message.isEmpty(), c.message) << c.name << ": " << r.message.toStdString();
        // The result carries its rule along, which is how a caller learns the tag concerned.
        EXPECT_EQ(r.rule.tag, c.tag) << c.name;
    }
    const dcm::ValidationRule regex{DCM_Modality, ValidationType::RegexMatch, QString()};
    // "CT" would match the expression "C." in the table above, yet the answer there is an error
    // too: the kind is reported as not implemented, whatever the value.
    EXPECT_EQ(regex.apply(getter).message, QStringLiteral("Validation type 'RegexMatch' is not implemented"));
    // The attribute getter's texts, one per line.
    const dcm::ValidationRule fixedRule{absent, ValidationType::FixedValue, QStringLiteral("x")};
    const ValidationResult fixed = fixedRule.apply(getter);
    EXPECT_TRUE(fixed.message.contains(QStringLiteral("SeriesDescription"))) << fixed.message.toStdString();
    EXPECT_TRUE(fixed.message.contains(QLatin1Char('\n')));
}

TEST(Validator, FirstBrokenRuleInTagOrder)
{
    const dcm::ValidatorTable table = dcm::buildValidatorTable();
    const auto ct = dcm::validatorFor(table, QLatin1String(UID_CTImageStorage));
    const auto ctMinimal = dcm::validatorFor(table, QStringLiteral("1.2.840.10008.5.1.4.1.1.2-"));
    const auto xaMinimal = dcm::validatorFor(table, QStringLiteral("1.2.840.10008.5.1.4.1.1.12.1-"));

    std::unique_ptr<DcmDataset> d = conformingCtDataset();
    // Made once and used for all the checks on this dataset. It reads the live item, so each edit
    // below shows in the next validate() call.
    const dcm::AttributeGetter getter(d.get());
    ValidationResult r = ct->validate(getter);
    EXPECT_TRUE(r.isCleanPass());
    EXPECT_EQ(r.toString(QStringLiteral("x")), QStringLiteral("x:(????,???\?):Ignore:Passed:"));

    d->findAndDeleteElement(DCM_PatientName);
    r = ct->validate(getter);
    EXPECT_EQ(r.status, ValidationStatus::Failed);
    EXPECT_EQ(r.rule.tag, DCM_PatientName);
    EXPECT_EQ(r.rule.type, ValidationType::DicomType2);
    EXPECT_TRUE(r.message.isEmpty());
    // Type 2 asks for presence only, so an empty name repairs what the deletion broke.
    d->putAndInsertString(DCM_PatientName, "");
    EXPECT_EQ(ct->validate(getter).status, ValidationStatus::Passed);

    // The same empty value breaks a Type 1 rule, which asks for content.
    d->putAndInsertString(DCM_Rows, "");
    r = ct->validate(getter);
    EXPECT_EQ(r.rule.tag, DCM_Rows);
    EXPECT_EQ(r.rule.type, ValidationType::DicomType1);
    EXPECT_EQ(r.toString(QLatin1String(UID_CTImageStorage)),
              QStringLiteral("1.2.840.10008.5.1.4.1.1.2:(0028,0010):DicomType1:Failed:"));
    d->findAndDeleteElement(DCM_Rows);
    d->findAndDeleteElement(DCM_Modality);
    // Rows and Modality are both missing now. (0008,0060) sorts before (0028,0010), so Modality is
    // reported although it was deleted last.
    EXPECT_EQ(ct->validate(getter).rule.tag, DCM_Modality);

    std::unique_ptr<DcmDataset> noId = conformingCtDataset();
    noId->findAndDeleteElement(DCM_PatientID);
    const dcm::AttributeGetter noIdGetter(noId.get());
    EXPECT_EQ(ctMinimal->validate(noIdGetter).status, ValidationStatus::Passed);
    // Just the first broken rule is compared, so higher tags that this CT dataset may lack do not
    // matter here.
    EXPECT_EQ(xaMinimal->validate(noIdGetter).rule.tag, DCM_PatientID);
    // Without rules nothing can be broken, so even incomplete data passes.
    EXPECT_TRUE(dcm::Validator().validate(noIdGetter).isCleanPass());
}

// The evaluation text's tag is written as the toolkit writes a tag.
TEST(ValidationResult, TagTextAsTheToolkitWritesIt)
{
    const DcmTagKey tags[] = {DCM_Rows,
                              DCM_PixelData,
                              DcmTagKey(0x0009, 0x1001),
                              DcmTagKey(0, 0),
                              DcmTagKey(0xABCD, 0xEF01),
                              DcmTagKey(0xFFFF, 0x0010),
                              DcmTagKey(0x0010, 0xFFFF),
                              DcmTagKey(0xFFFF, 0xFFFF)};
    for (const DcmTagKey& tag : tags)
        EXPECT_EQ(dcm::tagToString(tag), QString::fromLatin1(tag.toString().c_str()));
}

TEST(ValidationResult, TextForm)
{
    // The fields are key, tag, type, status and value, parted by colons. A tag is found even with
    // text around it: "x(0020,000D)y" gives the study instance UID, and a missing last field
    // leaves the value empty.
    const struct {
        const char* text;
        const char* key;
        DcmTagKey tag;
        ValidationType type;
        ValidationStatus status;
        const char* value;
    } cases[] = {
        {"1.2.840.10008.5.1.4.1.1.2:(0028,0010):DicomType1:Failed:", "1.2.840.10008.5.1.4.1.1.2", DCM_Rows,
         ValidationType::DicomType1, ValidationStatus::Failed, ""},
        {"min:(????,???\?):Ignore:Passed:", "min", DcmTagKey(0xFFFF, 0xFFFF), ValidationType::Ignore,
         ValidationStatus::Passed, ""},
        {"k:(0008,0060):FixedValue:Error:CT", "k", DCM_Modality, ValidationType::FixedValue, ValidationStatus::Error,
         "CT"},
        {"notRetrieved:(????,???\?):Ignore:Not Retrieved:", "notRetrieved", DcmTagKey(0xFFFF, 0xFFFF),
         ValidationType::Ignore, ValidationStatus::NotRetrieved, ""},
        // Unrecognised fields take the defaults; a value with ":" is cut.
        {"k:(zzzz,0010):Mandatory:Maybe:a:b", "k", DcmTagKey(0xFFFF, 0xFFFF), ValidationType::Ignore,
         ValidationStatus::Unknown, "a"},
        {"k:x(0020,000D)y:Forbidden:Passed", "k", DCM_StudyInstanceUID, ValidationType::Forbidden,
         ValidationStatus::Passed, ""},
        {"", "", DcmTagKey(0xFFFF, 0xFFFF), ValidationType::Ignore, ValidationStatus::Unknown, ""},
    };
    for (const auto& c : cases) {
        // Starts with a text that no row expects, which shows that the key is written each time,
        // even from an empty text.
        QString key = QStringLiteral("unchanged");
        const ValidationResult r = ValidationResult::fromString(QString::fromLatin1(c.text), key);
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.text;
        EXPECT_EQ(r.rule.tag, c.tag) << c.text;
        EXPECT_EQ(r.rule.type, c.type) << c.text;
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.rule.value, QString::fromLatin1(c.value)) << c.text;
        EXPECT_TRUE(r.message.isEmpty());
    }
    ValidationResult r;
    r.rule = dcm::ValidationRule{DcmTagKey(0x0020, 0x000D), ValidationType::Forbidden, QStringLiteral("v")};
    r.status = ValidationStatus::Error;
    r.message = QStringLiteral("not in the text");
    // The message has no field in the text and is lost. Hex digits are written in lower case here,
    // though the upper-case "000D" is read above.
    EXPECT_EQ(r.toString(QStringLiteral("key")), QStringLiteral("key:(0020,000d):Forbidden:Error:v"));
    // Both numbers lie just past the last enumerator and give an empty name.
    EXPECT_EQ(dcm::validationTypeName(static_cast<ValidationType>(6)), QString());
    EXPECT_EQ(dcm::validationStatusName(static_cast<ValidationStatus>(5)), QString());
}

}  // namespace
