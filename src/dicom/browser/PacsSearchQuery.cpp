/*
 * Turns the search form's fields into the values of a patient query, or into an error text at the
 * first field whose value cannot be sent. buildPacsQuery takes the ticked fields in turn, passes
 * typed text through refusal and the birth date through pacsBirthDateValue as well, and notes
 * whether a field narrowed the query. A caller looks at the error first, since the query is only
 * partly filled when it is set.
 */
#include "dicom/browser/PacsSearchQuery.h"

#include <QCoreApplication>

namespace krv {

// Only marked for translation here; whoever shows these two texts translates them in the context
// "PACSBrowser".
const char* const unspecificQueryTitle = QT_TRANSLATE_NOOP("PACSBrowser", "Unspecific Query");
const char* const unspecificQueryText = QT_TRANSLATE_NOOP("PACSBrowser", "This query may take a long time to process.");

namespace {

// Longest values the attributes' value representations allow: a person name
// group and a long string hold 64 characters, a date range 18.
constexpr int maxNameLength = 64;
constexpr int maxIdLength = 64;
constexpr int maxDateRangeLength = 18;

QString queryText(const char* text)
{
    return QCoreApplication::translate("PACSBrowser", text);
}

// A backslash would split the key into several values and a control
// character has no place in these value representations; both are refused
// rather than silently dropped, so the user sees what the query would be.
QString refusal(const QString& value, int maxLength, const QString& fieldName)
{
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            return queryText("The field \"%1\" must not contain a backslash.").arg(fieldName);
        if (c.category() == QChar::Other_Control)
            return queryText("The field \"%1\" must not contain control characters.").arg(fieldName);
    }
    if (value.size() > maxLength)
        return queryText("The field \"%1\" is longer than %2 characters.").arg(fieldName).arg(maxLength);
    return {};
}

}  // namespace

const QStringList& pacsModalityCodes()
{
    // The position ties a code to its box: entry i belongs to modalityBoxes[i], so both lists must
    // change together, along with the loop bound in buildPacsQuery.
    static const QStringList codes{"CR", "CT", "MR", "PT", "US", "XA"};
    return codes;
}

QString pacsBirthDateValue(const QString& text, const QLocale& shortFormatLocale)
{
    QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text, shortFormatLocale.dateFormat(QLocale::ShortFormat));
    // An empty text is no date either, but ends here as an empty value instead of running on into
    // the year forms.
    if (date.isValid() || text.isEmpty())
        return text.isEmpty() ? QString() : date.toString(QStringLiteral("yyyyMMdd"));
    // A year alone becomes the whole year: "1980" gives "19800101-19801231", 17 characters and so
    // within the date range limit.
    if (text.size() == 4)
        return text + QStringLiteral("0101-") + text + QStringLiteral("1231");
    if (text.size() == 2) {
        const QDate first = QDate::fromString(QStringLiteral("01.01.") + text, QStringLiteral("dd.MM.yy"));
        const QDate last = QDate::fromString(QStringLiteral("31.12.") + text, QStringLiteral("dd.MM.yy"));
        if (first.isValid() && last.isValid())
            return first.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + last.toString(QStringLiteral("yyyyMMdd"));
    }
    // Text in no known form goes out as typed, which lets a user enter a DICOM range directly;
    // buildPacsQuery checks the returned value again.
    return text;
}

PacsQueryBuild buildPacsQuery(const PacsSearchForm& form, const QLocale& shortFormatLocale)
{
    PacsQueryBuild result;
    if (form.useName && !form.name.isEmpty()) {
        QString name = form.name;
        name.replace(QLatin1Char(' '), QLatin1Char('?'));
        // The wildcards are added before the length check and count towards it: "Doe John" becomes
        // "*Doe?John*", and a name may have at most 62 characters of its own here.
        if (!form.onlyWholeWords)
            name = QLatin1Char('*') + name + QLatin1Char('*');
        result.error = refusal(name, maxNameLength, queryText("Patient Name"));
        if (!result.error.isEmpty())
            return result;
        result.query.patientName.alphabetic.familyNameComplex = name;
        result.specific = true;
    }
    if (form.useBirthDate) {
        result.error = refusal(form.birthDate, maxDateRangeLength, queryText("Date of Birth"));
        if (!result.error.isEmpty())
            return result;
        const QString value = pacsBirthDateValue(form.birthDate, shortFormatLocale);
        // Checked a second time because the conversion can lengthen the text, as with a bare year.
        result.error = refusal(value, maxDateRangeLength, queryText("Date of Birth"));
        if (!result.error.isEmpty())
            return result;
        result.query.patientBirthDate = value;
        // A ticked but empty field does not narrow anything, so it leaves the query unspecific.
        if (!value.isEmpty())
            result.specific = true;
    }
    if (form.usePatientId) {
        result.error = refusal(form.patientId, maxIdLength, queryText("Patient ID"));
        if (!result.error.isEmpty())
            return result;
        result.query.patientId = form.patientId;
        if (!form.patientId.isEmpty())
            result.specific = true;
    }
    if (form.useStudyDate) {
        result.query.studyDate = form.studyFrom.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-')
                                 + form.studyUntil.toString(QStringLiteral("yyyyMMdd"));
        result.specific = true;
    }
    // Modalities are sent but do not set `specific`: a query with nothing else ticked still leads
    // to the question to the user.
    if (form.useModality) {
        for (int i = 0; i < 6; ++i)
            if (form.modalityBoxes[i])
                result.query.modalities << pacsModalityCodes().at(i);
    }
    return result;
}

QDate pacsQuickDateFrom(int quickDate, const QDate& today)
{
    switch (quickDate) {
    case 1:
        return today.addDays(-7);
    case 2:
        // addMonths keeps to valid dates: a month before 31 March is the last day of February.
        return today.addMonths(-1);
    case 3:
        return today.addYears(-1);
    default:
        return {};
    }
}

}  // namespace krv
