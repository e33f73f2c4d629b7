// Mesh files on arbitrary bytes, imported as File > Import Meshes imports
// them: through the mesh import control, its reading task on a worker thread
// and the structure tree. The first byte picks VTP, OBJ, STL or PLY and, for
// OBJ, whether the material file beside it is a FIFO; the rest is split at
// "\n@@\n" into the model and its material file. Besides the sanitizers:
// nothing blocks, and every structure added holds a mesh with cells whose
// arrays fit its points and whose cells name points that exist.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QFile>
#include <QSettings>

#include <vtkPolyData.h>

#include "FuzzSupport.h"
#include "importui/ImportWindow.h"
#include "importui/MeshImportControl.h"
#include "io/ImportedMeshCheck.h"
#include "io/ImporterRegistration.h"
#include "io/VtkQuietOutputWindow.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/StructureTreeTestSupport.h"
#include "support/HostileVtkXml.h"
#include "trees/TreeWidgetItem.h"

namespace {

const char* const formats[] = {"vtp", "obj", "stl", "ply"};

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The window's side of an import, with a resource manager that answers its
// own questions.
struct Window : importtest::ImportWindow {
    Window()
    {
        resources.setAsker([](const krv::ResourceQuestion&) { return 0; });
    }
};

// The models' folder, made once with its trap: a FIFO named like the
// material file of t.obj.
const std::string& modelFolder()
{
    static const std::string folder = [] {
        vorl::fuzz::silenceStandardError();
        krv::installQuietVtkOutputWindow();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        structuretest::application();
        kernel::registerStartupRegistrations();
        krv::registerImporters();
        // The settings of this run stay in its scratch folder: meshes are
        // added without the naming dialog.
        std::filesystem::create_directories(vorl::fuzz::scratchPath("settings"));
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope,
                           QString::fromStdString(vorl::fuzz::scratchPath("settings")));
        QSettings().setValue(QStringLiteral("import/meshes"), true);
        const std::string path = vorl::fuzz::scratchPath("models");
        std::filesystem::create_directories(path);
        if (::mkfifo((path + "/t.mtl").c_str(), 0600) != 0)
            std::abort();
        return path;
    }();
    return folder;
}

std::string input(char control, const std::string& model, const std::string& materials = std::string())
{
    return std::string(1, control) + model + (materials.empty() ? std::string() : "\n@@\n" + materials);
}

const char* const triangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n";

std::string binaryPly(const std::string& extra)
{
    std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                        "property float z\n" + extra + "element face 1\nproperty list uchar int vertex_indices\n"
                        "end_header\n";
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    bytes.append(reinterpret_cast<const char*>(points), sizeof points);
    const std::int32_t ids[3] = {0, 1, 2};
    bytes += char(3);
    bytes.append(reinterpret_cast<const char*>(ids), sizeof ids);
    return bytes;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    modelFolder();
    // One regression input per fault the import met.
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases())
        vorl::fuzz::addSeed(add, input('\0', c.text));
    vorl::fuzz::addSeed(add, input('\0', "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" "
                                         "byte_order=\"LittleEndian\"><PolyData><Piece NumberOfPoints=\"1\" "
                                         "NumberOfPolys=\"1\"><Points><DataArray type=\"Float32\" "
                                         "NumberOfComponents=\"3\" format=\"ascii\">0 0 0</DataArray></Points>"
                                         "<Polys><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">"
                                         "0 5 0</DataArray><DataArray type=\"Int64\" Name=\"offsets\" "
                                         "format=\"ascii\">3</DataArray></Polys></Piece></PolyData></VTKFile>\n"));
    vorl::fuzz::addSeed(add, input('\3', binaryPly("")));
    vorl::fuzz::addSeed(add, input('\3', binaryPly("element junk 1\n")));
    vorl::fuzz::addSeed(add, input('\3', binaryPly("element junk 18446744073709551615\n")));
    vorl::fuzz::addSeed(add, input('\3', "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\n"
                                         "property float y\nproperty float z\nelement face 0\n"
                                         "property list uchar int vertex_indices\nend_header\n"));
    // The FIFO beside an OBJ that names its library, and a library beside one that does not.
    vorl::fuzz::addSeed(add, input('\5', std::string("mtllib t.mtl\n") + triangleObj));
    vorl::fuzz::addSeed(add, input('\1', triangleObj, "newmtl skin\nmap_Kd skin.png\n"));
    vorl::fuzz::addSeed(add, input('\1', "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nf 1 2 3\nf 2 4 3\n"));
    vorl::fuzz::addSeed(add, input('\1', "v 0 0 0\nv 1 0 0\nv 0 1 0\n"));
    vorl::fuzz::addSeed(add, input('\2', "solid s\nendsolid s\n"));
    vorl::fuzz::addSeed(add, input('\2', "solid s\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 1\n  vertex 1 0 1\n"
                                         "  vertex 1 1 1\n endloop\nendfacet\nendsolid s\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string& folder = modelFolder();
    // A new case for each input.
    Window w;
    const std::string format = formats[data[0] % 4];
    const bool trap = format == "obj" && (data[0] & 4) != 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string::size_type split = body.find("\n@@\n");
    const std::string file = folder + (trap ? "/t." : "/m.") + format;
    writeFile(file, body.substr(0, split));
    if (!trap)
        writeFile(folder + "/m.mtl", split == std::string::npos ? std::string() : body.substr(split + 4));
    writeFile(folder + "/skin.png", "not a picture");

    krv::MeshImportControl control(w.wrapper.get(), [&w] { return w.module.caseRecord(); }, &w.resources,
                                   &w.textures, nullptr);
    control.setTaskManager(&w.tasks);
    control.importFiles({{QFile::decodeName(file.c_str()), QString::fromLatin1(format.c_str())}},
                        w.wrapper->rootIndex(TreeWidgetItem::Mesh));
    for (const KRV_ResourceManager::ResourcePtr& r : w.resources.getResources(KrvResourceType::Mesh)) {
        vtkPolyData* mesh = static_cast<KRV_ResourceMesh*>(r.get())->polyData();
        QString reason;
        if (!mesh || mesh->GetNumberOfCells() == 0 || !krv::checkImportedMesh(mesh, reason))
            std::abort();
    }
    return 0;
}
