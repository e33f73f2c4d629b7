/*
 * Draws a small marker in its own renderer on top of the main one and keeps it turned like the
 * main camera. The constructor builds both the head and the cube from model data shared by all
 * widgets, and one of them is the current marker. SetEnabled puts the marker renderer into the
 * window and observes the StartEvent of the current renderer; each such event runs followCamera
 * before the marker layer is drawn. An interactor must be set before SetEnabled, and
 * SetInteractive works only while the widget is enabled.
 */
#include "views/OrientationWidget.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <QFile>
#include <QImage>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkMatrix4x4.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkQImageToImageSource.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTexture.h>

#include "vtkAddons/vtkOBJFromQFileReader.h"

vtkStandardNewMacro(OrientationWidget);

// Holds a plain back pointer without a reference. The observed renderer keeps its own reference to
// this command and may outlive the widget, so the destructor clears the pointer and a late event
// does nothing.
class OrientationWidget::Observer : public vtkCommand {
public:
    static Observer* New() { return new Observer; }
    void Execute(vtkObject*, unsigned long, void*) override
    {
        if (widget) {
            widget->followCamera();
        }
    }
    OrientationWidget* widget = nullptr;
};

namespace {

// Does nothing and leaves the abort flag alone, so mouse events pass on to observers of lower
// priority.
void ignoreEvents(vtkObject*, unsigned long, void*, void*) {}

}  // namespace

namespace {

// A model and its texture as read from the resources, kept for the whole run:
// every 3D view of every window shows the same two markers, and reading the
// models is a good share of a window's build. Mappers and textures only read
// these, so one copy serves every widget (GUI thread only).
struct ParsedShape {
    vtkSmartPointer<vtkPolyData> polys;
    vtkSmartPointer<vtkImageData> picture;
    int errorCode = 0;
};

// The sources hold pointers to the local QImage and QFile, so both must be updated before this
// returns. Only their outputs are kept, through smart pointers.
ParsedShape parseShape(const char* model, const char* texture)
{
    ParsedShape parsed;
    vtkNew<vtkQImageToImageSource> image;
    QImage picture(QString::fromLatin1(texture));
    image->SetQImage(&picture);
    image->Update();
    parsed.picture = image->GetOutput();
    QFile file(QString::fromLatin1(model));
    vtkNew<vtkOBJFromQFileReader> reader;
    reader->setFile(&file);
    reader->Update();
    parsed.errorCode = static_cast<int>(reader->GetErrorCode());
    // A model that reads without error but has no polygons also becomes a cube. The code is then
    // 0, so errorCode alone does not tell whether the fallback was used.
    if (parsed.errorCode != 0 || reader->GetOutput()->GetNumberOfPolys() == 0) {
        std::cerr << "OrientationWidget::buildShape\n An error occurred while reading the OrientationMarkerShape.\n "
                     "Falling back to a Cube\n Error code:"
                  << parsed.errorCode << "\n";
        vtkNew<vtkCubeSource> source;
        source->Update();
        parsed.polys = source->GetOutput();
    } else {
        parsed.polys = reader->GetOutput();
    }
    return parsed;
}

// The returned reference stays valid after the lock is released, because map entries are not moved
// by later insertions and none is erased. A failed read is stored as well: its fallback cube and
// error code are reused without another try.
const ParsedShape& sharedShape(const char* model, const char* texture)
{
    static std::mutex guard;
    // Never destroyed: VTK objects must not go in a static destructor.
    static auto* const parsed = new std::map<std::pair<std::string, std::string>, ParsedShape>;
    const std::lock_guard<std::mutex> lock(guard);
    const auto key = std::make_pair(std::string(model), std::string(texture));
    auto it = parsed->find(key);
    if (it == parsed->end())
        it = parsed->emplace(key, parseShape(model, texture)).first;
    return it->second;
}



}  // namespace

// Each call makes a new actor, mapper and texture over the shared data, so properties set on one
// widget's actor do not reach another's. The shared polygons and picture must not be modified.
vtkSmartPointer<vtkActor> OrientationWidget::buildShape(const char* model, const char* texture, int& errorCode)
{
    const ParsedShape& shape = sharedShape(model, texture);
    errorCode = shape.errorCode;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(shape.polys);
    vtkNew<vtkTexture> tex;
    tex->SetInputData(shape.picture);
    tex->InterpolateOn();
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->SetTexture(tex);
    actor->GetProperty()->BackfaceCullingOn();
    return actor;
}

OrientationWidget::OrientationWidget()
{
    EventCallbackCommand->SetCallback(ignoreEvents);
    observer = vtkSmartPointer<Observer>::New();
    observer->widget = this;
    renderer = vtkSmartPointer<vtkRenderer>::New();
    renderer->SetViewport(0, 0, 0.2, 0.2);
    renderer->SetLayer(1);
    // Makes VTK's search for the renderer under the pointer pass over this one, so a press on the
    // marker finds the main renderer behind it.
    renderer->InteractiveOff();
    Priority = 0.55f;
    int code = 0;
    head = buildShape(":/headvis.obj", ":/headvis-material.bmp", code);
    cube = buildShape(":/cubevis.obj", ":/cubevis-material.bmp", code);
    SetOrientationMarker(head);
}

vtkProp* OrientationWidget::GetOrientationMarker() const
{
    return marker;
}

OrientationWidget::~OrientationWidget()
{
    observer->widget = nullptr;
    SetOrientationMarker(nullptr);
}

// While the widget is disabled the marker is only stored, and SetEnabled adds it to the renderer
// later. While enabled, the old marker is removed before its reference is dropped and the new one
// is added at once.
void OrientationWidget::SetOrientationMarker(vtkProp* prop)
{
    if (prop == marker) {
        return;
    }
    if (marker) {
        renderer->RemoveViewProp(marker);
    }
    marker = prop;
    if (marker) {
        if (Enabled) {
            renderer->AddViewProp(marker);
        }
    }
    Modified();
}

void OrientationWidget::setCubeShown(bool on)
{
    cubeShown = on;
    SetOrientationMarker(on ? static_cast<vtkProp*>(cube) : static_cast<vtkProp*>(head));
}

void OrientationWidget::setViewport(double x0, double y0, double x1, double y1)
{
    renderer->SetViewport(x0, y0, x1, y1);
}

void OrientationWidget::SetTolerance(int t)
{
    // Values are clamped rather than refused: 0 becomes 1 and 25 becomes 10. Modified is called
    // only when the clamped value differs.
    t = std::max(1, std::min(10, t));
    if (t != tolerance) {
        tolerance = t;
        Modified();
    }
}

void OrientationWidget::SetEnabled(int enabling)
{
    if (!Interactor) {
        vtkErrorMacro("The interactor must be set prior to enabling/disabling widget");
        return;
    }
    if (enabling && !Enabled) {
        if (!marker) {
            vtkErrorMacro("An orientation marker must be set prior to enabling/disabling widget");
            return;
        }
        if (!CurrentRenderer) {
            SetCurrentRenderer(DefaultRenderer);
        }
        if (!CurrentRenderer || !CurrentRenderer->GetRenderWindow()) {
            return;
        }
        // Set only after all checks have passed, so a call that returns early leaves the widget
        // disabled and can be repeated once the renderer has a window.
        Enabled = 1;
        vtkRenderWindow* window = CurrentRenderer->GetRenderWindow();
        window->AddRenderer(renderer);
        // The marker renderer sits on layer 1 and needs at least two layers; a higher count set by
        // others is kept.
        if (window->GetNumberOfLayers() < 2) {
            window->SetNumberOfLayers(2);
        }
        renderer->AddViewProp(marker);
        marker->VisibilityOn();
        if (interactive) {
            for (unsigned long e : {vtkCommand::MouseMoveEvent, vtkCommand::LeftButtonPressEvent,
                                    vtkCommand::LeftButtonReleaseEvent, vtkCommand::LeaveEvent}) {
                Interactor->AddObserver(e, EventCallbackCommand, Priority);
            }
        }
        renderer->GetActiveCamera()->SetParallelProjection(
            CurrentRenderer->GetActiveCamera()->GetParallelProjection());
        startEventObserverId = CurrentRenderer->AddObserver(vtkCommand::StartEvent, observer, 1);
        InvokeEvent(vtkCommand::EnableEvent, nullptr);
    } else if (!enabling && Enabled) {
        Enabled = 0;
        Interactor->RemoveObserver(EventCallbackCommand);
        marker->VisibilityOff();
        renderer->RemoveViewProp(marker);
        if (CurrentRenderer) {
            if (vtkRenderWindow* window = CurrentRenderer->GetRenderWindow()) {
                window->RemoveRenderer(renderer);
            }
            // The id belongs to CurrentRenderer, so the observer must be removed before
            // SetCurrentRenderer(nullptr) below loses that renderer. An id of 0 means none is
            // registered.
            if (startEventObserverId != 0) {
                CurrentRenderer->RemoveObserver(startEventObserverId);
                startEventObserverId = 0;
            }
        }
        InvokeEvent(vtkCommand::DisableEvent, nullptr);
        SetCurrentRenderer(nullptr);
    }
}

void OrientationWidget::SetInteractive(int on)
{
    if (!Interactor || !Enabled) {
        vtkWarningMacro("Set interactor and Enabled before changing interaction.");
        return;
    }
    // Compares truth values, so passing 5 while interactive is 1 changes nothing.
    if ((on != 0) == (interactive != 0)) {
        return;
    }
    if (on) {
        Interactor->AddObserver(vtkCommand::MouseMoveEvent, EventCallbackCommand, Priority);
    } else {
        // Removes this command from every event it was added for, not just mouse moves.
        Interactor->RemoveObserver(EventCallbackCommand);
    }
    interactive = on;
    if (Interactor->GetRenderWindow()) {
        Interactor->GetRenderWindow()->InvokeEvent(vtkCommand::UserEvent + 14, nullptr);
    }
}

void OrientationWidget::followCamera()
{
    if (!CurrentRenderer || !marker) {
        return;
    }
    vtkCamera* parent = CurrentRenderer->GetActiveCamera();
    vtkCamera* own = renderer->GetActiveCamera();
    // Only the direction and the up vector last: ResetCamera below moves the camera along that
    // direction until the marker fits, so zooming or panning the main view does not change the
    // marker's size or place.
    own->SetPosition(parent->GetPosition());
    own->SetFocalPoint(parent->GetFocalPoint());
    own->SetViewUp(parent->GetViewUp());
    auto* actor = vtkActor::SafeDownCast(marker);
    if (!actor || !actor->GetMapper()) {
        renderer->ResetCamera();
        return;
    }
    double b[6];
    actor->GetMapper()->GetBounds(b);
    vtkNew<vtkMatrix4x4> m;
    actor->GetMatrix(m);
    const double lo[4] = {b[0], b[2], b[4], 1};
    const double hi[4] = {b[1], b[3], b[5], 1};
    double p[4], q[4];
    m->MultiplyPoint(lo, p);
    m->MultiplyPoint(hi, q);
    // The matrix can swap the corners, and VTK takes bounds with a minimum above the maximum as
    // unset. A half turn about z sends x from -0.5 and 0.5 to 0.5 and -0.5, and sorting restores
    // the order.
    const double bounds[6] = {std::min(p[0], q[0]), std::max(p[0], q[0]), std::min(p[1], q[1]),
                              std::max(p[1], q[1]), std::min(p[2], q[2]), std::max(p[2], q[2])};
    renderer->ResetCamera(bounds);
}

void OrientationWidget::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "OrientationMarker: " << marker << "\n";
    os << indent << "Interactive: " << interactive << "\n";
    os << indent << "Tolerance: " << tolerance << "\n";
}

// Returns the cube whether or not it is the current marker, without adding a reference for the
// caller.
vtkActor* OrientationWidget::cubeActor() const
{
    return cube;
}

vtkActor* OrientationWidget::headActor() const
{
    return head;
}

vtkRenderer* OrientationWidget::markerRenderer() const
{
    return renderer;
}
