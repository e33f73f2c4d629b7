/*
 * Turns DICOM text into Qt values and back: character set terms into codecs, bytes into strings,
 * times, dates and ages into Qt types or display text, and person names to and from DICOM bytes
 * and JSON. Where there are many inputs, a test loops over a table in which an invalid time or
 * date, or an empty text, stands for refused input. The codec list is derived from a dataset in
 * the first test and handed over ready-made in the others that need one. The JSON test also
 * compares logged messages, gathered in one list that outlives each capture.
 */
#include <QTextCodec>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include "QtPrinters.h"
#include "dicom/Dcm2Qt.h"
#include "dicom/PersonName.h"

namespace {

using dcm::PersonName;

// Collects the Qt log while alive.
class LogCapture {
public:
    // Qt returns the handler it replaces, and the destructor puts it back, so nested captures must
    // end in the reverse order of their start. The list is static and may still hold lines of an
    // earlier capture, hence the clearing.
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    // Static because Qt takes a plain function pointer as its handler, which leaves handle()
    // without an object to write to.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    // Nothing is passed on to the previous handler, so captured messages do not reach the usual
    // log.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous;
};

// Keeps the order of the list, so a comparison also checks which codec comes first.
QStringList codecNames(const Dcm2Qt::CodecList& codecs)
{
    QStringList names;
    for (QTextCodec* c : codecs)
        names << QString::fromLatin1(c->name());
    return names;
}

TEST(Dcm2QtTest, CodecListFollowsSpecificCharacterSet)
{
    // An empty first value stands for the default set: "\\ISO 2022 IR 87" gives ISO-8859-1 at
    // index 0 and ISO-2022-JP at index 1.
    const struct {
        const char* value;  // null: attribute absent
        QStringList codecs;
    } cases[] = {
        {nullptr, {"ISO-8859-1"}},
        {"ISO_IR 192", {"UTF-8"}},
        {"ISO_IR 100", {"ISO-8859-1"}},
        {"\\ISO 2022 IR 87", {"ISO-8859-1", "ISO-2022-JP"}},
        {"ISO_IR 13", {"ISO-8859-1"}},  // not a defined term without the 2022 prefix
        {"GB18030", {"GB18030"}},
    };
    for (const auto& c : cases) {
        DcmDataset d;
        if (c.value)
            d.putAndInsertString(DCM_SpecificCharacterSet, c.value);
        EXPECT_EQ(codecNames(Dcm2Qt::codecsForItem(&d)), c.codecs) << (c.value ? c.value : "(none)");
    }
    // No item at all gives the same default as an item without the attribute.
    EXPECT_EQ(codecNames(Dcm2Qt::codecsForItem(nullptr)), QStringList{"ISO-8859-1"});
    // Terms are matched with their case: the lower-case form of a term accepted above finds
    // nothing.
    EXPECT_TRUE(Dcm2Qt::codecNameForCharset("iso_ir 100").isEmpty());
    EXPECT_EQ(Dcm2Qt::codecNameForCharset("ISO 2022 IR 149"), QByteArray("EUC-KR"));
}

TEST(Dcm2QtTest, DecodeFallsBackToFirstCodecAndLatin1)
{
    const Dcm2Qt::CodecList two{QTextCodec::codecForName("utf-8"), QTextCodec::codecForName("iso8859-1")};
    // These two bytes are one character in UTF-8 and two in Latin-1, so the result shows which
    // codec was used.
    const QByteArray e = QByteArray("\xc3\xa9");
    EXPECT_EQ(Dcm2Qt::decode(e, two, 5), QString::fromUtf8("\xc3\xa9"));  // index past the list: first codec
    EXPECT_EQ(Dcm2Qt::decode(e, two, 1), QString::fromLatin1("\xc3\xa9"));
    EXPECT_EQ(Dcm2Qt::decode(e, Dcm2Qt::CodecList{}, 0), QString::fromLatin1("\xc3\xa9"));
    EXPECT_TRUE(Dcm2Qt::decode(static_cast<const char*>(nullptr), two, 0).isEmpty());
    EXPECT_EQ(Dcm2Qt::encode(QString::fromUtf8("\xc3\xa9"), two, 0), e);
}

// Fractions are decimal places, not a count of milliseconds: ".5" is 500 ms and ".12" is 120 ms.
// Digits past the third are cut, so ".123456" is 123 ms.
TEST(Dcm2QtTest, Times)
{
    const struct {
        const char* text;
        QTime expected;  // invalid: not recognised
    } cases[] = {
        {"12", QTime(12, 0)},           {"1230", QTime(12, 30)},           {"12:30:45", QTime(12, 30, 45)},
        {"123045", QTime(12, 30, 45)},  {"123045.5", QTime(12, 30, 45, 500)}, {"123045.12", QTime(12, 30, 45, 120)},
        {"123045.123", QTime(12, 30, 45, 123)}, {"123045.123456", QTime(12, 30, 45, 123)},
        {"123", QTime()},               {"123045.", QTime()},              {"256161", QTime()},
        {"12a045", QTime()},            {"", QTime()},                     {"123045,5", QTime()},
    };
    // Two invalid QTime values compare equal, so refused inputs need no separate check.
    for (const auto& c : cases)
        EXPECT_EQ(Dcm2Qt::parseTime(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// Missing parts take their lowest value, so "2019" is midnight on 1 January. A zone offset is
// accepted but not applied: 12:30:45.5+0100 stays 12:30:45.5.
TEST(Dcm2QtTest, DateTimesDatesAndAges)
{
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2019", QDateTime(QDate(2019, 1, 1), QTime(0, 0))},
        {"201902", QDateTime(QDate(2019, 2, 1), QTime(0, 0))},
        {"20190131123045.5+0100", QDateTime(QDate(2019, 1, 31), QTime(12, 30, 45, 500))},
        {"2019013112", QDateTime(QDate(2019, 1, 31), QTime(12, 0))},
        {"20190131123045.123456-0500", QDateTime(QDate(2019, 1, 31), QTime(12, 30, 45, 123))},
        {"20190131   ", QDateTime(QDate(2019, 1, 31), QTime(0, 0))},
        {"201901311230451234567890123", QDateTime()},  // 27 characters
        {"20191331", QDateTime()},
        {"201", QDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dcm2Qt::parseDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;

    EXPECT_EQ(Dcm2Qt::parseDate("20190131"), QDate(2019, 1, 31));
    // Separators are refused in dates, unlike the colons that parseTime() accepts.
    EXPECT_FALSE(Dcm2Qt::parseDate("2019-01-31").isValid());
    EXPECT_FALSE(Dcm2Qt::parseDate("2019.01.31").isValid());

    // An age is three digits and a unit letter. Leading zeros are dropped and 1 takes the
    // singular; an empty text marks a refused age, such as "12Y" with a digit too few.
    const std::pair<const char*, const char*> ages[] = {
        {"045Y", "45 years"}, {"001D", "1 day"}, {"003W", "3 weeks"}, {"010M", "10 months"},
        {"012", ""},          {"12Y", ""},       {"045X", ""},        {"0a5Y", ""},
    };
    for (const auto& a : ages)
        EXPECT_EQ(Dcm2Qt::ageText(a.first), QString::fromLatin1(a.second)) << a.first;
}

TEST(PersonNameTest, FromDicom)
{
    const Dcm2Qt::CodecList latin{QTextCodec::codecForName("iso8859-1")};
    // Components come as family, given, middle, prefix, suffix. The last row has seven, and its
    // fourth, "B", is still the prefix.
    const struct {
        QByteArray bytes;
        const char* family;
        const char* given;
        const char* prefix;
    } cases[] = {
        {"Doe^John^^Dr", "Doe", "John", "Dr"},
        {"Doe, John", "Doe", "John", ""},
        {"^John", "", "John", ""},
        {" Doe ^ John ", "Doe", "John", ""},
        {"Doe^John^A^B^C^D^E", "Doe", "John", "B"},
    };
    for (const auto& c : cases) {
        const PersonName n = PersonName::fromDicom(c.bytes, latin);
        EXPECT_EQ(n.alphabetic.familyNameComplex, QString::fromLatin1(c.family)) << c.bytes.constData();
        EXPECT_EQ(n.alphabetic.givenNameComplex, QString::fromLatin1(c.given)) << c.bytes.constData();
        EXPECT_EQ(n.alphabetic.prefix, QString::fromLatin1(c.prefix)) << c.bytes.constData();
    }
    // Ideographic and phonetic groups are decoded with the second codec.
    const Dcm2Qt::CodecList two{QTextCodec::codecForName("iso8859-1"), QTextCodec::codecForName("utf-8")};
    // Latin-1 would turn the two bytes into two characters, so the single one expected proves the
    // second codec.
    const PersonName n = PersonName::fromDicom("Doe^John=\xc3\xa9^Graphic=Pho", two);
    EXPECT_EQ(n.ideographic.familyNameComplex, QString::fromUtf8("\xc3\xa9"));
    EXPECT_EQ(n.ideographic.givenNameComplex, QStringLiteral("Graphic"));
    EXPECT_EQ(n.phonetic.familyNameComplex, QStringLiteral("Pho"));
}

TEST(PersonNameTest, ToDicomAndDisplay)
{
    const Dcm2Qt::CodecList latin{QTextCodec::codecForName("iso8859-1")};
    PersonName a;
    // Delimiters inside a component are dropped: kept, "Do^e" would read back as family "Do" and
    // given "e".
    a.alphabetic.familyNameComplex = "Do^e";
    EXPECT_EQ(a.toDicom(latin), QByteArray("Doe"));
    EXPECT_EQ(PersonName("John", "Doe").toDicom(latin), QByteArray("Doe^John"));
    PersonName phonetic;
    phonetic.phonetic.familyNameComplex = "Pho";
    // Empty leading groups keep their "=" so that the phonetic group stays third, while empty
    // parts at the end are not written.
    EXPECT_EQ(phonetic.toDicom(latin), QByteArray("==Pho"));
    EXPECT_TRUE(PersonName().toDicom(latin).isEmpty());
    PersonName odd;
    odd.alphabetic.givenNameComplex = "J=o\\hn";
    EXPECT_EQ(odd.toDicom(latin), QByteArray("^John"));

    EXPECT_EQ(dcm::joinNameComponents(PersonName("John", "Doe").alphabetic), QStringLiteral("John Doe"));
    EXPECT_EQ(dcm::joinNameComponents(PersonName("", "Doe").alphabetic), QStringLiteral("Doe"));
    // Without a family name there is no display text, even when a given name is set.
    EXPECT_TRUE(dcm::joinNameComponents(PersonName("John", "").alphabetic).isEmpty());

    // Round trip through the DICOM form.
    const PersonName full = PersonName::fromDicom("Doe^John^M^Dr^Jr=Ideo=Pho^Net", latin);
    EXPECT_EQ(PersonName::fromDicom(full.toDicom(latin), latin), full);
}

TEST(PersonNameTest, Json)
{
    const QString empty = PersonName().toJson();
    EXPECT_EQ(empty, QStringLiteral(
                         "{\"alphabetic\":{\"familyNameComplex\":\"\",\"givenNameComplex\":\"\",\"middleName\":\"\","
                         "\"prefix\":\"\",\"suffix\":\"\"},\"ideographic\":{\"familyNameComplex\":\"\","
                         "\"givenNameComplex\":\"\",\"middleName\":\"\",\"prefix\":\"\",\"suffix\":\"\"},"
                         "\"phonetic\":{\"familyNameComplex\":\"\",\"givenNameComplex\":\"\",\"middleName\":\"\","
                         "\"prefix\":\"\",\"suffix\":\"\"}}"));
    // The literal is split because "e" is a hex digit and would otherwise become part of the
    // escape before it.
    PersonName n("John", "D\xc3\xb6" "e");
    n.phonetic.suffix = "Jr";
    EXPECT_EQ(PersonName::fromJson(n.toJson()), n);

    LogCapture log;
    // The number 7 leaves its field empty without a message; the one message expected belongs to
    // the absent phonetic group.
    const PersonName partial = PersonName::fromJson(
        "{\"alphabetic\":{\"familyNameComplex\":\"Doe\",\"givenNameComplex\":7},\"ideographic\":{}}");
    EXPECT_EQ(partial.alphabetic.familyNameComplex, QStringLiteral("Doe"));
    EXPECT_TRUE(partial.alphabetic.givenNameComplex.isEmpty());
    EXPECT_TRUE(partial.phonetic.isEmpty());
    EXPECT_EQ(LogCapture::lines(),
              QStringList{"Failed to parse JSON patient name: Group representation must be an object"});

    // The capture is still running, so the list is emptied by hand to see the next call alone.
    LogCapture::lines().clear();
    EXPECT_TRUE(PersonName::fromJson("[1, 2]").isEmpty());
    EXPECT_EQ(LogCapture::lines(), QStringList{"Failed to parse JSON patient name representation"});

    // A key repeated with an object or array value (on which Qt's parser
    // leaks) is refused as a whole; repeated plain values and keys that
    // only look alike inside strings are not.
    struct Case {
        const char* json;
        bool read;
    } cases[] = {
        {"{\"alphabetic\":{\"prefix\":\"a\"},\"alphabetic\":{\"prefix\":\"b\"}}", false},
        {"{\"phonetic\":{\"x\":[1],\"x\":[2]},\"alphabetic\":{\"prefix\":\"c\"}}", false},
        {"{\"alphabetic\":{\"prefix\":\"a\",\"prefix\":\"d\"}}", true},
        {"{\"alphabetic\":{\"prefix\":\"\\\"alphabetic\\\":{\"}, \"phonetic\":{}}", true},
    };
    // In the second row the repeated key is in the phonetic group, yet the good alphabetic prefix
    // "c" is lost with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture::lines().clear();
        EXPECT_EQ(PersonName::fromJson(c.json).alphabetic.prefix.isEmpty(), !c.read);
        // The accepted rows leave a group out, which logs a message of its own, so the list is
        // searched and not compared whole.
        EXPECT_EQ(LogCapture::lines().contains("Failed to parse JSON patient name representation"), !c.read);
    }
}

}  // namespace
