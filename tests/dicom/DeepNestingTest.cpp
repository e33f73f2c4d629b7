// Every reader that hands a file from outside to DCMTK, given one whose
// sequences nest far too deeply for DCMTK's recursive reader: the reader
// refuses it in its own way and the process lives on. The same file nesting
// a few levels is read by each.
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmReadImage.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/DicomProbe.h"
#include "dicom/DicomVolumeReader.h"
#include "dicom/KRV_DcmPreviewImage.h"
#include "dicom/Prescanner.h"
#include "dicom/ProjectArchiveFile.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using namespace vorl::test::dicom;

// A small image in Explicit VR Little Endian, a project archive's private
// block in it, with `depth` nested sequences before its Pixel Data.
std::string nestedImage(const vorl::test::TempDir& dir, int depth)
{
    DicomImageFixture spec;
    std::unique_ptr<DcmFileFormat> file = buildImage(spec);
    DcmDataset* data = file->getDataset();
    const Uint8 project[] = {'q', 'v', 'n', '!'};
    const Uint8 size[] = {4, 0, 0, 0};
    EXPECT_TRUE(data->putAndInsertString(DcmTag(0x0009, 0x0010, EVR_LO), dcm::ProjectArchiveCreator).good());
    EXPECT_TRUE(data->putAndInsertUint8Array(DcmTag(0x0009, 0x1001, EVR_OB), project, 4).good());
    EXPECT_TRUE(data->putAndInsertUint8Array(DcmTag(0x0009, 0x1002, EVR_OB), size, 4).good());
    const std::string path = dir.file("plain.dcm");
    EXPECT_EQ(saveFile(*file, path), "");
    NestedStream nesting;
    nesting.depth = depth;
    const std::string bytes = beforePixelData(vorl::test::readFile(path), nestedSequence(nesting));
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

struct Reader {
    const char* name;
    // Whether the reader read the file; its refusal, where it tells one,
    // must carry `refusal`.
    std::function<bool(const QString& path, QString& told)> read;
    const char* refusal;
};

const Reader readers[] = {
    {"file probe",
     [](const QString& path, QString& told) {
         const dcm::ProbeResult probe = dcm::probeFile(path);
         EXPECT_TRUE(probe.isDicom());
         // The refusal it keeps is the one the window's open check tells.
         told = QString::fromLatin1(probe.refused.text());
         EXPECT_EQ(probe.refused.bad(), probe.fileFormat == nullptr);
         return probe.fileFormat != nullptr && probe.isProjectArchive();
     },
     "Sequences nest too deeply"},
    {"prescan",
     [](const QString& path, QString&) { return !dcm::Prescanner().prescan(path).series.key.isEmpty(); }, ""},
    {"directory scan",
     [](const QString& path, QString&) {
         krv::DcmDirectoryScanner scanner;
         scanner.setDirectory(QFileInfo(path).absoluteDir());
         scanner.scan(false, true);
         const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
         EXPECT_TRUE(scanner.scannedFiles().contains(native));  // examined, not to be scanned again
         return !scanner.patients().isEmpty();
     },
     ""},
    {"project archive",
     [](const QString& path, QString&) {
         const dcm::ProjectArchiveContents contents = dcm::readProjectArchive(path);
         EXPECT_NE(contents.status, dcm::ProjectArchiveContents::Unreadable);
         return contents.status == dcm::ProjectArchiveContents::Ok;
     },
     ""},
    {"image file",
     [](const QString& path, QString& told) {
         krv::DcmReadImage reader;
         const vorl::ReadResult read = reader.loadFile(nullptr, path);
         told = QString::fromStdString(read.message);
         return read.ok;
     },
     "-- DCMTK message: Sequences nest too deeply"},
    {"image stream",
     [](const QString& path, QString& told) {
         std::istringstream in(vorl::test::readFile(path.toStdString()));
         krv::DcmReadImage reader;
         const vorl::ReadResult read = reader.loadStream(nullptr, in);
         told = QString::fromStdString(read.message);
         return read.ok;
     },
     "-- DCMTK message: Sequences nest too deeply"},
    {"volume",
     [](const QString& path, QString& told) {
         const krv::DicomVolume volume = krv::DicomVolumeReader(krv::DicomVolumeReader::Options{}).readFile(path);
         told = volume.messages.join('\n');
         return volume.ok;
     },
     "-- DCMTK message: Sequences nest too deeply"},
    {"series",
     [](const QString& path, QString& told) {
         const krv::DicomVolume volume =
             krv::DicomVolumeReader(krv::DicomVolumeReader::Options{}).readSeries({path, path}, path, nullptr);
         told = volume.messages.join('\n');
         return volume.ok;
     },
     "-- DCMTK message: Sequences nest too deeply"},
    {"DICOM+TIFF streams",
     [](const QString& path, QString& told) {
         // No TIFF part: whether the DICOM part was taken.
         std::istringstream dicom(vorl::test::readFile(path.toStdString()));
         std::istringstream tiff;
         const krv::DicomVolume volume = krv::DicomVolumeReader(krv::DicomVolumeReader::Options{})
                                             .readDicomTiffStreams(QStringLiteral("pair"), dicom, tiff);
         told = volume.messages.join('\n');
         return !told.contains(QLatin1String("pair is not a DICOM file"));
     },
     "-- FAILED: pair is not a DICOM file"},
    {"preview",
     [](const QString& path, QString&) {
         KRV_DcmPreviewImage::ScratchBuffer buffer;
         return !KRV_DcmPreviewImage::loadPreviewImage(path, buffer).isNull();
     },
     ""},
};

TEST(DeepNesting, EveryReaderRefusesAFileNestingTooDeeplyAndReadsAShallowOne)
{
    for (const int depth : {10, 10000, 1500}) {
        SCOPED_TRACE(depth);
        vorl::test::TempDir dir;
        // 1500 levels stay under the size the probe reads into memory whole.
        const std::string bytes = nestedImage(dir, depth);
        const bool deep = depth > dcm::maxSequenceNesting;
        QDir().mkpath(QString::fromStdString(dir.file("scan")));
        const std::string path = dir.file("scan/nested.dcm");
        vorl::test::writeFile(path, bytes);
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.name);
            QString told;
            EXPECT_EQ(reader.read(QString::fromStdString(path), told), !deep);
            if (deep && *reader.refusal)
                EXPECT_TRUE(told.contains(QLatin1String(reader.refusal))) << told.toStdString();
        }
    }
}

}  // namespace
