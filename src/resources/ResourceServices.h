#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vtkSmartPointer.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "dataset/ReadResult.h"

class MeshCreatorParameters;
class QDir;
class ThreadProgress;
class ThreadSubProgress;
class vtkPolyData;

namespace vorl {
class ImageDataset;
class Progress;
}

// Value statistics of a dataset or of the voxels under a mask, as the
// intensity measuring task fills them. Fields 3 to 12 mean something only
// while valid; empty is the caller's (no voxel storage), never the kernels'.
struct IntensityMeasuringToolResult {
    bool valid = false;
    bool empty = false;
    int typeId = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0;
    double median = 0.0;
    double standardDeviation = 0.0;
    double variance = 0.0;
    std::vector<double> histogram;
    double histogramMinimum = 0.0;
    double histogramMaximum = 0.0;
};

namespace krv {

class DcmHeader;

// A dataset importer found by its format word.
class DatasetImporterService {
public:
    virtual ~DatasetImporterService() = default;
    // Ok with the dataset, or the importer's failure text.
    virtual vorl::ReadResult read(const QString& fileName, const QString& options, vorl::Progress* progress) = 0;
    // What the last read left out; a read with warnings is incomplete.
    virtual QStringList warnings() const = 0;
};

// One mesh read by a mesh importer.
struct ImportedMesh {
    QString name;
    vtkSmartPointer<vtkPolyData> polyData;
};

class MeshImporterService {
public:
    virtual ~MeshImporterService() = default;
    virtual std::vector<ImportedMesh> import(const QString& fileName) = 0;
    virtual QStringList messages() const = 0;
};

// What the resources need of other folders of the program: the importers,
// the MetaImage and raw readers and writers, the project-name check, the
// write-beside-and-rename helper, the DICOM writers and scanner, the mesh
// exporters and the computations of the tool tasks. The importers, MetaImage,
// raw, name-check, writing and DICOM writer fields start as the real services
// of the importers module, vorlCore and the DICOM layer; the others start as
// small stand-ins of this
// folder, which the program replaces at start-up, before the first resource
// loads. Tests may replace any field.
struct ResourceServices {
    // The readers return ok with the dataset or the failure text.
    // MetaImage: the header and the voxel data from two streams (`name` names
    // the data in messages).
    std::function<vorl::ReadResult(std::istream* header, std::istream* data, const QString& name,
                                   vorl::Progress* progress)>
        readMetaImageStreams;
    // MetaImage from a header file; the data file it names must lie in the
    // header's folder.
    std::function<vorl::ReadResult(const QString& headerFile, vorl::Progress* progress)> readMetaImageFile;
    // Header text naming dataFileName, and the voxel data, each into its stream.
    std::function<bool(const vorl::ImageDataset* dataset, const QString& dataFileName, std::ostream* header,
                       std::ostream* data, bool compressed, QString* errorText, vorl::Progress* progress)>
        writeMetaImageStreams;
    // Raw voxels described by an options text (RawImportOptions' form); the
    // failure text names the raw reader's error code.
    std::function<vorl::ReadResult(const QString& fileName, const QString& optionsText, vorl::Progress* progress)>
        readRawFile;
    std::function<std::unique_ptr<DatasetImporterService>(const QString& word)> createDatasetImporter;
    // Suffixes of the registered dataset importers, in registration order.
    std::function<QStringList()> datasetImporterSuffixes;
    std::function<std::unique_ptr<MeshImporterService>(const QString& type)> createMeshImporter;
    std::function<QStringList()> meshImporterSuffixes;
    // True when a file name taken from a project is a bare name of a regular
    // file (or of none yet) inside the folder.
    std::function<bool(const QDir& folder, const QString& name)> isDataFileInFolder;
    // Writes every target beside itself through `write` (which gets the
    // sibling names in the same order) and renames them into place only when
    // all are complete; a failure leaves every target as it was. The first
    // target is the file the user chose (a link there is followed); the
    // others are files written with it, and a link in their place is
    // replaced, never written through. When a file could not be made or
    // placed, `reason` (may be null) says why; it stays empty when `write`
    // failed, whose caller knows why.
    std::function<bool(const QStringList& targets, const std::function<bool(const QStringList& siblings)>& write,
                       QString* reason)>
        writeBesideAndRename;
    // The files of the series that the file belongs to, found in its folder.
    std::function<QStringList(const QString& fileName)> seriesFilesOf;
    // DICOM writers: one file, one file per slice, a stream; messages get
    // the writer's detail lines. The header (may be null or empty) is the
    // template of attributes carried over; for a mask it is the header of
    // the image the mask was drawn on.
    std::function<bool(QStringList* messages, const QString& fileName, const vorl::ImageDataset* dataset,
                       const DcmHeader* header, bool stack, bool mask)>
        writeDicomFile;
    std::function<bool(QStringList* messages, std::ostream* stream, const vorl::ImageDataset* dataset,
                       const DcmHeader* header)>
        writeDicomStream;
    // Mesh exporters by format word ("obj", "ply", "step", "igs", "wrl"):
    // false with a detail line on failure.
    std::function<bool(const QString& format, vtkPolyData* polyData, const QString& fileName,
                       const QMap<QString, QString>& options, ThreadProgress* progress, QString* detail)>
        exportMesh;
    // The computations of the tool tasks. Each polls the progress it gets.
    // createMesh and meshToMask set *outOfMemory (when given) if they gave no
    // result because memory ran out.
    std::function<vtkSmartPointer<vtkPolyData>(const MeshCreatorParameters* parameters, vorl::ImageDataset* dataset,
                                               vorl::ImageDataset* mask, ThreadProgress* progress,
                                               bool* outOfMemory)>
        createMesh;
    std::function<vorl::ImageDataset*(vorl::ImageDataset* reference, vtkPolyData* polyData, int option, bool flag,
                                      vorl::Progress* progress, bool* outOfMemory)>
        meshToMask;
    std::function<void(const vorl::ImageDataset* input, vorl::ImageDataset* output, vorl::Progress* progress)>
        invertValues;
    std::function<void(const vorl::ImageDataset* dataset, IntensityMeasuringToolResult* out, ThreadSubProgress* progress)>
        measureDataset;
    // The voxels inside the mask; the mask may be null.
    std::function<void(const vorl::ImageDataset* dataset, const vorl::ImageDataset* mask, IntensityMeasuringToolResult* out,
                       ThreadSubProgress* progress)>
        measureSegment;
};

// The services in use; replace fields before the first resource loads.
ResourceServices& resourceServices();
// Back to this folder's stand-ins (tests).
void resetResourceServices();

}  // namespace krv
