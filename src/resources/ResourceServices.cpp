#include "resources/ResourceServices.h"

#include "core/AtomicFileWrite.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmHeader.h"
#include "dicom/DicomExport.h"
#include "dicom/DicomProbe.h"
#include "io/FolderFilePath.h"
#include "io/ImporterFactory.h"
#include "io/ImporterRegistration.h"
#include "io/MetaHeaderExport.h"
#include "io/MetaHeaderImport.h"
#include "io/RawImportOptions.h"
#include "io/RawVolumeReader.h"
#include "resources/KRV_ResourceImage.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <vtkPolyData.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace krv {

namespace {

// ---- the importers module ----------------------------------------------------

class DatasetImporterAdapter : public DatasetImporterService {
public:
    explicit DatasetImporterAdapter(std::shared_ptr<DatasetImporter> importer) : m_importer(std::move(importer)) {}
    vorl::ReadResult read(const QString& fileName, const QString& options, vorl::Progress* progress) override
    {
        return m_importer->read(fileName, options, progress);
    }
    QStringList warnings() const override { return m_importer->warnings(); }

private:
    std::shared_ptr<DatasetImporter> m_importer;
};

class MeshImporterAdapter : public MeshImporterService {
public:
    explicit MeshImporterAdapter(std::shared_ptr<MeshImporter> importer) : m_importer(std::move(importer)) {}
    std::vector<ImportedMesh> import(const QString& fileName) override
    {
        std::vector<ImportedMesh> meshes;
        const QVector<MeshImportItem> items = m_importer->import(fileName);
        // A failed read yields its (empty) mesh too: only messages go on.
        if (m_importer->errorCode() != 0)
            return meshes;
        for (const MeshImportItem& item : items)
            meshes.push_back({item.partName, item.mesh});
        return meshes;
    }
    QStringList messages() const override
    {
        QStringList lines;
        if (const unsigned long code = m_importer->errorCode())
            lines << m_importer->errorText(code);
        return lines + m_importer->warnings();
    }

private:
    std::shared_ptr<MeshImporter> m_importer;
};

template <typename T>
QStringList importerSuffixes()
{
    registerImporters();
    QStringList suffixes;
    for (const ImporterFactory<T>* factory : ImporterFactory<T>::factories())
        suffixes += factory->extensions();
    return suffixes;
}

template <typename Service, typename Adapter, typename T>
std::unique_ptr<Service> createImporter(const QString& suffix)
{
    registerImporters();
    std::shared_ptr<T> importer = ImporterFactory<T>::createForSuffix(suffix);
    return importer ? std::make_unique<Adapter>(std::move(importer)) : nullptr;
}

// ---- raw voxels: the option text of RawImportOptions -------------------------

vorl::ReadResult readRaw(const QString& fileName, const QString& optionsText, vorl::Progress* progress)
{
    return vorl::guardedRead([&] {
        RawImportOptions options;
        int result = RawReadNoReader;
        vorl::ImageDatasetPtr dataset = options.deserialize(optionsText.toStdString())
                                            ? readRawDataset(fileName, options, result, progress)
                                            : nullptr;
        if (dataset)
            return vorl::ReadResult::success(std::move(dataset));
        const int code = result != RawReadSuccess ? result : RawReadNoReader;
        return vorl::ReadResult::failure(
            QCoreApplication::translate("KRV_ResourceImage", "Error code %1").arg(code).toStdString());
    });
}

// ---- MetaImage ---------------------------------------------------------------

bool writeMetaImage(const vorl::ImageDataset* dataset, const QString& dataFileName, std::ostream* header,
                    std::ostream* data, bool compressed, QString* errorText, vorl::Progress* progress)
{
    MetaHeaderExport writer(dataset, QFileInfo(dataFileName).completeBaseName() + QStringLiteral(".mhd"),
                            dataFileName);
    return writer.writeStreams(header, data, errorText, progress, compressed);
}

// ---- write beside and rename -------------------------------------------------

// Nested so that every target has its sibling before `write` runs; the
// innermost (last) target is renamed first, the first target last.
bool writeAllBeside(const QStringList& targets, int index, QStringList& siblings,
                    const std::function<bool(const QStringList& siblings)>& write, QString& reason)
{
    if (index == targets.size())
        return write(siblings);
    using Links = vorl::AtomicFileWrite::Links;
    int error = 0;
    const bool ok = vorl::AtomicFileWrite::writeFile(
        QFile::encodeName(targets[index]).toStdString(), index == 0 ? Links::Follow : Links::Replace,
        [&](const std::string& temporary) {
            siblings << QFile::decodeName(temporary.c_str());
            return writeAllBeside(targets, index + 1, siblings, write, reason);
        },
        &error);
    if (!ok && error != 0 && reason.isEmpty())
        reason = fileWriteFailure(targets[index], error);
    return ok;
}

// ---- series of a file, by Series Instance UID ---------------------------------

QString seriesUidOf(const QString& path)
{
    const dcm::ProbeResult probe = dcm::probeFile(path);
    if (!probe.isDicom() || !probe.fileFormat)
        return {};
    OFString uid;
    if (probe.fileFormat->getDataset()->findAndGetOFString(DCM_SeriesInstanceUID, uid).bad())
        return {};
    return QString::fromLatin1(uid.c_str());
}

// An image that cannot be placed among others: a secondary capture
// without a frame of reference that gives no whole image plane either (a
// screenshot), or, unless files without a position are stacked in file
// order (`stackSlices`), one with no position in the patient. It opens
// alone, whatever else its series holds. A secondary capture with
// position, orientation and spacing is a slice of a volume, as the
// slice-stack export writes them (with no frame of reference), and opens
// with its series.
bool isStandAloneImage(const QString& path, bool stackSlices)
{
    const dcm::ProbeResult probe = dcm::probeFile(path);
    DcmDataset* data = probe.fileFormat ? probe.fileFormat->getDataset() : nullptr;
    if (!data)
        return false;
    if (!data->tagExistsWithValue(DCM_ImagePositionPatient) && !stackSlices)
        return true;
    if (probe.hasGeometry())
        return false;
    OFString sopClass;
    data->findAndGetOFString(DCM_SOPClassUID, sopClass);
    return !data->tagExistsWithValue(DCM_FrameOfReferenceUID) &&
           QString::fromLatin1(sopClass.c_str()).startsWith(QLatin1String("1.2.840.10008.5.1.4.1.1.7"));
}

// The files of the file's series in its folder, by a scan of the folder
// that ignores any scan cache there.
QStringList seriesFilesByFolderScan(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString path = info.absoluteFilePath();
    if (seriesUidOf(path).isEmpty())
        return {};
    if (isStandAloneImage(path, KRV_ResourceImage::dicomReadOptions().stackSlices))
        return {path};
    krv::DcmDirectoryScanner scanner;
    scanner.setDirectory(info.absoluteDir());
    scanner.scan(false, true);
    const QString key = scanner.seriesKeyForFile(path);
    return key.isEmpty() ? QStringList() : scanner.filesOfSeries(key);
}

// ---- DICOM export -------------------------------------------------------------

std::shared_ptr<DcmItem> templateOf(const DcmHeader* header)
{
    return header ? std::shared_ptr<DcmItem>(header->dataset()) : nullptr;
}

bool writeDicomFile(QStringList* messages, const QString& fileName, const vorl::ImageDataset* dataset,
                    const DcmHeader* header, bool stack, bool mask)
{
    QStringList scratch;
    QStringList& out = messages ? *messages : scratch;
    const dcm::ExportedData what = mask ? dcm::ExportedData::Mask : dcm::ExportedData::Image;
    return stack ? dcm::exportDatasetToSliceFiles(out, fileName, dataset, templateOf(header), what)
                 : dcm::exportDatasetToFile(out, fileName, dataset, templateOf(header), what);
}

bool writeDicomStream(QStringList* messages, std::ostream* stream, const vorl::ImageDataset* dataset,
                      const DcmHeader* header)
{
    QStringList scratch;
    QStringList& out = messages ? *messages : scratch;
    if (!stream) {
        out << QCoreApplication::translate("KRV_Resource", "Failed to write DCM file to stream.");
        return false;
    }
    return dcm::exportDatasetToStream(out, *stream, dataset, templateOf(header));
}

ResourceServices standIns()
{
    ResourceServices s;
    s.readMetaImageStreams = importMetaImageStreams;
    s.readMetaImageFile = importMetaImage;
    s.writeMetaImageStreams = writeMetaImage;
    s.readRawFile = readRaw;
    s.createDatasetImporter = createImporter<DatasetImporterService, DatasetImporterAdapter, DatasetImporter>;
    s.datasetImporterSuffixes = importerSuffixes<DatasetImporter>;
    s.createMeshImporter = createImporter<MeshImporterService, MeshImporterAdapter, MeshImporter>;
    s.meshImporterSuffixes = importerSuffixes<MeshImporter>;
    // ";" joins file names in resource lists, so a single name never holds one.
    s.isDataFileInFolder = [](const QDir& folder, const QString& name) {
        return !name.contains(QLatin1Char(';')) && isBareFileNameInFolder(folder.absolutePath(), name);
    };
    s.writeBesideAndRename = [](const QStringList& targets,
                                const std::function<bool(const QStringList& siblings)>& write, QString* reason) {
        QStringList siblings;
        QString why;
        const bool ok = writeAllBeside(targets, 0, siblings, write, why);
        if (reason)
            *reason = why;
        return ok;
    };
    s.seriesFilesOf = seriesFilesByFolderScan;
    s.writeDicomFile = writeDicomFile;
    s.writeDicomStream = writeDicomStream;
    s.exportMesh = [](const QString& format, vtkPolyData*, const QString&, const QMap<QString, QString>&,
                      ThreadProgress*, QString* detail) {
        if (detail)
            *detail = QObject::tr("Export to %1 is not available in this build.").arg(format);
        return false;
    };
    // Until the mesh, dataset-tool and measuring subsystems are wired in,
    // the tool tasks run and end without a result.
    s.createMesh = [](const MeshCreatorParameters*, vorl::ImageDataset*, vorl::ImageDataset*, ThreadProgress*,
                      bool*) {
        return vtkSmartPointer<vtkPolyData>();
    };
    s.meshToMask = [](vorl::ImageDataset*, vtkPolyData*, int, bool, vorl::Progress*, bool*) {
        return static_cast<vorl::ImageDataset*>(nullptr);
    };
    // The program's registration of the masking tools puts the real
    // inversion in place (registerMaskingTools).
    s.invertValues = [](const vorl::ImageDataset*, vorl::ImageDataset*, vorl::Progress*) {};
    // The program's registration of the intensity tool puts the real
    // statistics in place (registerIntensityMeasuringTool).
    s.measureDataset = [](const vorl::ImageDataset*, IntensityMeasuringToolResult* out, ThreadSubProgress*) {
        if (out)
            out->valid = false;
    };
    s.measureSegment = [](const vorl::ImageDataset*, const vorl::ImageDataset*, IntensityMeasuringToolResult* out,
                          ThreadSubProgress*) {
        if (out)
            out->valid = false;
    };
    return s;
}

}  // namespace

ResourceServices& resourceServices()
{
    static ResourceServices services = standIns();
    return services;
}

void resetResourceServices()
{
    resourceServices() = standIns();
}

}  // namespace krv
