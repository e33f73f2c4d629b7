/*
 * Exports a small project record as a multi-frame DICOM archive, then reads the file back through
 * DCMTK, the importer and outside programs and compares what each finds. The fixture holds two
 * resources, a record that refers to them and a queue whose images become the frames; its write
 * helper runs one export over this shared state. A successful export empties the queue, so images
 * must be pushed before each write that should succeed. Damaged archives are assembled byte by
 * byte instead, so that odd lengths reach the reader. The series counter outlives a test and is
 * therefore compared with its starting value.
 */
#include "ProjectTestSupport.h"
#include "support/DisplayRequirement.h"
#include "dicom/ProjectArchiveFile.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/ContainerProject.h"
#include "project/KRV_QvnDcmExporter.h"
#include "project/KRV_QvnDcmImporter.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/PreviewImageQueue.h"

#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sstream>

using namespace kernel;
using projecttest::FakeResourceManager;

namespace {

// Returns the same instant at every call, 6 May 2024 at 07:00. Two exports of one record can then
// be compared byte for byte without the time between them showing up in the result.
boost::posix_time::ptime fixedClock()
{
    return boost::posix_time::ptime(boost::gregorian::date(2024, 5, 6), boost::posix_time::hours(7));
}

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    // A mark in the top-left corner shows the row order.
    image.setPixel(0, 0, qRgb(1, 2, 3));
    return image;
}

// Values of a multi-valued element come back joined by backslashes, as in 0\1\2. A missing element
// gives an empty string, just as an empty one does, so tests that care about absence ask tagExists
// instead.
std::string text(DcmItem* item, const DcmTagKey& key)
{
    OFString value;
    item->findAndGetOFStringArray(key, value);
    return value.c_str();
}

// Copies the value, because the pointer DCMTK hands out belongs to the element and goes away with
// its file. The result is empty when the element is missing, cannot be read as bytes or has no
// value. Its size is the stored length, including a padding byte if there is one.
std::vector<Uint8> bytesOf(DcmItem* item, const DcmTagKey& key)
{
    DcmElement* element = nullptr;
    Uint8* bytes = nullptr;
    if (item->findAndGetElement(key, element).bad() || element->getUint8Array(bytes).bad() || !bytes)
        return {};
    return std::vector<Uint8>(bytes, bytes + element->getLength());
}

class ProjectArchiveTest : public ::testing::Test {
protected:
    // Each DB_ID written into the record is the id that the fake resource manager returned for
    // that file, which ties the dataset leaf and the mask to their bytes. The fixed clock goes in
    // before the project is stamped.
    void SetUp() override
    {
        projecttest::application();
        projecttest::registerTypes();
        ITUTCTimeAttribute::setClock(&fixedClock);
        const int image = resources.add(1, "img1.mhd", QByteArray(9000, '\x11'));
        const int mask = resources.add(2, "mask1.tif", "mask bytes");
        InformationTreeNode* leaf = firstDatasetLeaf(&record);
        leaf->findByPath("Filename")->fromText("img1.mhd");
        leaf->findByPath("DB_ID")->fromText(std::to_string(image));
        auto* liver = new CRSegmentedStructure("Liver");
        getName(liver)->setValue("Liver");
        getId(liver)->setValue("Liver-id");
        getStructures(&record)->getEntries()->addChild(liver);
        liver->getMask()->findByPath("Filename")->fromText("mask1.tif");
        liver->getMask()->findByPath("DB_ID")->fromText(std::to_string(mask));
        CRProjectData* data = record.getProjectData();
        // Three words make the name split visible: the last one has to become the family name, and
        // the two before it stay together as the given name.
        getProjectAuthor(data)->setValue("Anna Maria Berg");
        getProjectOrganisation(data)->setValue("Klinik");
        stampProjectDateTime(&record);
        // The fixture is the owner of the queue. The exporter does not keep a queue alive, as the
        // test with the missing queue shows, so this pointer must last until the write is over.
        queue = std::make_shared<PreviewImageQueue>();
    }
    // The clock is set through a static function, so without this reset the fixed time would carry
    // over into tests that run later in the same process.
    void TearDown() override { ITUTCTimeAttribute::setClock(nullptr); }

    // Builds a new exporter for each call, while the resources, the record and the queue carry
    // over from one call to the next. The error text is copied on success too, where the tests
    // expect it to be empty.
    bool write(const QString& path, QString* error = nullptr, std::shared_ptr<const DcmItem> header = nullptr)
    {
        KRV_QvnDcmExporter exporter(&resources, std::move(header));
        exporter.setProjectName("Knee", QString(), QString());
        exporter.setImageQueue(queue);
        const bool ok = exporter.write(path, &record);
        if (error)
            *error = exporter.errorText();
        return ok;
    }

    QTemporaryDir dir;
    FakeResourceManager resources;
    MedicalCaseRecord record;
    std::shared_ptr<PreviewImageQueue> queue;
};

}  // namespace

TEST_F(ProjectArchiveTest, ThreeSnapshotsMakeAThreeFrameArchiveThatOpensToTheSameProject)
{
    // Each colour has a different strongest channel, so frames in the wrong order or swapped
    // colour channels cannot pass for the right result.
    const QRgb colours[3] = {qRgb(200, 10, 20), qRgb(30, 220, 40), qRgb(50, 60, 240)};
    for (QRgb c : colours)
        queue->push(filled(1280, 800, c));
    // The counter is static and other tests may have moved it, so the test remembers its value.
    // The archive must carry this number, and the counter stands one higher afterwards.
    const int series = KRV_QvnDcmExporter::seriesNumber();
    const QString path = dir.filePath("Knee.dcm");
    QString error;
    ASSERT_TRUE(write(path, &error)) << error.toStdString();
    EXPECT_EQ(error, "");
    EXPECT_EQ(KRV_QvnDcmExporter::seriesNumber(), series + 1);

    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(QFile::encodeName(path).constData()).good());
    DcmDataset* d = file.getDataset();
    EXPECT_EQ(file.getMetaInfo()->getOriginalXfer(), EXS_LittleEndianExplicit);
    EXPECT_EQ(text(d, DCM_SOPClassUID), UID_MultiframeTrueColorSecondaryCaptureImageStorage);
    EXPECT_EQ(text(d, DCM_NumberOfFrames), "3");
    // One zero-based page number per frame. The doubled backslash in the source is the single one
    // that DICOM puts between values.
    EXPECT_EQ(text(d, DCM_PageNumberVector), "0\\1\\2");
    EXPECT_EQ(text(d, DCM_Rows), "800");
    EXPECT_EQ(text(d, DCM_Columns), "1280");
    EXPECT_EQ(text(d, DCM_PhotometricInterpretation), "RGB");
    EXPECT_EQ(text(d, DCM_BurnedInAnnotation), "YES");
    EXPECT_EQ(text(d, DCM_ConversionType), "SYN");
    EXPECT_EQ(text(d, DCM_Modality), "OT");
    EXPECT_EQ(text(d, DCM_SeriesNumber), std::to_string(series));
    EXPECT_EQ(text(d, DCM_OperatorsName), "Berg^Anna Maria");
    EXPECT_EQ(text(d, DCM_InstitutionName), "Klinik");
    EXPECT_EQ(text(d, DCM_PatientName), "Quorvane Project");
    // The generated ids differ between archives, so the check covers their shape alone: the prefix
    // and exactly ten digits.
    EXPECT_TRUE(QRegularExpression("^QvnP-\\d{10}$").match(QString::fromStdString(text(d, DCM_PatientID))).hasMatch());
    EXPECT_TRUE(QRegularExpression("^QvnSt-\\d{10}$").match(QString::fromStdString(text(d, DCM_StudyID))).hasMatch());
    EXPECT_EQ(text(d, DCM_StudyDate), text(d, DCM_SeriesDate)) << "the project's date stands for the study's";
    EXPECT_EQ(text(d, DCM_ImageComments), "Harvelt Quorvane");
    // A private creator at element 0010 reserves elements 1000 to 10FF of its group. The project
    // data at 1001 and its size at 1002 lie in that range and belong to this creator.
    EXPECT_EQ(text(d, DcmTagKey(0x0009, 0x0010)), "Harvelt Quorvane");
    EXPECT_EQ(text(file.getMetaInfo(), DCM_SourceApplicationEntityTitle), "");

    const std::vector<Uint8> pixels = bytesOf(d, DCM_PixelData);
    // 1280 x 800 pixels of 3 bytes make 3,072,000 bytes a frame, and three frames make 9,216,000.
    // The size must be right before the loop below may index into the vector.
    ASSERT_EQ(pixels.size(), 9216000u);
    const std::size_t frame = 1280 * 800 * 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((std::vector<Uint8>(pixels.begin() + i * frame, pixels.begin() + i * frame + 3)),
                  (std::vector<Uint8>{1, 2, 3}))
            << "frame " << i << " starts with the top-left pixel";
        // Offset of the frame's bottom-right pixel, which has the plain fill colour. For the first
        // frame it is 3,071,997, and a shift of a single byte between frames would show here.
        const std::size_t last = (i + 1) * frame - 3;
        EXPECT_EQ((std::vector<Uint8>(pixels.begin() + last, pixels.begin() + last + 3)),
                  (std::vector<Uint8>{Uint8(qRed(colours[i])), Uint8(qGreen(colours[i])), Uint8(qBlue(colours[i]))}));
    }

    // The project data is a container export, byte for byte, and its size says so.
    std::ostringstream container;
    // Runs the container exporter on the same resources and record, with the project name that
    // write gives to the archive exporter. The comparison of bytes holds only while both get the
    // same inputs.
    KRV_QvnCryptoExporter plain(&resources);
    plain.setDescription("Knee", "");
    ASSERT_TRUE(plain.exportToStream(&container, &record));
    std::vector<Uint8> data = bytesOf(d, DcmTagKey(0x0009, 0x1001));
    const std::vector<Uint8> size = bytesOf(d, DcmTagKey(0x0009, 0x1002));
    ASSERT_EQ(size.size(), 4u);
    // Puts the number together with the low byte first: the bytes 10 27 00 00 (hex) give 10000.
    // The top byte is widened before the shift, since a value of 128 or more moved up by 24 bits
    // does not fit a signed int.
    const std::uint32_t declared = size[0] | size[1] << 8 | size[2] << 16 | std::uint32_t(size[3]) << 24;
    EXPECT_EQ(declared, container.str().size());
    data.resize(declared);  // an odd length carries DICOM's padding byte
    EXPECT_EQ(std::string(data.begin(), data.end()), container.str());

    FakeResourceManager loaded;
    MedicalCaseRecordModule module;
    KRV_QvnDcmImporter importer(&loaded);
    ASSERT_TRUE(importer.import(path, &module)) << importer.errorText().toStdString();
    EXPECT_EQ(importer.warningText(), "");
    ASSERT_TRUE(module.hasCaseRecord());
    std::map<QString, QByteArray> bytes;
    // Resources are compared by name and content, so the test does not depend on the ids that the
    // second manager gives out.
    for (const auto& [id, r] : loaded.m_resources)
        bytes[r.info.name] = r.bytes;
    EXPECT_EQ(bytes, (std::map<QString, QByteArray>{{"img1.mhd", QByteArray(9000, '\x11')}, {"mask1.tif", "mask bytes"}}));

    // A stop asked for after the read or between entries ends the import
    // there, with no error to show and not every resource loaded.
    for (int asksBeforeStop : {0, 1, 2, 3}) {
        SCOPED_TRACE(asksBeforeStop);
        FakeResourceManager stoppedResources;
        MedicalCaseRecordModule stoppedModule;
        KRV_QvnDcmImporter stopped(&stoppedResources);
        int asks = 0;
        // The count starts anew for each importer. With 2, the first and second asks let the
        // import go on and the third stops it; with 0, the very first ask does.
        stopped.setStopCheck([&] { return asks++ >= asksBeforeStop; });
        EXPECT_FALSE(stopped.import(path, &stoppedModule));
        EXPECT_EQ(stopped.errorText(), "");
        EXPECT_LT(stoppedResources.m_resources.size(), 2u);
        // Stopped at the first ask, the import must not have handed a record to the module. For
        // the later stops the test leaves open whether a record is there.
        if (asksBeforeStop == 0)
            EXPECT_FALSE(stoppedModule.hasCaseRecord());
    }

    // One frame: no page numbers; a failed write takes no series number.
    queue->push(filled(1280, 800, colours[0]));
    ASSERT_TRUE(write(dir.filePath("one.dcm")));
    DcmFileFormat one;
    ASSERT_TRUE(one.loadFile(QFile::encodeName(dir.filePath("one.dcm")).constData()).good());
    EXPECT_EQ(text(one.getDataset(), DCM_SeriesNumber), std::to_string(series + 1));
    // The queue held three images before the first write and got one more since. That this archive
    // counts as a single frame shows that the first write took its images out.
    EXPECT_FALSE(one.getDataset()->tagExists(DCM_PageNumberVector));
    EXPECT_FALSE(one.getDataset()->tagExists(DCM_FrameIncrementPointer));
    // The one image is used up, so this write has no frames and fails. The counter has moved by
    // two for the two archives that were written.
    EXPECT_FALSE(write(dir.filePath("none.dcm")));
    EXPECT_EQ(KRV_QvnDcmExporter::seriesNumber(), series + 2);
}

// With a header from a DICOM image, the archive takes over its patient and study values in place
// of the generated ones checked in the test above.
TEST_F(ProjectArchiveTest, PatientAndStudyOfADicomImageAreKept)
{
    auto header = std::make_shared<DcmDataset>();
    header->putAndInsertString(DCM_PatientName, "Doe^Jane");
    header->putAndInsertString(DCM_PatientID, "P-17");
    header->putAndInsertString(DCM_PatientBirthDate, "19700102");
    header->putAndInsertString(DCM_StudyInstanceUID, "1.2.3.4.5.6");
    header->putAndInsertString(DCM_StudyID, "S9");
    header->putAndInsertString(DCM_StudyDate, "20200304");
    header->putAndInsertString(DCM_StudyTime, "101112");
    header->putAndInsertString(DCM_StudyDescription, "Knee MR");
    queue->push(filled(64, 40, qRgb(9, 9, 9)));
    const QString path = dir.filePath("kept.dcm");
    ASSERT_TRUE(write(path, nullptr, header));
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(QFile::encodeName(path).constData()).good());
    DcmDataset* d = file.getDataset();
    EXPECT_EQ(text(d, DCM_PatientName), "Doe^Jane");
    EXPECT_EQ(text(d, DCM_PatientID), "P-17");
    EXPECT_EQ(text(d, DCM_PatientBirthDate), "19700102");
    EXPECT_EQ(text(d, DCM_StudyInstanceUID), "1.2.3.4.5.6");
    EXPECT_EQ(text(d, DCM_StudyID), "S9");
    EXPECT_EQ(text(d, DCM_StudyDate), "20200304");
    // Compares hours, minutes and seconds, so a fraction of a second behind them would not matter.
    EXPECT_EQ(text(d, DCM_StudyTime).substr(0, 6), "101112");
    EXPECT_EQ(text(d, DCM_StudyDescription), "Knee MR");
}

TEST_F(ProjectArchiveTest, FramesThatCannotBeCollectedFailWithTheirMessage)
{
    QString error;
    EXPECT_FALSE(write(dir.filePath("a.dcm"), &error));
    EXPECT_EQ(error, "Empty image queue");

    // The message counts from zero: the third image, the one of 10 x 12, is number 2, and the
    // first image sets the size the others must have. No file may be left behind.
    queue->push(filled(20, 20, 0));
    queue->push(filled(20, 20, 0));
    queue->push(filled(10, 12, 0));
    EXPECT_FALSE(write(dir.filePath("a.dcm"), &error));
    EXPECT_EQ(error, "Image 2 has different size (10, 12) than first image (20, 20)");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.dcm")));

    KRV_QvnDcmExporter exporter(&resources, nullptr);
    {
        // The queue dies at the closing brace, before the write. The exporter must notice that it
        // is gone and report it, which is a different message from that for an empty queue.
        auto gone = std::make_shared<PreviewImageQueue>();
        exporter.setImageQueue(gone);
    }
    EXPECT_FALSE(exporter.write(dir.filePath("a.dcm"), &record));
    EXPECT_EQ(exporter.errorText(), "Missing preview image queue");

    // This write reaches the saving step only if the failed one above left none of its differently
    // sized images in the queue; otherwise the size message would come again.
    queue->push(filled(20, 20, 0));
    EXPECT_FALSE(write(dir.filePath("no-such-folder/a.dcm"), &error));
    EXPECT_TRUE(error.startsWith("File " + dir.filePath("no-such-folder/a.dcm") + " could not be written: "))
        << error.toStdString();
}

TEST(ProjectArchiveAuthor, TheLastWordIsTheFamilyName)
{
    struct Case {
        const char* author;
        const char* given;
        const char* family;
    };
    // The split is at the last blank and trims nothing: of two blanks between the words, the first
    // stays at the end of the given name. A single word is a family name alone.
    const Case cases[] = {{"", "", ""}, {"Berg", "", "Berg"}, {"Anna Maria Berg", "Anna Maria", "Berg"},
                          {"a  b", "a ", "b"}};
    for (const Case& c : cases) {
        QString given, family;
        dcm::splitAuthorName(c.author, given, family);
        EXPECT_EQ(given, c.given) << c.author;
        EXPECT_EQ(family, c.family) << c.author;
    }
}

namespace {

// An implicit little-endian data set written by hand, so that values of any
// length reach the reader as they are.
struct RawDataset {
    QByteArray bytes;
    // Appends group, element, a four-byte length and the value, low bytes first and without a VR.
    // The length is written as it is, even when odd. Elements stand in call order, so callers add
    // them by ascending tag; returning the object allows calls to be chained.
    RawDataset& element(quint16 group, quint16 number, const QByteArray& value)
    {
        auto put16 = [this](quint16 v) { bytes.append(char(v & 0xff)).append(char(v >> 8)); };
        put16(group);
        put16(number);
        const quint32 n = quint32(value.size());
        for (int i = 0; i < 4; ++i)
            bytes.append(char(n >> (8 * i)));
        bytes.append(value);
        return *this;
    }
};

// The same elements with a preamble, a meta header and explicit VRs (OB),
// as an archive written by another program would arrive.
QByteArray explicitFile(const QByteArray& implicitElements)
{
    // Explicit encoding puts two letters for the VR after the tag. OB then has two reserved bytes
    // and a four-byte length, while the other VRs used here have a two-byte length right away, so
    // their values must stay below 65536 bytes.
    auto element = [](QByteArray& out, quint16 group, quint16 number, const char* vr, const QByteArray& value) {
        auto put16 = [&out](quint32 v) { out.append(char(v & 0xff)).append(char(v >> 8 & 0xff)); };
        put16(group);
        put16(number);
        out.append(vr, 2);
        if (QByteArray(vr) == "OB") {
            put16(0);
            put16(quint32(value.size()));
            put16(quint32(value.size()) >> 16);
        } else {
            put16(quint32(value.size()));
        }
        out.append(value);
    };
    QByteArray meta;
    // The length is given because the value starts with a zero byte, at which a plain C string
    // would end.
    element(meta, 0x0002, 0x0001, "OB", QByteArray("\0\1", 2));
    element(meta, 0x0002, 0x0002, "UI", QByteArray("1.2.840.10008.5.1.4.1.1.7\0", 26));
    element(meta, 0x0002, 0x0003, "UI", "1.2.3.4.5.67");
    element(meta, 0x0002, 0x0010, "UI", QByteArray("1.2.840.10008.1.2.1\0", 20));
    QByteArray file(128, '\0');
    file.append("DICM");
    // The group length counts the bytes that follow it in the meta header. The header is therefore
    // built first and its size goes into an element placed ahead of it.
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i)
        length[i] = char(quint32(meta.size()) >> (8 * i));
    element(file, 0x0002, 0x0000, "UL", length);
    file.append(meta);
    // Re-encode the implicit elements: UI for the class, LO for the
    // creator, OB for the private values.
    for (int pos = 0; pos + 8 <= implicitElements.size();) {
        // The bytes are made unsigned first; a char of 0x80 or more would otherwise be
        // sign-extended and set all the higher bits of the result.
        auto u16 = [&](int at) { return quint16(quint8(implicitElements[at]) | quint8(implicitElements[at + 1]) << 8); };
        const quint16 group = u16(pos), number = u16(pos + 2);
        const int n = int(u16(pos + 4) | quint32(u16(pos + 6)) << 16);
        const QByteArray value = implicitElements.mid(pos + 8, n);
        // The tag decides the VR: group 0008 holds the class, a private element below 0100 is the
        // creator, and what remains is data or size.
        element(file, group, number, group == 0x0008 ? "UI" : number < 0x0100 ? "LO" : "OB", value);
        pos += 8 + n;
    }
    return file;
}

// Writes the number with its low byte first in the given count of bytes. For 0x012345, a length of
// 4 gives 45 23 01 00, 3 drops the last zero and 5 adds another. Bytes past the fourth are set to
// zero directly, since a shift by 32 bits is undefined.
QByteArray sizeBytes(quint32 n, int length = 4)
{
    QByteArray b;
    for (int i = 0; i < length; ++i)
        b.append(char(i < 4 ? n >> (8 * i) : 0));
    return b;
}

}  // namespace

TEST_F(ProjectArchiveTest, BadArchivesGiveTheirMessage)
{
    std::ostringstream container;
    KRV_QvnCryptoExporter plain(&resources);
    ASSERT_TRUE(plain.exportToStream(&container, &record));
    const QByteArray project = QByteArray::fromStdString(container.str());
    const QByteArray creator = "Harvelt Quorvane";
    const quint32 n = quint32(project.size());
    // Below 2^24 the top byte of the size is zero, so the three-byte variant still holds the whole
    // number and is wrong by its length alone.
    ASSERT_LT(n, 1u << 24);
    // Two messages are codes: an asterisk accepts any error text that is not empty, and a question
    // mark wants the usual prefix with some reason after it. An empty message means that the
    // import must succeed.
    struct Case {
        const char* name;
        QByteArray file;
        const char* message;  // after "File <path> could not be read: "; empty: imported
        bool warning;
    };
    // A null array leaves its element out of the data set altogether, which is how the cases
    // without data or size are made.
    auto archive = [&](quint16 creatorElement, const QByteArray& size, const QByteArray& data) {
        RawDataset raw;
        raw.element(0x0008, 0x0016, "1.2.840.10008.5.1.4.1.1.7\0");
        raw.element(0x0009, creatorElement, creator);
        if (!data.isNull())
            raw.element(0x0009, 0x1001, data);
        if (!size.isNull())
            raw.element(0x0009, 0x1002, size);
        return raw.bytes;
    };
    // A wrong size gives a warning and the import goes on. One byte short, the container is cut
    // and fails with an error besides the warning; 100 bytes too many still import.
    const Case cases[] = {
        {"whole", archive(0x0010, sizeBytes(n), project), "", false},
        {"no data", archive(0x0010, sizeBytes(n), QByteArray()), "Project data is missing.", false},
        {"creator at 0011", archive(0x0011, sizeBytes(n), project), "Project data is missing.", false},
        {"no size", archive(0x0010, QByteArray(), project), "Size of project data is missing.", false},
        // DCMTK pads odd values as it reads them: three bytes would arrive
        // as four with a zero high byte, which here is the right size.
        {"size of 3 bytes", archive(0x0010, sizeBytes(n, 3), project), "Size of project data is missing.", false},
        {"size of 5 bytes", archive(0x0010, sizeBytes(n, 5), project), "Size of project data is missing.", false},
        {"explicit, whole", explicitFile(archive(0x0010, sizeBytes(n), project)), "", false},
        {"explicit, size of 3 bytes", explicitFile(archive(0x0010, sizeBytes(n, 3), project)),
         "Size of project data is missing.", false},
        {"explicit, size of 5 bytes", explicitFile(archive(0x0010, sizeBytes(n, 5), project)),
         "Size of project data is missing.", false},
        {"explicit, no size", explicitFile(archive(0x0010, QByteArray(), project)),
         "Size of project data is missing.", false},
        {"size one short", archive(0x0010, sizeBytes(n - 1), project), "*", true},
        {"size too large", archive(0x0010, sizeBytes(n + 100), project), "", true},
        {"not DICOM", QByteArray("just some text, not a data set"), "?", false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("%1.dcm").arg(c.name));
        ASSERT_TRUE(projecttest::writeFile(path, c.file));
        FakeResourceManager loaded;
        MedicalCaseRecordModule module;
        KRV_QvnDcmImporter importer(&loaded);
        const bool ok = importer.import(path, &module);
        const std::string message = c.message;
        const QString prefix = "File " + path + " could not be read: ";
        if (message.empty()) {
            EXPECT_TRUE(ok) << c.name << ": " << importer.errorText().toStdString();
        } else {
            EXPECT_FALSE(ok) << c.name;
            if (message == "*") {
                EXPECT_FALSE(importer.errorText().isEmpty()) << c.name << ": the container importer's message";
            } else if (message == "?") {
                EXPECT_TRUE(importer.errorText().startsWith(prefix)) << importer.errorText().toStdString();
                EXPECT_GT(importer.errorText().size(), prefix.size()) << "DCMTK's reason follows";
            } else {
                EXPECT_EQ(importer.errorText(), prefix + c.message) << c.name;
            }
        }
        EXPECT_EQ(!importer.warningText().isEmpty(), c.warning) << c.name;
        if (c.warning)
            EXPECT_TRUE(importer.warningText().startsWith("Warning: project data size mismatch: DICOM sais "))
                << importer.warningText().toStdString();
    }
}

// What other readers make of an archive: dcmdump sees a multi-frame
// true-colour secondary capture with the private block, pydicom's
// pixel_array holds the pictures, and the size element measures the data.
TEST_F(ProjectArchiveTest, DcmdumpAndPydicomReadTheArchive)
{
    // The interpreter exits with 0 only if both modules can be imported, so a missing package
    // counts like a missing program.
    const bool tools = QFile::exists("/usr/bin/dcmdump") &&
                       QProcess::execute("/usr/bin/python3", {"-c", "import pydicom, numpy"}) == 0;
    VORL_NEEDS(tools, "dcmtk's tools and python3-pydicom are needed (scripts/install-deps.sh)");
    QByteArray expected;
    // Red follows the column and the frame, green the row, and blue mixes both, so swapped axes,
    // channels or frames all change the picture. In the second frame, the pixel at x 10, y 3 is
    // (17, 3, 9).
    for (int f = 0; f < 2; ++f) {
        QImage image(1280, 800, QImage::Format_RGB32);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1280; ++x) {
                const QRgb c = qRgb((x + f * 7) & 0xff, y & 0xff, (x ^ y) & 0xff);
                image.setPixel(x, y, c);
                expected.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
            }
        queue->push(image);
    }
    const QString path = dir.filePath("peers.dcm");
    ASSERT_TRUE(write(path));
    ASSERT_TRUE(projecttest::writeFile(dir.filePath("expected.raw"), expected));

    QProcess dump;
    dump.start("/usr/bin/dcmdump", {"-q", "+P", "0008,0016", "+P", "0028,0008", "+P", "0028,0004", "+P", "0028,0010",
                                    "+P", "0028,0011", "+P", "0009,0010", "+P", "0002,0010", path});
    ASSERT_TRUE(dump.waitForFinished(60000));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QString listing = QString::fromUtf8(dump.readAllStandardOutput());
    for (const char* line : {"(0008,0016) UI =MultiframeTrueColorSecondaryCaptureImageStorage", "(0028,0008) IS [2]",
                             "(0028,0004) CS [RGB]", "(0028,0010) US 800", "(0028,0011) US 1280",
                             "(0009,0010) LO [Harvelt Quorvane]", "(0002,0010) UI =LittleEndianExplicit"})
        EXPECT_TRUE(listing.contains(line)) << line << "\n" << listing.toStdString();

    // Prints two truths: the decoded frames equal the raw file in shape and in every value, and
    // the size element has four bytes that give the data's length, or one less where the data was
    // padded to an even length.
    const char* const script = R"(
import sys, numpy, pydicom
ds = pydicom.dcmread(sys.argv[1])
expected = numpy.fromfile(sys.argv[2], dtype=numpy.uint8).reshape(2, 800, 1280, 3)
data = ds[0x0009, 0x1001].value
size = int.from_bytes(ds[0x0009, 0x1002].value, 'little')
print(ds.pixel_array.shape == expected.shape and bool((ds.pixel_array == expected).all()),
      len(ds[0x0009, 0x1002].value) == 4 and size in (len(data), len(data) - 1))
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path, dir.filePath("expected.raw")});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "True True")
        << python.readAllStandardError().toStdString();
}
