// XML projects with meshes on arbitrary bytes, opened as the window opens
// them: the input is the mesh file of the project's data folder, which the
// project file names with the file's own hashes; the case record gives the
// resource list and the resource manager's load task reads the mesh on a
// worker thread. Besides the sanitizers: the load ends, and a mesh that
// loads names only points that exist.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <vtkNew.h>
#include <vtkSphereSource.h>

#include "FuzzSupport.h"
#include "io/VtkQuietOutputWindow.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordResourceTraversals.h"
#include "project/KRVXMLWriter.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/ResourceFileHashes.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "support/HostileVtkXml.h"

namespace {

struct Folder {
    std::string project, data;
    Folder()
    {
        vorl::fuzz::silenceStandardError();
        krv::installQuietVtkOutputWindow();
        static int argc = 1;
        static char name[] = "fuzz_project_meshes";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        kernel::registerStartupRegistrations();
        const std::string root = vorl::fuzz::scratchPath("meshes");
        project = root + "/p.qvnm";
        data = root + "/p.data";
        std::filesystem::create_directories(data);
    }
};

const Folder& folder()
{
    static const Folder f;
    return f;
}

// The project file: one structure whose mesh is mesh1.vtp, with the hashes
// of the file as it lies in the data folder now.
bool writeProject(const Folder& f)
{
    kernel::MedicalCaseRecord record;
    auto* structure = new kernel::CRSegmentedStructure("Kidney");
    kernel::getName(structure)->setValue("Kidney");
    kernel::getId(structure)->setValue("kidney-id");
    kernel::getStructures(&record)->getEntries()->addChild(structure);
    structure->getMesh(0)->findByPath("Filename")->fromText("mesh1.vtp");
    structure->getMesh(0)->findByPath("DB_ID")->fromText("7");
    std::vector<std::string> hashes;
    for (const QString& h : kernel::resourceFileHashes(QStringLiteral("mesh1.vtp"), QString::fromStdString(f.data)))
        hashes.push_back(h.toStdString());
    kernel::applyResourceHashes(&record, {{"mesh1.vtp", hashes}});
    kernel::XMLStatus status;
    std::string text;
    if (!kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr))
        return false;
    std::ofstream(f.project, std::ios::binary | std::ios::trunc) << text;
    return true;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    folder();
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(6);
    sphere->SetPhiResolution(4);
    sphere->Update();
    const std::string sound = vorl::fuzz::scratchPath("sound.vtp");
    if (KRV_ResourceMesh("m", sphere->GetOutput()).save(QString::fromStdString(sound), "", {}, nullptr, nullptr))
        vorl::fuzz::addSeed(add, vorl::fuzz::readWholeFile(sound));
    // One regression input per damage the header and size check refuses.
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases())
        vorl::fuzz::addSeed(add, c.text);
    vorl::fuzz::addSeed(add, "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" "
                             "byte_order=\"LittleEndian\"><PolyData><Piece NumberOfPoints=\"1\" NumberOfPolys=\"1\">"
                             "<Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0"
                             "</DataArray></Points><Polys><DataArray type=\"Int64\" Name=\"connectivity\" "
                             "format=\"ascii\">0 5 0</DataArray><DataArray type=\"Int64\" Name=\"offsets\" "
                             "format=\"ascii\">3</DataArray></Polys></Piece></PolyData></VTKFile>\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Folder& f = folder();
    std::ofstream(f.data + "/mesh1.vtp", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!writeProject(f))
        return 0;
    kernel::MedicalCaseRecordModule module;
    if (!module.openCaseRecord(QString::fromStdString(f.project)))
        return 0;
    std::map<QString, int> files;
    const QString dataFolder = QString::fromStdString(f.data);
    if (!module.getResourceList(dataFolder, files) || files.empty())
        return 0;
    // As the window hands the list to its resource manager.
    QMap<QString, KrvResourceType> kinds;
    for (const auto& [name, type] : files)
        kinds.insert(name, KrvResourceType(type));
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    resources.setAsker([](const krv::ResourceQuestion&) { return 0; });
    resources.dataDirectory = QDir(dataFolder);
    bool complete = false;
    QEventLoop loop;
    QObject::connect(&resources, qOverload<KRV_Task*>(&KRV_ResourceManager::loadingComplete), &loop, [&] {
        complete = true;
        loop.quit();
    });
    resources.loadResourceFiles(kinds, nullptr, nullptr);
    if (!complete) {
        // A load that never ends is a fault too.
        QTimer::singleShot(60000, &loop, [] { std::abort(); });
        loop.exec();
    }
    for (const KRV_ResourceManager::ResourcePtr& r : resources.getResources(KrvResourceType::Mesh)) {
        auto* mesh = static_cast<KRV_ResourceMesh*>(r.get());
        if (!mesh->polyData() || !KRV_ResourceMesh::cellsNameExistingPoints(mesh->polyData()))
            std::abort();
    }
    return 0;
}
