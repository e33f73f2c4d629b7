#pragma once

#include <QCoreApplication>
#include <QMap>

#include <vtkExecutive.h>
#include <vtkSTLReader.h>
#include <vtkWeakPointer.h>

#include "io/ImporterFactory.h"

class VtkErrorLogger;

namespace krv {

// The mesh importers of the registry, one per format, each reading one file
// through its VTK reader. Every mesh read is checked before it is handed on:
// cells naming points that do not exist or points that are not finite make
// the import fail (errorCode() not 0, the reason in warnings()); so do sizes
// in a file's header that the file cannot hold, checked before the reader
// allocates for them.

// VTK XML poly data (".vtp"). A file VTK reports errors on fails even where
// VTK leaves its error code at 0.
class VtpImporter : public MeshImporter {
public:
    VtpImporter();
    QVector<ImportedMesh> import(const QString& fileName) override;
};

// Wavefront OBJ with the materials of the MTL file of the same name, looked
// for when the OBJ names a material library: one mesh per material, each
// with its diffuse texture picture. The MTL file and the
// texture names are found without regard to case; a texture name written
// with "\", absolute or stepping out through ".." is looked for by its last
// component in the MTL file's folder, so a model never pulls pictures from
// elsewhere.
class ObjImporter : public MeshImporter {
    Q_DECLARE_TR_FUNCTIONS(krv::ObjImporter)
public:
    ObjImporter();
    QVector<ImportedMesh> import(const QString& fileName) override;

    // "a/scan.part2.obj" -> "a/scan.part2.mtl"; a name without "." gets ".mtl".
    static QString materialFileName(const QString& objFileName);
    // Material name -> absolute texture path (empty: none). An unreadable
    // file gives an empty table; notes (when given) get what was refused.
    static QMap<QString, QString> readMaterials(const QString& mtlFileName, QStringList* notes = nullptr);
    // One mesh per name of "MaterialNames" (in that order) with the polygons
    // whose "MaterialIds" value names it, named after its material when
    // there are several; polygons with an id out of range are dropped, and
    // so are materials without polygons (VTK adds a default one). Without
    // both arrays: the whole output as one mesh. VTK 9.1 gives the faces of
    // a file without texture coordinates the id of the wrong material, so
    // the materials of the file's own faces (faceMaterials) decide where
    // they pair one to one with the polygons.
    static QVector<ImportedMesh> splitByMaterial(vtkPolyData* output, const QMap<QString, QString>& materials,
                                                 const QStringList& faceMaterialNames = QStringList());
    // The material ("usemtl") in force at each face of three or more corners.
    static QStringList faceMaterials(const QString& objFileName);
    // Whether the OBJ text is one VTK's reader can take safely (it trusts
    // the file): points of three numbers, face corners naming points,
    // texture coordinates and normals defined before them. Fills the face
    // materials on the way, and tells whether the file names a material
    // library ("mtllib").
    static bool checkObjFile(const QString& objFileName, QStringList* faceMaterialNames, QString& reason,
                             bool* namesMaterialLibrary = nullptr);
};

// VTK's STL reader with its error and warning events kept from VTK's
// output window.
class VerboseSTLReader : public vtkSTLReader {
public:
    static VerboseSTLReader* New();
    vtkTypeMacro(VerboseSTLReader, vtkSTLReader);

protected:
    VerboseSTLReader();
    ~VerboseSTLReader() override;

private:
    vtkSmartPointer<VtkErrorLogger> logger;
    vtkWeakPointer<vtkExecutive> executive;
};

// STL, ASCII or binary. A binary file must hold the triangles its header
// counts.
class StlImporter : public MeshImporter {
public:
    StlImporter();
    QVector<ImportedMesh> import(const QString& fileName) override;
};

// Polygon File Format. The element counts of the header must fit the file.
class PlyImporter : public MeshImporter {
public:
    PlyImporter();
    QVector<ImportedMesh> import(const QString& fileName) override;
};

class VtpImporterFactory : public ImporterFactory<MeshImporter> {
public:
    std::shared_ptr<MeshImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

class ObjImporterFactory : public ImporterFactory<MeshImporter> {
public:
    std::shared_ptr<MeshImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

class StlImporterFactory : public ImporterFactory<MeshImporter> {
public:
    std::shared_ptr<MeshImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

class PlyImporterFactory : public ImporterFactory<MeshImporter> {
public:
    std::shared_ptr<MeshImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

}  // namespace krv
