/*
 * Checks how dcm::AttributeGetter reads DICOM attributes: which status flags, messages and value
 * come back for present, empty, missing and out-of-range reads. The fixture fills a small data set
 * in memory before each test, and the tests build getters on its address, so no file is read.
 * Expected messages are compared word for word, which makes their wording part of the contract.
 * The last test runs a plain and an indexed getter side by side over the same data set and
 * requires equal answers, so a change to one lookup path has to be matched in the other.
 */
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include "QtPrinters.h"
#include "dicom/AttributeGetter.h"

namespace {

using dcm::AttributeGetter;
using dcm::AttributeResult;

// Rows of the case table fill this by position, so the order failed, found, hasValue must stay as
// it is: {false, true, false} means found but without a value.
struct Flags {
    bool failed, found, hasValue;
};

// Uses EXPECT rather than ASSERT, so one wrong flag does not hide the others; `what` names the
// table row in the failure output.
template <typename T>
void expectFlags(const AttributeResult<T>& r, Flags f, const char* what)
{
    EXPECT_EQ(r.failed, f.failed) << what;
    EXPECT_EQ(r.found, f.found) << what;
    EXPECT_EQ(r.hasValue, f.hasValue) << what;
}

// Holds one attribute for each situation the tests need: several values, a single value, an empty
// element of different value representations, and malformed text.
class AttributeGetterTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object and calls this for each test, so changes to `d` never
    // carry over from one test to the next.
    void SetUp() override
    {
        // In a person name '=' separates the alphabetic from the ideographic group and '^' the
        // family from the given name.
        d.putAndInsertString(DCM_PatientName, "Doe^John=Ideo");
        // The backslash separates values, so this element has three, at index 0 to 2.
        d.putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
        d.putAndInsertString(DCM_Modality, "");  // empty CS: multiplicity 0
        d.putAndInsertString(DCM_ImageComments, "");  // empty LT: DCMTK 3.6.7 counts no value
        d.insertEmptyElement(DCM_ICCProfile);         // empty OB: one value of length 0
        d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.25");
        // Deliberately not in the YYYYMMDD form of a DICOM date; the series date below holds the
        // same day in the proper form.
        d.putAndInsertString(DCM_StudyDate, "2019-01-31");
        d.putAndInsertString(DCM_SeriesDate, "20190131");
        d.putAndInsertString(DCM_StudyTime, "123045.5");
        // Rows is stored as a binary 16-bit number, unlike InstanceNumber below, which is a number
        // written as text. Both are later read as int.
        d.putAndInsertUint16(DCM_Rows, 512);
        d.insertEmptyElement(DCM_Columns);
        d.putAndInsertString(DCM_InstanceNumber, "17");
        d.putAndInsertString(DCM_PatientAge, "045Y");
    }
    // The getters are given this object's address; as a fixture member it outlives those local to
    // a test body.
    DcmDataset d;
};

// The attribute type decides whether an absence is an error: the same missing PatientID is fine
// for type 3, but fails with two messages for types 1 and 2.
TEST_F(AttributeGetterTest, TypeSemanticsOfMissingEmptyAndOutOfRangeValues)
{
    const AttributeGetter g(&d);
    // QString::arg replaces the lowest-numbered marker left, so the tag name must be given first
    // and the index second: arg("Modality").arg(0) yields 'Modality' at [ 0 ].
    const QString bounds = "  FAILED to get value for attribute '%1' at [ %2 ]: index out of bounds";
    const struct {
        const char* what;
        DcmTagKey tag;
        int type;
        unsigned long index;
        Flags flags;
        bool ok;
        // Compared as a whole list, so number, order and text of the messages must match; {}
        // demands that none was written.
        QStringList messages;
    } cases[] = {
        {"missing type 3", DCM_PatientID, 3, 0, {false, false, false}, true, {}},
        {"missing type 2", DCM_PatientID, 2, 0, {false, false, false}, false,
         {"  FAILED to access attribute 'PatientID'", "  -- DCMTK message: Tag not found"}},
        {"missing type 1", DCM_PatientID, 1, 0, {false, false, false}, false,
         {"  FAILED to access attribute 'PatientID'", "  -- DCMTK message: Tag not found"}},
        {"empty CS type 3", DCM_Modality, 3, 0, {false, false, false}, true, {bounds.arg("Modality").arg(0)}},
        {"empty CS type 2", DCM_Modality, 2, 0, {false, false, false}, false, {bounds.arg("Modality").arg(0)}},
        {"empty LT type 1", DCM_ImageComments, 1, 0, {false, false, false}, false,
         {bounds.arg("ImageComments").arg(0)}},
        {"empty OB type 1", DCM_ICCProfile, 1, 0, {false, true, false}, false,
         {"  FAILED: mandatory (type 1) DICOM attribute 'ICCProfile' has no value"}},
        {"empty OB type 2", DCM_ICCProfile, 2, 0, {false, true, false}, true, {}},
        {"index 2 of two values", DCM_PixelSpacing, 3, 2, {false, false, false}, true,
         {bounds.arg("PixelSpacing").arg(2)}},
        {"empty US", DCM_Columns, 1, 0, {false, false, false}, false, {bounds.arg("Columns").arg(0)}},
        {"present type 1", DCM_ImageType, 1, 1, {false, true, true}, true, {}},
    };
    for (const auto& c : cases) {
        // The default is a text that no element holds, so a returned "default" shows that no
        // stored value came through.
        const AttributeResult<QString> r = g.getValue<QString>(c.type, c.tag, "default", c.index);
        expectFlags(r, c.flags, c.what);
        // isOk() weighs the flags against the attribute type: the empty ICCProfile has the same
        // flags in both of its rows, yet it is accepted for type 2 and refused for type 1.
        EXPECT_EQ(r.isOk(), c.ok) << c.what;
        EXPECT_EQ(r.messages, c.messages) << c.what;
        // Only the last row has a value, index 1 of ImageType, hence the fixed "PRIMARY". A
        // further row with a value would need its own expected text.
        EXPECT_EQ(r.value, c.flags.hasValue ? QString("PRIMARY") : QString("default")) << c.what;
    }
}

// Without an item even type 3 fails, unlike an attribute merely missing from an existing item. The
// default still comes back, and there is one message whatever the type.
TEST_F(AttributeGetterTest, NullItemFailsEveryTypeWithOneText)
{
    const AttributeGetter g(nullptr);
    for (int type : {1, 2, 3}) {
        const AttributeResult<int> r = g.getValue<int>(type, DCM_Rows, 42);
        EXPECT_TRUE(r.failed);
        EXPECT_FALSE(r.isOk());
        EXPECT_EQ(r.value, 42);
        EXPECT_EQ(r.messages, QStringList{"No DICOM data set to read the attribute from."});
    }
    EXPECT_FALSE(AttributeResult<int>{}.isOk());  // attribute type 0
}

TEST_F(AttributeGetterTest, TypedValuesAndConversions)
{
    const AttributeGetter g(&d);
    // One stored number serves several target types: 512 is read here as int and below as unsigned
    // short.
    const AttributeResult<int> rows = g.getValue<int>(1, DCM_Rows, 0);
    EXPECT_TRUE(rows.isOk());
    EXPECT_EQ(rows.value, 512);
    EXPECT_TRUE(rows.messages.isEmpty());
    EXPECT_EQ(g.getValue<unsigned short>(1, DCM_Rows, 0).value, 512);
    EXPECT_EQ(g.getValue<int>(1, DCM_InstanceNumber, 0).value, 17);
    // The last argument is the value index: 1 picks 0.25 from "0.5\0.25", while 0 in the next line
    // picks 0.5.
    EXPECT_DOUBLE_EQ(g.getValue<double>(1, DCM_PixelSpacing, 0.0, 1).value, 0.25);
    EXPECT_FLOAT_EQ(g.getValue<float>(1, DCM_PixelSpacing, 0.0f, 0).value, 0.5f);
    EXPECT_EQ(g.getValue<QDate>(1, DCM_SeriesDate, QDate()).value, QDate(2019, 1, 31));
    // The fraction of a second becomes milliseconds: 123045.5 is 12:30:45 and 500 ms.
    EXPECT_EQ(g.getValue<QTime>(1, DCM_StudyTime, QTime()).value, QTime(12, 30, 45, 500));
    // An age is turned into readable text, without its leading zero: "045Y" gives "45 years".
    EXPECT_EQ(g.getValue<QString>(1, DCM_PatientAge, QString()).value, QStringLiteral("45 years"));

    // A date with hyphens converts to an invalid date, not to the default.
    const AttributeResult<QDate> hyphens = g.getValue<QDate>(1, DCM_StudyDate, QDate(2000, 1, 1));
    // The default passed in is a valid date, so the invalid result below can only come from the
    // conversion. hasValue tells that the element held something, not that it was converted
    // usefully.
    EXPECT_TRUE(hyphens.hasValue);
    EXPECT_TRUE(hyphens.messages.isEmpty());
    EXPECT_FALSE(hyphens.value.isValid());

    // A person name is no text.
    const AttributeResult<QString> pnAsText = g.getValue<QString>(1, DCM_PatientName, "default");
    // An unsupported target type sets `failed` and returns the default, whereas the hyphenated
    // date above keeps hasValue and yields an invalid date.
    EXPECT_TRUE(pnAsText.failed);
    EXPECT_EQ(pnAsText.value, QStringLiteral("default"));
    EXPECT_EQ(pnAsText.messages,
              QStringList{"  FAILED to convert the value of attribute 'PatientName' from type 'dcm::PersonName' "
                          "to requested target type 'QString'"});
    // With the matching target type the same element is split into its groups and their
    // components.
    const AttributeResult<dcm::PersonName> pn = g.getValue<dcm::PersonName>(1, DCM_PatientName, dcm::PersonName());
    EXPECT_TRUE(pn.isOk());
    EXPECT_EQ(pn.value.alphabetic.givenNameComplex, QStringLiteral("John"));
    EXPECT_EQ(pn.value.ideographic.familyNameComplex, QStringLiteral("Ideo"));

    // Text that is no number.
    const AttributeResult<int> modalityAsInt = g.getValue<int>(1, DCM_ImageType, -1);
    // The default is -1, so the 0 here shows that the default was not used.
    EXPECT_EQ(modalityAsInt.value, 0);  // convertible claim, failed conversion: the empty value
    EXPECT_FALSE(modalityAsInt.failed);
}

// Covers the calls that don't return one converted value: a list of the values, the undivided text
// of the element, and a test for presence.
TEST_F(AttributeGetterTest, AllValuesWholeValueAndPresence)
{
    const AttributeGetter g(&d);
    const AttributeResult<QStringList> types = g.getValues(1, DCM_ImageType);
    EXPECT_EQ(types.value, (QStringList{"ORIGINAL", "PRIMARY", "AXIAL"}));
    EXPECT_TRUE(types.hasValue);
    // ScanningSequence is never inserted, so the list is empty and hasValue stays false.
    const AttributeResult<QStringList> none = g.getValues(3, DCM_ScanningSequence);
    EXPECT_TRUE(none.value.isEmpty());
    EXPECT_FALSE(none.hasValue);

    // The separators stay in the text. This also reads a person name as text, which
    // getValue<QString> refuses.
    EXPECT_EQ(g.getStringArray(1, DCM_PatientName).value, QStringLiteral("Doe^John=Ideo"));
    EXPECT_EQ(g.getStringArray(1, DCM_PixelSpacing).value, QStringLiteral("0.5\\0.25"));

    // ImageType has three values, so index 2 is the last one present and index 3 lies just past
    // it.
    EXPECT_TRUE(g.exists(3, DCM_ImageType, 2).hasValue);
    EXPECT_FALSE(g.exists(3, DCM_ImageType, 3).hasValue);
    // An element that is there but empty counts as having no value.
    EXPECT_FALSE(g.exists(3, DCM_ImageComments).hasValue);
}

TEST_F(AttributeGetterTest, TextDecodedWithTheItemsCharacterSet)
{
    DcmDataset u;
    // ISO_IR 192 declares the strings to be UTF-8; the getter has to take that from the data set
    // itself.
    u.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
    // A hex escape takes in every hex digit that follows. The 'r' ends this one; a letter from a
    // to f would need the literal to be split.
    u.putAndInsertString(DCM_StudyDescription, "K\xc3\xb6rper");
    u.putAndInsertString(DCM_PatientName, "M\xc3\xbcller^J\xc3\xb6rg");
    const AttributeGetter g(&u);
    EXPECT_EQ(g.getValue<QString>(1, DCM_StudyDescription, QString()).value, QString::fromUtf8("K\xc3\xb6rper"));
    EXPECT_EQ(g.getValue<dcm::PersonName>(1, DCM_PatientName, {}).value.alphabetic.familyNameComplex,
              QString::fromUtf8("M\xc3\xbcller"));
    EXPECT_EQ(g.getStringArray(1, DCM_PatientName).value, QString::fromUtf8("M\xc3\xbcller^J\xc3\xb6rg"));
}

// The table-backed getter answers every read as the item's own search does:
// value, flags and messages, for present, empty, missing and out-of-range
// reads of every attribute type.
TEST_F(AttributeGetterTest, IndexedReadsEqualPlainReads)
{
    // Both getters are built after SetUp has filled the data set, and it is not changed while they
    // are compared.
    const AttributeGetter plain(&d);
    const AttributeGetter indexed = AttributeGetter::indexed(&d);
    // PatientID, the private tag and PixelData are not in the data set, so the list also covers
    // lookups that find nothing.
    const DcmTagKey tags[] = {DCM_PatientName, DCM_ImageType, DCM_Modality,   DCM_ImageComments,
                              DCM_ICCProfile,  DCM_PixelSpacing, DCM_StudyDate, DCM_StudyTime,
                              DCM_Rows,        DCM_Columns,   DCM_InstanceNumber, DCM_PatientAge,
                              DCM_PatientID,   DcmTagKey(0x0009, 0x1003), DCM_PixelData};
    // Takes the status part that results share whatever their value type, so values are compared
    // separately.
    const auto same = [](const dcm::AttributeStatus& a, const dcm::AttributeStatus& b) {
        return a.failed == b.failed && a.found == b.found && a.hasValue == b.hasValue && a.messages == b.messages;
    };
    for (const DcmTagKey& tag : tags) {
        const std::string name = tag.toString().c_str();
        // Compares addresses: both lookups must return the very same element object, or null for a
        // missing tag.
        EXPECT_EQ(plain.element(tag), indexed.element(tag)) << name;
        for (int type : {1, 2, 3}) {
            // No element here has more than three values, so index 5 is out of range for each tag,
            // while 1 and 2 depend on the tag.
            for (unsigned long index : {0ul, 1ul, 2ul, 5ul}) {
                const auto a = plain.getValue<QString>(type, tag, QStringLiteral("d"), index);
                const auto b = indexed.getValue<QString>(type, tag, QStringLiteral("d"), index);
                EXPECT_TRUE(same(a, b) && a.value == b.value) << name << " type " << type << " [" << index << "]";
                const auto x = plain.getValue<double>(type, tag, -1.0, index);
                const auto y = indexed.getValue<double>(type, tag, -1.0, index);
                EXPECT_TRUE(same(x, y) && x.value == y.value) << name << " type " << type << " [" << index << "]";
                EXPECT_TRUE(same(plain.exists(type, tag, index), indexed.exists(type, tag, index))) << name;
            }
            EXPECT_TRUE(same(plain.getValues(type, tag), indexed.getValues(type, tag))) << name;
            EXPECT_TRUE(same(plain.getStringArray(type, tag), indexed.getStringArray(type, tag))) << name;
        }
    }
    // Building an index over no item must work too: lookups give null, and reads fail even for
    // type 3.
    const AttributeGetter none = AttributeGetter::indexed(nullptr);
    EXPECT_EQ(none.element(DCM_Rows), nullptr);
    EXPECT_TRUE(none.getValue<int>(3, DCM_Rows, 0).failed);
}

}  // namespace
