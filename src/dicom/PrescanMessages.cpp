/*
 * Condenses the validation outcomes counted for a series into one verdict. seriesVerdict first has
 * validationTable render the outcomes as HTML and report whether one of them passed cleanly. It
 * then goes through a chain of early returns in which the first matching case wins. Only a series
 * that reaches the end, with exactly one kind of outcome, gets its notes and is judged by the name
 * of its rule set. passText and failureText word the single table rows, and all wording goes
 * through the two translation helpers.
 */
#include "dicom/PrescanMessages.h"

#include "dicom/DicomObjectKind.h"

#include <QCoreApplication>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace dcm {

namespace {

// Must equal the context literal inside the QT_TRANSLATE macros below. The macros only mark the
// texts, the lookup at run time uses this string, and a mismatch would leave those texts
// untranslated.
const char* const context = "dcm::PrescanMessages";

// Looks the text up on every call, so a changed language shows in the next verdict. Without a
// translation Qt hands back the source text itself.
QString prescanTr(const char* source)
{
    return QCoreApplication::translate(context, source);
}

// A counted text: the catalogue's forms, else (no catalogue loaded) the
// English singular or plural.
QString counted(const char* source, const char* singular, const char* plural, int n)
{
    // Passing n lets Qt pick the plural form and put the number in place of %n.
    const QString translated = QCoreApplication::translate(context, source, nullptr, n);
    // Without a translation Qt returns the source with %n already replaced, so the source gets the
    // same replacement before the comparison. For "%n file(s)" and n = 3 both sides read "3
    // file(s)", and the code falls through to the English forms.
    if (translated != QString::fromLatin1(source).replace(QLatin1String("%n"), QString::number(n)))
        return translated;
    // Only 1 takes the singular: n = 1 gives "One file", n = 3 gives "3 files" and n = 0 gives "0
    // files".
    return QString::fromLatin1(n == 1 ? singular : plural).replace(QLatin1String("%n"), QString::number(n));
}

// Readable name of a transfer syntax for the refusal text. The result is plain text, so the caller
// escapes it before it goes into the verdict.
QString formatName(const QString& uid)
{
    if (uid.isEmpty())
        return prescanTr("unspecified");
    // These two are answered before DCMTK is asked, so their wording does not depend on its
    // dictionary. Neither is in the supported list, which is how a series with one of them gets
    // here.
    if (uid == QLatin1String("1.2.840.10008.1.2.4.102"))
        return QStringLiteral("MPEG-4_AVC/H.264_High_Profile_/_Level_4.1");
    if (uid == QLatin1String("1.2.840.10008.1.2.4.103"))
        return QStringLiteral("MPEG-4_AVC/H.264_BD-compatible_High_Profile_/_Level_4.1");
    const QByteArray latin = uid.toLatin1();
    // The null default makes an unlisted UID come back as null, which is then worded as "unknown".
    const char* name = dcmFindNameOfUID(latin.constData(), nullptr);
    return name ? QString::fromLatin1(name) : prescanTr("unknown");
}

// Matches whole UIDs, not a prefix, so a further subclass has to be added here. It affects only
// the wording of the last branch in seriesVerdict, not the level.
bool isSecondaryCapture(const QString& uid)
{
    static const QStringList classes{
        QStringLiteral("1.2.840.10008.5.1.4.1.1.7"), QStringLiteral("1.2.840.10008.5.1.4.1.1.7.1"),
        QStringLiteral("1.2.840.10008.5.1.4.1.1.7.2"), QStringLiteral("1.2.840.10008.5.1.4.1.1.7.3"),
        QStringLiteral("1.2.840.10008.5.1.4.1.1.7.4")};
    return classes.contains(uid);
}

}  // namespace

const QStringList& supportedTransferSyntaxes()
{
    // Built once on the first call. The returned reference stays valid until the program ends, so
    // callers need no copy.
    static const QStringList list = [] {
        QStringList l{QStringLiteral("1.2.840.10008.1.2"), QStringLiteral("1.2.840.10008.1.2.1"),
                      QStringLiteral("1.2.840.10008.1.2.2"), QStringLiteral("1.2.840.10008.1.2.1.99")};
        // Both ends are included: this adds the 17 UIDs from 1.2.840.10008.1.2.4.50 to
        // 1.2.840.10008.1.2.4.66. Number 70 lies outside the run and is added below.
        for (int jpeg = 50; jpeg <= 66; ++jpeg)
            l << QStringLiteral("1.2.840.10008.1.2.4.%1").arg(jpeg);
        l << QStringLiteral("1.2.840.10008.1.2.4.70") << QStringLiteral("1.2.840.10008.1.2.4.80")
          << QStringLiteral("1.2.840.10008.1.2.4.81") << QStringLiteral("1.2.840.10008.1.2.5")
          << QStringLiteral("1.2.840.10008.1.2.4.90") << QStringLiteral("1.2.840.10008.1.2.4.91")
          << QStringLiteral("1.2.840.10008.1.2.4.92") << QStringLiteral("1.2.840.10008.1.2.4.93");
        return l;
    }();
    return list;
}

// Words a passed validation by the name of the rule set that was passed. The names are those the
// Prescanner tries: the SOP class UID, the same UID with a trailing hyphen, "dcm+tif", and "min"
// as the last resort, which ends in the final return.
QString PrescanMessages::passText(const QString& uid, const QString& set, bool retired, int n)
{
    const QString minimal = uid + QLatin1Char('-');
    if (set == QLatin1String("dcm+tif"))
        return prescanTr("is a DICOM-TIFF");
    // Has to come before the two tests below, which match the same set names and would hide that
    // the format is retired.
    if (retired && (set == uid || set == minimal))
        return counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "use(s) a retired format"),
                       "uses a retired format", "use a retired format", n);
    if (set == uid)
        return counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "appear(s) to comply with the DICOM standard"),
                       "appears to comply with the DICOM standard", "appear to comply with the DICOM standard", n);
    if (set == minimal)
        return counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "do(es) not comply with the DICOM standard"),
                       "does not comply with the DICOM standard", "do not comply with the DICOM standard", n);
    return counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "is/are of unsupported modality"),
                   "is of unsupported modality", "are of unsupported modality", n);
}

QString PrescanMessages::failureText(const ValidationResult& result)
{
    // The phrases are only marked for translation here; prescanTr translates the chosen one in the
    // return statement.
    const char* phrase = nullptr;
    switch (result.rule.type) {
    case ValidationType::DicomType1: phrase = QT_TRANSLATE_NOOP("dcm::PrescanMessages", "is missing or empty"); break;
    case ValidationType::DicomType2: phrase = QT_TRANSLATE_NOOP("dcm::PrescanMessages", "is missing"); break;
    case ValidationType::FixedValue:
    case ValidationType::RegexMatch:
        phrase = QT_TRANSLATE_NOOP("dcm::PrescanMessages", "contains a value that is not supported");
        break;
    case ValidationType::Forbidden:
        phrase = QT_TRANSLATE_NOOP("dcm::PrescanMessages", "is present, but should not be there");
        break;
    default: phrase = QT_TRANSLATE_NOOP("dcm::PrescanMessages", "is OK"); break;
    }
    // The three values go in with one arg() call, so a percent sign inside one of them is not
    // taken for a placeholder.
    return prescanTr("%1 \"%2\" %3")
        .arg(tagToString(result.rule.tag), QString::fromLatin1(DcmTag(result.rule.tag).getTagName()), prescanTr(phrase));
}

QString PrescanMessages::validationTable(const SeriesRecord& series, bool& cleanPass)
{
    cleanPass = false;
    QStringList lines{QStringLiteral("<table cellpadding=\"2\">")};
    // One row per distinct outcome. The key holds the outcome and its rule set as text, the value
    // the number of files that share it.
    for (auto it = series.ValiSums.constBegin(); it != series.ValiSums.constEnd(); ++it) {
        QString ruleSet;
        const ValidationResult result = ValidationResult::fromString(it.key(), ruleSet);
        // One clean outcome is enough and later rows do not reset it. seriesVerdict relies on the
        // flag only where the table has a single row.
        cleanPass = cleanPass || result.isCleanPass();
        // For a query result the count is the number of instances reported by the query, which
        // readSeries stores in `elements`.
        const int n = series.isQueryResult ? series.elements : it.value();
        const QString files = counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "%n file(s)"), "One file", "%n files", n);
        QString outcome;
        switch (result.status) {
        case ValidationStatus::NotRetrieved:
            outcome = counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "still ha(s|ve) to be retrieved"),
                              "still has to be retrieved", "still have to be retrieved", n);
            break;
        case ValidationStatus::Passed: outcome = passText(series.sopClassUID, ruleSet, series.retired, n); break;
        case ValidationStatus::Failed: outcome = failureText(result); break;
        case ValidationStatus::Error:
            outcome = counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "could not be evaluated"),
                              "could not be evaluated", "could not be evaluated", n);
            break;
        default:
            outcome = counted(QT_TRANSLATE_N_NOOP("dcm::PrescanMessages", "ha(s|ve) not been evaluated"),
                              "has not been evaluated", "have not been evaluated", n);
            break;
        }
        // Plain texts in an HTML row ("Unknown Tag & Data" names a tag the
        // dictionary lacks). The count stays on one line; the outcome wraps
        // at its words in a narrow preview.
        lines << QStringLiteral("<tr><td><nobr>%1</nobr></td><td>&ndash;</td><td>%2</td></tr>\n")
                     .arg(files.toHtmlEscaped(), outcome.toHtmlEscaped());
    }
    lines << QStringLiteral("</table>");
    return lines.join(QLatin1Char('\n'));
}

// The order of the checks is part of the result, because each early return hides all later ones. A
// new check has to be placed by what it should override.
PrescanVerdict PrescanMessages::seriesVerdict(const SeriesRecord& s, const krv::DcmReadImage::Options& options)
{
    PrescanVerdict v;
    bool cleanPass = false;
    // Runs before every return because it also yields cleanPass. Branches that should not show the
    // table clear `details` again.
    v.details = validationTable(s, cleanPass);
    if (s.isQueryResult) {
        v.title = prescanTr("PACS Scan Result");
        v.level = 0;
        v.text = prescanTr("Dataset was not retrieved from the PACS, yet");
        v.loadable = true;
        return v;
    }
    // Comes before the checks of outcomes, transfer syntax and options, so such a series is
    // loadable whatever those would say.
    if (s.isQvnDcm) {
        v.title = prescanTr("Excellent");
        v.level = 3;
        v.text = prescanTr("This file is a Harvelt Quorvane project.");
        v.details.clear();
        v.loadable = true;
        return v;
    }
    // Without an outcome the defaults stand: not loadable, level 5, no title.
    if (s.ValiSums.isEmpty())
        return v;
    // Instances without pixel data (reports, presentation states, structure
    // sets) form a series of their own that no reader can open.
    if (s.key.startsWith(QLatin1String("no_pixel_data:"))) {
        // The prefix tested above is put in front of the series key by Prescanner::prescan; the
        // two spellings must stay the same.
        v.title = prescanTr("Unsupported dataset");
        v.level = 2;
        v.text = prescanTr("Dataset cannot be loaded: it holds no image (no Pixel Data), it is %1")
                     .arg(dicomObjectKind(s.sopClassUID).toHtmlEscaped());
        v.loadable = false;
        return v;
    }
    const bool colourRefused = s.colored && !options.allowColor;
    v.loadable = !colourRefused && !(s.temporal && !options.allow4D);
    // Outranks a refusal by the options: a colored series in an unsupported format is reported for
    // its format. An empty transfer syntax also ends here and is named "unspecified".
    if (!supportedTransferSyntaxes().contains(s.transferSyntax)) {
        v.title = prescanTr("Suspicious dataset");
        v.level = 1;
        v.text = prescanTr("Dataset cannot be loaded: unsupported image format %1")
                     .arg(formatName(s.transferSyntax).toHtmlEscaped());
        v.loadable = false;
        return v;
    }
    if (!v.loadable) {
        v.title = prescanTr("Unsupported dataset");
        v.level = 2;
        v.details.clear();
        // If both color and 4D are refused, only color is named.
        v.text = colourRefused ? prescanTr("Dataset cannot be loaded: colored image data is not supported")
                               : prescanTr("Dataset cannot be loaded: 4D datasets are not supported");
        return v;
    }
    // Still loadable: `loadable` was set to true above and this branch only adds the warning.
    if (s.uid.isEmpty()) {
        v.title = prescanTr("Suspicious dataset");
        v.level = 1;
        v.text = prescanTr("Dataset violates DICOM standard: Loading the image may fail and unexpected or incomplete "
                    "results are possible");
        return v;
    }
    // Two keys mean that at least two files had different outcomes. Past this point there is
    // exactly one entry, so firstKey() and cleanPass below speak of the same outcome.
    if (s.ValiSums.size() >= 2) {
        v.title = prescanTr("Inconsistent dataset");
        v.level = 4;
        v.text = prescanTr("Validation results differ from file to file.<br />This indicates some files may be damaged or "
                    "do not belong to this series.");
        return v;
    }
    // Appends to the rich text without escaping, so a value taken from a file must be escaped
    // before it is passed in. Notes leave level and title alone.
    const auto note = [&v](const QString& text) { v.details += QStringLiteral("<hr />") + text; };
    if (s.enhanced)
        note(prescanTr("Enhanced DICOM. This format is not yet fully supported, which may lead to unexpected results."));
    if (s.temporal)
        note(prescanTr("3D Temporal DICOM. Any time-related data will be ignored, which may lead to unexpected results."));
    if (!s.hasCompleteGeometry)
        note(prescanTr("Dataset has no world embedding. Dataset can be loaded: Coordinates may be incorrect."));
    if (!s.hasPhotometricInterpretation())
        note(prescanTr("Photometric Representation is not existent: Loading the image may fail."));

    // The rule set name is the part of the key before the first colon.
    const QString ruleSet = s.ValiSums.firstKey().section(QLatin1Char(':'), 0, 0);
    const QString& uid = s.sopClassUID;
    const QString minimal = uid + QLatin1Char('-');
    const QString notRelevant = prescanTr("Dataset can be loaded: detected deviations from the DICOM standard are not relevant");
    // A broken rule outweighs the rule set name, so the branches below deal with clean passes
    // only.
    if (!cleanPass) {
        v.title = prescanTr("Suspicious dataset");
        v.level = 1;
        v.text = prescanTr("Dataset violates DICOM standard: Loading the image may fail");
    } else if (ruleSet == QLatin1String("dcm+tif")) {
        v.title = prescanTr("Excellent");
        v.level = s.hasCompleteGeometry ? 3 : 4;
        v.text = s.hasCompleteGeometry ? prescanTr("Dataset can be loaded: no deviations from the DICOM standard") : notRelevant;
    } else if (s.retired && (ruleSet == uid || ruleSet == minimal)) {
        // Tested before the plain name comparisons, as in passText, since a retired class passes
        // the rule sets of its successor.
        v.title = prescanTr("Retired Format");
        v.level = 4;
        v.text = prescanTr("Dataset can be loaded: unexpected results are possible");
    } else if (ruleSet == uid) {
        v.title = prescanTr("Excellent");
        // An enhanced format or missing geometry lowers the level from 3 to 4, while the text
        // depends on the geometry alone.
        v.level = (s.enhanced || !s.hasCompleteGeometry) ? 4 : 3;
        v.text = s.hasCompleteGeometry ? prescanTr("Dataset can be loaded: no deviations from the DICOM standard") : notRelevant;
    } else if (ruleSet == minimal) {
        v.title = prescanTr("Good");
        v.level = (s.enhanced || !s.hasCompleteGeometry) ? 4 : 6;
        v.text = notRelevant;
    } else if (s.ofSupportedModality) {
        v.title = prescanTr("Suspicious dataset");
        v.level = 4;
        v.text = prescanTr("Dataset can be loaded: unexpected results are possible");
    } else {
        v.title = prescanTr("Unsupported dataset");
        v.level = 1;
        // The modality comes from the file; the text is rich text.
        v.text = isSecondaryCapture(uid)
                     ? prescanTr("Dataset can be loaded: Secondary Capture - unexpected results are possible")
                     : prescanTr("Dataset can be loaded: unexpected results due to unsupported modality %1 are possible")
                           .arg(s.modality.toHtmlEscaped());
    }
    // "UNKNOWN" is the default readSeries stores when the attribute is absent. Only the level is
    // overridden; title, text and `loadable` stay as chosen above.
    if (s.photometricInterpretation == QLatin1String("UNKNOWN"))
        v.level = 1;
    return v;
}

}  // namespace dcm
