/*
 * Tests the classes that read and write DICOM attributes one module at a time, together with the
 * value formats, UIDs and product stamps they rely on. A module object works directly on the DCMTK
 * dataset it is given, so several modules can share one, and the tests check their effect by
 * reading the dataset itself. Most use the fixture's dataset, which is new for each test, and
 * local ones where a clean start is needed. UIDs are made under an organisation root that lives
 * outside the fixture, so it is set before each test and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrat.h>

#include "QtPrinters.h"
#include "dicom/ModuleClasses.h"

namespace {

using namespace dcm;

// An attribute that exists without a value gives a null pointer, so it reads as absent here too.
// Where the difference matters the tests ask tagExists. Sequences are not searched.
std::string text(DcmItem& d, const DcmTagKey& tag)
{
    const char* s = nullptr;
    d.findAndGetString(tag, s, OFFalse);
    return s ? s : "<absent>";
}

// Raw bytes of a value, padding included, as DCMTK writes them to a file.
std::string stored(DcmItem& d, const DcmTagKey& tag)
{
    DcmElement* e = nullptr;
    char* s = nullptr;
    // The order matters: the element is used only after it was found, and the string only after it
    // was read and is not null.
    if (d.findAndGetElement(tag, e, OFFalse).bad() || e->getString(s).bad() || !s)
        return "<absent>";
    return std::string(s, e->getLength());
}

// The UID root is set through a free function and outlives the fixture object, so without the
// reset in TearDown it would carry over into whatever test runs next.
class DicomModuleTest : public ::testing::Test {
protected:
    void SetUp() override { setOrganisationUidRoot("1.2.3.4"); }
    void TearDown() override { setOrganisationUidRoot(QByteArray()); }
    DcmDataset d;
};

TEST_F(DicomModuleTest, ValueFormats)
{
    // A decimal string may have at most 16 characters, and each of these results uses exactly 16.
    // A sign or a longer whole part costs decimals: 1.5 gets fourteen, -0.75 thirteen. Very large
    // values switch to an exponent, whose digits also count.
    const std::pair<double, const char*> decimals[] = {
        {0.0, "0.00000000000000"}, {1.5, "1.50000000000000"}, {-0.75, "-0.7500000000000"},
        {123.456, "123.456000000000"}, {-1024, "-1024.0000000000"},
        {1e20, "1.0000000000E+20"}, {-1e200, "-1.00000000E+200"},
    };
    for (const auto& c : decimals)
        EXPECT_EQ(formatDecimalString(c.first), QByteArray(c.second)) << c.second;
    // DICOM times have a fraction of up to six digits, so 250 milliseconds become 250000.
    EXPECT_EQ(formatTimeString(QTime(14, 3, 7, 250)), QByteArray("140307.250000"));
    EXPECT_TRUE(formatTimeString(QTime()).isEmpty());
    EXPECT_EQ(formatDateString(QDate(2019, 1, 31)), QByteArray("20190131"));
    EXPECT_EQ(formatIntegerString(-2147483647), QByteArray("-2147483647"));
    // The cast makes a value without a term. A null pointer would also turn into an empty array
    // here, so either answer passes.
    EXPECT_EQ(QByteArray(photometricTerm(PhotometricInterpretation(6))), QByteArray());
    EXPECT_EQ(QByteArray(rescaleTypeTerm(HU)), QByteArray("HU"));
    EXPECT_EQ(QByteArray(conversionTypeTerm(SYN)), QByteArray("SYN"));
    EXPECT_EQ(patientSexCode(PatientSex::Other), QStringLiteral("O"));
    EXPECT_EQ(patientSexName(PatientSex(9)), QStringLiteral("Unspecified"));
}

// The flag at the end of the writers means replace. With false an existing value stays and the
// writer returns false; with true it is overwritten. Values that are too long are cut to the limit
// of their type.
TEST_F(DicomModuleTest, WritersWithLimitsAndReplace)
{
    PatientModule patient(&d);
    GeneralSeriesModule series(&d, Keep);
    GeneralStudyModule study(&d, Keep);
    ImagePlaneModule plane(&d);
    SCMultiFrameVectorModule vector(&d);
    ImagePixelModule pixel(&d);
    GeneralImageModule image(&d);

    // Twenty letters are cut to the 16 of a code string, which ends at P.
    series.setModality("ABCDEFGHIJKLMNOPQRST", true);
    EXPECT_EQ(text(d, DCM_Modality), "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(patient.setPatientId("first", true));
    EXPECT_FALSE(patient.setPatientId("second", false));
    EXPECT_EQ(text(d, DCM_PatientID), "first");
    // A patient ID may have 64 characters, the study ID below only 16.
    patient.setPatientId(QString(70, 'x'), true);
    EXPECT_EQ(text(d, DCM_PatientID).size(), 64u);
    study.setStudyId(QString(20, 'y'), true);
    EXPECT_EQ(text(d, DCM_StudyID).size(), 16u);
    // The constructor takes the given name first, while DICOM writes the family name first.
    EXPECT_TRUE(patient.setPatientName(PersonName("John", "Doe"), true));
    EXPECT_EQ(text(d, DCM_PatientName), "Doe^John");
    patient.setBirthDate(QDate(1970, 5, 6), true);
    EXPECT_EQ(patient.getBirthDate(), QDate(1970, 5, 6));
    pixel.setPhotometricInterpretation(PhotometricInterpretation(6), true);
    EXPECT_EQ(text(d, DCM_PhotometricInterpretation), "<absent>");  // empty value
    plane.setPixelSpacing(0.5, 0.25, true);
    // Two values of 16 characters and the backslash make 33, and a space brings the length to an
    // even 34. The values stand in the order of the arguments.
    EXPECT_EQ(stored(d, DCM_PixelSpacing), "0.50000000000000\\0.25000000000000 ");
    const double orientation[6] = {1, 0, 0, 0, 1, 0};
    plane.setImageOrientation(orientation, true);
    // Six direction cosines need five separators.
    EXPECT_EQ(plane.getImageOrientation().count('\\'), 5);
    vector.setPageNumberVector({0, 1, 2}, true);
    EXPECT_EQ(stored(d, DCM_PageNumberVector), "0\\1\\2 ");
    image.setPatientOrientation("L", "P", true);
    EXPECT_EQ(stored(d, DCM_PatientOrientation), "L\\P ");

    PersonName longName("John", QString(80, QChar(0x00e9)));  // a two-byte character in UTF-8
    DcmDataset u;
    // ISO_IR 192 is DICOM's term for UTF-8. The family name of 80 characters takes 160 bytes in
    // it, and the limit of 64 bytes leaves room for 32 whole characters.
    u.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
    PatientModule utf8(&u);
    EXPECT_TRUE(utf8.setPatientName(longName, true));
    const QString back = utf8.getPatientName().alphabetic.familyNameComplex;
    EXPECT_EQ(back, QString(32, QChar(0x00e9)));  // 64 bytes, no character split
}

TEST_F(DicomModuleTest, ReadersAndSubstituteSeries)
{
    d.putAndInsertString(DCM_PatientSex, "m");
    d.putAndInsertString(DCM_PatientWeight, "72.5");
    d.putAndInsertString(DCM_Modality, "CT");
    d.putAndInsertString(DCM_SeriesNumber, "3");
    d.putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY");
    d.putAndInsertString(DCM_StudyTime, "101500");
    // The codes are compared exactly: a lower-case m is not taken for male, while the capital F
    // set at the end of this test is recognised.
    EXPECT_EQ(PatientModule(&d).getPatientSex(), PatientSex::Unspecified);
    EXPECT_FLOAT_EQ(PatientModule(&d).getPatientWeight(), 72.5f);
    EXPECT_EQ(GeneralStudyModule(&d, Keep).getStudyTime(), QTime(10, 15));
    EXPECT_EQ(CTImageModule(&d).getImageType(), (QStringList{"ORIGINAL", "PRIMARY"}));
    // The substitute joins what is known about the series with backslashes and starts with a
    // placeholder when the dataset has no UID. Missing parts are left out, so date and description
    // lengthen the text once they are set.
    EXPECT_EQ(GeneralSeriesModule(&d, Keep).getSubstituteSeriesUid(), QStringLiteral("no_UID\\CT\\3"));
    d.putAndInsertString(DCM_SeriesDate, "20200102");
    d.putAndInsertString(DCM_SeriesDescription, "Thorax");
    EXPECT_EQ(GeneralSeriesModule(&d, Keep).getSubstituteSeriesUid(), QStringLiteral("no_UID\\CT\\3\\20200102\\Thorax"));
    d.putAndInsertString(DCM_PatientSex, "F");
    EXPECT_EQ(PatientModule(&d).getPatientSex(), PatientSex::Female);
}

TEST_F(DicomModuleTest, UidsUnderTheOrganisationRoot)
{
    // Keep leaves a missing UID missing. Create adds one only where none exists, so building a
    // second module over the same dataset does not change the series.
    GeneralSeriesModule keep(&d, Keep);
    EXPECT_FALSE(d.tagExists(DCM_SeriesInstanceUID));
    GeneralSeriesModule create(&d, Create);
    const std::string uid = text(d, DCM_SeriesInstanceUID);
    // The part after the root tells the kinds of UID apart: 1.3 for a series, 1.2 for a study and
    // 1.4 for an instance.
    EXPECT_EQ(uid.rfind("1.2.3.4.1.3.", 0), 0u) << uid;
    EXPECT_LE(uid.size(), 64u);
    GeneralSeriesModule again(&d, Create);
    EXPECT_EQ(text(d, DCM_SeriesInstanceUID), uid);  // an existing UID stays

    GeneralStudyModule study(&d, Keep);
    // Under Keep with no UID present, replaceUid adds nothing. The module made with Create below
    // does take the new value.
    study.replaceUid("9.9");
    EXPECT_FALSE(d.tagExists(DCM_StudyInstanceUID));
    GeneralStudyModule created(&d, Create);
    EXPECT_EQ(text(d, DCM_StudyInstanceUID).rfind("1.2.3.4.1.2.", 0), 0u);
    created.replaceUid("9.9");
    EXPECT_EQ(text(d, DCM_StudyInstanceUID), "9.9");

    insertNewSopInstanceUid(&d);
    const std::string sop = text(d, DCM_SOPInstanceUID);
    EXPECT_EQ(sop.rfind("1.2.3.4.1.4.", 0), 0u);
    // Unlike Create, this function replaces a UID that is already there, so each call gives the
    // dataset a new identity.
    insertNewSopInstanceUid(&d);
    EXPECT_NE(text(d, DCM_SOPInstanceUID), sop);

    // A refused root also clears the one set before, so the old root is not used any longer.
    EXPECT_FALSE(setOrganisationUidRoot("not a root"));  // refused: UUID-derived UIDs follow
    EXPECT_TRUE(organisationUidRoot().isEmpty());
    GeneralSeriesModule uuid(&d, Create);
    // The dataset still has the series UID from the start of the test, and Create above left it
    // alone. Only an explicit new UID shows the change to 2.25, the standard's prefix for UIDs
    // made from a UUID.
    insertNewSeriesInstanceUid(&d);
    EXPECT_EQ(text(d, DCM_SeriesInstanceUID).rfind("2.25.", 0), 0u);
}

TEST_F(DicomModuleTest, SopClassModulesAndDefaults)
{
    // Each class is paired with the number of modules it is made of. An unknown UID is not an
    // error and still gets four.
    const std::pair<const char*, std::size_t> lists[] = {
        {UID_CTImageStorage, 9},
        {UID_SecondaryCaptureImageStorage, 7},
        {UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage, 8},
        {UID_MultiframeTrueColorSecondaryCaptureImageStorage, 4},
        {"1.2.3", 4},
    };
    for (const auto& l : lists) {
        DcmDataset item;
        EXPECT_EQ(SOPCommonModule(&item, l.first, true).modules().size(), l.second) << l.first;
    }
    DcmDataset ct;
    SOPCommonModule common(&ct, UID_CTImageStorage, true);
    // One call fills all modules of the CT class. Numbers default to zero, the UIDs are made under
    // the root, and the patient's name is asked only for its presence.
    common.insertDefaults();
    EXPECT_EQ(text(ct, DCM_RescaleType), "HU");
    EXPECT_EQ(text(ct, DCM_KVP), "0.00000000000000");
    EXPECT_EQ(text(ct, DCM_SeriesNumber), "0");
    EXPECT_EQ(text(ct, DCM_InstanceNumber), "0");
    EXPECT_TRUE(ct.tagExists(DCM_PatientName));
    for (const DcmTagKey& uid : {DCM_StudyInstanceUID, DCM_SeriesInstanceUID, DCM_FrameOfReferenceUID,
                                 DCM_SOPInstanceUID})
        EXPECT_EQ(text(ct, uid).rfind("1.2.3.4.", 0), 0u);
    EXPECT_EQ(text(ct, DCM_SOPClassUID), UID_CTImageStorage);
    // Without replace the class already in the dataset wins, even though the module was built for
    // another one.
    SOPCommonModule other(&ct, UID_SecondaryCaptureImageStorage, false);
    EXPECT_EQ(text(ct, DCM_SOPClassUID), UID_CTImageStorage);
}

TEST_F(DicomModuleTest, RequiredAttributes)
{
    DcmDataset p;
    // A value of 1 will do for all seven, since the checks that follow turn on which attributes
    // are present.
    for (const DcmTagKey& t : {DCM_SamplesPerPixel, DCM_Rows, DCM_Columns, DCM_BitsAllocated, DCM_BitsStored,
                               DCM_HighBit, DCM_PixelRepresentation})
        p.putAndInsertUint16(t, 1);
    p.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    p.putAndInsertUint8Array(DCM_PixelData, reinterpret_cast<const Uint8*>("ab"), 2);
    EXPECT_FALSE(ImagePixelModule(&p).hasRequiredAttributes());  // no aspect ratio nor spacing
    p.putAndInsertString(DCM_PixelSpacing, "1\\1");
    EXPECT_TRUE(ImagePixelModule(&p).hasRequiredAttributes());
    p.putAndInsertUint16(DCM_SamplesPerPixel, 3);
    EXPECT_FALSE(ImagePixelModule(&p).hasRequiredAttributes());  // planar configuration needed

    DcmDataset m;
    EXPECT_FALSE(ModalityLUTModule(&m).hasRequiredAttributes());
    m.putAndInsertString(DCM_RescaleSlope, "1");
    m.putAndInsertString(DCM_RescaleIntercept, "0");
    // Slope and intercept without a Rescale Type are not enough. A lookup table sequence satisfies
    // the module, even an empty one.
    EXPECT_FALSE(ModalityLUTModule(&m).hasRequiredAttributes());
    m.insertEmptyElement(DCM_ModalityLUTSequence);
    EXPECT_TRUE(ModalityLUTModule(&m).hasRequiredAttributes());

    DcmDataset v;
    // Nothing is required as long as no Frame Increment Pointer exists. Once it names attributes,
    // every one of them has to be there, so with two tags a single vector is not enough. The
    // dataset owns the inserted pointer element.
    EXPECT_TRUE(SCMultiFrameVectorModule(&v).hasRequiredAttributes());
    auto* pointer = new DcmAttributeTag(DCM_FrameIncrementPointer);
    pointer->putTagVal(DCM_FrameTimeVector, 0);
    pointer->putTagVal(DCM_SliceLocationVector, 1);
    v.insert(pointer);
    v.putAndInsertString(DCM_FrameTimeVector, "1\\2");
    EXPECT_FALSE(SCMultiFrameVectorModule(&v).hasRequiredAttributes());
    v.putAndInsertString(DCM_SliceLocationVector, "1\\2");
    EXPECT_TRUE(SCMultiFrameVectorModule(&v).hasRequiredAttributes());

    DcmDataset s;
    s.putAndInsertString(DCM_BurnedInAnnotation, "NO");
    EXPECT_TRUE(SCMultiFrameImageModule(&s).hasRequiredAttributes());
    s.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    s.putAndInsertUint16(DCM_BitsStored, 12);
    // Grayscale of more than one bit brings further requirements, which this dataset does not
    // meet.
    EXPECT_FALSE(SCMultiFrameImageModule(&s).hasRequiredAttributes());
}

TEST_F(DicomModuleTest, PixelDataSizedFromTheItem)
{
    // setPixelData gets a bare pointer and takes the length from the dataset, so the buffer must
    // hold rows * columns * samples * frames. Twenty-four samples cover the larger case, 4 * 3 * 1
    // * 2.
    const std::vector<Uint16> samples(24, 7);
    const struct {
        const char* frames;  // null: absent
        unsigned long words;
    } cases[] = {{"2", 24}, {nullptr, 12}};
    for (const auto& c : cases) {
        DcmDataset p;
        ImagePixelModule m(&p);
        // The size attributes have to be set before the pixel data. An absent frame count means
        // one frame, which gives 12 words or 24 bytes; without the other attributes no pixel data
        // is written, as the end of the test shows.
        m.setBitsAllocated(16, true);
        m.setRows(4, true);
        m.setColumns(3, true);
        m.setSamplesPerPixel(1, true);
        if (c.frames)
            p.putAndInsertString(DCM_NumberOfFrames, c.frames);
        m.setPixelData(samples.data(), true);
        DcmElement* e = nullptr;
        ASSERT_TRUE(p.findAndGetElement(DCM_PixelData, e).good());
        EXPECT_EQ(e->getLength(), c.words * 2);
    }
    DcmDataset incomplete;
    ImagePixelModule(&incomplete).setPixelData(samples.data(), true);
    EXPECT_FALSE(incomplete.tagExists(DCM_PixelData));
}

TEST_F(DicomModuleTest, ImplementationIdentityAndProductNote)
{
    DcmFileFormat file;
    file.getMetaInfo()->putAndInsertString(DCM_SourceApplicationEntityTitle, "OTHER");
    EXPECT_TRUE(stampImplementationIdentity(file));
    // Stamping twice must give the same result as stamping once, so the comment below holds the
    // product name a single time.
    EXPECT_TRUE(stampImplementationIdentity(file));
    // The title named another application as the source of the file, which is no longer true after
    // stamping.
    EXPECT_FALSE(file.getMetaInfo()->tagExists(DCM_SourceApplicationEntityTitle));
    EXPECT_EQ(text(*file.getMetaInfo(), DCM_ImplementationVersionName), implementationVersionName().toStdString());
    EXPECT_EQ(implementationVersionName().left(9), QByteArray("QUORVANE_"));
    EXPECT_EQ(implementationClassUid().left(10), QByteArray("1.2.3.4.0."));
    EXPECT_EQ(text(*file.getDataset(), DCM_ImageComments), "Harvelt Quorvane");

    DcmDataset c;
    c.putAndInsertString(DCM_ImageComments, "abc");
    appendProductComment(c);
    appendProductComment(c);
    // The existing comment is kept, a blank line separates the two, and the second call adds
    // nothing.
    EXPECT_EQ(text(c, DCM_ImageComments), "abc\n\nHarvelt Quorvane");
}

TEST_F(DicomModuleTest, ProjectArchiveElements)
{
    QvnDcmModule m(&d);
    // A value the reader would not produce by itself, to show that a failed read leaves the
    // caller's variable alone.
    std::uint32_t size = 99;
    EXPECT_FALSE(m.getProjectDataSize(size)) << "no size element";
    EXPECT_EQ(size, 99u);
    EXPECT_TRUE(m.getArchiveText().isEmpty());
    // Elements of a private group belong to the creator named in that group, so the creator is
    // written before the data.
    m.setPrivateCreator("Harvelt Quorvane", true);
    const unsigned char project[5] = {1, 2, 3, 4, 5};
    m.setProjectData(project, 5, true);
    // Four different bytes, so a swapped byte order would be noticed.
    m.setProjectDataSize(0x01020304, true);
    m.setArchiveText("archive", true);
    const unsigned char* bytes = nullptr;
    std::size_t count = 0;
    ASSERT_TRUE(m.getProjectData(bytes, count));
    EXPECT_EQ(count, 6u);  // odd values are padded; the size element keeps the length
    EXPECT_EQ(bytes[4], 5);
    EXPECT_TRUE(m.getProjectDataSize(size));
    EXPECT_EQ(size, 0x01020304u);
    EXPECT_EQ(m.getArchiveText(), QStringLiteral("archive"));
    const Uint8 two[2] = {1, 2};
    // Overwrites the size element with two bytes. The reader must refuse it instead of taking a
    // number from too few bytes.
    d.putAndInsertUint8Array(DcmTag(0x0009, 0x1002, EVR_OB), two, 2);
    size = 7;
    EXPECT_FALSE(m.getProjectDataSize(size)) << "a size of another length than four bytes";
    EXPECT_EQ(size, 7u);
}

}  // namespace
