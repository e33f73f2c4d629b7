/*
 * Turns DICOM files, series, streams and DICOM+TIFF pairs into a DicomVolume by handing the
 * decoding to other classes and judging what comes back. Each read starts a fresh volume, lets the
 * decoder fill a header through its data set slot, takes over dataset and messages, and sets ok
 * from the result. A file read singly, and a series' first file if one is named, is checked for
 * pixel data before any decoding. Two static helpers stand apart: one looks for a TIFF neighbour,
 * the other adjusts the pixel range attributes.
 */
#include "dicom/DicomVolumeReader.h"

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "dicom/CompressedPixelData.h"
#include "dicom/DcmHeader.h"
#include "dicom/DcmReadImage.h"
#include "dicom/DcmReadSeries.h"
#include "dicom/DcmTiffSerialization.h"
#include "dicom/DeclaredLengths.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace krv {

namespace {

// A free function has no translation context of its own, so the class name is passed as one; it
// must match the context in the translation files.
QString tr(const char* text)
{
    return QCoreApplication::translate("krv::DicomVolumeReader", text);
}

// A series read reports after every file, and a window's progress bar
// repaints at once on each report it gets: a fast read of hundreds of files
// would queue more repaints than frames the screen can show, and the GUI
// thread works them off before it takes the volume. Reports pass on at most
// once per frame interval (the first and the last always); every call still
// asks whether to stop.
class FramePacedProgress : public vorl::Progress {
public:
    explicit FramePacedProgress(vorl::Progress* target) : target(target) {}

    void report(double fraction) override
    {
        // The clock is invalid until the first report, which therefore passes. With reports at 0,
        // 5 and 20 ms the second is dropped and the third goes through, restarting the clock; a
        // fraction of 1.0 is not held back.
        if (fraction < 1.0 && clock.isValid() && clock.elapsed() < intervalMs)
            return;
        clock.start();
        target->report(fraction);
    }
    void cancel() override { target->cancel(); }
    bool canceled() const override { return target->canceled(); }

    static constexpr qint64 intervalMs = 16;

private:
    vorl::Progress* target;
    QElapsedTimer clock;
};

// An empty Pixel Data element (the DICOM part of a DICOM+TIFF pair) holds
// no image either; compressed pixel data does.
bool hasPixelData(DcmDataset* dataset)
{
    return dcm::hasAttributeValue(dataset, DCM_PixelData);
}

// Large values stay on disk until the pixel data is read.
std::unique_ptr<DcmFileFormat> openDicom(const QString& fileName, OFCondition& status)
{
    auto file = std::make_unique<DcmFileFormat>();
    status = dcm::loadBoundedFile(*file, fileName);
    // Null can also mean a load without error that yields no data set, so the caller tests the
    // pointer and not the status.
    if (status.bad() || !file->getDataset())
        return nullptr;
    return file;
}

// The first checks of a file to read: opened and holding an image. Null
// with the reason in the volume otherwise.
std::unique_ptr<DcmFileFormat> openImageFile(const QString& fileName, DicomVolume& volume)
{
    OFCondition status;
    std::unique_ptr<DcmFileFormat> file = openDicom(fileName, status);
    if (!file) {
        volume.messages << tr("  -- FAILED to read DICOM data from file")
                        << tr("  -- DCMTK message: %1").arg(QString::fromLatin1(status.text()));
        return nullptr;
    }
    if (!hasPixelData(file->getDataset())) {
        volume.messages << tr("  -- the DICOM file holds no image (no Pixel Data)");
        // Set only after a good open, so a caller can tell a DICOM file without an image from one
        // that failed to load.
        volume.noPixelData = true;
        return nullptr;
    }
    return file;
}

bool hasNumberOfFrames(const std::shared_ptr<DcmHeader>& header)
{
    // OFFalse keeps the search to the top level, out of nested sequences.
    return header && header->dataset() && header->dataset()->tagExists(DCM_NumberOfFrames, OFFalse);
}

}  // namespace

DicomVolume DicomVolumeReader::readFile(const QString& fileName, vorl::Progress* progress) const
{
    DicomVolume volume;
    // Besides answering, this replaces the volume when the read is cancelled, so that readFile can
    // return it straight away with nothing half filled.
    const auto stopped = [progress, &volume] {
        if (!progress || !progress->canceled())
            return false;
        volume = DicomVolume();
        volume.messages << tr("  -- reading the DICOM file was cancelled");
        return true;
    };
    if (progress)
        progress->report(0.0);
    if (stopped())
        return volume;
    std::unique_ptr<DcmFileFormat> file = openImageFile(fileName, volume);
    if (progress)
        progress->report(0.2);
    // The null file is tested first, so a failed open keeps its own messages even if a cancel came
    // meanwhile.
    if (!file || stopped())
        return volume;
    volume.header = std::make_shared<DcmHeader>();
    DcmReadImage reader({options.allowColor, options.allow4D});
    vorl::ReadResult read = reader.readDataset(volume.header->datasetSlot(), file->getDataset());
    // The decode cannot be stopped inside; what it made is dropped at once.
    if (stopped())
        return volume;
    volume.messages << reader.messages;
    volume.dataset = std::move(read.dataset);
    volume.ok = read.ok && volume.dataset;
    volume.incomplete = volume.ok && !reader.warnings.isEmpty();
    return volume;
}

DicomVolume DicomVolumeReader::readSeries(const QStringList& files, const QString& firstFile,
                                          vorl::Progress* progress) const
{
    DicomVolume volume;
    std::shared_ptr<DcmHeader> firstHeader;
    bool multiFrame = false;
    if (!firstFile.isEmpty()) {
        std::unique_ptr<DcmFileFormat> file = openImageFile(firstFile, volume);
        if (!file)
            return volume;
        firstHeader = std::make_shared<DcmHeader>(*file->getDataset());
        multiFrame = file->getDataset()->tagExists(DCM_NumberOfFrames, OFFalse);
    }
    QStringList toRead;
    if (multiFrame || files.isEmpty()) {
        toRead << firstFile;
    } else {
        // Moves the first file to the front and keeps the others in order: a, b, c with b first
        // becomes b, a, c. A first file that is not in the list supplies only the header.
        for (const QString& f : files)
            if (f == firstFile)
                toRead << f;
        for (const QString& f : files)
            if (f != firstFile)
                toRead << f;
    }
    volume.header = std::make_shared<DcmHeader>();
    DcmReadSeries reader({options.allowColor, options.allow4D, options.stackSlices});
    FramePacedProgress paced(progress);
    vorl::ReadResult read = reader.load(toRead, volume.header->datasetSlot(), progress ? &paced : nullptr);
    volume.messages << reader.messages;
    // Tested on the header the reader filled, so this must come before firstHeader takes its place
    // below.
    volume.ok = read.ok && !volume.header->isEmpty() && read.dataset;
    volume.incomplete = !reader.warnings.isEmpty();
    volume.dataset = std::move(read.dataset);
    if (firstHeader)
        volume.header = firstHeader;
    // Copies and other echoes at a slice's position are left out on purpose.
    const std::size_t expected = std::size_t(toRead.size()) - std::size_t(reader.droppedAtSamePosition);
    // With 120 files and 2 dropped, 118 slices are expected; 117 in the volume mark it incomplete.
    // Multi-frame data is exempt, since one file there can give many slices.
    if (volume.dataset && expected != volume.dataset->dimensions()[2] && volume.header &&
        !hasNumberOfFrames(volume.header))
        volume.incomplete = true;
    return volume;
}

DicomVolume DicomVolumeReader::readDicomTiff(const QString& fileName) const
{
    DicomVolume volume;
    auto header = std::make_shared<DcmHeader>();
    volume.dataset = DcmTiffSerialization::readDcmTiffFile(fileName, volume.messages, header->datasetSlot());
    volume.ok = static_cast<bool>(volume.dataset);
    // The header is handed over only with voxels and when it has attributes; otherwise it stays
    // null.
    if (volume.ok && !header->isEmpty())
        volume.header = header;
    return volume;
}

DicomVolume DicomVolumeReader::readStream(std::istream& stream) const
{
    DicomVolume volume;
    volume.header = std::make_shared<DcmHeader>();
    DcmReadImage reader({options.allowColor, options.allow4D});
    vorl::ReadResult read = reader.loadStream(volume.header->datasetSlot(), stream);
    volume.messages << reader.messages;
    volume.ok = read.ok && !volume.header->isEmpty() && read.dataset;
    // Unlike in readFile, the dataset of a read that is not ok is dropped here.
    if (volume.ok)
        volume.dataset = std::move(read.dataset);
    return volume;
}

DicomVolume DicomVolumeReader::readDicomTiffStreams(const QString& name, std::istream& dicomStream,
                                                    std::istream& tiffStream) const
{
    DicomVolume volume;
    auto header = std::make_shared<DcmHeader>();
    volume.dataset = DcmTiffSerialization::readDcmTiffStreams(name, dicomStream, tiffStream, volume.messages,
                                                              header->datasetSlot());
    volume.ok = static_cast<bool>(volume.dataset);
    if (volume.ok && !header->isEmpty())
        volume.header = header;
    return volume;
}

bool DicomVolumeReader::hasTiffCompanion(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Only the last suffix goes: scan.1.dcm looks for scan.1.tif. The file's own suffix is not
    // checked, and a folder with the TIFF name does not count.
    const QString base = info.absoluteDir().filePath(info.completeBaseName());
    return QFileInfo(base + QStringLiteral(".tif")).isFile() || QFileInfo(base + QStringLiteral(".tiff")).isFile();
}

void DicomVolumeReader::updatePixelRange(DcmHeader& header, double minimum, double maximum)
{
    DcmDataset* data = header.dataset().get();
    if (!data)
        return;
    // Both ends must lie strictly inside the signed 16-bit limits: -1024 to 3071 is written, -1024
    // to 40000 removes both attributes. The cast cuts fractions toward zero, and an attribute the
    // header lacks is not added.
    if (minimum > -32768.0 && maximum < 32767.0) {
        if (data->tagExists(DCM_SmallestImagePixelValue, OFFalse))
            data->putAndInsertSint16(DCM_SmallestImagePixelValue, static_cast<Sint16>(minimum));
        if (data->tagExists(DCM_LargestImagePixelValue, OFFalse))
            data->putAndInsertSint16(DCM_LargestImagePixelValue, static_cast<Sint16>(maximum));
    } else {
        data->findAndDeleteElement(DCM_SmallestImagePixelValue, OFFalse, OFFalse);
        data->findAndDeleteElement(DCM_LargestImagePixelValue, OFFalse, OFFalse);
    }
}

}  // namespace krv
