/*
 * Runs the prescanner on real files in temporary directories and checks the digest it returns for
 * each. Files come from a conforming CT image that is altered in memory or by dcmodify, from a
 * text dump, or from a picture converted by img2dcm. The digest holds the grouping keys, the rule
 * set used, the evaluation and the series fields. Several tests pass the series on to
 * PrescanMessages, after entering the evaluation text into ValiSums themselves, because the
 * prescanner leaves the sums empty. The last test builds digests from query answers, where no file
 * exists.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QImage>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/PrescanMessages.h"
#include "dicom/Prescanner.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"
#include "DicomTools.h"
#include "QtPrinters.h"

namespace {

using namespace vorl::test::dicom;
using dcm::ValidationStatus;

// DCMTK prints this key as question marks, which is how it appears in the evaluation texts. It is
// the tag of an evaluation in which no rule failed.
const DcmTagKey noTag(0xFFFF, 0xFFFF);

// A CT image that every rule of the CT class's full rule set accepts.
std::unique_ptr<DcmFileFormat> conformingCt(DicomImageFixture spec = {})
{
    // These two values replace whatever the caller put into spec, which is a copy. The rest of
    // spec is kept.
    spec.rescale = true;
    spec.instanceNumber = 1;
    std::unique_ptr<DcmFileFormat> file = buildImage(spec);
    DcmDataset* d = file->getDataset();
    d->putAndInsertString(DCM_PatientID, "P1");
    // An empty value is enough for these attributes: they have to be present but may be empty.
    for (const DcmTagKey& tag : {DCM_PatientBirthDate, DCM_PatientSex, DCM_StudyDate, DCM_StudyTime,
                                 DCM_AccessionNumber, DCM_ReferringPhysicianName, DCM_StudyID, DCM_SeriesNumber,
                                 DCM_Manufacturer, DCM_PositionReferenceIndicator, DCM_KVP, DCM_AcquisitionNumber})
        d->putAndInsertString(tag, "");
    return file;
}

// Builds the conforming image, lets change alter its dataset and saves it. Since change runs last,
// it can undo anything that conformingCt set. The result is an error text, empty on success, which
// is why callers compare it with an empty string.
std::string writeCt(const std::string& path, DicomImageFixture spec = {},
                    const std::function<void(DcmDataset*)>& change = {})
{
    std::unique_ptr<DcmFileFormat> file = conformingCt(spec);
    // The default is an empty std::function, and calling one throws.
    if (change)
        change(file->getDataset());
    return saveFile(*file, path);
}

// dcmodify on a conforming CT file.
std::string modifiedCt(const std::string& path, const std::string& arguments)
{
    const std::string error = writeCt(path);
    // The option -nb stops dcmodify from leaving a backup copy beside the file. The arguments
    // reach the shell as they are, so callers quote the tags themselves; only the path is quoted
    // here.
    return error.empty() ? run("dcmodify -nb " + arguments + " " + shellQuoted(path)) : error;
}

// An enhanced MR of three frames organised in time, from a text dump.
std::string dumpedEnhancedMr(const std::string& path)
{
    const std::string dump = path + ".txt";
    // A raw string keeps the backslashes, which separate values in the dump. The pixel data has 12
    // words for 3 frames of 2 by 2 pixels, so a change of size or frames must change it too. No
    // position, orientation or spacing is given, and the tests below rely on that for incomplete
    // geometry.
    vorl::test::writeFile(dump, R"((0002,0010) UI =LittleEndianExplicit
(0008,0008) CS [ORIGINAL\PRIMARY\M\NONE]
(0008,0016) UI =EnhancedMRImageStorage
(0008,0018) UI [1.2.826.0.1.3680043.99.40]
(0008,0060) CS [MR]
(0010,0010) PN [Roe^Jane]
(0010,0020) LO [MR7]
(0020,000d) UI [1.2.826.0.1.3680043.99.41]
(0020,000e) UI [1.2.826.0.1.3680043.99.42]
(0020,9311) CS [3D_TEMPORAL]
(0028,0002) US 1
(0028,0004) CS [MONOCHROME2]
(0028,0008) IS [3]
(0028,0010) US 2
(0028,0011) US 2
(0028,0100) US 16
(0028,0101) US 16
(0028,0102) US 15
(0028,0103) US 0
(7fe0,0010) OW 0001\0002\0003\0004\0005\0006\0007\0008\0009\000a\000b\000c
)");
    return run("dump2dcm " + shellQuoted(dump) + " " + shellQuoted(path));
}

// A secondary capture picture through img2dcm.
std::string capturedPicture(const std::string& path)
{
    QImage picture(6, 4, QImage::Format_RGB888);
    picture.fill(QColor(200, 40, 10));
    // The picture is saved as a file first because img2dcm converts files. It lies beside the
    // target, in the same temporary directory.
    const std::string bmp = path + ".bmp";
    if (!picture.save(QString::fromStdString(bmp), "BMP"))
        return "cannot write " + bmp;
    // img2dcm leaves Modality out, which even the minimal rules ask for.
    const std::string error = run("img2dcm -i BMP " + shellQuoted(bmp) + " " + shellQuoted(path));
    return error.empty() ? run("dcmodify -nb -i '(0008,0060)=OT' " + shellQuoted(path)) : error;
}

// One row of the fixture table: how to make a file, and what the digest and the verdict drawn from
// it must be.
struct Expected {
    const char* name;
    // Gets the full path, as a case may also write a neighbouring file. Returns an error text, or
    // an empty string on success.
    std::function<std::string(const std::string& path)> make;
    const char* fileName;
    // "%PATH%" stands for the file's path.
    std::string seriesKey;
    std::string patientKey;
    std::string ruleSet;
    ValidationStatus status;
    // The tag of the one rule reported, or noTag if none failed. A CT lacking both Modality and
    // Rows reports Modality.
    DcmTagKey failedTag;
    bool supported;
    const char* verdictTitle;
    int level;
};

// Replaces every mark in its own copy of the text; text without a mark comes back unchanged.
// Needed because the temporary path is known only when the case runs.
std::string withPath(std::string text, const std::string& path)
{
    const std::string mark = "%PATH%";
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), path);
    return text;
}

TEST(Prescanner, FixtureTable)
{
    for (const char* tool : {"dcmodify", "dump2dcm", "img2dcm"})
        VORL_NEEDS_PROGRAM(tool);
    const std::string uid = "1.2.826.0.1.3680043.99.1";
    // The three Image Type values run together without a separator, as they stand at the end of a
    // series key.
    const std::string types = "ORIGINALPRIMARYAXIAL";
    const std::string ct = UID_CTImageStorage;
    // The rows show how the prescanner falls back. A CT that breaks the full rule set is tried
    // with the hyphenated one and ends at min, where the failure is reported. The retired
    // ultrasound class is judged by the rules of its successor. Without a Patient ID the key
    // starts with _noID_, followed by the Other Patient IDs if there are any, else by the name and
    // further fields, here empty.
    const Expected cases[] = {
        {"conforming CT", [](const std::string& p) { return writeCt(p); }, "ct.dcm", uid + types, "P1", ct,
         ValidationStatus::Passed, noTag, true, "Excellent", 3},
        {"CT without Patient ID", [](const std::string& p) { return modifiedCt(p, "-ea '(0010,0020)'"); },
         "noid.dcm", uid + types, "_noID_\\John Doe\\\\\\\\\\", ct + "-", ValidationStatus::Passed, noTag, true,
         "Good", 6},
        {"CT with Other Patient IDs only",
         [](const std::string& p) { return modifiedCt(p, "-m '(0010,0020)=' -i '(0010,1000)=A1'"); }, "other.dcm",
         uid + types, "_noID_A1", ct, ValidationStatus::Passed, noTag, true, "Excellent", 3},
        {"CT lacking Modality and Rows",
         [](const std::string& p) { return modifiedCt(p, "-ea '(0008,0060)' -ea '(0028,0010)'"); }, "bare.dcm",
         uid + types, "P1", "min", ValidationStatus::Failed, DCM_Modality, false, "Suspicious dataset", 1},
        {"retired ultrasound class",
         [](const std::string& p) { return modifiedCt(p, "-m '(0008,0016)=1.2.840.10008.5.1.4.1.1.6'"); },
         "us.dcm", uid + types, "P1", "1.2.840.10008.5.1.4.1.1.6.1", ValidationStatus::Passed, noTag, true,
         "Retired Format", 4},
        {"five frames",
         [](const std::string& p) {
             DicomImageFixture spec;
             // More than one frame makes the file a series of its own: the key ends in the file's
             // path and not in the Image Type values.
             spec.frames = 5;
             return writeCt(p, spec);
         },
         "frames.dcm", uid + "_in_%PATH%", "P1", ct, ValidationStatus::Passed, noTag, true, "Excellent", 3},
        {"no Series Instance UID",
         [](const std::string& p) {
             DicomImageFixture spec;
             // The key is then put together from other attributes. Here the absent series number
             // gives -1, date and time stay empty, and 4 and 3 are rows and columns.
             spec.seriesUid.clear();
             return writeCt(p, spec);
         },
         "nouid.dcm", "_noUID_\\1.2.840.10008.1.2.1\\CT\\-1\\\\\\4\\3\\" + types, "P1", "min",
         ValidationStatus::Failed, DCM_SeriesInstanceUID, false, "Suspicious dataset", 1},
        {"no pixel data",
         [](const std::string& p) { return writeCt(p, {}, [](DcmDataset* d) { d->findAndDeleteElement(DCM_PixelData); }); },
         "nopixels.dcm", "no_pixel_data:" + uid + types, "P1", "min", ValidationStatus::Failed, DCM_PixelData, false,
         "Unsupported dataset", 2},
        {"DICOM-TIFF pair",
         [](const std::string& p) {
             // Cutting the four characters of .dcm turns pair.dcm into pair.tiff. This neighbour
             // makes the difference: the same dataset without it is the case above, which fails
             // for missing Pixel Data.
             vorl::test::writeFile(p.substr(0, p.size() - 4) + ".tiff", "II*");
             return writeCt(p, {}, [](DcmDataset* d) { d->findAndDeleteElement(DCM_PixelData); });
         },
         "pair.dcm", "dcm_tiff:" + uid + types + "_in_%PATH%", "P1", "dcm+tif", ValidationStatus::Passed, noTag, true,
         "Excellent", 3},
        {"secondary capture (img2dcm)", capturedPicture, "sc.dcm", "", "", "min", ValidationStatus::Passed, noTag,
         false, "Unsupported dataset", 1},
        {"enhanced MR in time (dump2dcm)", dumpedEnhancedMr, "emr.dcm", "1.2.826.0.1.3680043.99.42_in_%PATH%", "MR7",
         "1.2.840.10008.5.1.4.1.1.4.1-", ValidationStatus::Passed, noTag, true, "Good", 4},
        {"DICOMDIR", [](const std::string& p) { return writeCt(p); }, "DICOMDIR", "", "", "",
         ValidationStatus::Unknown, noTag, false, "", 5},
        {"not DICOM", [](const std::string& p) { vorl::test::writeFile(p, std::string(300, 'x')); return std::string(); },
         "text.dcm", "", "", "", ValidationStatus::Unknown, noTag, false, "", 5},
    };
    const dcm::Prescanner prescanner;
    krv::DcmReadImage::Options options;
    options.allowColor = options.allow4D = true;
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row keeps files such as pair.tiff out of the sight of other
        // rows.
        vorl::test::TempDir dir;
        const std::string path = dir.file(c.fileName);
        // A failure here ends the whole test, not just this row, since ASSERT returns from the
        // function.
        ASSERT_EQ(c.make(path), "");
        const dcm::PrescanDigest d = prescanner.prescan(QString::fromStdString(path));
        // Holds for unread files too: DICOMDIR is passed over although its content is a valid CT
        // image, and still the digest carries the path.
        EXPECT_EQ(d.fileName.toStdString(), path);
        // An empty expected key is not looked at, unless nothing was read.
        if (!c.seriesKey.empty() || c.status == ValidationStatus::Unknown) {
            EXPECT_EQ(d.series.key.toStdString(), withPath(c.seriesKey, path));
        }
        if (!c.patientKey.empty() || c.status == ValidationStatus::Unknown) {
            EXPECT_EQ(d.patient.key.toStdString(), c.patientKey);
        }
        EXPECT_EQ(d.ruleSetName.toStdString(), c.ruleSet);
        EXPECT_EQ(d.evaluation.status, c.status);
        EXPECT_EQ(d.evaluation.rule.tag, c.failedTag);
        // The text is the evaluation with the rule set's name in front, and stays empty if no rule
        // set was applied.
        EXPECT_EQ(d.evaluationText, d.ruleSetName.isEmpty() ? QString() : d.evaluation.toString(d.ruleSetName));
        EXPECT_EQ(d.series.ofSupportedModality, c.supported);

        dcm::SeriesRecord s = d.series;
        // Makes the record a series of one file. An unread file adds nothing, and the empty sums
        // then give the empty title and level 5 that its row expects.
        if (!d.evaluationText.isEmpty() && d.evaluation.status != ValidationStatus::Unknown)
            s.ValiSums.insert(d.evaluationText, 1);
        const dcm::PrescanVerdict verdict = dcm::PrescanMessages::seriesVerdict(s, options);
        EXPECT_EQ(verdict.title.toStdString(), c.verdictTitle);
        EXPECT_EQ(verdict.level, c.level);
    }
}

// Uses three files: a CT for the plain fields, then a colour image and an enhanced MR for the
// flags that the reader options act on.
TEST(Prescanner, DigestFields)
{
    vorl::test::TempDir dir;
    const dcm::Prescanner prescanner;
    const std::string path = dir.file("ct.dcm");
    ASSERT_EQ(writeCt(path, {},
                      [](DcmDataset* d) {
                          d->putAndInsertString(DCM_InstitutionName, "Clinic");
                          d->putAndInsertString(DCM_OperatorsName, "Roe^Ann");
                          d->putAndInsertString(DCM_BodyPartExamined, "HEAD");
                          d->putAndInsertString(DCM_Laterality, "R");
                          d->putAndInsertString(DCM_NumberOfSeriesRelatedInstances, "40");
                          DcmItem* item = nullptr;
                          // The item number -2 appends a new item to the sequence. The dataset
                          // owns it, so nothing is freed here.
                          d->findOrCreateSequenceItem(DCM_AnatomicRegionSequence, item, -2);
                          item->putAndInsertString(DCM_CodeValue, "T-A0100");
                      }),
              "");
    dcm::PrescanDigest d = prescanner.prescan(QString::fromStdString(path));
    EXPECT_EQ(d.institutionName, QStringLiteral("Clinic"));
    // The caret in Roe^Ann divides family name and given name.
    EXPECT_EQ(d.operatorsName.alphabetic.givenNameComplex, QStringLiteral("Ann"));
    EXPECT_EQ(d.series.bodyPartExamined, QStringLiteral("HEAD"));
    EXPECT_EQ(d.series.laterality, QStringLiteral("R"));
    EXPECT_EQ(d.series.elements, 40);
    EXPECT_EQ(d.series.anatomicalRegion, QString());  // a sequence reads as no text
    EXPECT_TRUE(d.archiveText.isEmpty());
    EXPECT_EQ(d.series.modality, QStringLiteral("CT"));
    EXPECT_EQ(d.series.photometricInterpretation, QStringLiteral("MONOCHROME2"));
    EXPECT_TRUE(d.series.hasPhotometricInterpretation());
    EXPECT_EQ(d.series.sopClassUID, QLatin1String(UID_CTImageStorage));
    EXPECT_EQ(d.series.transferSyntax, QStringLiteral("1.2.840.10008.1.2.1"));
    EXPECT_EQ(d.series.rows, 4);
    EXPECT_EQ(d.series.columns, 3);
    // A single-frame file gives -1 here, while the enhanced MR below gives its 3 frames.
    EXPECT_EQ(d.series.planes, -1);
    // The two spacings differ so that a swap shows. Pixel Spacing lists the distance between rows
    // first, which is the y value.
    EXPECT_DOUBLE_EQ(d.series.xSpacing, 0.25);
    EXPECT_DOUBLE_EQ(d.series.ySpacing, 0.5);
    EXPECT_DOUBLE_EQ(d.series.zSpacing, 1.0);
    // The 2 is an index from zero: AXIAL is the third Image Type value.
    EXPECT_EQ(d.series.imageType2, QStringLiteral("AXIAL"));
    EXPECT_TRUE(d.series.hasCompleteGeometry);
    EXPECT_FALSE(d.series.colored || d.series.temporal || d.series.enhanced || d.series.retired);
    EXPECT_EQ(d.patient.name.alphabetic.familyNameComplex, QStringLiteral("Doe"));
    EXPECT_EQ(d.patient.id, QStringLiteral("P1"));
    EXPECT_EQ(d.study.key, QStringLiteral("1.2.826.0.1.3680043.99.3"));
    // A digest describes one file. Its records are not linked to each other and hold no counts;
    // that is left to the caller.
    EXPECT_TRUE(d.patient.studies.empty() && d.study.series.empty() && d.series.ValiSums.isEmpty());

    // Colour and time: classification, and the reader options in the verdict.
    DicomImageFixture rgb;
    rgb.photometric = "RGB";
    rgb.bitsAllocated = rgb.bitsStored = 8;
    ASSERT_EQ(writeCt(dir.file("rgb.dcm"), rgb), "");
    d = prescanner.prescan(QString::fromStdString(dir.file("rgb.dcm")));
    EXPECT_TRUE(d.series.colored);
    // Without this entry the sums would be empty, which reads as not evaluated.
    d.series.ValiSums.insert(d.evaluationText, 1);
    krv::DcmReadImage::Options options;
    options.allowColor = false;
    dcm::PrescanVerdict v = dcm::PrescanMessages::seriesVerdict(d.series, options);
    EXPECT_EQ(v.title, QStringLiteral("Unsupported dataset"));
    EXPECT_EQ(v.level, 2);
    EXPECT_FALSE(v.loadable);
    EXPECT_TRUE(v.details.isEmpty());
    EXPECT_EQ(v.text, QStringLiteral("Dataset cannot be loaded: colored image data is not supported"));

    VORL_NEEDS_PROGRAM("dump2dcm");
    ASSERT_EQ(dumpedEnhancedMr(dir.file("emr.dcm")), "");
    d = prescanner.prescan(QString::fromStdString(dir.file("emr.dcm")));
    EXPECT_TRUE(d.series.temporal && d.series.enhanced);
    EXPECT_FALSE(d.series.hasCompleteGeometry);
    EXPECT_EQ(d.series.planes, 3);
    d.series.ValiSums.insert(d.evaluationText, 1);
    // Colour is allowed again so that 4D is the only thing refused.
    options.allowColor = true;
    options.allow4D = false;
    v = dcm::PrescanMessages::seriesVerdict(d.series, options);
    EXPECT_EQ(v.level, 2);
    EXPECT_EQ(v.text, QStringLiteral("Dataset cannot be loaded: 4D datasets are not supported"));
    // The same record becomes loadable by this option alone. The refusal gives way to three notes
    // in the details, for the enhanced format, the time axis and the missing geometry.
    options.allow4D = true;
    v = dcm::PrescanMessages::seriesVerdict(d.series, options);
    EXPECT_TRUE(v.loadable);
    EXPECT_TRUE(v.details.contains(QStringLiteral("<hr />Enhanced DICOM.")));
    EXPECT_TRUE(v.details.contains(QStringLiteral("<hr />3D Temporal DICOM.")));
    EXPECT_TRUE(v.details.contains(QStringLiteral("<hr />Dataset has no world embedding.")));
}

TEST(Prescanner, SeriesAndPatientKeysFromOtherAttributes)
{
    vorl::test::TempDir dir;
    const dcm::Prescanner prescanner;
    // Two files without Series Instance UID and with equal descriptive
    // attributes fall into one series.
    DicomImageFixture spec;
    spec.seriesUid.clear();
    // Writes a file without Series Instance UID and returns its series key. The lambda returns a
    // value, so it has to use EXPECT: the ASSERT macros work only in functions that return void.
    const auto noUid = [&](const char* name, const char* description) {
        EXPECT_EQ(writeCt(dir.file(name), spec,
                          [&](DcmDataset* d) {
                              d->putAndInsertString(DCM_SeriesDescription, description);
                              d->putAndInsertString(DCM_SeriesDate, "20240102");
                              d->putAndInsertString(DCM_SeriesTime, "101112.5");
                              d->putAndInsertString(DCM_SeriesNumber, "7");
                          }),
                  "");
        return prescanner.prescan(QString::fromStdString(dir.file(name))).series.key;
    };
    // The first two files differ in name only, and the third in its description, which is part of
    // the key.
    const QString a = noUid("a.dcm", "Head"), b = noUid("b.dcm", "Head"), c = noUid("c.dcm", "Neck");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The time 101112.5 is written out to milliseconds as 101112.500. The description and the
    // Image Type values follow each other without a separator.
    EXPECT_EQ(a, QStringLiteral("_noUID_\\1.2.840.10008.1.2.1\\CT\\7\\20240102\\101112.500\\4\\3\\HeadORIGINALPRIMARYAXIAL"));
    // Dropping _noUID_ leaves eight fields: transfer syntax, modality, series number, date, time,
    // rows, columns, and the description with the Image Type values.
    EXPECT_EQ(a.section(QLatin1Char('\\'), 1).split(QLatin1Char('\\')).size(), 8);

    // Study key without Study Instance UID.
    ASSERT_EQ(writeCt(dir.file("study.dcm"), {},
                      [](DcmDataset* d) {
                          // Without its UID the study is identified by ID, date and description,
                          // in this order.
                          d->findAndDeleteElement(DCM_StudyInstanceUID);
                          d->putAndInsertString(DCM_StudyID, "S9");
                          d->putAndInsertString(DCM_StudyDate, "20230405");
                          d->putAndInsertString(DCM_StudyDescription, "Thorax");
                      }),
              "");
    EXPECT_EQ(prescanner.prescan(QString::fromStdString(dir.file("study.dcm"))).study.key,
              QStringLiteral("_noUID_\\S9\\20230405\\Thorax"));

    // Missing Modality and Photometric Interpretation read as UNKNOWN; a
    // class without rule set of its own is judged by "min".
    DicomImageFixture sc;
    sc.sopClass = SecondaryCaptureStorage;
    ASSERT_EQ(writeCt(dir.file("sc.dcm"), sc,
                      [](DcmDataset* d) {
                          d->findAndDeleteElement(DCM_Modality);
                          d->findAndDeleteElement(DCM_PhotometricInterpretation);
                      }),
              "");
    const dcm::PrescanDigest d = prescanner.prescan(QString::fromStdString(dir.file("sc.dcm")));
    EXPECT_EQ(d.series.modality, QStringLiteral("UNKNOWN"));
    EXPECT_FALSE(d.series.hasPhotometricInterpretation());
    EXPECT_EQ(d.ruleSetName, QStringLiteral("min"));
    EXPECT_FALSE(d.series.ofSupportedModality);
    // An empty path is accepted and gives a digest without a file name.
    EXPECT_EQ(prescanner.prescan(QString()).fileName, QString());
    EXPECT_EQ(prescanner.prescan(QString::fromStdString(dir.file("absent.dcm"))).evaluation.status,
              ValidationStatus::Unknown);
}

// A query answer describes a study or a series that is still on the server, so keys and counts
// come from the answer and there is nothing to validate.
TEST(Prescanner, DigestFromQuery)
{
    const dcm::Prescanner prescanner;
    DcmDataset series;
    series.putAndInsertString(DCM_SeriesInstanceUID, "1.2.3.4");
    series.putAndInsertString(DCM_NumberOfSeriesRelatedInstances, "12");
    series.putAndInsertString(DCM_SeriesNumber, "3");
    // The series answer has no Study Instance UID, so the study key handed in is what ties the
    // series to its study.
    dcm::PrescanDigest d = prescanner.digestFromQuery(series, QStringLiteral("study-key"));
    EXPECT_EQ(d.study.key, QStringLiteral("study-key"));
    EXPECT_EQ(d.series.key, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(d.series.elements, 12);
    EXPECT_EQ(d.series.modality, QStringLiteral("UNKNOWN"));
    EXPECT_EQ(d.evaluation.status, ValidationStatus::NotRetrieved);
    // The same text is used in the PACS case of the message tests, where it leads to the verdict
    // that the dataset was not retrieved yet.
    EXPECT_EQ(d.evaluationText, QStringLiteral("notRetrieved:(????,???\?):Ignore:Not Retrieved:"));
    EXPECT_TRUE(d.fileName.isEmpty() && d.ruleSetName.isEmpty());

    DcmDataset study;
    // A Patient ID that is present but empty counts as missing, so the key is built from the Other
    // Patient IDs.
    study.putAndInsertString(DCM_PatientID, "");
    study.putAndInsertString(DCM_RETIRED_OtherPatientIDs, "B7");
    study.putAndInsertString(DCM_StudyInstanceUID, "1.2.3");
    d = prescanner.digestFromQuery(study, QString());
    EXPECT_EQ(d.patient.key, QStringLiteral("_noID_B7"));
    EXPECT_EQ(d.study.key, QStringLiteral("1.2.3"));
    // A study answer names no series, and the key stays empty; the _noUID_ form that files get is
    // not used here.
    EXPECT_TRUE(d.series.key.isEmpty());
}

}  // namespace
