/*
 * Checks how the search form becomes the query for the archive, with no widgets or network
 * involved. buildPacsQuery() reads the ticked fields and returns the query values, whether they
 * narrow the search, and an error text when a value can't be sent. Birth dates and quick dates
 * have functions of their own, tested directly as well. The locale is passed in, so the results
 * don't depend on the machine's settings.
 */
#include <gtest/gtest.h>

#include "dicom/browser/PacsSearchQuery.h"

namespace {

using krv::PacsSearchForm;

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

PacsSearchForm nameForm(const QString& name, bool wholeWords)
{
    PacsSearchForm form;
    form.useName = true;
    form.name = name;
    form.onlyWholeWords = wholeWords;
    return form;
}

TEST(PacsSearchQuery, NameGetsWildcardsForBlanksAndAroundUnlessWholeWords)
{
    const auto loose = krv::buildPacsQuery(nameForm("Smith John", false), english);
    // The blank becomes "?", and "*" is put on both ends. The whole text goes into the family
    // name; it isn't split into family and given name.
    EXPECT_EQ(loose.query.patientName.alphabetic.familyNameComplex, "*Smith?John*");
    EXPECT_TRUE(loose.query.patientName.alphabetic.givenNameComplex.isEmpty());
    EXPECT_TRUE(loose.specific);
    EXPECT_TRUE(loose.error.isEmpty());

    const auto whole = krv::buildPacsQuery(nameForm("Smith John", true), english);
    EXPECT_EQ(whole.query.patientName.alphabetic.familyNameComplex, "Smith?John");

    const auto empty = krv::buildPacsQuery(nameForm("", false), english);
    // An empty name must not turn into bare wildcards, which would pass for a narrowing value.
    EXPECT_TRUE(empty.query.patientName.isEmpty());
    EXPECT_FALSE(empty.specific);

    // An unticked field is not read at all.
    auto off = nameForm("Smith", false);
    off.useName = false;
    EXPECT_TRUE(krv::buildPacsQuery(off, english).query.patientName.isEmpty());
}

TEST(PacsSearchQuery, BirthDateTextsBecomeDatesOrRanges)
{
    struct Case {
        const char* text;
        const char* value;
    };
    // Full dates become eight digits, and a lone year becomes its first to last day: "1970" gives
    // 19700101-19701231.
    const Case cases[] = {
        {"20030201", "20030201"},
        {"01.02.2003", "20030201"},
        {"1.2.2003", "20030201"},
        {"1970", "19700101-19701231"},
        {"abcd", "abcd0101-abcd1231"},  // four characters are a year, unchecked
        {"99", "19990101-19991231"},    // the two-digit year of "dd.MM.yy"
        {"2023-01-01", "2023-01-01"},   // no format matches: sent as typed
        {"1.2", "1.2"},
        {"7", "7"},
        {"", ""},
    };
    for (const auto& c : cases) {
        PacsSearchForm form;
        form.useBirthDate = true;
        form.birthDate = c.text;
        const auto built = krv::buildPacsQuery(form, english);
        EXPECT_EQ(built.query.patientBirthDate, c.value) << c.text;
        // A text sent as typed, such as "1.2", counts as narrowing too; just the empty one
        // doesn't.
        EXPECT_EQ(built.specific, QString(c.value).size() > 0) << c.text;
        EXPECT_TRUE(built.error.isEmpty()) << c.text;
    }
    // The short format of the program's language is the last one tried.
    EXPECT_EQ(krv::pacsBirthDateValue("01.02.03", german), "19030201");
    EXPECT_EQ(krv::pacsBirthDateValue("01.02.03", english), "01.02.03");
}

TEST(PacsSearchQuery, IdStudyDatesAndModalities)
{
    PacsSearchForm form;
    form.usePatientId = true;
    form.patientId = "P-17";
    form.useStudyDate = true;
    form.studyFrom = QDate(2024, 5, 10);
    form.studyUntil = QDate(2024, 5, 1);  // reversed range is sent as it is
    form.useModality = true;
    // The boxes are read by position, in the order CR, CT, MR, PT, US, XA. Index 3 is sent under
    // the DICOM code PT.
    form.modalityBoxes[1] = true;  // CT
    form.modalityBoxes[3] = true;  // PET
    const auto built = krv::buildPacsQuery(form, english);
    EXPECT_EQ(built.query.patientId, "P-17");
    EXPECT_EQ(built.query.studyDate, "20240510-20240501");
    EXPECT_EQ(built.query.modalities, QStringList({"CT", "PT"}));
    EXPECT_TRUE(built.specific);
}

TEST(PacsSearchQuery, OnlyNarrowingFieldsMakeTheQuerySpecific)
{
    PacsSearchForm modalitiesOnly;
    modalitiesOnly.useModality = true;
    // Even with all six boxes ticked the query stays unspecific.
    for (bool& box : modalitiesOnly.modalityBoxes)
        box = true;
    const auto built = krv::buildPacsQuery(modalitiesOnly, english);
    EXPECT_FALSE(built.specific);  // the user is asked first
    EXPECT_EQ(built.query.modalities, QStringList({"CR", "CT", "MR", "PT", "US", "XA"}));

    PacsSearchForm emptyId;
    // Ticking a field isn't enough: both fields are empty here and narrow nothing.
    emptyId.usePatientId = true;
    emptyId.useBirthDate = true;
    EXPECT_FALSE(krv::buildPacsQuery(emptyId, english).specific);

    PacsSearchForm studyDate;
    studyDate.useStudyDate = true;
    // A range of a single day narrows the search as well.
    studyDate.studyFrom = studyDate.studyUntil = QDate(2024, 1, 1);
    EXPECT_TRUE(krv::buildPacsQuery(studyDate, english).specific);
}

TEST(PacsSearchQuery, ValuesTheKeysCannotCarryAreRefused)
{
    struct Case {
        const char* what;
        PacsSearchForm form;
    };
    std::vector<Case> cases;
    // In DICOM a backslash separates several values, so it can't be part of one.
    cases.push_back({"backslash in name", nameForm("Smith\\Jones", true)});
    cases.push_back({"control character in name", nameForm(QString("Smith") + QChar(0x1b) + "John", true)});
    // The limit holds for the text as sent: 63 letters and two wildcards make 65, one over 64. The
    // 62 letters further down come to exactly 64 and pass.
    cases.push_back({"name of 65 characters with its wildcards", nameForm(QString(63, 'a'), false)});
    PacsSearchForm id;
    id.usePatientId = true;
    id.patientId = "12\\34";
    cases.push_back({"backslash in id", id});
    // Each push_back took a copy, so the same form can be changed for the next case.
    id.patientId = QString(65, '1');
    cases.push_back({"id of 65 characters", id});
    id.patientId = QString("12") + QChar('\n');
    cases.push_back({"newline in id", id});
    PacsSearchForm dob;
    dob.useBirthDate = true;
    dob.birthDate = "1970\\1971";
    cases.push_back({"backslash in birth date", dob});
    // Longer than a full range of two dates, which has 17 characters.
    dob.birthDate = QString(19, '1');
    cases.push_back({"birth date of 19 characters", dob});
    for (const auto& c : cases) {
        const auto built = krv::buildPacsQuery(c.form, english);
        EXPECT_FALSE(built.error.isEmpty()) << c.what;
    }
    // The longest values still pass.
    EXPECT_TRUE(krv::buildPacsQuery(nameForm(QString(62, 'a'), false), english).error.isEmpty());
    id.patientId = QString(64, '1');
    EXPECT_TRUE(krv::buildPacsQuery(id, english).error.isEmpty());
}

TEST(PacsSearchQuery, QuickDates)
{
    const QDate march31(2023, 3, 31);
    EXPECT_EQ(krv::pacsQuickDateFrom(1, march31), QDate(2023, 3, 24));
    // A month back from 31 March would be 31 February, so the last day of that month is taken; a
    // year back from 29 February likewise gives the 28th.
    EXPECT_EQ(krv::pacsQuickDateFrom(2, march31), QDate(2023, 2, 28));
    EXPECT_EQ(krv::pacsQuickDateFrom(3, QDate(2024, 2, 29)), QDate(2023, 2, 28));
    // Numbers outside 1 to 3, tried here with 0 and 4, give an invalid date.
    EXPECT_FALSE(krv::pacsQuickDateFrom(0, march31).isValid());
    EXPECT_FALSE(krv::pacsQuickDateFrom(4, march31).isValid());
}

}  // namespace
