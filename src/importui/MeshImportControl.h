#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "caselayer/CaseLayer.h"
#include "importui/StructureImporter.h"
#include "io/ImporterFactory.h"

class KRV_ResourceMesh;
class vtkTransform;

namespace krv {

// Mesh files into the open case as mesh structures: each mesh of a file
// (one per OBJ material) becomes a resource, is named and coloured through
// the item dialog, scaled about the origin and centred as the dialog says,
// and gets its tree row; the case layer gives the row's structure its
// mesh and texture (CaseLayer::addImportedMesh, setMeshTexture).
// The settings "import/meshes", "import/mesh_scale_factor" and
// "import/mesh_centered" give the proposals; a scale factor that is not a
// number falls back to 1.
class MeshImportControl : public StructureImporter {
    Q_OBJECT
public:
    using StructureImporter::StructureImporter;
    ~MeshImportControl() override;

    // Fills the point meshes are centred on (x, y, z); without one: the origin.
    void setCenterProvider(std::function<void(double*)> provider) { centerProvider = std::move(provider); }
    void reportImportError(const QString& fileName, const QString& details);

protected:
    // Reads every file through its mesh importer; readFile makes the
    // resources of each read and reports its problems.
    void readInBackground(const QList<QPair<QString, QString>>& files, vorl::Progress* progress) override;
    Loaded readFile(const QString& fileName, const QString& format, vorl::Progress* progress) override;
    bool addStructure(const std::shared_ptr<ImportOptions>& options, const QModelIndex& parent,
                      KRV_Resource* resource, const QVariant& value) override;
    std::shared_ptr<ImportOptions> importOptions() override;

private:
    // What one importer gave for one file.
    struct FileRead {
        QString fileName;
        QString format;
        bool supported = false;
        QVector<MeshImporter::ImportedMesh> meshes;
        unsigned long errorCode = 0;
        QString errorText;
        QStringList warnings;
    };
    static FileRead read(const QString& fileName, const QString& format, vorl::Progress* progress, double from,
                         double to);

    void applyImportTransform(const TreeItemCreationResult& result, KRV_ResourceMesh* resource);
    static void transformMeshResource(KRV_ResourceMesh* resource, vtkTransform* transform);

    std::function<void(double*)> centerProvider;
    // Filled by readInBackground in file order, taken by readFile.
    std::vector<FileRead> reads;
    std::size_t nextRead = 0;
};

}  // namespace krv
