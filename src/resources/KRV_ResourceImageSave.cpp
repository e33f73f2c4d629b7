/*
 * Saves an image volume in a chosen format, either to files or into two streams of the caller. A
 * save settles the format word (the one given, or the one detected from the name when none is
 * given), refuses unknown words and a missing dataset, and passes the rest to one writer per
 * family: MetaImage, picture slices, DICOM, DICOM with TIFF, or VTK XML. The writers return
 * success as a bool and append their texts to the message list. Separate functions work out the
 * file names of a save without writing, so they must follow the same naming rules as the writers.
 */
#include "resources/KRV_ResourceImage.h"

#include "algorithm/ImageDataConversion.h"
#include "io/ImageStackWriter.h"
#include "datasetops/ModalityLutReversion.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmHeader.h"
#include "dicom/DcmTiffSerialization.h"
#include "dicom/DicomExport.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"
#include "io/VtkErrorCodeTranslator.h"
#include "resources/VtkFileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkSmartPointer.h>
#include <vtkXMLImageDataWriter.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Formats that give one picture per z slice. Name prediction, the format check and the dispatch in
// saveDataset share this list, so a word added here reaches all three. The words are lower case
// because a given format is lowered before it is looked up.
const QStringList& imageSliceWords()
{
    static const QStringList words{"jpg", "tif", "pbm", "pgm", "ppm", "webp", "xbm", "xpm", "png", "bmp"};
    return words;
}

// The header and data file of a MetaImage save: the header named, its data
// beside it, or (for "raw") the data named and its header beside it.
void metaImageNames(const QString& name, bool compressed, bool rawNamed, QString& header, QString& data)
{
    // Both names are set whichever of the two files the user named. "/d/scan.raw" with rawNamed
    // gives header "/d/scan.mhd" and keeps the data name as it is, compressed or not.
    const QFileInfo info(name);
    // completeBaseName drops the last suffix only: "/d/a.b.mhd" has the stem "/d/a.b", so its data
    // goes to "/d/a.b.raw", or "/d/a.b.zraw" when compressed.
    const QString stem = info.path() + '/' + info.completeBaseName();
    header = rawNamed ? stem + ".mhd" : name;
    data = rawNamed ? name : stem + (compressed ? ".zraw" : ".raw");
}

// The voxel type a DICOM save writes: the one the volume was read with when
// the load mapped it through a modality table.
int dicomWriteType(const vorl::ImageDataset* dataset)
{
    // Slope 1 with intercept 0 is the table that changes nothing. Any other pair, such as slope 1
    // with intercept -1024, means that the DICOM save restores the stored values first and so
    // writes the original type.
    const bool mapped =
        dataset->originalModalityLut.getIntercept() != 0.0 || dataset->originalModalityLut.getSlope() != 1.0;
    return mapped ? dataset->original_type_id() : dataset->type_id();
}

std::shared_ptr<DcmItem> headerTemplateOf(const krv::DcmHeader& header)
{
    return header.dataset();
}

}  // namespace

// Without a dataset the slice count is 0: the per-slice formats then give an empty list, while the
// other formats still name their files.
QStringList KRV_ResourceImage::savedFileNames(const QString& fileName, const QString& format,
                                              const KRV_SaveOptions& options) const
{
    return savedFileNamesFor(fileName, format, options, m_dataset ? m_dataset->dimensions()[2] : 0);
}

// Works on names and the slice count alone, so it can be asked before any volume is written. It
// does not check the format: a word without a branch of its own gives back the file name alone.
QStringList KRV_ResourceImage::savedFileNamesFor(const QString& fileName, const QString& format,
                                                 const KRV_SaveOptions& options, std::size_t slices) const
{
    const QString fmt = format.isEmpty() ? detectFormat(fileName) : format.toLower();
    if (fmt == "raw" || fmt == "mhd") {
        QString header, data;
        metaImageNames(fileName, isOptionTrue(options, QStringLiteral("compressed")), fmt == "raw", header, data);
        // The header comes first and the data second, also when the user named the raw file.
        return {header, data};
    }
    if (imageSliceWords().contains(fmt)) {
        QStringList names;
        // The counter and the slice names use int, so the count is capped before it is narrowed; a
        // larger size_t could otherwise turn negative.
        const int count = int(std::min<std::size_t>(slices, std::size_t(std::numeric_limits<int>::max())));
        for (int z = 0; z < count; ++z)
            names << makeSliceFileName(fileName, z, count);
        return names;
    }
    if (fmt == "dicomstack") {
        QStringList names;
        for (std::size_t z = 0; z < slices; ++z)
            names << dcm::sliceFileName(fileName, z, slices);
        return names;
    }
    if (fmt == "dcmtif") {
        QString tif;
        // The attributes keep the given name and the voxels go beside them with the suffix tif:
        // "scan.dcm" gives "scan.dcm" and "scan.tif".
        replaceSuffix(fileName, QStringLiteral("tif"), &tif);
        return {fileName, tif};
    }
    return {fileName};
}

// Two types are compared here. The DICOM test takes the type such a save would write, the TIFF
// test the type in memory, because the pair stores the values unreverted. A float volume mapped
// from 16-bit values therefore stays with plain DICOM, while a float volume with slope 1 and
// intercept 0 goes to the pair. A null dataset gives false.
bool KRV_ResourceImage::savesAsTiffPair(const vorl::ImageDataset* dataset)
{
    // DICOM pixel data holds 8 and 16 bits; a project volume of 32 bits or
    // floats keeps its voxels in a TIFF file beside its attributes instead.
    static const int tiffTypes[] = {vorl::TYPE_INT8,  vorl::TYPE_UINT8,  vorl::TYPE_INT16, vorl::TYPE_UINT16,
                                    vorl::TYPE_INT32, vorl::TYPE_UINT32, vorl::TYPE_FLOAT};
    if (!dataset || dcm::isExportableType(dicomWriteType(dataset)))
        return false;
    return std::find(std::begin(tiffTypes), std::end(tiffTypes), int(dataset->type_id())) != std::end(tiffTypes);
}

bool KRV_ResourceImage::save(const QString& name, const QString& format, const KRV_SaveOptions& options,
                             ThreadProgress* progress, QStringList* messageList)
{
    return saveDataset(name, format, m_dataset.get(), options, progress, messageList);
}

// The dataset may be another than the resource's own, but the DICOM attributes still come from
// this resource. The format is checked first, then the dataset, and the writers use the dataset
// without a null test of their own, so they must be reached through these checks.
bool KRV_ResourceImage::saveDataset(const QString& name, const QString& format, vorl::ImageDataset* dataset,
                                    const KRV_SaveOptions& options, ThreadProgress* progress,
                                    QStringList* messageList)
{
    QStringList scratch;
    // With no list from the caller the texts land in scratch and are dropped, so nothing below has
    // to test for null.
    QStringList& out = messageList ? *messageList : scratch;
    const QString fmt = format.isEmpty() ? detectFormat(name) : format.toLower();
    // Each word here needs a branch below. The last return is reached by "vti" alone because the
    // others have left by then; a word added here without a branch would be written as a VTK file.
    const bool known = fmt == "raw" || imageSliceWords().contains(fmt) || fmt == "dcmtif" || fmt == "dcm" ||
                       fmt == "dicomstack" || fmt == "vti" || fmt == "mhd";
    if (!known) {
        out << tr("Unsupported file format '%1'").arg(format);
        return false;
    }
    if (!dataset) {
        out << noDataMessage(name);
        return false;
    }
    if (fmt == "raw" || fmt == "mhd")
        return saveMetaImage(name, dataset, options, progress, &out, fmt == "raw");
    if (imageSliceWords().contains(fmt)) {
        // Which pictures can be written depends on the image plugins Qt finds at run time. TIFF is
        // accepted under either spelling.
        const bool supported = QImageWriter::supportedImageFormats().contains(fmt.toLatin1()) ||
                               (fmt == "tif" && QImageWriter::supportedImageFormats().contains("tiff"));
        QString error = supported ? QString() : tr("Pictures cannot be written as %1").arg(fmt);
        // The && keeps writeImageStack from running when Qt has no writer, so no slice file is
        // begun and the text set above stays the reported error.
        const bool ok = supported && writeImageStack(name, fmt, dataset, progress, &error);
        out << saveResultMessages(ok, name, {ok ? QString() : error});
        return ok;
    }
    // A project save names no format; one that DICOM cannot hold goes to
    // the DICOM+TIFF pair under the same name.
    if (fmt == "dcmtif" || (fmt == "dcm" && format.isEmpty() && savesAsTiffPair(dataset)))
        return saveDicomTiff(name, dataset, progress, &out);
    // An explicit "dcm" comes here even for a volume that savesAsTiffPair accepts, since only a
    // save without a named format may switch to the pair.
    if (fmt == "dcm" || fmt == "dicomstack")
        return saveDicom(name, dataset, progress, &out, fmt == "dicomstack");
    return saveVti(name, dataset, progress, &out);
}

bool KRV_ResourceImage::saveMetaImage(const QString& name, vorl::ImageDataset* dataset,
                                      const KRV_SaveOptions& options, ThreadProgress* progress,
                                      QStringList* out, bool rawNamed)
{
    const bool compressed = isOptionTrue(options, QStringLiteral("compressed"));
    QString header, data;
    metaImageNames(name, compressed, rawNamed, header, data);
    QString error;
    // An empty name leaves ok false, which also keeps the write step below from running.
    bool ok = !name.isEmpty();
    if (!ok)
        error = tr("Can not write to files '%1', '%2': error code %3").arg(header, data).arg(20006);
    // Both files are written beside their targets and renamed only when both
    // are complete, so a failed or cancelled save leaves the old pair intact.
    QString reason;
    ok = ok && krv::resourceServices().writeBesideAndRename({header, data}, [&](const QStringList& siblings) {
        // The siblings come in the order of the list passed in, so index 0 is the header and index
        // 1 the data. Binary mode keeps line ends and voxel bytes untranslated on Windows.
        std::ofstream h(QFile::encodeName(siblings[0]).constData(), std::ios::binary | std::ios::trunc);
        std::ofstream d(QFile::encodeName(siblings[1]).constData(), std::ios::binary | std::ios::trunc);
        if (!h || !d) {
            error = tr("Can not write to files '%1', '%2': error code %3").arg(header, data).arg(20002);
            return false;
        }
        // The header is given the final data name without its folder, not the temporary one,
        // because it must still point to its data after the rename and when the pair is moved
        // together.
        const bool written = krv::resourceServices().writeMetaImageStreams(
            dataset, QFileInfo(data).fileName(), &h, &d, compressed, &error, progress);
        // Closing flushes what is still buffered, so a full disk may show only now. The streams
        // are therefore tested after the close, not before.
        h.close();
        d.close();
        if (written && ThreadProgress::canceledOf(progress))
            return false;
        return written && h && d;
    }, &reason);
    // A reason from the write-and-rename step, or a cancel, replaces the writer's own error.
    // Otherwise that error stays, and the general text below is used only when nothing was set.
    if (!ok && (!reason.isEmpty() || ThreadProgress::canceledOf(progress)))
        error = saveFailureDetail(reason, 0, progress, name, typeWord());
    if (!ok && error.isEmpty())
        error = tr("Unknown error writing files '%1', '%2'").arg(header, data);
    *out << saveResultMessages(ok, name, {error});
    return ok;
}

// Writes the values as they were stored, not as they are in memory: a table other than slope 1 and
// intercept 0 is undone on a separate dataset first. With slope 1 and intercept -1024, a voxel of
// -1000 is written as 24. The stack flag chooses one file per slice.
bool KRV_ResourceImage::saveDicom(const QString& name, vorl::ImageDataset* dataset, ThreadProgress* progress,
                                  QStringList* out, bool stack)
{
    if (name.isEmpty()) {
        *out << noFileNameMessage();
        return false;
    }
    const double slope = dataset->originalModalityLut.getSlope();
    const double intercept = dataset->originalModalityLut.getIntercept();
    const vorl::ImageDatasetPtr reverted(
        (intercept != 0.0 || slope != 1.0) ? ImageDatasetOps::revertModalityLut(dataset) : nullptr);
    // Chosen by the table, not by whether reverted is set: a failed reversion must give null and
    // be reported, rather than let the mapped values be written as stored ones. The pointer may
    // refer into reverted, which has to live until the write is done.
    const vorl::ImageDataset* toWrite = (intercept != 0.0 || slope != 1.0) ? reverted.get() : dataset;
    QStringList details;
    if (!toWrite)
        details << tr("The stored values of the dataset could not be restored.");
    const bool ok = toWrite && krv::resourceServices().writeDicomFile(&details, name, toWrite, &dicomExportTemplate(),
                                                                      stack, typeId() == KrvResourceType::Mask);
    // Scan caches of the folders above list the file from now on (and
    // forget what a failed write left).
    krv::DcmDirectoryScanner::scanFiles({name});
    *out << saveResultMessages(ok, name, details);
    // Set after a failure too, so the progress reaches its end either way.
    ThreadProgress::updateOf(progress, 1.0);
    return ok;
}

// The attributes come from this resource's header even when the dataset is another volume. The
// pair writer returns only success or failure, so the message can name no cause.
bool KRV_ResourceImage::saveDicomTiff(const QString& name, vorl::ImageDataset* dataset, ThreadProgress* progress,
                                      QStringList* out)
{
    if (name.isEmpty()) {
        *out << noFileNameMessage();
        return false;
    }
    // The pair keeps the values as they are, with the table they carry now.
    const bool ok =
        krv::DcmTiffSerialization::writeDcmTiffFile(name, dataset, headerTemplateOf(dicomHeaderOrEmpty()));
    *out << (ok ? tr("Successfully saved %1").arg(name) : tr("Failed to save %1").arg(name));
    ThreadProgress::updateOf(progress, 1.0);
    return ok;
}

bool KRV_ResourceImage::saveVti(const QString& name, vorl::ImageDataset* dataset, ThreadProgress* progress,
                                QStringList* out)
{
    if (name.isEmpty()) {
        *out << noFileNameMessage();
        return false;
    }
    vtkSmartPointer<vtkImageData> data;
    // TakeReference adopts the reference toImageData hands out. A plain assignment would add a
    // second one, and the image would never be freed.
    data.TakeReference(vorl::toImageData(dataset));
    if (!data) {
        *out << tr("Conversion error while saving %1").arg(name);
        return false;
    }
    int written = 0;
    // writeVtkFile reports through code and reason, which saveFailureDetail turns into the message
    // when the write fails.
    unsigned long code = 0;
    QString reason;
    // Placed only when written, error-free, not cancelled and renamed in.
    const bool ok = writeVtkFile<vtkXMLImageDataWriter>(data, name, progress, [](vtkXMLImageDataWriter*) {}, written,
                                                        code, reason);
    *out << saveResultMessages(ok, name, {ok ? QString() : saveFailureDetail(reason, code, progress, name, typeWord())});
    return ok;
}

bool KRV_ResourceImage::saveToStream(const QString& name, const QString& format, std::ostream* headerStream,
                                     std::ostream* dataStream, ThreadProgress* progress, QStringList* messageList)
{
    return saveDatasetToStream(name, format, m_dataset.get(), headerStream, dataStream, progress, messageList);
}

// The caller opens the streams and keeps them; this code does not close them. The name is not
// opened here: it serves to detect the format, to word the messages and to give the writers their
// file names. A plain DICOM save uses headerStream alone, the other formats are handed both.
bool KRV_ResourceImage::saveDatasetToStream(const QString& name, const QString& format, vorl::ImageDataset* dataset,
                                            std::ostream* headerStream, std::ostream* dataStream,
                                            ThreadProgress* progress, QStringList* messageList)
{
    QStringList scratch;
    QStringList& out = messageList ? *messageList : scratch;
    const QString fmt = format.isEmpty() ? detectFormat(name) : format.toLower();
    if (fmt == "vti") {
        out << noStreamImplementationMessage(name);
        return false;
    }
    // The picture formats and "dicomstack" are refused as well: they make one file per slice, and
    // there are only two streams.
    if (fmt != "dcmtif" && fmt != "dcm" && fmt != "mhd" && fmt != "raw") {
        out << tr("Unsupported file format '%1'").arg(format);
        return false;
    }
    if (!dataset) {
        out << noDataMessage(name);
        return false;
    }
    // The same switch to the pair as in saveDataset, so that a stream save and a file save of one
    // volume choose the same format.
    if (fmt == "dcmtif" || (fmt == "dcm" && format.isEmpty() && savesAsTiffPair(dataset))) {
        if (name.isEmpty()) {
            out << noFileNameMessage();
            return false;
        }
        const bool ok = krv::DcmTiffSerialization::writeDcmTiffStream(
            name, headerStream, dataStream, dataset, headerTemplateOf(dicomHeaderOrEmpty()), out);
        out << saveResultMessages(ok, name, {});
        ThreadProgress::updateOf(progress, 1.0);
        return ok;
    }
    if (fmt == "dcm") {
        if (name.isEmpty()) {
            out << noFileNameMessage();
            return false;
        }
        const double slope = dataset->originalModalityLut.getSlope();
        const double intercept = dataset->originalModalityLut.getIntercept();
        const bool mapped = intercept != 0.0 || slope != 1.0;
        const vorl::ImageDatasetPtr reverted(mapped ? ImageDatasetOps::revertModalityLut(dataset) : nullptr);
        QStringList details;
        // A failed reversion stops here before the stream is touched, so mapped values are not
        // written in place of the stored ones.
        const bool ok = (mapped ? reverted != nullptr : true) &&
                        krv::resourceServices().writeDicomStream(&details, headerStream,
                                                                 mapped ? reverted.get() : dataset,
                                                                 &dicomHeaderOrEmpty());
        out << saveResultMessages(ok, name, details);
        ThreadProgress::updateOf(progress, 1.0);
        return ok;
    }
    // MetaImage: the header names the data by the file name's own data name.
    const QFileInfo info(name);
    // "/d/a.b.mhd" names its data "a.b.raw", and "/d/scan.raw" names itself "scan.raw". The suffix
    // zraw does not occur because a stream save passes false for compression.
    const QString dataName = fmt == "raw" ? info.fileName() : info.completeBaseName() + ".raw";
    QString error;
    const bool ok = krv::resourceServices().writeMetaImageStreams(dataset, dataName, headerStream, dataStream,
                                                                  false, &error, progress);
    out << saveResultMessages(ok, name, {error});
    return ok;
}
