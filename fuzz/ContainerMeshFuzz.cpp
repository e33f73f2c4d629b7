// Containers on arbitrary bytes whose ".vtp" entries are loaded as meshes,
// as a container import loads them. Besides the sanitizers: a mesh entry
// that fails holds no data, and a loaded mesh's cells name only points that
// exist.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "FuzzSupport.h"
#include "project/ContainerFile.h"
#include "io/VtkQuietOutputWindow.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/HostileVtkXml.h"

using krv::file::ContainerFile;

namespace {

// Wraps one entry in a complete container, so that a seed takes the same way through the directory
// reader as a real import. The entry under test comes second, behind "project.xml".
std::string containerOf(const std::string& name, const std::string& entry)
{
    std::ostringstream out;
    ContainerFile container(&out);
    container.addEntry("project.xml", "<project/>", 10);
    container.addEntry(name, entry.data(), entry.size());
    // close() has to come before str(), or the text would lack whatever closing still writes.
    container.close();
    return out.str();
}

void checkCells(vtkPolyData* poly)
{
    if (!KRV_ResourceMesh::cellsNameExistingPoints(poly))
        std::abort();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    vorl::fuzz::silenceStandardError();
    krv::installQuietVtkOutputWindow();
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(6);
    sphere->SetPhiResolution(4);
    sphere->Update();
    auto poly = vtkSmartPointer<vtkPolyData>::New();
    // The copy takes the mesh out of the filter's hands. Update() must have run by then, since the
    // output holds no geometry before it.
    poly->DeepCopy(sphere->GetOutput());
    KRV_ResourceMesh mesh("mesh1.vtp", poly);
    std::ostringstream text;
    // A mesh that does not save adds no seed, and the hand-written ones below still follow.
    if (mesh.saveToStream("mesh1.vtp", "", &text, nullptr, nullptr, nullptr))
        vorl::fuzz::addSeed(add, containerOf("mesh1.vtp", text.str()));
    // One regression input per damage the size check refuses.
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases())
        vorl::fuzz::addSeed(add, containerOf("mesh2.vtp", c.text));
    // A polygon naming a point the mesh does not have.
    vorl::fuzz::addSeed(
        add, containerOf("mesh3.vtp",
                         "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" "
                         "byte_order=\"LittleEndian\">\n<PolyData><Piece NumberOfPoints=\"1\" NumberOfPolys=\"1\">"
                         "<Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0"
                         "</DataArray></Points><Polys><DataArray type=\"Int64\" Name=\"connectivity\" "
                         "format=\"ascii\">0 5 0</DataArray><DataArray type=\"Int64\" Name=\"offsets\" "
                         "format=\"ascii\">3</DataArray></Polys></Piece></PolyData></VTKFile>\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The setup is for the whole process, so a static initialiser runs it once, at the first
    // input.
    static const bool quiet = [] {
        vorl::fuzz::silenceStandardError();
        krv::installQuietVtkOutputWindow();
        return true;
    }();
    (void)quiet;
    // Declared before the container, which gets its address, so the stream is destroyed after it.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ContainerFile container(&in);
    // Eight entries at most keep one input short. The limit counts entries of every kind, so a
    // mesh at index 8 or later is not loaded.
    for (int i = 0; i < container.entryCount() && i < 8; ++i) {
        const std::string name = container.entryAt(i).name;
        // The length test comes first because size() - 4 would wrap for a shorter name. "a.vtp" is
        // compared from position 1; the match is case-sensitive.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".vtp") != 0)
            continue;
        krv::file::ContainerFileExtractStream entry(&container, name);
        KRV_ResourceMesh mesh(QString::fromStdString(name), nullptr);
        // Refusing an entry is a normal result. What must agree is the return value and the state:
        // true needs poly data with valid cells, false needs hasData to be unset.
        if (mesh.loadFromStream(QString::fromStdString(name), "", &entry, nullptr, nullptr)) {
            if (!mesh.polyData())
                std::abort();
            checkCells(mesh.polyData());
        } else if (mesh.hasData) {
            std::abort();
        }
    }
    return 0;
}
