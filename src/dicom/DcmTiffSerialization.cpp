/*
 * Stores an image dataset as two parts, the voxels in a TIFF and the header in a DICOM object
 * without pixels, and joins such a pair again, from files or from streams. Writing goes through
 * createFileFormat, which lays the dataset's geometry, value range and rescale values over a
 * template header and turns the result into a Raw Data object. Reading takes the voxels from the
 * TIFF part, and placedPair sets position, spacing, orientation and modality table from the DICOM
 * part. The functions share no state; the readers report progress and failures through the
 * caller's message list.
 */
#include "dicom/DcmTiffSerialization.h"

#include "dataset/ImageDataset.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/ImageDatasetTiff.h"
#include "dicom/BesideFileSet.h"
#include "dicom/DicomFileWriting.h"
#include "dicom/DcmStreams.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/DicomModule.h"
#include "dicom/DicomProbe.h"
#include "dicom/GeneralEquipmentModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/SOPCommonModule.h"
#include "dicom/TemplateAttributes.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrss.h>
#include <dcmtk/dcmdata/dcwcache.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>

namespace krv::DcmTiffSerialization {

namespace {

QString pairText(const char* text)
{
    return QCoreApplication::translate("krv::DcmTiffSerialization", text);
}

// 12 significant digits, shortest form, "C" locale.
QByteArray dsText(double value)
{
    return QByteArray::number(value, 'g', 12);
}

// Joins the numbers with a backslash, which DICOM uses between the values of one element: {0.5,
// 0.25} becomes 0.5\0.25. The text of a number is never empty, so an empty buffer means the first
// value.
QByteArray dsTexts(std::initializer_list<double> values)
{
    QByteArray text;
    for (double v : values) {
        if (!text.isEmpty())
            text += '\\';
        text += dsText(v);
    }
    return text;
}

bool putPairText(DcmItem* item, const DcmTagKey& tag, const QByteArray& text)
{
    return item->putAndInsertString(tag, text.constData(), OFTrue).good();
}

// Written as SS whatever the header held; values outside 16 bits are
// clamped (the reader never uses them).
bool putSigned16(DcmItem* item, const DcmTagKey& tag, double value)
{
    // NaN and infinity become 0, because converting them to an integer is undefined; 40000 is
    // stored as 32767 and -50000 as -32768.
    const double clamped = std::isfinite(value) ? std::min(32767.0, std::max(-32768.0, value)) : 0.0;
    item->findAndDeleteElement(tag);
    auto* element = new DcmSignedShort(DcmTag(tag, EVR_SS));
    // Until insert takes the element over it belongs to this function, hence the delete when
    // setting the value fails.
    if (element->putSint16(static_cast<Sint16>(clamped)).bad()) {
        delete element;
        return false;
    }
    return item->insert(element, OFTrue).good();
}

QString pairPathOf(const QString& folder, const QString& base, const char* suffix)
{
    return folder + QDir::separator() + base + QLatin1String(suffix);
}

bool isTiffSuffix(const QString& suffix)
{
    return suffix.compare(QLatin1String("tif"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("tiff"), Qt::CaseInsensitive) == 0;
}

// Steps shared by the file and the stream reader once both parts are read:
// the lines on sizes and geometry, the embedding and the modality table.
vorl::ImageDatasetPtr placedPair(vorl::ImageDatasetPtr dataset, DcmItem* header, QStringList& messages)
{
    // The two sizes are reported but not compared. They can differ in a valid pair, as Rows and
    // Columns stop at 65535; the dataset keeps the TIFF size.
    const Geometry g = readGeometry(header);
    const std::size_t* d = dataset->dimensions();
    messages << pairText("-- TIF size: %1 x %2 x %3, %4 data")
                    .arg(qulonglong(d[0]))
                    .arg(qulonglong(d[1]))
                    .arg(qulonglong(d[2]))
                    .arg(typeName(dataset->type_id()));
    messages << pairText("-- DCM size: %1 x %2 x %3").arg(g.dimensions[0]).arg(g.dimensions[1]).arg(g.dimensions[2]);
    const vorl::Vector3D row(g.row), column(g.column);
    dataset->worldEmbedding =
        vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(g.origin, 3), vorl::WorldCoordinates(g.spacing, 3), row,
                                    column);
    messages << pairText("-- origin:  [%1 %2 %3]").arg(g.origin[0]).arg(g.origin[1]).arg(g.origin[2]);
    messages << pairText("-- spacing: [%1 %2 %3]").arg(g.spacing[0]).arg(g.spacing[1]).arg(g.spacing[2]);
    // Cross product of the row and column directions, worked out just for the message below:
    // (1,0,0) and (0,1,0) give (0,0,1). The matrix is printed with the three directions as its
    // columns.
    const double normal[3] = {g.row[1] * g.column[2] - g.row[2] * g.column[1],
                              g.row[2] * g.column[0] - g.row[0] * g.column[2],
                              g.row[0] * g.column[1] - g.row[1] * g.column[0]};
    messages << pairText("-- rotation: [%1 %2 %3]\n             [%4 %5 %6]\n             [%7 %8 %9]")
                    .arg(g.row[0])
                    .arg(g.column[0])
                    .arg(normal[0])
                    .arg(g.row[1])
                    .arg(g.column[1])
                    .arg(normal[1])
                    .arg(g.row[2])
                    .arg(g.column[2])
                    .arg(normal[2]);
    double slope = 1.0, intercept = 0.0;
    // Missing rescale values are no error, as fillHeader removes them for a dataset without a
    // valid table. The dataset is still returned, its table left as the TIFF reader set it.
    if (readLut(header, slope, intercept)) {
        messages << pairText("-- LUT:      '*' %1 '+' %2").arg(slope).arg(intercept);
        dataset->modalityLut.set(slope, intercept);
    } else {
        messages << pairText("-- failed to read LUT values from DICOM header");
    }
    messages << pairText("-- OK: Successfully loaded DICOM+TIFF image data");
    return dataset;
}

// The DICOM part holds no pixels (they are in the TIFF part), so it cannot
// be an image of the template's class: it is a Raw Data object, DICOM's
// class for data kept in a form of its own, with the template's patient,
// study and series and the image attributes the reader takes the geometry
// from. It is a new instance, not the one the header was read from; that
// one is named as the source image (first item of Source Image Sequence),
// from where reading puts it back into the header it hands on.
void makeRawDataObject(DcmItem* data)
{
    data->findAndDeleteElement(DCM_PixelData);
    // The old class and instance have to be read before the calls below give the object its new
    // identity. A template that is itself Raw Data, or lacks either UID, adds no source item.
    OFString sopClass, sopInstance;
    OFString rawClass = UID_RawDataStorage;
    if (data->findAndGetOFString(DCM_SOPClassUID, sopClass).good() && !sopClass.empty() && sopClass != rawClass &&
        data->findAndGetOFString(DCM_SOPInstanceUID, sopInstance).good() && !sopInstance.empty()) {
        auto* source = new DcmItem();
        source->putAndInsertString(DCM_ReferencedSOPClassUID, sopClass.c_str());
        source->putAndInsertString(DCM_ReferencedSOPInstanceUID, sopInstance.c_str());
        DcmSequenceOfItems* sequence = nullptr;
        if (data->findAndGetSequence(DCM_SourceImageSequence, sequence).bad() || !sequence) {
            sequence = new DcmSequenceOfItems(DCM_SourceImageSequence);
            data->insert(sequence, OFTrue);
        }
        // The new item goes to the front because headerOfPair looks at item 0 only; source images
        // the template already listed move back one place. The sequence owns the item from here
        // on.
        sequence->prepend(source);
    }
    dcm::insertNewSopInstanceUid(data);
    dcm::SOPCommonModule(data, UID_RawDataStorage, true).insertDefaults();
    dcm::GeneralSeriesModule(data, dcm::Keep).setModality(QStringLiteral("OT"), false);
    dcm::GeneralEquipmentModule(data).insertDefaults();
    const QDateTime now = QDateTime::currentDateTime();
    // Date and time are replaced together when either is missing, so that they never combine two
    // different moments.
    if (!data->tagExistsWithValue(DCM_ContentDate) || !data->tagExistsWithValue(DCM_ContentTime)) {
        data->putAndInsertString(DCM_ContentDate, dcm::formatDateString(now.date()).constData());
        data->putAndInsertString(DCM_ContentTime, dcm::formatTimeString(now.time()).constData());
    }
    if (!data->tagExists(DCM_AcquisitionContextSequence))
        data->insertEmptyElement(DCM_AcquisitionContextSequence);
    // OFFalse keeps a creator version that the template brought along.
    data->putAndInsertString(DCM_CreatorVersionUID, dcm::implementationClassUid().constData(), OFFalse);
}

// The header a pair was written with: a Raw Data part gets back the class
// and instance of the image it was written from.
std::shared_ptr<DcmDataset> headerOfPair(DcmItem& attributes)
{
    std::shared_ptr<DcmDataset> header = dcm::makeSharedDataset(attributes);
    OFString sopClass;
    DcmItem* source = nullptr;
    if (!header || header->findAndGetOFString(DCM_SOPClassUID, sopClass).bad() || sopClass != UID_RawDataStorage ||
        header->findAndGetSequenceItem(DCM_SourceImageSequence, source, 0).bad() || !source)
        return header;
    // Both UIDs are fetched before either is written, so the header never ends up with the class
    // of one object and the instance of another.
    OFString referencedClass, referencedInstance;
    if (source->findAndGetOFString(DCM_ReferencedSOPClassUID, referencedClass).bad() ||
        source->findAndGetOFString(DCM_ReferencedSOPInstanceUID, referencedInstance).bad())
        return header;
    header->putAndInsertString(DCM_SOPClassUID, referencedClass.c_str());
    header->putAndInsertString(DCM_SOPInstanceUID, referencedInstance.c_str());
    DcmSequenceOfItems* sequence = nullptr;
    if (header->findAndGetSequence(DCM_SourceImageSequence, sequence).good() && sequence) {
        // Undoes the prepend of makeRawDataObject, so that a header used again as template does
        // not gather one more source item each round. remove() only detaches the item, hence the
        // delete; source must not be used after it. A sequence left empty goes too.
        delete sequence->remove(0UL);
        if (sequence->card() == 0)
            header->findAndDeleteElement(DCM_SourceImageSequence);
    }
    return header;
}

}  // namespace

// The first name is that of the part the given suffix stands for, the second its companion. Only
// the last suffix is cut, and .tiff turns into .tif: a.b.tiff gives a.b.tif and a.b.dcm, while
// scan.001 gives scan.dcm and scan.tif.
std::pair<QString, QString> companionFileNames(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QString dcmName = pairPathOf(folder, info.completeBaseName(), ".dcm");
    const QString tifName = pairPathOf(folder, info.completeBaseName(), ".tif");
    if (isTiffSuffix(info.suffix()))
        return {tifName, dcmName};
    return {dcmName, tifName};
}

QString typeName(int typeId)
{
    static const char* const names[] = {"null",    "bool",     "int8_t",  "uint8_t", "int16_t", "uint16_t", "int32_t",
                                        "uint32_t", "int64_t", "uint64_t", "float",   "double",  "rgb8_t"};
    return typeId >= 0 && typeId <= 12 ? QString::fromLatin1(names[typeId]) : QStringLiteral("???");
}

// Replaces what the item already holds under these tags. The chain stops at the first element that
// fails, so a false result can leave the item partly filled; createFileFormat then drops its
// dataset.
bool fillHeader(DcmItem* item, const vorl::ImageDataset* dataset)
{
    if (!item || !dataset)
        return false;
    const std::size_t* d = dataset->dimensions();
    const vorl::WorldCoordinates& origin = dataset->worldEmbedding.getDatasetOrigin();
    const vorl::WorldCoordinates& spacing = dataset->worldEmbedding.getVoxelSpacing();
    vorl::Vector3D row, column;
    dataset->worldEmbedding.getDirectionCosines(row, column);
    // Rows and Columns are 16-bit; a larger extent lives in the TIFF part only.
    const auto clamp16 = [](std::size_t v) { return static_cast<Uint16>(std::min<std::size_t>(v, 65535)); };
    // Columns is the x extent and Rows the y extent; 70000 columns are stored as 65535.
    // PixelSpacing lists the distance between rows first, hence y before x: spacing 0.5 in x and
    // 0.7 in y is written as 0.7\0.5, and readGeometry swaps the two back.
    bool ok = item->putAndInsertUint16(DCM_Columns, clamp16(d[0])).good() &&
              item->putAndInsertUint16(DCM_Rows, clamp16(d[1])).good() &&
              putPairText(item, DCM_NumberOfFrames, QByteArray::number(qulonglong(d[2]))) &&
              putPairText(item, DCM_ImagePositionPatient, dsTexts({origin[0], origin[1], origin[2]})) &&
              putPairText(item, DCM_PixelSpacing, dsTexts({spacing[1], spacing[0]})) &&
              putPairText(item, DCM_SpacingBetweenSlices, dsText(spacing[2])) &&
              putPairText(item, DCM_ImageOrientationPatient,
                      dsTexts({row[0], row[1], row[2], column[0], column[1], column[2]})) &&
              putSigned16(item, DCM_SmallestImagePixelValue, std::trunc(dataset->getMinValue())) &&
              putSigned16(item, DCM_LargestImagePixelValue, std::trunc(dataset->getMaxValue() + 0.5));
    // Slope and intercept are written or removed together, because readLut accepts only both.
    if (ok && dataset->modalityLut.isValid()) {
        ok = putPairText(item, DCM_RescaleSlope, dsText(dataset->modalityLut.getSlope())) &&
             putPairText(item, DCM_RescaleIntercept, dsText(dataset->modalityLut.getIntercept()));
    } else if (ok) {
        // A table copied with the header would be applied to voxels that
        // never went through it.
        item->findAndDeleteElement(DCM_RescaleSlope);
        item->findAndDeleteElement(DCM_RescaleIntercept);
    }
    return ok && dcm::appendProductComment(*item);
}

// The order of the steps matters: template attributes first, the dataset's own values over them,
// and last the change to Raw Data, which looks for the template's UIDs. The result is null when
// the dataset is null or a value cannot be set; the template header may be null.
std::shared_ptr<DcmFileFormat> createFileFormat(const vorl::ImageDataset* dataset,
                                                const std::shared_ptr<DcmItem>& header)
{
    DcmDataset data;
    if (header)
        dcm::copyTemplateAttributes(*header, &data);
    if (!fillHeader(&data, dataset))
        return nullptr;
    makeRawDataObject(&data);
    // The constructor copies the dataset, so data may end with this function.
    auto file = std::make_shared<DcmFileFormat>(&data);
    DcmMetaInfo* meta = file->getMetaInfo();
    if (!meta || meta->putAndInsertString(DCM_ImplementationClassUID, dcm::implementationClassUid().constData())
                     .bad() ||
        meta->putAndInsertString(DCM_ImplementationVersionName, dcm::implementationVersionName().constData()).bad())
        return nullptr;
    return file;
}

// There is no error result: an element that is missing, unreadable or not finite leaves the value
// g started with, and a null item gives a default Geometry.
Geometry readGeometry(DcmItem* item)
{
    Geometry g;
    if (!item)
        return g;
    Uint16 columns = 0, rows = 0;
    if (item->findAndGetUint16(DCM_Columns, columns).good())
        g.dimensions[0] = columns;
    if (item->findAndGetUint16(DCM_Rows, rows).good())
        g.dimensions[1] = rows;
    OFString frames;
    if (item->findAndGetOFString(DCM_NumberOfFrames, frames).good())
        g.dimensions[2] = std::atoi(frames.c_str());
    const auto read = [item](const DcmTagKey& tag, unsigned long index, double& value) {
        Float64 v = 0.0;
        if (item->findAndGetFloat64(tag, v, index).good() && std::isfinite(v))
            value = v;
    };
    for (unsigned long i = 0; i < 3; ++i)
        read(DCM_ImagePositionPatient, i, g.origin[i]);
    read(DCM_PixelSpacing, 1, g.spacing[0]);
    read(DCM_PixelSpacing, 0, g.spacing[1]);
    if (g.dimensions[2] != 0)
        read(DCM_SpacingBetweenSlices, 0, g.spacing[2]);
    // Zero and negative spacings become 1, as voxels need a positive extent.
    for (double& s : g.spacing)
        if (!(s > 0.0))
            s = 1.0;
    // Missing components keep these axis-aligned defaults. The directions are taken over only when
    // both vectors have a length, so six zeros in the header leave those of g as they were.
    // Nothing is normalised here.
    double row[3] = {1.0, 0.0, 0.0}, column[3] = {0.0, 1.0, 0.0};
    for (unsigned long i = 0; i < 3; ++i) {
        read(DCM_ImageOrientationPatient, i, row[i]);
        read(DCM_ImageOrientationPatient, i + 3, column[i]);
    }
    const auto length = [](const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    if (length(row) > 0.0 && length(column) > 0.0)
        for (int i = 0; i < 3; ++i) {
            g.row[i] = row[i];
            g.column[i] = column[i];
        }
    return g;
}

bool readLut(DcmItem* item, double& slope, double& intercept)
{
    // Values are collected in s and i first, so the caller's variables stay untouched unless both
    // were read.
    Float64 s = 0.0, i = 0.0;
    if (!item || item->findAndGetFloat64(DCM_RescaleSlope, s).bad())
        return false;
    if (item->findAndGetFloat64(DCM_RescaleIntercept, i).bad())
        return false;
    slope = s;
    intercept = i;
    return true;
}

// Both parts are written under temporary names and committed together at the end; every earlier
// return skips the commit. The DICOM object is built first, so a dataset it cannot describe leads
// to no file at all.
bool writeDcmTiffFile(const QString& path, const vorl::ImageDataset* dataset, const std::shared_ptr<DcmItem>& header)
{
    if (!dataset)
        return false;
    const std::shared_ptr<DcmFileFormat> file = createFileFormat(dataset, header);
    if (!file)
        return false;
    const QFileInfo info(path);
    // A TIFF name leads to the .dcm beside it; any other name is kept for the DICOM part. The TIFF
    // name replaces what follows the last dot: scan.tiff gives scan.dcm and scan.tif, IM.1 gives
    // IM.1 and IM.tif, and scan gives scan and scan.tif.
    const QString dcmPath = isTiffSuffix(info.suffix()) ? companionFileNames(path).second : path;
    const int dot = info.fileName().lastIndexOf(QLatin1Char('.'));
    const QString tifPath = info.absolutePath() + QLatin1Char('/') +
                            (dot >= 0 ? info.fileName().left(dot + 1) : info.fileName() + QLatin1Char('.')) +
                            QStringLiteral("tif");
    dcm::BesideFileSet files({QFile::encodeName(dcmPath).toStdString(), QFile::encodeName(tifPath).toStdString()});
    const std::string dcmTemporary = files.temporary(0);
    const std::string tifTemporary = files.temporary(1);
    if (dcmTemporary.empty() || tifTemporary.empty())
        return false;
    if (dcm::saveFileFormat(*file, dcmTemporary, true).bad())
        return false;
    {
        std::ofstream tif(tifTemporary, std::ios::binary | std::ios::trunc);
        if (!tif || !vorl::writeTiffStream(QFile::encodeName(tifPath).toStdString(), &tif, dataset))
            return false;
        // Data may still sit in the stream's buffer, so a full disk can show only on close;
        // without the check after it, commit could put a cut TIFF in place. Some platforms also
        // refuse to rename an open file.
        tif.close();
        if (!tif)
            return false;
    }
    return files.commit();
}

// Either stream may be null, and its part is then left out; with both null the result is true. The
// DICOM part goes first, so it may already be in dcmStream when the TIFF part fails.
bool writeDcmTiffStream(const QString& name, std::ostream* dcmStream, std::ostream* tifStream,
                        const vorl::ImageDataset* dataset, const std::shared_ptr<DcmItem>& header,
                        QStringList& messages)
{
    const QString prefix = QStringLiteral("writeDcmTiffStream: ");
    if (!dataset) {
        messages << prefix + pairText("without dataset to write");
        return false;
    }
    const std::pair<QString, QString> names = companionFileNames(name);
    if (dcmStream) {
        const std::shared_ptr<DcmFileFormat> file = createFileFormat(dataset, header);
        if (!file) {
            messages << prefix + pairText("failed to create DcmDataset");
            return false;
        }
        if (dcm::writeFileFormat(*file, *dcmStream, true).bad() || !dcmStream->good()) {
            messages << prefix + pairText("failed to write DCM file %1 to stream").arg(name);
            return false;
        }
    }
    if (!tifStream)
        return true;
    // The TIFF is built in memory, so tifStream is only written forwards and gets nothing when the
    // conversion fails.
    std::stringstream tif;
    if (!vorl::writeTiffStream(QFile::encodeName(names.second).toStdString(), &tif, dataset)) {
        messages << prefix + pairText("failed to write TIFF file");
        return false;
    }
    tif.seekg(0);
    if (!copyStream(tif, *tifStream)) {
        messages << prefix + pairText("failed to copy TIFF stream");
        return false;
    }
    return true;
}

// Takes the path of either part and finds the other. A null result has its reason in the last
// message. The header argument may be null; otherwise it is set only once both parts were read.
vorl::ImageDatasetPtr readDcmTiffFile(const QString& path, QStringList& messages, std::shared_ptr<DcmDataset>* header)
{
    messages << pairText("Loading DICOM+TIFF image data from %1 ...").arg(path);
    const QString given = QDir::toNativeSeparators(path);
    const QFileInfo info(given);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().toLower();
    // The canonical path follows symbolic links, so the companion is looked for beside the link's
    // target. It is empty for a path that does not exist, where the absolute path stands in.
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QString base = QDir::toNativeSeparators(canonical.left(canonical.size() - suffix.size()));
    QString dcmPath = given;
    QString tifPath = base + QStringLiteral(".tif");
    if (!QFileInfo::exists(tifPath) && QFileInfo::exists(base + QStringLiteral(".tiff")))
        tifPath = base + QStringLiteral(".tiff");
    if (suffix == QLatin1String(".tif") || suffix == QLatin1String(".tiff")) {
        dcmPath = base + QStringLiteral(".dcm");
        tifPath = given;
    } else if (suffix != QLatin1String(".dcm")) {
        messages << pairText("-- Unknown file extension %1, assuming DICOM content").arg(suffix);
    }
    dcm::ProbeResult probe = dcm::probeFile(dcmPath);
    if (!probe.isDicom()) {
        // Covers pairs whose DICOM part has no suffix. Given scan, writeDcmTiffFile makes scan and
        // scan.tif; opening scan.tif tries scan.dcm first and then finds scan.
        dcm::ProbeResult bare = dcm::probeFile(base);
        if (!bare.isDicom()) {
            messages << pairText("-- FAILED: %1 is not a DICOM file").arg(dcmPath);
            return nullptr;
        }
        dcmPath = base;
        probe = std::move(bare);
    }
    if (!probe.fileFormat) {
        messages << pairText("-- FAILED to read DICOM data from %1").arg(dcmPath);
        return nullptr;
    }
    // The dataset belongs to probe.fileFormat, so probe has to live until placedPair is done.
    DcmDataset* attributes = probe.fileFormat->getDataset();
    if (!attributes) {
        messages << pairText("-- FAILED to get DICOM data from %1").arg(dcmPath);
        return nullptr;
    }
    vorl::ImageDatasetPtr dataset(vorl::readTiffFile(QFile::encodeName(tifPath).toStdString(), nullptr));
    if (!dataset) {
        messages << pairText("-- FAILED to read TIFF component from %1").arg(tifPath);
        return nullptr;
    }
    if (header)
        *header = headerOfPair(*attributes);
    return placedPair(std::move(dataset), attributes, messages);
}

vorl::ImageDatasetPtr readDcmTiffStreams(const QString& name, std::istream& dcmStream, std::istream& tifStream,
                                         QStringList& messages, std::shared_ptr<DcmDataset>* header)
{
    messages << pairText("Loading DICOM+TIFF image data from %1 ...").arg(name);
    std::vector<char> bytes;
    bool copied = false;
    try {
        copied = copyStreamToBuffer(dcmStream, bytes);
    } catch (const std::bad_alloc&) {
    }
    // Running out of memory leaves copied false and ends here like any other failure. The declared
    // lengths are checked before DCMTK parses the buffer, since the parser goes by them.
    if (!copied || !dcm::isDicomBuffer(bytes) || !dcm::declaredLengthsFit(bytes.data(), bytes.size())) {
        messages << pairText("-- FAILED: %1 is not a DICOM file").arg(name);
        return nullptr;
    }
    DcmInputBufferStream in;
    // The stream refers to bytes without copying them, so the vector must not change or end during
    // the read. setEos marks the end as final; without it the parser would expect a further buffer
    // when the data is cut short.
    in.setBuffer(bytes.data(), static_cast<offile_off_t>(bytes.size()));
    in.setEos();
    DcmFileFormat file;
    // DCMTK keeps the progress of a read in the object, so transferInit has to come before it and
    // transferEnd after it. EXS_Unknown leaves the transfer syntax to be found from the data.
    file.transferInit();
    const OFCondition status = file.read(in, EXS_Unknown, EGL_noChange);
    file.transferEnd();
    if (status.bad() || !file.getDataset()) {
        messages << pairText("-- FAILED to read DICOM data from %1").arg(name);
        return nullptr;
    }
    // The TIFF reader seeks; a container entry may not.
    std::stringstream tif;
    if (!copyStream(tifStream, tif)) {
        messages << pairText("-- FAILED to read TIFF component from %1").arg(name);
        return nullptr;
    }
    tif.seekg(0);
    vorl::ImageDatasetPtr dataset(vorl::readTiffStream(QFile::encodeName(name).toStdString(), &tif, nullptr));
    if (!dataset) {
        messages << pairText("-- FAILED to read TIFF component from %1").arg(name);
        return nullptr;
    }
    if (header)
        *header = headerOfPair(*file.getDataset());
    return placedPair(std::move(dataset), file.getDataset(), messages);
}

}  // namespace krv::DcmTiffSerialization
