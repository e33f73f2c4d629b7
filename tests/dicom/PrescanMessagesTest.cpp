/*
 * Checks how a series record turns into the messages a user sees, without reading any DICOM file.
 * Small builders make a healthy record whose ValiSums maps an evaluation text to a number of
 * files. The verdict test spoils such records, mostly one property at a time, and compares title,
 * level, loadability and text. The table test then checks the HTML rows built from ValiSums and
 * the single phrases behind them. The expected strings are literal, so a change of wording has to
 * be made here as well.
 */
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include "dicom/PrescanMessages.h"
#include "QtPrinters.h"

namespace {

const QString ct = QStringLiteral("1.2.840.10008.5.1.4.1.1.2");
// This is the current ultrasound class, not the retired one that ends in .6. Cases about retired
// formats therefore depend on the retired flag and not on this UID.
const QString us = QStringLiteral("1.2.840.10008.5.1.4.1.1.6.1");

// Builds the evaluation text of a file that broke no rule: rule set, tag, rule type and status,
// with a colon after each. The tag is all question marks because no rule is to blame.
QString passed(const QString& ruleSet)
{
    // The backslash before the last question mark keeps two question marks and the parenthesis
    // from forming a trigraph, which older language modes turn into a square bracket.
    return ruleSet + QStringLiteral(":(????,???\?):Ignore:Passed:");
}

// Each pair in sums is an evaluation text and the number of files that gave it, so {passed(ct), 3}
// stands for three files that passed. The other fields are set so that nothing but the sums can
// spoil the verdict; a test then clears or replaces what it is about.
dcm::SeriesRecord series(const QString& sopClass, std::initializer_list<std::pair<QString, int>> sums)
{
    dcm::SeriesRecord s;
    s.uid = QStringLiteral("1.2.3");
    s.sopClassUID = sopClass;
    s.modality = QStringLiteral("CT");
    s.photometricInterpretation = QStringLiteral("MONOCHROME2");
    s.transferSyntax = QStringLiteral("1.2.840.10008.1.2.1");
    s.hasCompleteGeometry = true;
    s.ofSupportedModality = true;
    for (const auto& [text, count] : sums)
        s.ValiSums.insert(text, count);
    return s;
}

// Gives one table row as the code under test writes it. Both texts go in unescaped, so a caller
// has to pass quotes and angle brackets already as entities. Filling both places in one call to
// arg keeps a percent sign in files from being taken for a place marker.
QString row(const QString& files, const QString& outcome)
{
    return QStringLiteral("<tr><td><nobr>%1</nobr></td><td>&ndash;</td><td>%2</td></tr>\n")
        .arg(files, outcome);
}

TEST(PrescanMessages, Verdicts)
{
    krv::DcmReadImage::Options allow;
    // Colour and 4D are both allowed, so neither option can be the reason for a refusal in this
    // test.
    allow.allowColor = allow.allow4D = true;
    // One row of the table: a record and the complete verdict expected for it. The name only
    // labels a failed check.
    struct Case {
        const char* name;
        dcm::SeriesRecord s;
        const char* title;
        int level;
        bool loadable;
        const char* text;
    };
    std::vector<Case> cases;
    cases.push_back({"excellent", series(ct, {{passed(ct), 3}}), "Excellent", 3, true,
                     "Dataset can be loaded: no deviations from the DICOM standard"});
    // Without complete geometry the title stays Excellent, but the level goes from 3 to 4 and the
    // text admits deviations. The record is used again below for the note in the details.
    dcm::SeriesRecord flat = series(ct, {{passed(ct), 3}});
    flat.hasCompleteGeometry = false;
    cases.push_back({"without geometry", flat, "Excellent", 4, true,
                     "Dataset can be loaded: detected deviations from the DICOM standard are not relevant"});
    // The trailing hyphen names the second, more lenient rule set of a class. Passing only that
    // one gives Good with level 6 in place of Excellent with level 3.
    cases.push_back({"good", series(ct, {{passed(ct + "-"), 2}}), "Good", 6, true,
                     "Dataset can be loaded: detected deviations from the DICOM standard are not relevant"});
    // Two files passed and one failed. The mixture decides here: a failure on its own gives
    // Suspicious dataset, as a later case shows.
    cases.push_back({"inconsistent",
                     series(ct, {{passed(ct), 2}, {ct + QStringLiteral(":(0028,0010):DicomType1:Failed:"), 1}}),
                     "Inconsistent dataset", 4, true,
                     "Validation results differ from file to file.<br />This indicates some files may be damaged or do "
                     "not belong to this series."});
    dcm::SeriesRecord retired = series(us, {{passed(us), 1}});
    retired.retired = true;
    cases.push_back({"retired", retired, "Retired Format", 4, true,
                     "Dataset can be loaded: unexpected results are possible"});
    // The file passed validation, yet its transfer syntax alone makes the dataset impossible to
    // load.
    dcm::SeriesRecord mpeg = series(ct, {{passed(ct), 1}});
    mpeg.transferSyntax = QStringLiteral("1.2.840.10008.1.2.4.100");
    cases.push_back({"MPEG-2", mpeg, "Suspicious dataset", 1, false,
                     "Dataset cannot be loaded: unsupported image format MPEG2MainProfile@MainLevel"});
    dcm::SeriesRecord h264 = mpeg;
    h264.transferSyntax = QStringLiteral("1.2.840.10008.1.2.4.102");
    cases.push_back({"H.264", h264, "Suspicious dataset", 1, false,
                     "Dataset cannot be loaded: unsupported image format MPEG-4_AVC/H.264_High_Profile_/_Level_4.1"});
    // An empty transfer syntax is refused like an unsupported one, with the word unspecified where
    // the format name would be.
    dcm::SeriesRecord unspecified = mpeg;
    unspecified.transferSyntax.clear();
    cases.push_back({"no transfer syntax", unspecified, "Suspicious dataset", 1, false,
                     "Dataset cannot be loaded: unsupported image format unspecified"});
    // A missing UID outweighs the passed validation. Unlike the transfer syntax cases, the dataset
    // still counts as loadable.
    dcm::SeriesRecord noUid = series(ct, {{passed(ct), 1}});
    noUid.uid.clear();
    cases.push_back({"no UID", noUid, "Suspicious dataset", 1, true,
                     "Dataset violates DICOM standard: Loading the image may fail and unexpected or incomplete results "
                     "are possible"});
    cases.push_back({"failed", series(ct, {{ct + QStringLiteral(":(0028,0010):DicomType2:Failed:"), 1}}),
                     "Suspicious dataset", 1, true, "Dataset violates DICOM standard: Loading the image may fail"});
    // Secondary Capture has a text of its own, which does not mention the modality. Other
    // unsupported classes name it, as the next case shows.
    dcm::SeriesRecord sc = series(QStringLiteral("1.2.840.10008.5.1.4.1.1.7"), {{passed("min"), 1}});
    sc.ofSupportedModality = false;
    cases.push_back({"secondary capture", sc, "Unsupported dataset", 1, true,
                     "Dataset can be loaded: Secondary Capture - unexpected results are possible"});
    // The modality comes from the file, and the text is rich text.
    dcm::SeriesRecord hostile = series(QStringLiteral("1.2.840.10008.5.1.4.1.1.481.2"), {{passed("min"), 1}});
    hostile.ofSupportedModality = false;
    // Holds the three characters that matter in rich text. The ampersand has to come out as one
    // entity and must not be escaped a second time within the others.
    hostile.modality = QStringLiteral("<img src=x>&");
    cases.push_back({"unsupported modality, escaped", hostile, "Unsupported dataset", 1, true,
                     "Dataset can be loaded: unexpected results due to unsupported modality &lt;img src=x&gt;&amp; are "
                     "possible"});
    // UNKNOWN stands for an absent value. Only the level tells of it: 1 in place of 3, with title
    // and text unchanged.
    dcm::SeriesRecord noPhotometric = series(ct, {{passed(ct), 1}});
    noPhotometric.photometricInterpretation = QStringLiteral("UNKNOWN");
    cases.push_back({"no photometric interpretation", noPhotometric, "Excellent", 1, true,
                     "Dataset can be loaded: no deviations from the DICOM standard"});
    // The sums are empty, which without the isQvnDcm flag would mean not evaluated, with level 5
    // and an empty title.
    dcm::SeriesRecord archive = series(ct, {});
    archive.isQvnDcm = true;
    cases.push_back({"project archive", archive, "Excellent", 3, true, "This file is a Harvelt Quorvane project."});
    dcm::SeriesRecord query = series(ct, {{QStringLiteral("notRetrieved:(????,???\?):Ignore:Not Retrieved:"), 1}});
    query.isQueryResult = true;
    // Differs on purpose from the count of 1 in the sums: the details below must speak of 12
    // files, the number still to be fetched.
    query.elements = 12;
    cases.push_back({"PACS result", query, "PACS Scan Result", 0, true, "Dataset was not retrieved from the PACS, yet"});
    cases.push_back({"not evaluated", series(ct, {}), "", 5, false, ""});
    // Instances without pixel data form a series of their own, which no
    // reader opens: a report, and a class DCMTK names from its dictionary.
    dcm::SeriesRecord report = series(QStringLiteral("1.2.840.10008.5.1.4.1.1.88.11"),
                                      {{QStringLiteral("min:(7fe0,0010):DicomType1:Failed:"), 2}});
    // The prescanner puts this prefix before the series key of a file without Pixel Data.
    report.key = QStringLiteral("no_pixel_data:1.2.3");
    report.ofSupportedModality = false;
    cases.push_back({"structured report", report, "Unsupported dataset", 2, false,
                     "Dataset cannot be loaded: it holds no image (no Pixel Data), it is a Structured Report"});
    dcm::SeriesRecord unnamed = report;
    unnamed.sopClassUID = QStringLiteral("1.2.840.10008.5.1.4.1.1.77.1.5.2");
    cases.push_back({"other object without pixels", unnamed, "Unsupported dataset", 2, false,
                     "Dataset cannot be loaded: it holds no image (no Pixel Data), it is a DICOM object of the class "
                     "OphthalmicPhotography16BitImageStorage"});

    for (const Case& c : cases) {
        const dcm::PrescanVerdict v = dcm::PrescanMessages::seriesVerdict(c.s, allow);
        EXPECT_EQ(v.title.toStdString(), c.title) << c.name;
        EXPECT_EQ(v.level, c.level) << c.name;
        EXPECT_EQ(v.loadable, c.loadable) << c.name;
        EXPECT_EQ(v.text.toStdString(), c.text) << c.name;
    }

    const dcm::PrescanVerdict noted = dcm::PrescanMessages::seriesVerdict(flat, allow);
    // Notes follow the table, each after a rule line, so the only note of this record has to end
    // the details.
    EXPECT_TRUE(noted.details.endsWith(
        QStringLiteral("<hr />Dataset has no world embedding. Dataset can be loaded: Coordinates may be incorrect.")));
    EXPECT_TRUE(dcm::PrescanMessages::seriesVerdict(archive, allow).details.isEmpty());
    const dcm::PrescanVerdict pacs = dcm::PrescanMessages::seriesVerdict(query, allow);
    EXPECT_EQ(pacs.details, QStringLiteral("<table cellpadding=\"2\">\n") +
                                row(QStringLiteral("12 files"), QStringLiteral("still have to be retrieved")) +
                                QStringLiteral("\n</table>"));
}

TEST(PrescanMessages, TableRows)
{
    // Starts as true so that the check for false proves the function wrote it. The second call
    // then has to set it back to true.
    bool clean = true;
    dcm::SeriesRecord s = series(ct, {{ct + QStringLiteral(":(0028,0010):DicomType2:Failed:"), 1}});
    // Inside the table the quotes around the attribute name are entities, while failureText
    // further down returns them plain.
    EXPECT_EQ(dcm::PrescanMessages::validationTable(s, clean),
              QStringLiteral("<table cellpadding=\"2\">\n") +
                  row(QStringLiteral("One file"), QStringLiteral("(0028,0010) &quot;Rows&quot; is missing")) +
                  QStringLiteral("\n</table>"));
    EXPECT_FALSE(clean);
    // Four kinds of text give four rows, and a count of 1 is written as One file. Text that does
    // not split into its parts counts as not evaluated. Neither that nor an error clears the flag;
    // the failed rule above did.
    s = series(ct, {{passed(ct), 2}, {passed(ct + "-"), 1}, {QStringLiteral("x:(0008,0060):Ignore:Error:"), 2},
                    {QStringLiteral("garbage"), 1}});
    const QString table = dcm::PrescanMessages::validationTable(s, clean);
    EXPECT_TRUE(clean);
    EXPECT_TRUE(table.contains(row(QStringLiteral("2 files"), QStringLiteral("appear to comply with the DICOM standard"))));
    EXPECT_TRUE(table.contains(row(QStringLiteral("One file"), QStringLiteral("does not comply with the DICOM standard"))));
    EXPECT_TRUE(table.contains(row(QStringLiteral("2 files"), QStringLiteral("could not be evaluated"))));
    EXPECT_TRUE(table.contains(row(QStringLiteral("One file"), QStringLiteral("has not been evaluated"))));

    EXPECT_EQ(dcm::PrescanMessages::passText(ct, QStringLiteral("dcm+tif"), false, 2), QStringLiteral("is a DICOM-TIFF"));
    // The retired flag wins over the hyphenated rule set, which otherwise reads as not complying
    // with the standard.
    EXPECT_EQ(dcm::PrescanMessages::passText(us, us + "-", true, 1), QStringLiteral("uses a retired format"));
    EXPECT_EQ(dcm::PrescanMessages::passText(ct, QStringLiteral("min"), false, 3), QStringLiteral("are of unsupported modality"));
    // Tag and status stay the same in each row, so the rule type alone selects the phrase. A rule
    // of type Ignore reads as OK even with the status Failed.
    const struct {
        dcm::ValidationType type;
        const char* text;
    } failures[] = {
        {dcm::ValidationType::DicomType1, "(0008,0060) \"Modality\" is missing or empty"},
        {dcm::ValidationType::FixedValue, "(0008,0060) \"Modality\" contains a value that is not supported"},
        {dcm::ValidationType::RegexMatch, "(0008,0060) \"Modality\" contains a value that is not supported"},
        {dcm::ValidationType::Forbidden, "(0008,0060) \"Modality\" is present, but should not be there"},
        {dcm::ValidationType::Ignore, "(0008,0060) \"Modality\" is OK"},
    };
    for (const auto& f : failures) {
        dcm::ValidationResult r;
        r.rule = dcm::ValidationRule{DCM_Modality, f.type, QString()};
        r.status = dcm::ValidationStatus::Failed;
        EXPECT_EQ(dcm::PrescanMessages::failureText(r).toStdString(), f.text);
    }
    EXPECT_EQ(dcm::supportedTransferSyntaxes().size(), 29);
    // The index counts from zero, so this fixes the 21st of 29 entries and with it the order of
    // the list.
    EXPECT_EQ(dcm::supportedTransferSyntaxes().at(20), QStringLiteral("1.2.840.10008.1.2.4.66"));
}

}  // namespace
