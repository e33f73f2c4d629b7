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
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkXMLPolyDataWriter.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vtkCellData.h>
#include <vtkPointData.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>

#include "io/ImporterFactory.h"
#include "io/ImporterRegistration.h"
#include "io/MeshFileImporters.h"
#include "io/ImportedMeshCheck.h"
#include "io/VtkXmlReaders.h"
#include "support/DisplayRequirement.h"
#include "support/HostileVtkXml.h"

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
        this->reader.TakeReference(throwing);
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
    // "solid" and then control characters: VTK's reader takes the file for
    // binary, and its count of 0x19191919 sized its arrays.
    write(dir.filePath("control.stl"), "solid" + QByteArray(79, '\x19') + QByteArray(40, '\t'));
    write(dir.filePath("index.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    write(dir.filePath("texture.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n");
    // A sound file but for a material name VTK's reader cannot keep texture
    // coordinates under: it crashed.
    write(dir.filePath("material.obj"), "usemtl " + QByteArray(112, 'm') +
                                            "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
    write(dir.filePath("relative.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -3\n");
    write(dir.filePath("short.obj"), "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // VTK's reader takes these words as 0: the point would move to the origin.
    write(dir.filePath("nan.obj"), "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n");
    write(dir.filePath("inf.obj"), "v 0 0 0\nv 1 0 0\nv 0 -inf 0\nf 1 2 3\n");
    write(dir.filePath("normal.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 nan\nf 1//1 2//1 3//1\n");
    write(dir.filePath("mixed.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\nf 1 2 3\n");
    write(dir.filePath("count.ply"), QByteArray(asciiPly).replace("element face 2", "element face 2000000000"));
    write(dir.filePath("values.ply"), QByteArray(asciiPly).replace("1 1 0.5\n", "1 1\n"));
    write(dir.filePath("list.ply"), QByteArray(asciiPly).replace("3 0 2 3", "30 0 2 3"));
    write(dir.filePath("point.ply"), QByteArray(asciiPly).replace("3 0 2 3", "3 0 2 4"));
    write(dir.filePath("bad.ply"), QByteArray(asciiPly).replace("element face 2", "element face -2"));
    write(dir.filePath("short.ply"), QByteArray(asciiPly).replace("vertex_indices", ""));
    // A NUL byte ends a data line for VTK's parser, which then read a value
    // the line did not have: it crashed.
    write(dir.filePath("nul.ply"), QByteArray(asciiPly).replace("1 1 0.5\n", QByteArray("1 \0 1 0.5\n", 9)));
    // x in the first vertex element, y and z in a second one: VTK's reader
    // takes the first only, and crashed reading axes it does not have.
    write(dir.filePath("twice.ply"), "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nproperty float w\n"
                                     "element vertex 0\nproperty float y\nproperty float z\nend_header\n");
    write(dir.filePath("junk.vtp"), "<VTKFile type=\"PolyData\"><PolyData><Piece NumberOfPoints=\"x\"");
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"count.stl", "counts 1000000 triangles"},
        {"nan.stl", "not a finite number"},
        {"control.stl", "counts 421075225 triangles"},
        {"index.obj", "line 4: the index 9 names no point"},
        {"texture.obj", "names no texture coordinate"},
        {"material.obj", "line 1: a material name with texture coordinates is longer than 111 characters"},
        {"relative.obj", "the index -1 names no point"},
        {"short.obj", "v needs 3 numbers"},
        {"nan.obj", "line 2: not a finite number"},
        {"inf.obj", "line 3: not a finite number"},
        {"normal.obj", "line 4: not a finite number"},
        {"mixed.obj", "faces mix corners"},
        {"count.ply", "the file ends before its face elements"},
        {"values.ply", "a vertex line is short of values"},
        {"list.ply", "a face list is short of values"},
        {"point.ply", "a face names a vertex that does not exist"},
        {"bad.ply", "not a number"},
        {"short.ply", "the PLY header is not valid: property"},
        {"twice.ply", "the element vertex is declared twice"},
        {"nul.ply", "a vertex line holds a NUL byte"},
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

// The header and size check of VTK XML files runs for files too, not only
// for container entries: each damage is refused before VTK's reader sees it
// (a zero block size made it divide by zero, a huge one take gigabytes).
TEST(MeshImporters, DamagedVtpFilesAreRefusedBeforeVtkReadsThem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("hostile.vtp");
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases()) {
        write(file, QByteArray::fromStdString(c.text));
        unsigned long code = 1;
        QStringList warnings;
        const auto meshes = importFile(file, code, warnings);
        ASSERT_EQ(meshes.size(), 1) << c.what;
        ASSERT_TRUE(meshes[0].mesh) << c.what;
        if (std::string(c.what) == "a sound piece") {
            EXPECT_EQ(code, 0u) << warnings.join('\n').toStdString();
            EXPECT_EQ(meshes[0].mesh->GetNumberOfPoints(), 1);
            continue;
        }
        EXPECT_EQ(code, static_cast<unsigned long>(vtkErrorCode::FileFormatError)) << c.what;
        EXPECT_EQ(meshes[0].mesh->GetNumberOfPoints(), 0) << c.what;
        EXPECT_TRUE(warnings.join('\n').contains("the header of")) << c.what << ": " << warnings.join('\n').toStdString();
    }
    // Cells naming points the file does not have fail the file as they fail an entry.
    write(file, "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
                "<PolyData><Piece NumberOfPoints=\"1\" NumberOfPolys=\"1\"><Points>"
                "<DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0</DataArray></Points><Polys>"
                "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 5 0</DataArray>"
                "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">3</DataArray></Polys>"
                "</Piece></PolyData></VTKFile>\n");
    unsigned long code = 0;
    QStringList warnings;
    importFile(file, code, warnings);
    EXPECT_NE(code, 0u);
    EXPECT_TRUE(warnings.join('\n').contains("a cell names point 5 of 1")) << warnings.join('\n').toStdString();
    // A polygon of one point: VTK's cell map refuses it, and the normals
    // every mesh gets then crashed.
    write(file, "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
                "<PolyData><Piece NumberOfPoints=\"1\" NumberOfPolys=\"1\"><Points>"
                "<DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0</DataArray></Points><Polys>"
                "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0</DataArray>"
                "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">1</DataArray></Polys>"
                "</Piece></PolyData></VTKFile>\n");
    warnings.clear();
    importFile(file, code, warnings);
    EXPECT_NE(code, 0u);
    EXPECT_TRUE(warnings.join('\n').contains("a cell of 1 points where its kind needs 3"))
        << warnings.join('\n').toStdString();
}

namespace {

// The import of the file fails with one placeholder mesh and the reason
// among its warnings.
void expectRefused(const QString& file, const char* reason)
{
    unsigned long code = 0;
    QStringList warnings;
    const auto meshes = importFile(file, code, warnings);
    EXPECT_NE(code, 0u) << file.toStdString();
    EXPECT_EQ(meshes.size(), 1) << file.toStdString();
    EXPECT_TRUE(warnings.join('\n').contains(reason)) << file.toStdString() << ": " << warnings.join('\n').toStdString();
}

}  // namespace

// An element without properties takes no bytes: VTK's parser freed a pointer
// it never set for it, and with a count of 2^64-1 the pre-check walked it
// for ever. Such elements are refused, and no count may exceed the bytes left.
TEST(MeshImporters, PlyElementsWithoutPropertiesOrBeyondTheFileAreRefused)
{
    auto binaryPly = [](const QByteArray& extra, const QByteArray& vertices) {
        QByteArray bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " + vertices +
                           "\nproperty float x\nproperty float y\nproperty float z\n" + extra +
                           "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
        const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        bytes.append(reinterpret_cast<const char*>(points), sizeof points);
        const std::int32_t ids[3] = {0, 1, 2};
        bytes.append(char(3));
        bytes.append(reinterpret_cast<const char*>(ids), sizeof ids);
        return bytes;
    };
    QTemporaryDir dir;
    write(dir.filePath("sound.ply"), binaryPly("", "3"));
    write(dir.filePath("empty.ply"), binaryPly("element junk 1\n", "3"));
    write(dir.filePath("endless.ply"), binaryPly("element junk 18446744073709551615\n", "3"));
    write(dir.filePath("text.ply"), QByteArray(asciiPly).replace("element face 2", "element junk 1\nelement face 2"));
    write(dir.filePath("many.ply"), binaryPly("", "4000000000"));
    write(dir.filePath("manytext.ply"), QByteArray(asciiPly).replace("element vertex 4", "element vertex 60"));
    // A face of no corners: VTK's normals filter, which every mesh passes, read through a null pointer.
    QByteArray noCorners = binaryPly("", "3");
    noCorners.chop(13);
    noCorners.append(char(0));
    write(dir.filePath("corners.ply"), noCorners);
    write(dir.filePath("blank.ply"), "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nproperty float y\n"
                                     "property float z\nelement face 0\n\r\nproperty list uchar int vertex_indices\n"
                                     "end_header\n");
    unsigned long code = 1;
    QStringList warnings;
    ASSERT_EQ(importFile(dir.filePath("sound.ply"), code, warnings).front().mesh->GetNumberOfPolys(), 1);
    EXPECT_EQ(code, 0u) << warnings.join('\n').toStdString();
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"empty.ply", "the element junk has no properties"},
        {"endless.ply", "the element junk has no properties"},
        {"text.ply", "the element junk has no properties"},
        {"many.ply", "the file ends before its vertex elements"},
        {"manytext.ply", "the file ends before its vertex elements"},
        {"blank.ply", "the PLY header is not valid: an empty line"},
        {"corners.ply", "a cell names no point"},
    };
    for (const auto& c : cases)
        expectRefused(dir.filePath(c.file), c.reason);
}

// VTK's PLY parser writes "vertex_indices" over the first "vertex_index" of
// each line it reads as text and ends the line two bytes after it: a data
// line so cut short had it read values through stale pointers (the program
// ended). Lines are checked as VTK reads them; its alias of the face list
// still imports.
TEST(MeshImporters, PlyLinesAreCheckedAsVtksParserRewritesThem)
{
    QTemporaryDir dir;
    write(dir.filePath("alias.ply"), QByteArray(asciiPly).replace("vertex_indices", "vertex_index"));
    write(dir.filePath("trailing.ply"), QByteArray(asciiPly).replace("\n1 0 0\n", "\n1 0 0 vertex_index\n"));
    write(dir.filePath("cut.ply"), QByteArray(asciiPly).replace("\n1 0 0\n", "\nvertex_index1 0 0\n"));
    write(dir.filePath("element.ply"), QByteArray(asciiPly).replace("element vertex 4", "element vertex_index 4"));
    write(dir.filePath("long.ply"),
          QByteArray(asciiPly).replace("\n1 0 0\n", "\n1 0 0" + QByteArray(4078, ' ') + "vertex_index\n"));
    // VTK's parser reads the last word of a line without a line feed on
    // into its buffer's earlier contents.
    write(dir.filePath("unended.ply"), QByteArray(asciiPly).chopped(1));
    write(dir.filePath("header.ply"), QByteArray("ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\n"
                                                 "property float y\nproperty float z\nend_header"));
    unsigned long code = 1;
    QStringList warnings;
    for (const char* sound : {"alias.ply", "trailing.ply"}) {
        const auto meshes = importFile(dir.filePath(sound), code, warnings);
        ASSERT_EQ(meshes.size(), 1) << sound;
        EXPECT_EQ(code, 0u) << sound << ": " << warnings.join('\n').toStdString();
        EXPECT_EQ(meshes.front().mesh->GetNumberOfPolys(), 2) << sound;
    }
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"cut.ply", "a vertex line is short of values"},
        {"element.ply", "the PLY header is not valid: element"},
        {"long.ply", "a vertex line is too long"},
        {"unended.ply", "a face line does not end with a line feed"},
        {"header.ply", "the PLY header is not valid: the last line does not end with a line feed"},
    };
    for (const auto& c : cases)
        expectRefused(dir.filePath(c.file), c.reason);
}

namespace {

// Imports on another thread. Should it wait on one of the FIFOs for 5 s,
// they are opened for writing so that the test ends, and false tells it.
bool importsWithoutWaiting(const QString& file, const std::vector<std::string>& fifos,
                           QVector<krv::MeshImportItem>& meshes, unsigned long& code, QStringList& warnings)
{
    std::atomic<bool> done{false};
    std::thread reading([&] {
        meshes = importFile(file, code, warnings);
        done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool inTime = done;
    while (!done) {
        for (const std::string& fifo : fifos) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reading.join();
    return inTime;
}

}  // namespace

// A model and its companions are opened only when they are regular files: a
// FIFO named like the OBJ's material file froze the import for good. The
// material file is looked for only when the OBJ names a material library.
TEST(MeshImporters, FifosAreNeverOpenedAndTheMaterialFileOnlyWhenNamed)
{
    QTemporaryDir dir;
    const QString triangle = QStringLiteral("v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n");
    write(dir.filePath("named.obj"), ("mtllib named.mtl\n" + triangle).toUtf8());
    const std::string namedMtl = QFile::encodeName(dir.filePath("named.mtl")).toStdString();
    ASSERT_EQ(::mkfifo(namedMtl.c_str(), 0600), 0);
    QVector<krv::MeshImportItem> meshes;
    unsigned long code = 1;
    QStringList warnings;
    EXPECT_TRUE(importsWithoutWaiting(dir.filePath("named.obj"), {namedMtl}, meshes, code, warnings))
        << "the import waited on the FIFO named like its material file";
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(meshes.size(), 1);
    EXPECT_TRUE(meshes[0].textureFile.isEmpty());
    EXPECT_TRUE(warnings.join('\n').contains("not a regular file")) << warnings.join('\n').toStdString();

    // No "mtllib": the material file beside it is not read.
    write(dir.filePath("plain.obj"), triangle.toUtf8());
    write(dir.filePath("plain.mtl"), "newmtl skin\nmap_Kd skin.png\n");
    write(dir.filePath("skin.png"), "x");
    meshes = importFile(dir.filePath("plain.obj"), code, warnings);
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(meshes.size(), 1);
    EXPECT_TRUE(meshes[0].textureFile.isEmpty()) << meshes[0].textureFile.toStdString();

    // FIFOs named like the models themselves.
    for (const char* name : {"f.obj", "f.stl", "f.ply", "f.vtp"}) {
        const std::string fifo = QFile::encodeName(dir.filePath(name)).toStdString();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << name;
        EXPECT_TRUE(importsWithoutWaiting(dir.filePath(name), {fifo}, meshes, code, warnings)) << name;
        EXPECT_EQ(code, static_cast<unsigned long>(vtkErrorCode::CannotOpenFileError)) << name;
        EXPECT_TRUE(warnings.join('\n').contains("not a regular file")) << name;
    }
}

// Point arrays whose tuple count is not the point count are not handed on:
// every later step indexes them by point id.
TEST(MeshImporters, ArraysThatDoNotFitThePointsAreDropped)
{
    QTemporaryDir dir;
    // VTK's reader gives one normal for four points (and four for three).
    write(dir.filePath("fewer.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nf 1 2 3\nf 2 4 3\n");
    write(dir.filePath("more.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nf 1//1 2//2 3//3\n");
    QString reason;
    for (const char* name : {"fewer.obj", "more.obj"}) {
        unsigned long code = 1;
        QStringList warnings;
        const auto meshes = importFile(dir.filePath(name), code, warnings);
        ASSERT_EQ(code, 0u) << name << warnings.join('\n').toStdString();
        ASSERT_EQ(meshes.size(), 1);
        vtkPolyData* mesh = meshes[0].mesh;
        EXPECT_TRUE(krv::checkImportedMesh(mesh, reason)) << name << reason.toStdString();
        EXPECT_FALSE(mesh->GetPointData()->GetNormals()) << name;
        EXPECT_TRUE(warnings.join('\n').contains("The array Normals holds")) << name << warnings.join('\n').toStdString();
    }

    // The check itself, on a mesh made here.
    vtkNew<vtkPolyData> made;
    vtkNew<vtkPoints> points;
    for (int i = 0; i < 3; ++i)
        points->InsertNextPoint(i, 0, 0);
    made->SetPoints(points);
    vtkNew<vtkCellArray> polys;
    const vtkIdType tri[3] = {0, 1, 2};
    polys->InsertNextCell(3, tri);
    made->SetPolys(polys);
    vtkNew<vtkFloatArray> normals;
    normals->SetName("Normals");
    normals->SetNumberOfComponents(3);
    normals->InsertNextTuple3(0, 0, 1);
    made->GetPointData()->SetNormals(normals);
    vtkNew<vtkFloatArray> perCell;
    perCell->SetName("Quality");
    perCell->InsertNextValue(1);
    perCell->InsertNextValue(2);
    made->GetCellData()->AddArray(perCell);
    EXPECT_FALSE(krv::checkImportedMesh(made, reason));
    EXPECT_TRUE(reason.contains("Normals")) << reason.toStdString();
    QStringList notes;
    krv::dropMismatchedArrays(made, notes);
    EXPECT_EQ(made->GetPointData()->GetNumberOfArrays(), 0);
    EXPECT_EQ(made->GetCellData()->GetNumberOfArrays(), 0);
    EXPECT_EQ(notes.size(), 2);
    EXPECT_TRUE(krv::checkImportedMesh(made, reason)) << reason.toStdString();
}
