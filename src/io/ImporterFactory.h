#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/ReadResult.h"

class QWidget;
class vtkAlgorithm;
class vtkObject;
class vtkPolyData;

namespace vorl {
class Progress;
}  // namespace vorl

namespace krv {

// Turns a volume file into an image dataset. prepare() may ask the user for
// options (GUI thread); read() reads the file (any thread) through the
// format's import(), which returns the dataset, or none with the error code
// set or warnings left.
class DatasetImporter {
public:
    struct PrepareResult {
        bool accepted = true;
        QString options;
    };

    virtual ~DatasetImporter();
    virtual PrepareResult prepare(const QString& fileName, const vorl::ImageDataset* reference,
                                  const QString& title, QWidget* parent);
    // The entry point: ok with the dataset, or the error code's text (the
    // warnings when the format gave no code). Exceptions stop here.
    vorl::ReadResult read(const QString& fileName, const QString& options, vorl::Progress* progress);
    virtual vorl::ImageDatasetPtr import(const QString& fileName, const QString& options, unsigned& errorCode,
                                         vorl::Progress* progress) = 0;
    virtual QString errorText(unsigned errorCode) const;
    virtual QStringList warnings() const;
    // What import() would refuse the file for, found from its header alone
    // (no voxels read), in the words import() gives; empty when nothing in
    // the header stands in the way. Asked before the open case is closed; a
    // header's warnings are the import's to give.
    virtual QString headerProblem(const QString& fileName);
};

// One mesh found in a file: the part (material) name when the file gave
// several meshes, the mesh, and the path of its texture picture, if any.
struct MeshImportItem {
    QString partName;
    vtkSmartPointer<vtkPolyData> mesh;
    QString textureFile;
};

// Turns a mesh file into meshes through the VTK reader of its format, which
// the importer owns.
class MeshImporter {
public:
    using ImportedMesh = MeshImportItem;

    explicit MeshImporter(vtkSmartPointer<vtkAlgorithm> reader);
    virtual ~MeshImporter();
    MeshImporter(const MeshImporter&) = delete;
    MeshImporter& operator=(const MeshImporter&) = delete;

    virtual QVector<MeshImportItem> import(const QString& fileName) = 0;
    // The reader's progress goes to [from, to] of progress (may be null,
    // must outlive the import); once that is cancelled the reader stops
    // at its next report. For the reader in place when called.
    void setProgress(vorl::Progress* progress, double from = 0.0, double to = 1.0);
    virtual unsigned long errorCode() const;
    virtual QString errorText(unsigned long errorCode) const;
    virtual QStringList warnings() const;

protected:
    vtkSmartPointer<vtkAlgorithm> reader;
    QStringList warningList;
    // A VTK error code for what the importer itself refused (a file the reader
    // would misread); it wins over the reader's own code.
    unsigned long refusedCode = 0;

private:
    static void reportReaderProgress(vtkObject* caller, unsigned long, void* importer, void* fraction);

    vorl::Progress* readerProgress = nullptr;
    double progressFrom = 0.0;
    double progressTo = 1.0;
    bool observed = false;
};

// Factory of one importer format, and the registry of its family. The
// registries never own their factories; registerImporters() fills them.
template <typename T>
class ImporterFactory {
public:
    virtual ~ImporterFactory() = default;
    virtual std::shared_ptr<T> create() const = 0;
    virtual QStringList filters() const = 0;
    virtual QStringList extensions() const = 0;

    static QList<ImporterFactory<T>*>& factories();
    static QStringList allFilters();
    static bool supportsSuffix(const QString& suffix);
    static std::shared_ptr<T> createForSuffix(const QString& suffix);
    static QString matchingExtension(const QString& fileName);
};

using DatasetImporterFactory = ImporterFactory<DatasetImporter>;
using MeshImporterFactory = ImporterFactory<MeshImporter>;

extern template class ImporterFactory<DatasetImporter>;
extern template class ImporterFactory<MeshImporter>;

// A new importer for a mesh format word (a file suffix, any case), from the
// first registered factory that lists it; none for an unknown word.
std::shared_ptr<MeshImporter> createMeshImporter(const QString& format);

// Splits a dataset format word at its first ";" when that lies after the
// first character: the suffix before it, the options text after it.
void splitFormatWord(const QString& word, QString& suffix, QString& options);

}  // namespace krv

Q_DECLARE_METATYPE(krv::MeshImporter::ImportedMesh)
