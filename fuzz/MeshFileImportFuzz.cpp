// Mesh files on arbitrary bytes, through the importers of the registry: the
// first byte picks VTP, OBJ (the rest split at "\n@@\n" into the OBJ and its
// MTL file), STL, PLY or an MTL file alone. Besides the sanitizers: a read
// that reports no error gives meshes whose cells name existing points, and
// no texture lies outside the model's folder.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QFileInfo>
#include <QString>

#include "FuzzSupport.h"
#include "io/ImportedMeshCheck.h"
#include "io/ImporterFactory.h"
#include "io/ImporterRegistration.h"
#include "io/MeshFileImporters.h"
#include "support/HostileVtkXml.h"

namespace {

// Each input becomes files in one scratch folder, which the matching importer then reads back from
// disk. An MTL body goes straight to the material reader and only its texture paths are checked;
// any other body may carry a material file, written as m.mtl beside the model. The same files are
// rewritten for every input, so each run has to replace what the last one left. The order of this
// table is part of the input format: the seeds' first bytes '\0' to '\4' index it.
const char* const formats[] = {"vtp", "obj", "stl", "ply", "mtl"};

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before an importer opens it.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Iterating a QMap yields its values, here the texture paths; empty ones pass. The added slash
// keeps a sibling such as "model2/a.png" from matching the folder "model".
void checkTextures(const QMap<QString, QString>& table, const QString& folder)
{
    for (const QString& texture : table)
        if (!texture.isEmpty() && !QFileInfo(texture).absoluteFilePath().startsWith(folder + QLatin1Char('/')))
            std::abort();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    // The OBJ part has to say "m.mtl", the name under which the part behind the separator is
    // written.
    vorl::fuzz::addSeed(add, std::string(1, '\1') +
                                 "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\n"
                                 "usemtl skin\nf 1/1 2/2 3/1\nusemtl bone\nf 1/1 3/2 4/1\n@@\n"
                                 "newmtl skin\nmap_Kd t.png\nnewmtl bone\nmap_Kd ..\\x\\b.png\n");
    vorl::fuzz::addSeed(add, std::string(1, '\2') +
                                 "solid s\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 1\n  vertex 1 0 1\n"
                                 "  vertex 1 1 1\n endloop\nendfacet\nendsolid s\n");
    // Binary STL: an 80-byte header, a 32-bit triangle count, then 50 bytes a triangle (12 floats
    // and a 2-byte attribute). The header's 'b's keep it from starting with "solid" as the text
    // form does.
    std::string binary(1, '\2');
    binary += std::string(80, 'b');
    const std::uint32_t one = 1;
    binary.append(reinterpret_cast<const char*>(&one), 4);
    const float triangle[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0};
    binary.append(reinterpret_cast<const char*>(triangle), 48);
    binary.append(2, '\0');
    vorl::fuzz::addSeed(add, binary);
    vorl::fuzz::addSeed(add, std::string(1, '\3') +
                                 "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                                 "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                                 "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    vorl::fuzz::addSeed(add, std::string(1, '\0') +
                                 "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">"
                                 "<PolyData><Piece NumberOfPoints=\"3\" NumberOfPolys=\"1\"><Points>"
                                 "<DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0 1 0 0 0 1 0</DataArray>"
                                 "</Points><Polys><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2</DataArray>"
                                 "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">3</DataArray></Polys>"
                                 "</Piece></PolyData></VTKFile>\n");
    vorl::fuzz::addSeed(add, std::string(1, '\4') + "newmtl a\nmap_Kd /etc/passwd\nnewmtl b\nmap_Kd ../../b.png\n");
    // Headers whose sizes VTK's XML reader would trust.
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases())
        vorl::fuzz::addSeed(add, std::string(1, '\0') + c.text);
    // PLY elements without properties: once, and 2^64-1 times.
    for (const char* count : {"1", "18446744073709551615"}) {
        std::string ply = std::string(1, '\3') + "ply\nformat binary_little_endian 1.0\nelement vertex 1\n"
                          "property float x\nproperty float y\nproperty float z\nelement junk " + count +
                          "\nend_header\n";
        // Three 4-byte floats for the one vertex; junk elements have no properties and so take no
        // bytes, whatever their count.
        ply.append(12, '\0');
        vorl::fuzz::addSeed(add, ply);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    krv::registerImporters();
    const std::string format = formats[data[0] % 5];
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string file = vorl::fuzz::scratchPath("model/m." + format);
    // Runs once per process and before the first write into the folder, since an ofstream creates
    // no directories. outside.png gives "../outside.png" a real file to reach.
    static const bool made = [] {
        std::filesystem::create_directories(std::filesystem::path(vorl::fuzz::scratchPath("model")));
        writeFile(vorl::fuzz::scratchPath("outside.png"), "x");
        return true;
    }();
    (void)made;
    const QString folder = QFileInfo(QString::fromStdString(file)).absolutePath();
    if (format == "mtl") {
        writeFile(file, body);
        checkTextures(krv::ObjImporter::readMaterials(QString::fromStdString(file)), folder);
        return 0;
    }
    const std::string::size_type split = body.find("\n@@\n");
    // Written even without a separator, then empty, so that no earlier input's materials remain.
    // In "v 0 0 0\n@@\nnewmtl a" the split is 7, and the materials start at 11.
    writeFile(vorl::fuzz::scratchPath("model/m.mtl"), split == std::string::npos ? std::string() : body.substr(split + 4));
    // Without a separator split is npos, and substr takes the whole body.
    writeFile(file, body.substr(0, split));
    std::shared_ptr<krv::MeshImporter> importer = krv::createMeshImporter(QString::fromStdString(format));
    if (!importer)
        std::abort();
    const QVector<krv::MeshImportItem> meshes = importer->import(QString::fromStdString(file));
    // A failed read must still return at least one item; the failure shows in errorCode().
    if (meshes.isEmpty())
        std::abort();
    if (importer->errorCode() == 0) {
        for (const krv::MeshImportItem& m : meshes) {
            QString reason;
            if (!krv::checkImportedMesh(m.mesh, reason))
                std::abort();
            if (!m.textureFile.isEmpty() && !QFileInfo(m.textureFile).absoluteFilePath().startsWith(folder + '/'))
                std::abort();
        }
    }
    return 0;
}
