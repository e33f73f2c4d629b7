#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkErrorCode.h>
#include <vtkNew.h>
#include <vtkOBJReader.h>
#include <vtkPLYReader.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkXMLPolyDataWriter.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

#include "io/ImporterFactory.h"
#include "io/ImporterRegistration.h"
#include "io/MeshFileImporters.h"
#include "io/VtkXmlReaders.h"
#include "support/DisplayRequirement.h"

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Two triangles of a unit square at height z, and a third off it.
const char* asciiStl = "solid s\n"
                       "facet normal 0 0 1\n outer loop\n  vertex 0 0 1\n  vertex 1 0 1\n  vertex 1 1 1\n endloop\nendfacet\n"
                       "facet normal 0 0 1\n outer loop\n  vertex 0 0 1\n  vertex 1 1 1\n  vertex 0 1 1\n endloop\nendfacet\n"
                       "facet normal 0 0 1\n outer loop\n  vertex 2 0 0\n  vertex 3 0 0.5\n  vertex 2 4 0\n endloop\nendfacet\n"
                       "endsolid s\n";

QByteArray binaryStl(std::uint32_t declared, const std::vector<std::array<float, 9>>& triangles)
{
    QByteArray bytes(80, 'x');
    bytes.append(reinterpret_cast<const char*>(&declared), 4);
    for (const auto& t : triangles) {
        const float normal[3] = {0, 0, 1};
        bytes.append(reinterpret_cast<const char*>(normal), 12);
        bytes.append(reinterpret_cast<const char*>(t.data()), 36);
        bytes.append(2, '\0');
    }
    return bytes;
}

const char* asciiPly = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
                       "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
                       "0 0 0\n1 0 0\n1 1 0.5\n0 1 0\n3 0 1 2\n3 0 2 3\n";

// Quads and triangles under two materials, points shared between them.
const char* twoMaterialObj = "mtllib skinbone.mtl\n"
                             "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\n"
                             "vt 0 0\nvt 1 0\nvt 1 1\n"
                             "usemtl skin\nf 1/1 2/2 3/3\nf 1/1 3/3 4/1\n"
                             "usemtl bone\nf 1/1 2/2 6/3\nf 1/1 6/3 5/2\nf 2/2 3/3 6/1\n";

// Each triangle as its nine coordinates, sorted: independent of point order
// and merging.
std::vector<std::vector<double>> triangles(const QVector<krv::MeshImportItem>& meshes)
{
    std::vector<std::vector<double>> out;
    for (const auto& m : meshes) {
        vtkCellArray* polys = m.mesh->GetPolys();
        vtkIdType n = 0;
        const vtkIdType* ids = nullptr;
        for (polys->InitTraversal(); polys->GetNextCell(n, ids);) {
            for (vtkIdType first = 1; first + 1 < n; ++first) {  // fan, as meshio triangulates
                std::vector<double> t;
                for (vtkIdType k : {vtkIdType(0), first, first + 1}) {
                    double p[3];
                    m.mesh->GetPoint(ids[k], p);
                    t.insert(t.end(), p, p + 3);
                }
                out.push_back(t);
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool haveMeshio()
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import meshio")}) == 0;
}

std::vector<std::vector<double>> meshioTriangles(const QString& file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, meshio
m = meshio.read(sys.argv[1])
for block in m.cells:
    data = block.data
    if block.type not in ('triangle', 'quad', 'polygon'):
        continue
    for cell in data:
        for k in range(1, len(cell) - 1):
            print(' '.join(repr(float(v)) for i in (cell[0], cell[k], cell[k + 1]) for v in m.points[i]))
)"), file});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::vector<double>> out;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        std::vector<double> t;
        for (const QByteArray& v : line.split(' '))
            t.push_back(v.toDouble());
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QVector<krv::MeshImportItem> importFile(const QString& file, unsigned long& code, QStringList& warnings)
{
    krv::registerImporters();
    std::shared_ptr<krv::MeshImporter> importer = krv::createMeshImporter(QFileInfo(file).suffix());
    EXPECT_TRUE(importer) << file.toStdString();
    if (!importer)
        return {};
    QVector<krv::MeshImportItem> meshes = importer->import(file);
    code = importer->errorCode();
    warnings = importer->warnings();
    return meshes;
}

// One triangle (0, 0, 0), (1, 1, -1), (2, 4, -2) as VTK XML poly data.
void writeTriangleVtp(const QString& path)
{
    vtkNew<vtkPolyData> poly;
    vtkNew<vtkPoints> points;
    for (double p : {0.0, 1.0, 2.0})
        points->InsertNextPoint(p, p * p, -p);
    poly->SetPoints(points);
    vtkNew<vtkCellArray> cells;
    const vtkIdType tri[3] = {0, 1, 2};
    cells->InsertNextCell(3, tri);
    poly->SetPolys(cells);
    vtkNew<vtkXMLPolyDataWriter> writer;
    writer->SetInputData(poly);
    writer->SetFileName(QFile::encodeName(path).constData());
    ASSERT_EQ(writer->Write(), 1);
}

// A format's VTK reader that throws where it would read the file, as VTK
// does when it cannot allocate for a huge or damaged file.
template <typename Reader>
struct ThrowingMeshReader : Reader {
    static ThrowingMeshReader* New()
    {
        auto* r = new ThrowingMeshReader;
        r->InitializeObjectBase();
        return r;
    }
    int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override
    {
        ++calls;
        if (outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("parser gave up");
    }
    bool outOfMemory = true;
    int calls = 0;
};

// The format's importer with its reader swapped for the throwing one.
template <typename Importer, typename Reader>
struct MeshImporterThrowing : Importer {
    explicit MeshImporterThrowing(bool outOfMemory) : throwing(ThrowingMeshReader<Reader>::New())
    {
        throwing->outOfMemory = outOfMemory;
        this->reader->Delete();
        this->reader = throwing;
    }
    ThrowingMeshReader<Reader>* throwing;
};

template <typename Importer, typename Reader>
void expectThrowBecomesFailure(const QString& file)
{
    for (bool outOfMemory : {true, false}) {
        SCOPED_TRACE(file.toStdString() + (outOfMemory ? " out of memory" : " exception"));
        MeshImporterThrowing<Importer, Reader> importer(outOfMemory);
        QVector<krv::MeshImportItem> meshes;
        EXPECT_NO_THROW(meshes = importer.import(file));
        EXPECT_EQ(importer.throwing->calls, 1);
        EXPECT_EQ(importer.errorCode(), static_cast<unsigned long>(vtkErrorCode::UnknownError));
        ASSERT_EQ(meshes.size(), 1);
        ASSERT_TRUE(meshes.front().mesh);
        EXPECT_EQ(meshes.front().mesh->GetNumberOfCells(), 0);
        const QString text = importer.warnings().join('\n');
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file))) << text.toStdString();
        EXPECT_TRUE(text.contains(outOfMemory ? "Not enough memory" : "parser gave up")) << text.toStdString();
    }
}

}  // namespace

TEST(MeshImporters, ReaderExceptionsBecomeAFailedImport)
{
    QTemporaryDir dir;
    write(dir.filePath("a.stl"), asciiStl);
    write(dir.filePath("c.ply"), asciiPly);
    write(dir.filePath("skinbone.obj"), twoMaterialObj);
    writeTriangleVtp(dir.filePath("d.vtp"));
    expectThrowBecomesFailure<krv::StlImporter, krv::VerboseSTLReader>(dir.filePath("a.stl"));
    expectThrowBecomesFailure<krv::PlyImporter, vtkPLYReader>(dir.filePath("c.ply"));
    expectThrowBecomesFailure<krv::ObjImporter, vtkOBJReader>(dir.filePath("skinbone.obj"));
    expectThrowBecomesFailure<krv::VtpImporter, StreamXMLPolyDataReader>(dir.filePath("d.vtp"));
}

TEST(MeshImporters, RegistryOrderAndLookup)
{
    krv::registerImporters();
    QStringList order;
    for (const auto* f : krv::MeshImporterFactory::factories())
        order += f->extensions();
    EXPECT_EQ(order, (QStringList{"vtp", "obj", "stl", "ply"}));
    EXPECT_TRUE(dynamic_cast<krv::StlImporter*>(krv::createMeshImporter("STL").get()));
    EXPECT_FALSE(krv::createMeshImporter("stla"));
    EXPECT_EQ(krv::ObjImporterFactory().filters(), QStringList{"Wavefront OBJ Models (*.obj)"});
    EXPECT_EQ(krv::StlImporterFactory().filters(), QStringList{"STL Models (*.stl)"});
    EXPECT_EQ(krv::PlyImporterFactory().filters(), QStringList{"Polygon File Format (*.ply)"});
    EXPECT_EQ(krv::VtpImporterFactory().filters(), QStringList{"VTK Polydata (*.vtp)"});
    EXPECT_EQ(QMetaType::typeName(qMetaTypeId<krv::MeshImporter::ImportedMesh>()),
              QByteArray("krv::MeshImporter::ImportedMesh"));
    EXPECT_EQ(krv::ObjImporter::materialFileName("/m/scan.part2.obj"), "/m/scan.part2.mtl");
    EXPECT_EQ(krv::ObjImporter::materialFileName("/m/MODEL.OBJ"), "/m/MODEL.mtl");
    EXPECT_EQ(krv::ObjImporter::materialFileName("/m/model"), "/m/model.mtl");
}

// meshio is the reference reader of STL, PLY and OBJ; VTP is checked against
// the mesh VTK's writer was given.
TEST(MeshImporters, TrianglesEqualMeshio)
{
    VORL_NEEDS(haveMeshio(), "meshio missing");
    QTemporaryDir dir;
    write(dir.filePath("a.stl"), asciiStl);
    write(dir.filePath("b.stl"), binaryStl(2, {{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, -2, 0.5, 3}}));
    write(dir.filePath("c.ply"), asciiPly);
    // meshio reads texture coordinates only where there is one per point.
    write(dir.filePath("skinbone.obj"), QByteArray(twoMaterialObj).replace("/1", "").replace("/2", "").replace("/3", "")
                                            .replace("vt 0 0\nvt 1 0\nvt 1 1\n", ""));
    for (const char* name : {"a.stl", "b.stl", "c.ply", "skinbone.obj"}) {
        unsigned long code = 1;
        QStringList warnings;
        const auto meshes = importFile(dir.filePath(name), code, warnings);
        ASSERT_EQ(code, 0u) << name << warnings.join('\n').toStdString();
        const auto ours = triangles(meshes);
        EXPECT_FALSE(ours.empty()) << name;
        EXPECT_EQ(ours, meshioTriangles(dir.filePath(name))) << name;
    }

    writeTriangleVtp(dir.filePath("d.vtp"));
    unsigned long code = 1;
    QStringList warnings;
    const auto meshes = importFile(dir.filePath("d.vtp"), code, warnings);
    ASSERT_EQ(code, 0u);
    ASSERT_EQ(meshes.size(), 1);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(meshes[0].partName.isEmpty() && meshes[0].textureFile.isEmpty());
    EXPECT_EQ(triangles(meshes), (std::vector<std::vector<double>>{{0, 0, 0, 1, 1, -1, 2, 4, -2}}));
}

TEST(MeshImporters, ObjMaterialsBecomeTexturedMeshes)
{
    QTemporaryDir dir;
    write(dir.filePath("skinbone.obj"), twoMaterialObj);
    // Written on Windows, in capitals: found all the same.
    write(dir.filePath("SKINBONE.MTL"), "# newmtl ignored\nmap_Kd before.png\nnewmtl skin\nmap_Kd tex\\Skin.png\n"
                                        "newmtl bone\nmap_Kd first.png\nmap_Kd C:\\textures\\bone.png\n");
    QDir(dir.path()).mkdir("tex");
    write(dir.filePath("tex/Skin.png"), "x");
    write(dir.filePath("bone.png"), "x");
    unsigned long code = 1;
    QStringList warnings;
    const auto meshes = importFile(dir.filePath("skinbone.obj"), code, warnings);
    ASSERT_EQ(code, 0u);
    ASSERT_EQ(meshes.size(), 2);
    EXPECT_EQ(meshes[0].partName, "skin");
    EXPECT_EQ(meshes[1].partName, "bone");
    EXPECT_EQ(meshes[0].mesh->GetNumberOfPolys(), 2);
    EXPECT_EQ(meshes[1].mesh->GetNumberOfPolys(), 3);
    EXPECT_EQ(QFileInfo(meshes[0].textureFile).canonicalFilePath(), QFileInfo(dir.filePath("tex/Skin.png")).canonicalFilePath());
    EXPECT_EQ(QFileInfo(meshes[1].textureFile).canonicalFilePath(), QFileInfo(dir.filePath("bone.png")).canonicalFilePath());
    EXPECT_EQ(meshes[0].mesh->GetPoints(), meshes[1].mesh->GetPoints());

    // Without texture coordinates the faces keep their materials too.
    write(dir.filePath("plain.obj"), QByteArray(twoMaterialObj).replace("/1", "").replace("/2", "").replace("/3", ""));
    const auto plain = importFile(dir.filePath("plain.obj"), code, warnings);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[0].partName, "skin");
    EXPECT_EQ(plain[0].mesh->GetNumberOfPolys(), 2);
    EXPECT_EQ(plain[1].mesh->GetNumberOfPolys(), 3);

    // One material: one mesh without a name.
    write(dir.filePath("one.obj"), "mtllib one.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n");
    write(dir.filePath("one.mtl"), "newmtl skin\nmap_Kd tex/Skin.png\n");
    const auto single = importFile(dir.filePath("one.obj"), code, warnings);
    ASSERT_EQ(single.size(), 1);
    EXPECT_TRUE(single[0].partName.isEmpty());
    EXPECT_TRUE(single[0].textureFile.endsWith("tex/Skin.png")) << single[0].textureFile.toStdString();
}

TEST(MeshImporters, MaterialTextureNamesStayInTheModelsFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("m");
    write(dir.filePath("outside.png"), "x");
    write(dir.filePath("m/outside.png"), "x");
    write(dir.filePath("m/a.mtl"), "newmtl up\nmap_Kd ../outside.png\nnewmtl abs\nmap_Kd " +
                                       QFile::encodeName(dir.filePath("outside.png")) +
                                       "\nnewmtl tab\tx\nmap_Kd\tignored.png\nnewmtl none\nnewmtl opt\nmap_Kd -s 1 1 1 a.png\n");
    QStringList notes;
    const QMap<QString, QString> table = krv::ObjImporter::readMaterials(dir.filePath("m/a.mtl"), &notes);
    const QString inside = QFileInfo(dir.filePath("m/outside.png")).canonicalFilePath();
    EXPECT_EQ(QFileInfo(table.value("up")).canonicalFilePath(), inside);
    EXPECT_EQ(QFileInfo(table.value("abs")).canonicalFilePath(), inside);
    EXPECT_EQ(notes.size(), 2);
    EXPECT_TRUE(table.contains("tab\tx"));
    EXPECT_TRUE(table.value("none").isEmpty());
    // Only the second word is taken: the option becomes the name.
    EXPECT_TRUE(table.value("opt").endsWith("m/-s"));
    EXPECT_TRUE(krv::ObjImporter::readMaterials(dir.filePath("m/missing.mtl")).isEmpty());
}

TEST(MeshImporters, BadFilesFailWithAReason)
{
    QTemporaryDir dir;
    write(dir.filePath("count.stl"), binaryStl(1000000, {{0, 0, 0, 1, 0, 0, 1, 1, 0}}));
    write(dir.filePath("nan.stl"), QByteArray(asciiStl).replace("vertex 1 0 1", "vertex nan 0 1"));
    write(dir.filePath("index.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    write(dir.filePath("texture.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n");
    write(dir.filePath("relative.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -3\n");
    write(dir.filePath("short.obj"), "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write(dir.filePath("mixed.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\nf 1 2 3\n");
    write(dir.filePath("count.ply"), QByteArray(asciiPly).replace("element face 2", "element face 2000000000"));
    write(dir.filePath("values.ply"), QByteArray(asciiPly).replace("1 1 0.5\n", "1 1\n"));
    write(dir.filePath("list.ply"), QByteArray(asciiPly).replace("3 0 2 3", "30 0 2 3"));
    write(dir.filePath("point.ply"), QByteArray(asciiPly).replace("3 0 2 3", "3 0 2 4"));
    write(dir.filePath("bad.ply"), QByteArray(asciiPly).replace("element face 2", "element face -2"));
    write(dir.filePath("short.ply"), QByteArray(asciiPly).replace("vertex_indices", ""));
    write(dir.filePath("junk.vtp"), "<VTKFile type=\"PolyData\"><PolyData><Piece NumberOfPoints=\"x\"");
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"count.stl", "counts 1000000 triangles"},
        {"nan.stl", "not a finite number"},
        {"index.obj", "line 4: the index 9 names no point"},
        {"texture.obj", "names no texture coordinate"},
        {"relative.obj", "the index -1 names no point"},
        {"short.obj", "v needs 3 numbers"},
        {"mixed.obj", "faces mix corners"},
        {"count.ply", "the file ends before its face elements"},
        {"values.ply", "a vertex line is short of values"},
        {"list.ply", "a face list is short of values"},
        {"point.ply", "a face names a vertex that does not exist"},
        {"bad.ply", "not a number"},
        {"short.ply", "the PLY header is not valid: property"},
        {"junk.vtp", "VTP reader"},
    };
    for (const auto& c : cases) {
        unsigned long code = 0;
        QStringList warnings;
        const auto meshes = importFile(dir.filePath(c.file), code, warnings);
        EXPECT_NE(code, 0u) << c.file;
        EXPECT_EQ(meshes.size(), 1) << c.file;
        EXPECT_TRUE(warnings.join('\n').contains(c.reason)) << c.file << ": " << warnings.join('\n').toStdString();
    }
}
