#include "actors/View2DPolyDataClippingActor.h"

#include "actors/ViewportMath.h"

#include <vtkAppendPolyData.h>
#include <vtkCamera.h>
#include <vtkClipPolyData.h>
#include <vtkExtractEdges.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTransformCoordinateSystems.h>

namespace krv {

vtkStandardNewMacro(View2DPolyDataClippingActor);

namespace {
vtkPlane* plane(double nx, double ny, double nz, double ox, double oy, double oz)
{
    vtkPlane* p = vtkPlane::New();
    p->SetNormal(nx, ny, nz);
    p->SetOrigin(ox, oy, oz);
    return p;
}

// A plane a x + b y + c z + d = 0 as a vtkPlane through a point on an axis.
vtkPlane* planeOf(const double* f)
{
    double o[3] = {0, 0, 0};
    if (f[0] != 0)
        o[0] = -f[3] / f[0];
    else if (f[1] != 0)
        o[1] = -f[3] / f[1];
    else if (f[2] != 0)
        o[2] = -f[3] / f[2];
    return plane(f[0], f[1], f[2], o[0], o[1], o[2]);
}
}  // namespace

View2DPolyDataClippingActor::View2DPolyDataClippingActor()
{
    input = vtkAppendPolyData::New();
    edges = vtkExtractEdges::New();
    vtkNew<vtkPolyData> empty;
    input->AddInputData(empty);
    nearClip = vtkClipPolyData::New();
    farClip = vtkClipPolyData::New();
    for (vtkClipPolyData* c : {nearClip, farClip}) {
        c->InsideOutOff();
        c->GenerateClippedOutputOn();
    }
    vtkPlane* n = plane(0, 0, 1, 0, 0, 1);
    vtkPlane* f = plane(0, 0, -1, 0, 0, -1);
    nearClip->SetClipFunction(n);
    farClip->SetClipFunction(f);
    n->Delete();
    f->Delete();
    nearClip->SetInputConnection(input->GetOutputPort());
    farClip->SetInputConnection(nearClip->GetOutputPort(0));

    whole = vtkActor2D::New();
    inside = vtkActor2D::New();
    front = vtkActor2D::New();
    behind = vtkActor2D::New();
    vtkAlgorithmOutput* sources[4] = {input->GetOutputPort(), farClip->GetOutputPort(0), nearClip->GetOutputPort(1),
                                      farClip->GetOutputPort(1)};
    vtkActor2D* actors[4] = {whole, inside, front, behind};
    for (int i = 0; i < 4; ++i) {
        transforms[i] = vtkTransformCoordinateSystems::New();
        transforms[i]->SetInputCoordinateSystemToWorld();
        transforms[i]->SetOutputCoordinateSystemToViewport();
        transforms[i]->SetInputConnection(sources[i]);
        vtkNew<vtkPolyDataMapper2D> mapper;
        mapper->SetInputConnection(transforms[i]->GetOutputPort());
        mapper->ScalarVisibilityOff();
        actors[i]->SetMapper(mapper);
    }
    vtkNew<vtkProperty2D> wholeProperty;
    wholeProperty->SetColor(0, 1, 0);
    wholeProperty->SetOpacity(1);
    whole->SetProperty(wholeProperty);
    for (vtkActor2D* a : {inside, front, behind}) {
        a->GetProperty()->SetColor(1, 1, 1);
        a->GetProperty()->SetOpacity(1);
    }
    front->GetProperty()->SetLineStipplePattern(0x9999);
    behind->GetProperty()->SetLineStipplePattern(0x9999);
}

View2DPolyDataClippingActor::~View2DPolyDataClippingActor()
{
    for (vtkTransformCoordinateSystems* t : transforms)
        t->Delete();
    whole->Delete();
    inside->Delete();
    front->Delete();
    behind->Delete();
    farClip->Delete();
    nearClip->Delete();
    input->Delete();
    edges->Delete();
}

void View2DPolyDataClippingActor::setInputData(vtkPolyData* data)
{
    input->RemoveAllInputs();
    if (data) {
        input->AddInputData(data);
    } else {
        vtkNew<vtkPolyData> empty;
        input->AddInputData(empty);
    }
}

void View2DPolyDataClippingActor::setInputEdges(vtkPolyData* data)
{
    input->RemoveAllInputs();
    if (data) {
        edges->SetInputData(data);
        input->AddInputConnection(edges->GetOutputPort());
    } else {
        vtkNew<vtkPolyData> empty;
        input->AddInputData(empty);
    }
}

void View2DPolyDataClippingActor::setInsideColor(double r, double g, double b)
{
    inside->GetProperty()->SetColor(r, g, b);
}

void View2DPolyDataClippingActor::setOutsideColor(double r, double g, double b)
{
    front->GetProperty()->SetColor(r, g, b);
    behind->GetProperty()->SetColor(r, g, b);
}

void View2DPolyDataClippingActor::setOutsideStipplePattern(int pattern)
{
    front->GetProperty()->SetLineStipplePattern(pattern);
    behind->GetProperty()->SetLineStipplePattern(pattern);
}

void View2DPolyDataClippingActor::setOutsideOpacity(double opacity)
{
    front->GetProperty()->SetOpacity(opacity);
    behind->GetProperty()->SetOpacity(opacity);
}

double View2DPolyDataClippingActor::getOutsideOpacity()
{
    return front->GetProperty()->GetOpacity();
}

void View2DPolyDataClippingActor::setLineWidth(float width)
{
    for (vtkActor2D* a : {whole, inside, front, behind})
        a->GetProperty()->SetLineWidth(width);
}

float View2DPolyDataClippingActor::getLineWidth()
{
    return whole->GetProperty()->GetLineWidth();
}

vtkPlane* View2DPolyDataClippingActor::nearPlane() const
{
    return vtkPlane::SafeDownCast(nearClip->GetClipFunction());
}

vtkPlane* View2DPolyDataClippingActor::farPlane() const
{
    return vtkPlane::SafeDownCast(farClip->GetClipFunction());
}

int View2DPolyDataClippingActor::RenderOverlay(vtkViewport* viewport)
{
    // The world-to-viewport transforms do not see camera changes themselves.
    const bool moved = watch.changed(viewport);
    for (vtkTransformCoordinateSystems* t : transforms) {
        t->SetViewport(viewport);
        if (moved)
            t->Modified();
    }
    if (auto* renderer = vtkRenderer::SafeDownCast(viewport)) {
        vtkCamera* camera = renderer->GetActiveCamera();
        if (camera && camera->GetMTime() > planesTime.GetMTime()) {
            double planes[24];
            camera->GetFrustumPlanes(renderer->GetTiledAspectRatio(), planes);
            // Frustum normals point inwards, so each clip keeps the slab's side.
            vtkPlane* n = planeOf(planes + 16);
            vtkPlane* f = planeOf(planes + 20);
            nearClip->SetClipFunction(n);
            farClip->SetClipFunction(f);
            n->Delete();
            f->Delete();
            planesTime.Modified();
        }
    }
    const int* size = viewport->GetSize();
    if (size[0] < 1 || size[1] < 1)
        return 0;
    int count = 0;
    if (showWhole)
        count += whole->RenderOverlay(viewport);
    if (showBehind)
        count += behind->RenderOverlay(viewport);
    if (showInside)
        count += inside->RenderOverlay(viewport);
    if (showFront)
        count += front->RenderOverlay(viewport);
    return count;
}

void View2DPolyDataClippingActor::ReleaseGraphicsResources(vtkWindow* window)
{
    for (vtkActor2D* a : {whole, inside, front, behind})
        a->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
