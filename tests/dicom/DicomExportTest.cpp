// Image datasets written as DICOM Secondary Capture: the attributes of the
// three exports, the volume read back by our reader and by other readers
// (dcmftest, dcmdump, pydicom), refused types, slice file names, and failed
// exports that leave nothing behind.
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "DicomTestSupport.h"
#include "QtPrinters.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "dicom/DcmReadImage.h"
#include "dicom/DcmReadSeries.h"
#include "dicom/DicomExport.h"
#include "dicom/TemplateAttributes.h"
#include "support/DicomFixtures.h"
#include "support/DisplayRequirement.h"
#include "support/TestSupport.h"
#include "support/WriteFailures.h"

namespace dicomexport {

using vorl::test::TempDir;

// Placed at (-120.5, 33, 0.25) with spacing 0.5, 0.8, 2.
template <typename T>
vorl::ImageDatasetPtr volume(std::size_t x, std::size_t y, std::size_t z)
{
    // The three spacings differ, so swapped axes show up in the written attributes. Slice i lies
    // at z = 0.25 + 2.0 * i, which puts slice 11 at 22.25.
    return vorl::test::dicom::spreadVolume<T>(
        x, y, z,
        vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(-120.5, 33.0, 0.25, 0),
                                    vorl::WorldCoordinates(0.5, 0.8, 2.0, 0)));
}

// A failed parse is recorded as a test failure, but the object is still returned. The dataset and
// meta information taken from it belong to the returned object, so callers must keep the pointer
// alive while they use either.
std::unique_ptr<DcmFileFormat> load(const QString& path)
{
    auto file = std::make_unique<DcmFileFormat>();
    EXPECT_TRUE(file->loadFile(QFile::encodeName(path).constData()).good()) << path.toStdString();
    return file;
}

// Several values come back as one string joined by backslashes, such as 0\1\2 for three page
// numbers. An absent attribute and an empty one both give an empty string, so absence has to be
// checked with tagExists.
std::string text(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    item->findAndGetOFStringArray(tag, value);
    return value.c_str();
}

Uint16 us(DcmItem* item, const DcmTagKey& tag)
{
    Uint16 v = 0xFFFF;
    item->findAndGetUint16(tag, v);
    return v;
}

// Goes through our own reader and gives the samples as stored, with the rescale not applied: a
// signed byte of -128 in a multi-frame file comes back as 0. A failed read gives an empty vector,
// so the caller's comparison fails as well.
std::vector<long long> readBack(const QString& path)
{
    krv::DcmReadImage reader;
    std::shared_ptr<DcmDataset> header;
    const vorl::ReadResult read = reader.loadFile(&header, path);
    EXPECT_TRUE(read.ok) << read.message;
    return read.ok ? vorl::test::dicom::voxels(*read.dataset) : std::vector<long long>();
}

// What a multi-frame file stores of signed voxels: its classes hold
// unsigned samples only, so the voxels are shifted by half the range.
std::vector<long long> storedInMultiFrame(const vorl::ImageDataset& data)
{
    std::vector<long long> values = vorl::test::dicom::voxels(data);
    // The shift moves the lowest value of the type to zero: for signed bytes -128 becomes 0 and
    // 127 becomes 255, for signed shorts -32768 becomes 0. Other types are left as they are. The
    // sum is made in long long and cannot overflow.
    const long long shift =
        data.type_id() == vorl::TYPE_INT8 ? 128 : data.type_id() == vorl::TYPE_INT16 ? 32768 : 0;
    for (long long& v : values)
        v += shift;
    return values;
}

QStringList sliceFiles(const QString& folder)
{
    // Sorting by name gives slice order because the exporter pads the slice numbers with zeros, so
    // a_02 comes before a_10. Subfolders are not entered, and a folder whose own name ends in .dcm
    // is not listed.
    QStringList files;
    // entryList gives bare names, so the folder is put in front again for the readers.
    for (const QString& name : QDir(folder).entryList({"*.dcm"}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

// Takes one unsigned 16-bit volume through the file export without a template and checks the
// object attribute by attribute, then the pixel words, then the folder.
TEST(DicomExport, MultiFrameFileCarriesTheSecondaryCaptureObject)
{
    TempDir dir;
    const vorl::ImageDatasetPtr data = volume<unsigned short>(256, 200, 3);
    // The rescale has to arrive in Rescale Slope and Rescale Intercept without being applied to
    // the samples. The comparison near the end is therefore made with the raw voxels.
    data->modalityLut.set(1.0, -1024.0);
    QStringList messages;
    const QString path = QString::fromStdString(dir.file("scan.dcm"));
    ASSERT_TRUE(dcm::exportDatasetToFile(messages, path, data.get(), nullptr)) << messages.join('\n').toStdString();
    std::unique_ptr<DcmFileFormat> file = load(path);
    DcmDataset* d = file->getDataset();
    // This is the multi-frame grayscale word class of Secondary Capture, the one for samples of 16
    // bits.
    EXPECT_EQ(text(d, DCM_SOPClassUID), "1.2.840.10008.5.1.4.1.1.7.3");
    EXPECT_EQ(text(file->getMetaInfo(), DCM_TransferSyntaxUID), UID_LittleEndianExplicitTransferSyntax);
    EXPECT_EQ(us(d, DCM_Rows), 200);
    EXPECT_EQ(us(d, DCM_Columns), 256);
    EXPECT_EQ(text(d, DCM_NumberOfFrames), "3");
    DcmTagKey pointer;
    DcmElement* pointerElement = nullptr;
    // Frame Increment Pointer holds a tag, not text, so it is read with getTagVal. It names the
    // attribute that tells the frames apart, here the Page Number Vector with one entry for each
    // of the three frames.
    ASSERT_TRUE(d->findAndGetElement(DCM_FrameIncrementPointer, pointerElement).good());
    ASSERT_TRUE(pointerElement->getTagVal(pointer, 0).good());
    EXPECT_EQ(pointer, DCM_PageNumberVector);
    EXPECT_EQ(text(d, DCM_PageNumberVector), "0\\1\\2");
    EXPECT_EQ(us(d, DCM_BitsAllocated), 16);
    EXPECT_EQ(us(d, DCM_BitsStored), 16);
    // The high bit counts from zero, so 16 stored bits end at bit 15.
    EXPECT_EQ(us(d, DCM_HighBit), 15);
    EXPECT_EQ(us(d, DCM_PixelRepresentation), 0);
    EXPECT_EQ(us(d, DCM_SamplesPerPixel), 1);
    EXPECT_EQ(text(d, DCM_PhotometricInterpretation), "MONOCHROME2");
    EXPECT_EQ(text(d, DCM_Modality), "OT");
    EXPECT_EQ(text(d, DCM_ConversionType), "SYN");
    EXPECT_EQ(text(d, DCM_BurnedInAnnotation), "YES");
    EXPECT_EQ(text(d, DCM_PresentationLUTShape), "IDENTITY");
    EXPECT_EQ(text(d, DCM_RescaleType), "US");
    // Compared as a number because the attribute is decimal text padded with zeros. A missing
    // value would make std::stod throw, which also fails the test.
    EXPECT_EQ(std::stod(text(d, DCM_RescaleIntercept)), -1024.0);
    EXPECT_EQ(std::stod(text(d, DCM_RescaleSlope)), 1.0);
    // Row spacing first; the thickness is the z spacing; the position the origin.
    EXPECT_EQ(text(d, DCM_PixelSpacing), "0.80000000000000\\0.50000000000000");
    EXPECT_EQ(text(d, DCM_SliceThickness), "2.00000000000000");
    // std::stod stops at the first backslash, so this compares only x of the three coordinates.
    EXPECT_EQ(std::stod(text(d, DCM_ImagePositionPatient)), -120.5);
    EXPECT_FALSE(text(d, DCM_StudyInstanceUID).empty());
    EXPECT_FALSE(text(d, DCM_SeriesInstanceUID).empty());
    EXPECT_FALSE(text(d, DCM_SOPInstanceUID).empty());
    // The file export stamps the product; the words of pixel data are the voxels.
    EXPECT_NE(text(d, DCM_ImageComments).find("Harvelt Quorvane"), std::string::npos);
    // rfind with position 0 can match only at the start, so a result of 0 means that the name
    // begins with this prefix.
    EXPECT_EQ(text(file->getMetaInfo(), DCM_ImplementationVersionName).rfind("QUORVANE_", 0), 0u);
    // The meta information repeats the instance UID of the dataset, and a file in which the two
    // differ contradicts itself.
    EXPECT_EQ(text(file->getMetaInfo(), DCM_MediaStorageSOPInstanceUID), text(d, DCM_SOPInstanceUID));
    // DCMTK hands out a pointer into the element's own memory, which is valid only as long as the
    // loaded file object lives.
    const Uint16* words = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(d->findAndGetUint16Array(DCM_PixelData, words, &count).good());
    // Sixteen-bit samples are one word each, so 256 * 200 * 3 gives 153600 words.
    EXPECT_EQ(count, 256u * 200u * 3u);
    EXPECT_EQ(readBack(path), vorl::test::dicom::voxels(*data));
    // Nothing but the file: the temporary went with the rename.
    EXPECT_EQ(vorl::test::folderEntries(dir.path()), std::vector<std::string>{"scan.dcm"});
}

// Even a single slice goes into the multi-frame class when it is exported to one file. It then has
// a frame count of 1, and the attributes that tell frames apart are left out, since there is no
// second frame to step to.
TEST(DicomExport, OneSignedSliceHasNoFrameIncrement)
{
    TempDir dir;
    const vorl::ImageDatasetPtr data = volume<signed char>(5, 4, 1);
    QStringList messages;
    const QString path = QString::fromStdString(dir.file("one.dcm"));
    ASSERT_TRUE(dcm::exportDatasetToFile(messages, path, data.get(), nullptr)) << messages.join('\n').toStdString();
    std::unique_ptr<DcmFileFormat> file = load(path);
    DcmDataset* d = file->getDataset();
    EXPECT_EQ(text(d, DCM_SOPClassUID), "1.2.840.10008.5.1.4.1.1.7.2");
    EXPECT_EQ(text(d, DCM_NumberOfFrames), "1");
    EXPECT_FALSE(d->tagExists(DCM_FrameIncrementPointer));
    EXPECT_FALSE(d->tagExists(DCM_PageNumberVector));
    // Signed bytes are stored shifted to unsigned, which the class demands;
    // the rescale gives the voxels back.
    EXPECT_EQ(us(d, DCM_PixelRepresentation), 0);
    // A stored 0 plus -128 gives the voxel -128, and a stored 255 gives 127.
    EXPECT_EQ(std::stod(text(d, DCM_RescaleIntercept)), -128.0);
    EXPECT_EQ(us(d, DCM_BitsAllocated), 8);
    EXPECT_EQ(readBack(path), storedInMultiFrame(*data));
}

// A CT slice as template: the multi-frame object stays a multi-frame
// Secondary Capture (a single-frame class cannot carry frames), with the
// template's patient and study; series and instance are new.
TEST(DicomExport, ACtTemplateGivesItsPatientAndStudyToAMultiFrameObject)
{
    TempDir dir;
    vorl::test::dicom::DicomImageFixture ct;
    ct.isSigned = true;
    std::unique_ptr<DcmFileFormat> slice = vorl::test::dicom::buildImage(ct);
    DcmDataset* source = slice->getDataset();
    // These values must be in the source before it is cloned below, since the export is handed
    // only the clone.
    source->putAndInsertString(DCM_PatientID, "P-42");
    source->putAndInsertString(DCM_StudyDescription, "Knee");
    source->putAndInsertString(DCM_SliceLocation, "12.5");
    // clone returns a new object of the base type that the caller owns, and the shared pointer
    // takes it over. Exporting from a copy leaves the source at hand for comparing UIDs
    // afterwards.
    auto header = std::shared_ptr<DcmItem>(static_cast<DcmItem*>(source->clone()));
    const vorl::ImageDatasetPtr data = volume<short>(6, 5, 4);
    // The same volume and the same template are exported twice, so the two files can differ only
    // in what the export makes anew each time.
    for (int run = 0; run < 2; ++run) {
        QStringList messages;
        const QString path = QString::fromStdString(dir.file("ct" + std::to_string(run) + ".dcm"));
        ASSERT_TRUE(dcm::exportDatasetToFile(messages, path, data.get(), header)) << messages.join('\n').toStdString();
    }
    std::unique_ptr<DcmFileFormat> first = load(QString::fromStdString(dir.file("ct0.dcm")));
    std::unique_ptr<DcmFileFormat> second = load(QString::fromStdString(dir.file("ct1.dcm")));
    DcmDataset* d = first->getDataset();
    EXPECT_EQ(text(d, DCM_SOPClassUID), UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage);
    EXPECT_EQ(text(d, DCM_PatientName), "Doe^John");
    EXPECT_EQ(text(d, DCM_PatientID), "P-42");
    EXPECT_EQ(text(d, DCM_StudyDescription), "Knee");
    // The study UID is the template's own, which places the export as a further series within that
    // study.
    EXPECT_EQ(text(d, DCM_StudyInstanceUID), text(source, DCM_StudyInstanceUID));
    // The modality also follows the template; without one the export writes OT.
    EXPECT_EQ(text(d, DCM_Modality), "CT");
    EXPECT_FALSE(d->tagExists(DCM_SliceLocation)) << "one slice's location";
    EXPECT_NE(text(d, DCM_SeriesInstanceUID), text(source, DCM_SeriesInstanceUID));
    EXPECT_NE(text(d, DCM_SOPInstanceUID), text(source, DCM_SOPInstanceUID));
    EXPECT_NE(text(d, DCM_SeriesInstanceUID), text(second->getDataset(), DCM_SeriesInstanceUID))
        << "two exports, two series";
    // The voxels are signed shorts, so the stored samples are higher by 32768: a voxel of -1 is
    // stored as 32767.
    EXPECT_EQ(readBack(QString::fromStdString(dir.file("ct0.dcm"))), storedInMultiFrame(*data));
    // The template itself is not changed.
    EXPECT_EQ(text(header.get(), DCM_SOPClassUID), vorl::test::dicom::CtImageStorage);
}

// Follows one set of slice files through naming, identity, position and numbering, then reads it
// back as a volume and writes over it.
TEST(DicomExport, SliceFilesShareOneSeriesAndReadBackAsTheVolume)
{
    TempDir dir;
    const vorl::ImageDatasetPtr data = volume<unsigned char>(7, 6, 12);
    QStringList messages;
    // The name is only a pattern. No a.dcm is written, and the number goes in before the suffix,
    // from a_00.dcm to a_11.dcm.
    const QString base = QString::fromStdString(dir.file("a.dcm"));
    ASSERT_TRUE(dcm::exportDatasetToSliceFiles(messages, base, data.get(), nullptr)) << messages.join('\n').toStdString();
    const QStringList files = sliceFiles(QString::fromStdString(dir.path()));
    ASSERT_EQ(files.size(), 12);
    EXPECT_TRUE(files.first().endsWith("/a_00.dcm"));
    EXPECT_TRUE(files.last().endsWith("/a_11.dcm"));
    // Sets keep distinct values only, so their sizes at the end show one shared series UID and
    // twelve different instance UIDs.
    std::set<std::string> series, instances;
    for (int i = 0; i < files.size(); ++i) {
        std::unique_ptr<DcmFileFormat> f = load(files[i]);
        DcmDataset* d = f->getDataset();
        series.insert(text(d, DCM_SeriesInstanceUID));
        instances.insert(text(d, DCM_SOPInstanceUID));
        EXPECT_EQ(text(d, DCM_SOPClassUID), UID_SecondaryCaptureImageStorage);
        // Each file's meta information names its own instance.
        EXPECT_EQ(text(f->getMetaInfo(), DCM_MediaStorageSOPInstanceUID), text(d, DCM_SOPInstanceUID));
        // A single-frame class has no frame count, unlike the file export of one slice, which
        // writes 1.
        EXPECT_FALSE(d->tagExists(DCM_NumberOfFrames));
        // The text after the last backslash is the z coordinate, which grows by the slice spacing:
        // 0.25, 2.25, 4.25 and so on.
        EXPECT_DOUBLE_EQ(std::stod(text(d, DCM_ImagePositionPatient).substr(text(d, DCM_ImagePositionPatient).rfind('\\') + 1)),
                         0.25 + 2.0 * i);
        // Instance numbers start at 1 while the file names start at 0, so a_00.dcm holds number 1.
        EXPECT_EQ(text(d, DCM_InstanceNumber), std::to_string(i + 1)) << "numbered in slice order";
    }
    EXPECT_EQ(series.size(), 1u);
    EXPECT_EQ(instances.size(), 12u);
    // Also over a scanner's slice as the template, whose own number every
    // slice would otherwise repeat.
    auto scanned = std::make_shared<DcmDataset>();
    scanned->putAndInsertString(DCM_SOPClassUID, vorl::test::dicom::CtImageStorage);
    scanned->putAndInsertString(DCM_InstanceNumber, "5");
    // The second set goes into a subfolder, where it does not disturb the file count made in the
    // parent folder at the end of the test.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("t"))));
    ASSERT_TRUE(dcm::exportDatasetToSliceFiles(messages, QString::fromStdString(dir.file("t/b.dcm")), data.get(), scanned));
    const QStringList numbered = sliceFiles(QString::fromStdString(dir.file("t")));
    ASSERT_EQ(numbered.size(), 12);
    for (int i = 0; i < numbered.size(); ++i)
        EXPECT_EQ(text(load(numbered[i])->getDataset(), DCM_InstanceNumber), std::to_string(i + 1)) << i;

    krv::DcmReadSeries reader;
    std::shared_ptr<DcmDataset> header;
    const vorl::ReadResult read = reader.load(files, &header);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(vorl::test::dicom::voxels(*read.dataset), vorl::test::dicom::voxels(*data));
    // The spacing has passed through decimal text in the files, hence the small tolerance.
    EXPECT_NEAR(read.dataset->worldEmbedding.getVoxelSpacing()[2], 2.0, 1e-9);

    // A second export over the same names: a series of its own.
    ASSERT_TRUE(dcm::exportDatasetToSliceFiles(messages, base, data.get(), nullptr));
    // The first file has been replaced under its old name, while the set still holds the one UID
    // of the first export.
    EXPECT_NE(text(load(files[0])->getDataset(), DCM_SeriesInstanceUID), *series.begin());
    // Still twelve files, because the second export took over the names and did not add to them.
    EXPECT_EQ(sliceFiles(QString::fromStdString(dir.path())).size(), 12);
}

// The stream export is read back from memory without touching the disk. It differs from the file
// export in leaving out the product comment.
TEST(DicomExport, StreamHoldsTheObjectWithoutTheProductStamp)
{
    const vorl::ImageDatasetPtr data = volume<short>(9, 8, 3);
    std::stringstream stream;
    QStringList messages;
    ASSERT_TRUE(dcm::exportDatasetToStream(messages, stream, data.get(), nullptr)) << messages.join('\n').toStdString();
    const std::string bytes = stream.str();
    // A DICOM file begins with a preamble of 128 bytes followed by the four letters DICM, so
    // anything useful is longer than 132 bytes. The size is checked first because substr throws
    // when it starts past the end.
    ASSERT_GT(bytes.size(), 132u);
    EXPECT_EQ(bytes.substr(128, 4), "DICM");
    EXPECT_EQ(bytes.find("Harvelt Quorvane"), std::string::npos);
    stream.seekg(0);
    krv::DcmReadImage reader;
    std::shared_ptr<DcmDataset> header;
    const vorl::ReadResult read = reader.loadStream(&header, stream);
    ASSERT_TRUE(read.ok) << read.message;
    // The expected values are the plain voxels, without the shift that storedInMultiFrame adds for
    // signed types in the file export.
    EXPECT_EQ(vorl::test::dicom::voxels(*read.dataset), vorl::test::dicom::voxels(*data));

    // A failed stream is reported, not taken for a written object.
    std::stringstream failed;
    // With the fail bit set, writes to the stream do nothing and raise no exception, so the export
    // can notice the failure only by looking at the stream state.
    failed.setstate(std::ios::failbit);
    // Emptied so that the comparison below sees the message of this export alone.
    messages.clear();
    EXPECT_FALSE(dcm::exportDatasetToStream(messages, failed, data.get(), nullptr));
    EXPECT_EQ(messages, QStringList{"Failed to write DCM file to stream."});
}

// Each unsupported type is offered to all three exports. A refusal has to come before any output
// exists, so the stream and the folder are checked as well as the result.
TEST(DicomExport, TypesDicomCannotHoldAreRefusedBeforeAnyFile)
{
    TempDir dir;
    struct Case {
        vorl::ImageDatasetPtr data;
        const char* name;
    };
    const Case cases[] = {{volume<float>(3, 3, 2), "float"},
                          {volume<int>(3, 3, 2), "int32"},
                          {volume<double>(3, 3, 2), "double"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three exports append to this one list in call order. The expected list therefore has
        // the general message twice, from file and stream, and then the slice export's message
        // with the type name.
        QStringList messages;
        EXPECT_FALSE(dcm::exportDatasetToFile(messages, QString::fromStdString(dir.file("f.dcm")), c.data.get(), nullptr));
        std::stringstream stream;
        EXPECT_FALSE(dcm::exportDatasetToStream(messages, stream, c.data.get(), nullptr));
        EXPECT_FALSE(dcm::exportDatasetToSliceFiles(messages, QString::fromStdString(dir.file("s.dcm")), c.data.get(),
                                                   nullptr));
        const QString refused = QStringLiteral("Datatype (%1) is not supported by DICOM.").arg(c.name);
        EXPECT_EQ(messages,
                  (QStringList{"Invalid datatype for DICOM export!", "Invalid datatype for DICOM export!", refused}));
        // Not even the preamble may have been sent before the type was checked.
        EXPECT_TRUE(stream.str().empty());
    }
    EXPECT_TRUE(vorl::test::folderEntries(dir.path()).empty());
    QStringList messages;
    // The cast makes a type value that the function does not handle. It has to answer with a
    // message that contains the number instead of falling through to some default class.
    EXPECT_FALSE(dcm::writeSecondaryCaptureIdentity(dcm::SecondaryCaptureType(4), nullptr, messages));
    EXPECT_EQ(messages, QStringList{"Invalid SC type 4 for DICOM export."});
}

// A segmentation mask (packed bits) goes as bytes of 0 and 1, which every
// reader reads back as the mask.
TEST(DicomExport, MasksAreWrittenAsBytesOfZeroAndOne)
{
    TempDir dir;
    // A row of 67 voxels is 64 + 3, so three bits are left over whether the words have 8, 16, 32
    // or 64 bits. Mistaking padding bits for voxels would shift the rows that follow.
    const vorl::ImageDatasetPtr mask = volume<bool>(67, 5, 3);  // rows not a whole number of words
    std::vector<long long> expected;
    // The cast is valid because the volume was made with bool voxels just above. Reading the bits
    // here gives an expectation that does not depend on the voxels helper used for the results.
    const auto& bits = static_cast<const vorl::TImageDataset<bool, 3>&>(*mask).blocks.front().voxels;
    for (bool b : bits)
        expected.push_back(b ? 1 : 0);
    QStringList messages;
    const QString file = QString::fromStdString(dir.file("mask.dcm"));
    ASSERT_TRUE(dcm::exportDatasetToFile(messages, file, mask.get(), nullptr)) << messages.join('\n').toStdString();
    std::unique_ptr<DcmFileFormat> f = load(file);
    EXPECT_EQ(text(f->getDataset(), DCM_SOPClassUID), UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage);
    EXPECT_EQ(us(f->getDataset(), DCM_BitsAllocated), 8);
    EXPECT_EQ(us(f->getDataset(), DCM_PixelRepresentation), 0);
    EXPECT_EQ(readBack(file), expected);
    // The slices get a folder of their own because mask.dcm would otherwise match the pattern in
    // sliceFiles and be read as part of the stack.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("stack"))));
    ASSERT_TRUE(dcm::exportDatasetToSliceFiles(messages, QString::fromStdString(dir.file("stack/m.dcm")), mask.get(),
                                               nullptr));
    krv::DcmReadSeries reader;
    std::shared_ptr<DcmDataset> header;
    const vorl::ReadResult read = reader.load(sliceFiles(QString::fromStdString(dir.file("stack"))), &header);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(vorl::test::dicom::voxels(*read.dataset), expected);
}

// Columns are 16-bit: a wider volume is refused, not cut.
TEST(DicomExport, ExtentsBeyondTheAttributesAreRefused)
{
    TempDir dir;
    // An unsigned 16-bit attribute ends at 65535. Cut to 16 bits, 70000 would become 70000 - 65536
    // = 4464, a plausible but false width.
    const vorl::ImageDatasetPtr wide = volume<unsigned char>(70000, 1, 2);
    QStringList messages;
    EXPECT_FALSE(dcm::exportDatasetToFile(messages, QString::fromStdString(dir.file("w.dcm")), wide.get(), nullptr));
    EXPECT_FALSE(dcm::exportDatasetToSliceFiles(messages, QString::fromStdString(dir.file("w.dcm")), wide.get(), nullptr));
    // Stops the test here if a message is missing, since the next line reads the first entry.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "The dataset of 70000 x 1 x 2 voxels is too large for DICOM export.");
    EXPECT_TRUE(vorl::test::folderEntries(dir.path()).empty());
}

// Template values come from other programs' files: one that does not fit
// its VR is left out, at the top and inside sequences; the rest is copied,
// pixel data never.
TEST(DicomExport, TemplateValuesThatDoNotFitTheirVrAreLeftOut)
{
    DcmDataset source;
    // The values marked false each break one rule: a date with dashes instead of eight digits, 24
    // characters where a short string holds 16, a name of six components where five are allowed, a
    // letter in an integer, a letter in a UID. An empty value breaks none and must be copied, so
    // Patient's Sex has to exist in the target.
    const struct {
        DcmTagKey tag;
        const char* value;
        bool fits;
    } cases[] = {
        {DCM_PatientBirthDate, "1970-01-01", false},  {DCM_StudyDate, "20240102", true},
        {DCM_StudyID, "STUDY-ID-OF-TWENTY-CHARS", false}, {DCM_AccessionNumber, "A-7", true},
        {DCM_ReferringPhysicianName, "a^b^c^d^e^f", false}, {DCM_PatientName, "Doe^John", true},
        {DCM_SeriesNumber, "12a", false},            {DCM_InstanceNumber, "12", true},
        {DCM_StudyInstanceUID, "1.2.x", false},      {DCM_FrameOfReferenceUID, "1.2.3", true},
        {DCM_PatientSex, "", true},
    };
    // DCMTK stores the malformed values without complaint, so they are really present in the
    // source when the copy runs.
    for (const auto& c : cases)
        ASSERT_TRUE(source.putAndInsertString(c.tag, c.value).good()) << c.value;
    auto* item = new DcmItem();
    item->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.3.4");
    item->putAndInsertString(DCM_ReferencedFrameNumber, "one");
    auto* sequence = new DcmSequenceOfItems(DCM_ReferencedImageSequence);
    // The sequence takes ownership of the item, and the dataset then takes ownership of the
    // sequence. Neither raw pointer may be deleted here.
    sequence->append(item);
    source.insert(sequence);
    const Uint8 pixels[4] = {1, 2, 3, 4};
    source.putAndInsertUint8Array(DCM_PixelData, pixels, 4);

    DcmDataset target;
    dcm::copyTemplateAttributes(source, &target);
    // Presence is compared with the flag in both directions, so a good value lost fails the test
    // just as a bad value kept does.
    for (const auto& c : cases)
        EXPECT_EQ(target.tagExists(c.tag), c.fits) << c.value;
    EXPECT_EQ(text(&target, DCM_PatientName), "Doe^John");
    DcmItem* copied = nullptr;
    // The item has to survive with its good UID even though its frame number is dropped: one bad
    // value costs neither the item nor the sequence.
    ASSERT_TRUE(target.findAndGetSequenceItem(DCM_ReferencedImageSequence, copied, 0).good());
    EXPECT_TRUE(copied->tagExists(DCM_ReferencedSOPInstanceUID));
    EXPECT_FALSE(copied->tagExists(DCM_ReferencedFrameNumber));
    EXPECT_FALSE(target.tagExists(DCM_PixelData));
    // The source is only read.
    EXPECT_TRUE(source.tagExists(DCM_PatientBirthDate));
    DcmItem* original = nullptr;
    ASSERT_TRUE(source.findAndGetSequenceItem(DCM_ReferencedImageSequence, original, 0).good());
    // The nested value is checked too, because a copy that shared items with the source would have
    // removed it there.
    EXPECT_TRUE(original->tagExists(DCM_ReferencedFrameNumber));

    // With a filter, only what it keeps.
    DcmDataset patientOnly;
    // The filter is asked by tag. Group 0010 holds the patient attributes, while Study Date lies
    // in group 0008 and is left out although its value is valid.
    dcm::copyTemplateAttributes(source, &patientOnly, [](const DcmTagKey& tag) { return tag.getGroup() == 0x0010; });
    EXPECT_TRUE(patientOnly.tagExists(DCM_PatientName));
    EXPECT_FALSE(patientOnly.tagExists(DCM_StudyDate));
}

TEST(DicomExport, SliceFileNamesReplaceOnlyADcmSuffix)
{
    struct Case {
        const char* name;
        std::size_t slice, count;
        const char* expected;
    };
    // The number is as wide as the count written in decimal, not as the last index: 9 slices give
    // one digit, 12 give two, and 100 give three although the last index is 99. A count of 0 still
    // gives one digit. The suffix is recognised in either case and written in lower case;
    // x.dcm.bak does not end in it, so the whole name is kept.
    const Case cases[] = {
        {"scan.dcm", 7, 120, "scan_007.dcm"},     {"/p/a.dcm", 0, 12, "/p/a_00.dcm"},
        {"/p/a.dcm", 11, 12, "/p/a_11.dcm"},      {"/p/ct.DCM", 3, 9, "/p/ct_3.dcm"},
        {"/data/out/ab", 0, 100, "/data/out/ab_000.dcm"}, {"/p/x.dcm.bak", 1, 2, "/p/x.dcm.bak_1.dcm"},
        {"/p/a.dcm", 0, 0, "/p/a_0.dcm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dcm::sliceFileName(c.name, c.slice, c.count), QString(c.expected)) << c.name;
}

// A disk that fills during a slice set, or one slice name taken by a folder:
// no slice of the set is left, and slices of an earlier export stay whole.
TEST(DicomExport, AFailedExportLeavesEveryTargetAsItWas)
{
    TempDir dir;
    // Twenty slices of 100 x 100 words make 400000 bytes of pixel data for the exports to write.
    const vorl::ImageDatasetPtr data = volume<unsigned short>(100, 100, 20);
    const std::string folder = dir.path();
    const vorl::test::ChildOutcome outcome =
        vorl::test::runWithWriteFailure(vorl::test::WriteFailure::FullDisk, folder, [&] {
            // The checks inside the lambda are reported through its bool result alone. Both
            // exports are run and stored first, so that a wrong result of one does not skip the
            // other. The message count is tested before the first message is read.
            QStringList messages;
            const bool slices =
                dcm::exportDatasetToSliceFiles(messages, QString::fromStdString(folder + "/s.dcm"), data.get(), nullptr);
            const bool file =
                dcm::exportDatasetToFile(messages, QString::fromStdString(folder + "/f.dcm"), data.get(), nullptr);
            return !slices && !file && messages.size() == 2 && messages[0].startsWith("Error (") &&
                   vorl::test::folderEntries(folder).empty();
        });
    // A machine that cannot set up the full disk is kept apart from one on which the checks
    // failed.
    VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "no private mount namespace here");
    EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);

    QStringList messages;
    const QString base = QString::fromStdString(dir.file("t.dcm"));
    const vorl::ImageDatasetPtr small = volume<unsigned char>(4, 4, 10);
    ASSERT_TRUE(dcm::exportDatasetToSliceFiles(messages, base, small.get(), nullptr));
    // Slice 0 comes before the blocked slice 5, so it would be the first to be lost if targets
    // were replaced one by one without a way back. New exports carry new UIDs, so equal bytes mean
    // that it is still the old file.
    const std::string before = vorl::test::readFile(dir.file("t_00.dcm"));
    // The file has to go before a folder can take its name. A finished slice cannot then be
    // renamed onto that folder, which makes the set fail in the middle.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(dir.file("t_05.dcm"))));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.file("t_05.dcm"))));
    EXPECT_FALSE(dcm::exportDatasetToSliceFiles(messages, base, small.get(), nullptr));
    EXPECT_EQ(vorl::test::readFile(dir.file("t_00.dcm")), before);
    for (const std::string& name : vorl::test::folderEntries(dir.path()))
        EXPECT_EQ(name.find(".vorltmp"), std::string::npos) << name;
}

// What other readers make of our files: dcmftest takes them for DICOM
// files, dcmdump parses them to the end, pydicom's pixel_array holds our
// voxels, for every type we write.
TEST(DicomExportPeers, DcmftestDcmdumpAndPydicomReadEveryWrittenType)
{
    // Running the import finds out whether both modules are installed. A missing interpreter gives
    // a nonzero result as well, so it counts as a missing tool.
    const bool tools = QFile::exists("/usr/bin/dcmftest") && QFile::exists("/usr/bin/dcmdump") &&
                       QProcess::execute("/usr/bin/python3", {"-c", "import pydicom, numpy"}) == 0;
    VORL_NEEDS(tools, "dcmtk's tools and python3-pydicom are needed (scripts/install-deps.sh)");
    TempDir dir;
    const std::vector<vorl::ImageDatasetPtr> volumes = {volume<signed char>(5, 4, 3), volume<unsigned char>(5, 4, 3),
                                                        volume<short>(5, 4, 3), volume<unsigned short>(5, 4, 3)};
    // Prints one line for each file. pixel_array is ordered by frame, row and column, so
    // flattening it runs along x first, the order in which the voxels are compared. It holds the
    // stored samples, with no rescale applied.
    const char* const script = R"(
import sys, pydicom
for path in sys.argv[1:]:
    ds = pydicom.dcmread(path)
    print(' '.join(str(int(v)) for v in ds.pixel_array.flatten()))
)";
    for (std::size_t t = 0; t < volumes.size(); ++t) {
        const vorl::ImageDataset* data = volumes[t].get();
        SCOPED_TRACE(data->type_id());
        const QString folder = QString::fromStdString(dir.file("t" + std::to_string(t)));
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList messages;
        const QString multi = folder + "/multi.dcm";
        ASSERT_TRUE(dcm::exportDatasetToFile(messages, multi, data, nullptr));
        ASSERT_TRUE(QDir().mkpath(folder + "/stack"));
        ASSERT_TRUE(dcm::exportDatasetToSliceFiles(messages, folder + "/stack/s.dcm", data, nullptr));
        const QStringList slices = sliceFiles(folder + "/stack");
        ASSERT_EQ(slices.size(), 3);

        QProcess ftest;
        // Four files are tested, the multi-frame one and three slices, so four lines have to say
        // yes.
        ftest.start("/usr/bin/dcmftest", QStringList{multi} + slices);
        ASSERT_TRUE(ftest.waitForFinished(60000));
        const QString verdict = QString::fromUtf8(ftest.readAllStandardOutput());
        EXPECT_EQ(verdict.count("yes: "), 4) << verdict.toStdString();
        EXPECT_EQ(ftest.exitCode(), 0);

        QProcess dump;
        dump.start("/usr/bin/dcmdump", {"-q", multi});
        ASSERT_TRUE(dump.waitForFinished(60000));
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
        const QString listing = QString::fromUtf8(dump.readAllStandardOutput());
        // dcmdump prints known UIDs by name. Only the beginning is compared, since the byte and
        // the word class both start this way.
        EXPECT_TRUE(listing.contains("(0008,0016) UI =Multiframe")) << listing.toStdString();
        // The tag (0018,2001) is the Page Number Vector, so the pointer and the attribute it names
        // are both checked in the listing.
        EXPECT_TRUE(listing.contains("(0028,0009) AT (0018,2001)")) << listing.toStdString();
        EXPECT_TRUE(listing.contains("(0018,2001) IS [0\\1\\2]")) << listing.toStdString();

        QProcess python;
        python.start("/usr/bin/python3", QStringList{"-c", script, multi} + slices);
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // The output ends with a newline, which would add an empty fifth entry if empty parts were
        // kept.
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4);
        std::vector<long long> multiValues, stackValues;
        for (const QString& w : lines[0].split(' '))
            multiValues.push_back(w.toLongLong());
        for (int i = 1; i < 4; ++i)
            for (const QString& w : lines[i].split(' '))
                stackValues.push_back(w.toLongLong());
        // Signed types differ between the two forms: a signed byte of -1 is 127 in the multi-frame
        // file and stays -1 in the slice files, whose class allows signed samples.
        EXPECT_EQ(multiValues, storedInMultiFrame(*data));
        EXPECT_EQ(stackValues, vorl::test::dicom::voxels(*data));
    }
}

}  // namespace dicomexport
