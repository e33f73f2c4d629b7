/*
 * Writes a mesh as a VRML scene by building a small off-screen render scene around it and running
 * VTK's exporter on that. The scene holds one actor in the given colour and opacity and a camera
 * centred on the mesh. Success needs a clean stream, a successful close and no VTK error event.
 */
#include "export/VrmlSceneWriter.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVRMLExporter.h>

#include <cstdio>
#include <utility>

#include "core/AtomicFileWrite.h"
#include "core/ThreadNumericLocale.h"

namespace {

void noteError(vtkObject*, unsigned long, void* clientData, void*)
{
    *static_cast<bool*>(clientData) = true;
}

}  // namespace

VrmlSceneWriter::VrmlSceneWriter(vtkSmartPointer<vtkPolyData> mesh, const MeshExportColor& colour,
                                 std::string fileName)
    : m_colour(colour), m_mesh(std::move(mesh)), m_fileName(std::move(fileName))
{
}

bool VrmlSceneWriter::write()
{
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(0.0, 0.0, 0.0);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->AddRenderer(renderer);

    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(m_mesh);
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(m_colour.red, m_colour.green, m_colour.blue);
    actor->GetProperty()->SetOpacity(m_colour.opacity);
    renderer->AddActor(actor);

    vtkNew<vtkCamera> camera;
    const double* b = actor->GetBounds();
    // Each bound is halved before adding, so that two very large bounds cannot overflow in their
    // sum.
    const double centre[3] = {0.5 * b[0] + 0.5 * b[1], 0.5 * b[2] + 0.5 * b[3], 0.5 * b[4] + 0.5 * b[5]};
    // The depth in z divided by the view angle in radians: a depth of 10 at 30 degrees gives about
    // 19.1.
    const double distance = (b[5] - b[4]) / (camera->GetViewAngle() * 0.017453292519943295);
    camera->SetFocalPoint(centre);
    camera->SetPosition(centre[0], centre[1], centre[2] + distance);
    renderer->SetActiveCamera(camera);

    // Kept until the write is over: stdio follows the numeric locale, and a decimal comma would
    // break the numbers in the file.
    const ThreadNumericLocale cLocale;
    bool failed = false;
    vtkNew<vtkCallbackCommand> observer;
    observer->SetCallback(noteError);
    observer->SetClientData(&failed);
    return vorl::AtomicFileWrite::writeFile(m_fileName, [&](const std::string& temporary) {
        // Our own file, so that a failed write (full disk) is seen: VTK's
        // exporter does not check its writes.
        FILE* file = std::fopen(temporary.c_str(), "w");
        if (!file)
            return false;
        vtkNew<vtkVRMLExporter> exporter;
        // Write returns no result, so errors VTK raises reach the flag only through this observer.
        exporter->AddObserver(vtkCommand::ErrorEvent, observer);
        exporter->SetRenderWindow(window);
        exporter->SetFilePointer(file);
        exporter->Write();
        const bool written = !std::ferror(file);
        // fclose comes first so that the file is closed in every case; it also flushes, and can
        // itself fail on a full disk.
        return std::fclose(file) == 0 && written && !failed;
    });
}
