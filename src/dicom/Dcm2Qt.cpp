/*
 * Turns DICOM element values into Qt values in two steps: codecsForItem reads an item's character
 * set into a codec list, and toVariant then picks a conversion by the element's VR and decodes
 * text with that list. The date, time and age parsers work on plain strings, share one digit
 * reader and report a malformed value through an invalid or empty result. Apart from a cached
 * Latin-1 codec no state is kept between calls.
 */
#include "dicom/Dcm2Qt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTextCodec>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>

#include "dicom/PersonName.h"

namespace Dcm2Qt {

namespace {

QTextCodec* latin1()
{
    // Looked up once and kept; Qt owns the codec, so this pointer, like those in a CodecList, must
    // not be deleted.
    static QTextCodec* const codec = QTextCodec::codecForName("iso8859-1");
    return codec;
}

QTextCodec* pick(const CodecList& codecs, int index)
{
    if (codecs.isEmpty())
        return latin1();
    // An index outside the list falls back to the first codec, so a character set with one term
    // serves all indices.
    return (index >= 0 && index < codecs.size()) ? codecs.at(index) : codecs.first();
}

// `count` decimal digits at `from`; false when any is not a digit.
bool digits(const QString& t, int from, int count, int& value)
{
    // The range is checked first, so callers may ask for digits beyond the end of the text and get
    // false.
    if (from < 0 || from + count > t.size())
        return false;
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = t.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

// "hh", "hhmm", "hhmmss" or "hhmmss.f" to "hhmmss.fff" starting at `from`
// and running to the end of the text.
QTime clock(const QString& t, int from)
{
    const int n = t.size() - from;
    int h = 0, m = 0, s = 0, ms = 0;
    // Seven characters would be a point without a digit, and more than ten a fraction finer than a
    // millisecond, which the callers cut off beforehand.
    if (n != 2 && n != 4 && n != 6 && (n < 8 || n > 10))
        return QTime();
    if (!digits(t, from, 2, h))
        return QTime();
    if (n >= 4 && !digits(t, from + 2, 2, m))
        return QTime();
    if (n >= 6 && !digits(t, from + 4, 2, s))
        return QTime();
    if (n >= 8) {
        if (t.at(from + 6) != QLatin1Char('.'))
            return QTime();
        const int fractionDigits = n - 7;
        int f = 0;
        if (!digits(t, from + 7, fractionDigits, f))
            return QTime();
        // The fraction is scaled by its digit count: "101530.25" has n = 9, hence two digits, f =
        // 25 and 25 * 10 = 250 ms. Index 0 is not reached, because n is at least 8 here.
        static const int scale[] = {0, 100, 10, 1};
        ms = f * scale[fractionDigits];
    }
    // Digits alone do not make a time: "2561" passes the reading above and is refused here.
    if (!QTime::isValid(h, m, s, ms))
        return QTime();
    return QTime(h, m, s, ms);
}

// One value through DCMTK's accessor of the VR, as R.
template <typename R, typename V>
QVariant number(DcmElement* e, unsigned long i, OFCondition (DcmElement::*get)(V&, const unsigned long))
{
    // V is deduced from the accessor and R is named by the caller, so the variant's type depends
    // on the VR and not on DCMTK's own number types.
    V v{};
    if ((e->*get)(v, i).bad())
        return QVariant();
    return QVariant::fromValue(static_cast<R>(v));
}

QString latin1Text(const char* s)
{
    return s ? QString::fromLatin1(s) : QString();
}

}  // namespace

QByteArray codecNameForCharset(const QByteArray& term)
{
    struct Entry {
        const char* term;
        const char* codec;
    };
    static const Entry table[] = {
        {"ISO_IR 6", "iso8859-1"},          {"ISO 2022 IR 6", "iso8859-1"},
        {"ISO_IR 100", "iso-ir-100"},       {"ISO 2022 IR 100", "iso-ir-100"},
        {"ISO_IR 101", "iso-ir-101"},       {"ISO 2022 IR 101", "iso-ir-101"},
        {"ISO_IR 109", "iso-ir-109"},       {"ISO 2022 IR 109", "iso-ir-109"},
        {"ISO_IR 110", "iso-ir-110"},       {"ISO 2022 IR 110", "iso-ir-110"},
        {"ISO_IR 144", "iso-ir-144"},       {"ISO 2022 IR 144", "iso-ir-144"},
        {"ISO_IR 127", "iso-ir-127"},       {"ISO 2022 IR 127", "iso-ir-127"},
        {"ISO_IR 126", "iso-ir-126"},       {"ISO 2022 IR 126", "iso-ir-126"},
        {"ISO_IR 138", "iso-ir-138"},       {"ISO 2022 IR 138", "iso-ir-138"},
        {"ISO_IR 148", "iso-ir-148"},       {"ISO 2022 IR 148", "iso-ir-148"},
        {"ISO_IR 166", "TIS-620"},          {"ISO 2022 IR 166", "TIS-620"},
        {"ISO_IR 192", "utf-8"},            {"GB18030", "GB18030"},
        {"ISO 2022 IR 13", "ISO-2022-JP"},  {"ISO 2022 IR 87", "ISO-2022-JP"},
        {"ISO 2022 IR 159", "ISO-2022-JP"}, {"ISO 2022 IR 149", "EUC-KR"},
    };
    // The match is exact, so a term in another case or spacing counts as unlisted and gives an
    // empty name.
    for (const Entry& e : table) {
        if (term == e.term)
            return QByteArray(e.codec);
    }
    return QByteArray();
}

CodecList codecsForItem(DcmItem* item)
{
    QByteArray value;
    DcmElement* element = nullptr;
    // OFFalse keeps the search in the item itself, so a character set inside a nested sequence
    // item is not picked up.
    if (item && item->findAndGetElement(DCM_SpecificCharacterSet, element, OFFalse).good() && element) {
        char* s = nullptr;
        if (element->getString(s).good() && s)
            value = QByteArray(s);
    }
    CodecList codecs;
    // An empty value still splits into one empty term, and an empty first term keeps its place:
    // "\ISO 2022 IR 87" gives Latin-1, then ISO-2022-JP. Unknown terms also get Latin-1 instead of
    // being skipped, so list positions match term positions.
    for (const QByteArray& term : value.split('\\')) {
        const QByteArray name = codecNameForCharset(term);
        QTextCodec* codec = name.isEmpty() ? nullptr : QTextCodec::codecForName(name);
        if (!codec) {
            // Reported for a term in the table whose codec Qt does not have; unlisted terms pass
            // silently.
            if (!name.isEmpty())
                qDebug().noquote() << QStringLiteral("Dcm2Qt: unknown charset ") + QString::fromLatin1(term);
            codec = latin1();
        }
        codecs.append(codec);
    }
    if (codecs.isEmpty())
        codecs.append(latin1());
    return codecs;
}

QString decode(const char* bytes, const CodecList& codecs, int index)
{
    if (!bytes)
        return QString();
    return pick(codecs, index)->toUnicode(bytes);
}

QString decode(const QByteArray& bytes, const CodecList& codecs, int index)
{
    return pick(codecs, index)->toUnicode(bytes);
}

QByteArray encode(const QString& text, const CodecList& codecs, int index)
{
    return pick(codecs, index)->fromUnicode(text);
}

QTime parseTime(const QString& text)
{
    QString t = text;
    if (t.contains(QLatin1Char(':')))
        t.remove(QLatin1Char(':'));
    // Four to six fraction digits are cut to three, as QTime holds milliseconds: "10:15:30.123456"
    // becomes "101530.123456" (13 characters), then "101530.123".
    if (t.size() >= 11 && t.size() <= 13)
        t.truncate(10);
    return clock(t, 0);
}

QDateTime parseDateTime(const QString& text)
{
    // 26 is the longest form: 14 digits, a point, six fraction digits and a five-character offset
    // such as "+0100".
    if (text.size() > 26)
        return QDateTime();
    QString t = text;
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    // The offset has to go first, because the length tests below assume a text without it; the
    // size check keeps the index in range.
    if (t.size() >= 8) {
        const QChar sign = t.at(t.size() - 5);
        if (sign == QLatin1Char('+') || sign == QLatin1Char('-'))
            t.chop(5);
    }
    // As in parseTime, the fraction keeps three digits: 14 digits, a point and three more make 18
    // characters.
    if (t.size() >= 19 && t.size() <= 21)
        t.truncate(18);
    const int n = t.size();
    if (n != 4 && n != 6 && n != 8 && n != 10 && n != 12 && n != 14 && (n < 16 || n > 18))
        return QDateTime();
    // Missing parts default to the start of the period, so "2023" gives 1 January 2023 at 00:00.
    int year = 0, month = 1, day = 1;
    if (!digits(t, 0, 4, year) || (n >= 6 && !digits(t, 4, 2, month)) || (n >= 8 && !digits(t, 6, 2, day)))
        return QDateTime();
    if (!QDate::isValid(year, month, day))
        return QDateTime();
    QTime time(0, 0);
    if (n >= 10) {
        // The clock part runs from position 8 to the end; pad the missing
        // minutes and seconds so that one parser serves every length.
        QString c = t.mid(8);
        if (c.size() == 2)
            c += QLatin1String("0000");
        else if (c.size() == 4)
            c += QLatin1String("00");
        time = clock(c, 0);
        if (!time.isValid())
            return QDateTime();
    }
    // The result is in local time, the default of this constructor.
    return QDateTime(QDate(year, month, day), time);
}

QDate parseDate(const QString& text)
{
    // Exactly eight digits that form a real calendar date are needed; "20230230" is refused.
    int y = 0, m = 0, d = 0;
    if (text.size() != 8 || !digits(text, 0, 4, y) || !digits(text, 4, 2, m) || !digits(text, 6, 2, d) ||
        !QDate::isValid(y, m, d))
        return QDate();
    return QDate(y, m, d);
}

QString ageText(const QString& text)
{
    int n = 0;
    // Three digits and a unit letter are needed; text after the fourth character is ignored.
    if (text.size() < 4 || !digits(text, 0, 3, n))
        return QString();
    const char* source = nullptr;
    switch (text.at(3).unicode()) {
    case 'D': source = QT_TRANSLATE_N_NOOP("Dcm2Qt", "%n day(s)"); break;
    case 'W': source = QT_TRANSLATE_N_NOOP("Dcm2Qt", "%n week(s)"); break;
    case 'M': source = QT_TRANSLATE_N_NOOP("Dcm2Qt", "%n month(s)"); break;
    case 'Y': source = QT_TRANSLATE_N_NOOP("Dcm2Qt", "%n year(s)"); break;
    default: return QString();
    }
    // translate() puts n in place of %n even without a catalogue, so "045Y" gives "45 year(s)" and
    // then "45 years", while "001D" ends as "1 day".
    QString result = QCoreApplication::translate("Dcm2Qt", source, nullptr, n);
    // Without a catalogue the source text comes back: give the English forms.
    if (result.endsWith(QLatin1String("(s)")))
        result.replace(result.size() - 3, 3, n == 1 ? QString() : QStringLiteral("s"));
    return result;
}

QVariant toVariant(DcmElement* element, unsigned long index, const CodecList& codecs)
{
    if (!element || index >= element->getVM())
        return QVariant();
    const unsigned long i = index;
    OFString s;
    switch (element->ident()) {
    case EVR_AE:
    case EVR_CS:
    case EVR_UI:
        // OFTrue asks DCMTK to strip insignificant padding spaces, here and in the other text VRs.
        if (element->getOFString(s, i, OFTrue).bad())
            return QVariant();
        return QString::fromLatin1(s.c_str(), static_cast<int>(s.size()));
    case EVR_AS:
        if (element->getOFString(s, i, OFTrue).bad())
            return QVariant();
        // A malformed age, date or time still yields a valid variant, holding an empty text or an
        // invalid date or time, so callers must test the content as well.
        return ageText(QString::fromLatin1(s.c_str()));
    case EVR_AT: {
        DcmTagKey key;
        if (element->getTagVal(key, i).bad())
            return QVariant();
        // The temporary string lives until the end of the statement, and latin1Text copies it
        // before then.
        return latin1Text(key.toString().c_str());
    }
    case EVR_DA:
        if (element->getOFString(s, i, OFTrue).bad())
            return QVariant();
        return parseDate(QString::fromLatin1(s.c_str()));
    case EVR_DS:
    // DS is stored as text and parsed by DCMTK's accessor, so it can share the path of the binary
    // FD, as IS does with SL.
    case EVR_FD: return number<double>(element, i, &DcmElement::getFloat64);
    case EVR_DT:
        if (element->getOFString(s, i, OFTrue).bad())
            return QVariant();
        return parseDateTime(QString::fromUtf8(s.c_str()));
    case EVR_FL: return number<float>(element, i, &DcmElement::getFloat32);
    case EVR_IS:
    case EVR_SL: return number<int>(element, i, &DcmElement::getSint32);
    case EVR_SS: return number<int>(element, i, &DcmElement::getSint16);
    // 16-bit values are widened, so SS and US arrive as the same variant type.
    case EVR_US: return number<int>(element, i, &DcmElement::getUint16);
    case EVR_UL: return number<unsigned int>(element, i, &DcmElement::getUint32);
    case EVR_LO:
    case EVR_LT:
    case EVR_SH:
    case EVR_ST:
    case EVR_UT:
        if (element->getOFString(s, i, OFTrue).bad())
            return QVariant();
        // Text uses the codec of the first term; person names below are given the whole list.
        return decode(QByteArray(s.c_str(), static_cast<int>(s.size())), codecs, 0);
    case EVR_PN:
        if (element->getOFString(s, i, OFTrue).bad())
            return QVariant();
        dcm::PersonName::metaTypeId();
        return QVariant::fromValue(
            dcm::PersonName::fromDicom(QByteArray(s.c_str(), static_cast<int>(s.size())), codecs));
    case EVR_TM:
        if (element->getOFString(s, i, OFTrue).bad())
            return QVariant();
        return parseTime(QString::fromLatin1(s.c_str()));
    default:
        return QVariant();
    }
}

}  // namespace Dcm2Qt
