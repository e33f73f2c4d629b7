/*
 * Draws a box or sphere region through two inner actors, a wireframe outline and a cut with the
 * slice plane, which share one user matrix. The shape setters only store values; updateSources
 * copies them into the VTK sources when the bounds are asked for or the opaque pass runs. VTK
 * renders the opaque pass before the translucent one, and the cross-section drawn in the latter
 * depends on that update. Without a viewport nothing is drawn.
 */
#include "viewport/ROIActor.h"

#include "dataset/ImageDataset.h"
#include "viewport/KRVViewport.h"

#include <vtkActor.h>
#include <vtkCubeSource.h>
#include <vtkCutter.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <cmath>

namespace krv {

ROIActor* ROIActor::New()
{
    return New(0);
}

ROIActor* ROIActor::New(int shape)
{
    // Built by hand because the constructor takes an argument; InitializeObjectBase does the
    // set-up that VTK's own New macros do. The caller owns the returned reference.
    auto* actor = new ROIActor(shape);
    actor->InitializeObjectBase();
    return actor;
}

namespace {
vtkSmartPointer<vtkPolyDataAlgorithm> makeSource(int shape)
{
    if (shape == 0)
        return vtkSmartPointer<vtkCubeSource>::New();
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetThetaResolution(50);
    sphere->SetPhiResolution(50);
    return sphere;
}

// Full ambient and no diffuse or specular light give the same colour at every angle.
void flatGreen(vtkProperty* p)
{
    p->SetColor(0, 1, 0);
    p->SetAmbient(1);
    p->SetDiffuse(0);
    p->SetSpecular(0);
}
}  // namespace

ROIActor::ROIActor(int shape)
    : shape(shape),
      solidSource(makeSource(shape)),
      outlineSource(makeSource(shape)),
      cutPlane(vtkSmartPointer<vtkPlane>::New()),
      cutter(vtkSmartPointer<vtkCutter>::New()),
      solidActor(vtkSmartPointer<vtkActor>::New()),
      outlineActor(vtkSmartPointer<vtkActor>::New()),
      userMatrix(vtkSmartPointer<vtkMatrix4x4>::New())
{
    cutter->SetCutFunction(cutPlane);
    // Cutting a surface gives its contour, so the cross-section is made of lines in the slice
    // plane.
    cutter->SetInputConnection(solidSource->GetOutputPort());
    vtkNew<vtkPolyDataMapper> solidMapper;
    solidMapper->SetInputConnection(cutter->GetOutputPort());
    solidActor->SetMapper(solidMapper);
    flatGreen(solidActor->GetProperty());
    // Must stay below 1: at 1 VTK counts the actor as opaque, and the translucent pass, the only
    // one called for it here, would draw nothing.
    solidActor->GetProperty()->SetOpacity(0.9);
    solidActor->GetProperty()->SetRepresentationToSurface();
    vtkNew<vtkPolyDataMapper> outlineMapper;
    outlineMapper->SetInputConnection(outlineSource->GetOutputPort());
    outlineActor->SetMapper(outlineMapper);
    flatGreen(outlineActor->GetProperty());
    outlineActor->GetProperty()->SetRepresentationToWireframe();
    solidActor->SetUserMatrix(userMatrix);
    outlineActor->SetUserMatrix(userMatrix);
}

ROIActor::~ROIActor() = default;

void ROIActor::setUserMatrix(vtkMatrix4x4* matrix)
{
    // The matrix is shared, not copied, so later changes to it move the region too. Null gives a
    // fresh identity, which userMatrix holds before the temporary pointer goes.
    userMatrix = matrix ? matrix : vtkSmartPointer<vtkMatrix4x4>::New().Get();
    solidActor->SetUserMatrix(userMatrix);
    outlineActor->SetUserMatrix(userMatrix);
    Modified();
}

void ROIActor::setColor(double r, double g, double b)
{
    solidActor->GetProperty()->SetColor(r, g, b);
    outlineActor->GetProperty()->SetColor(r, g, b);
}

void ROIActor::setLineWidth(double width)
{
    solidActor->GetProperty()->SetLineWidth(float(width));
    outlineActor->GetProperty()->SetLineWidth(float(width));
}

void ROIActor::setBoxBounds(double x0, double x1, double y0, double y1, double z0, double z1)
{
    // Bit 0 of k picks x, bit 1 y, bit 2 z: corner 5 is (x1, y0, z1). Corner 0 has the first value
    // of each pair and corner 7 the second, which updateSources uses as the bounds.
    for (int k = 0; k < 8; ++k) {
        cornerPoints[k][0] = (k & 1) ? x1 : x0;
        cornerPoints[k][1] = (k & 2) ? y1 : y0;
        cornerPoints[k][2] = (k & 4) ? z1 : z0;
    }
    Modified();
}

void ROIActor::setCenter(const double point[3])
{
    for (int i = 0; i < 3; ++i)
        sphereCenter[i] = point[i];
    Modified();
}

bool ROIActor::setRadius(double r)
{
    // Written as a negated test so that NaN is refused as well.
    if (!(r >= 0))
        return false;
    sphereRadius = r;
    Modified();
    return true;
}

bool ROIActor::in2DView() const
{
    return viewport && viewport->viewType() == KRVViewport::View2DType;
}

void ROIActor::computeSlicePlane(double origin[3], double normal[3]) const
{
    // Without a viewport, axis 2 and slice 0 are used. For axis 2 at slice 12 the point is (0, 0,
    // 12, 1) and the direction (0, 0, 1, 0); the fourth 0 keeps translation out of the direction.
    const int axis = viewport ? std::clamp(viewport->sliceAxis(), 0, 2) : 2;
    double voxel[4] = {0, 0, 0, 1}, direction[4] = {0, 0, 0, 0};
    voxel[axis] = viewport ? viewport->slicePosition() : 0;
    direction[axis] = 1;
    double point[4] = {voxel[0], voxel[1], voxel[2], 1}, dir[4] = {direction[0], direction[1], direction[2], 0};
    // Without a dataset the voxel coordinates are taken as world coordinates.
    if (const vorl::ImageDataset* ds = viewport ? viewport->inputDataset() : nullptr) {
        vtkNew<vtkMatrix4x4> m;
        const auto& v2w = ds->worldEmbedding.getVoxel2WorldMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m->SetElement(r, c, v2w(r, c));
        m->MultiplyPoint(voxel, point);
        m->MultiplyPoint(direction, dir);
    }
    double length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            dir[i] /= length;
    vtkNew<vtkMatrix4x4> inverse;
    vtkMatrix4x4::Invert(userMatrix, inverse);
    double p[4], n[4];
    // The dataset's matrix may have written the fourth components, so they are set again. Nothing
    // is divided by them later, so the matrices need to be affine.
    point[3] = 1;
    dir[3] = 0;
    inverse->MultiplyPoint(point, p);
    inverse->MultiplyPoint(dir, n);
    for (int i = 0; i < 3; ++i) {
        origin[i] = p[i];
        normal[i] = n[i];
    }
}

void ROIActor::updateSources()
{
    if (shape == 0) {
        for (vtkPolyDataAlgorithm* s : {solidSource.Get(), outlineSource.Get()}) {
            auto* cube = static_cast<vtkCubeSource*>(s);
            cube->SetBounds(cornerPoints[0][0], cornerPoints[7][0], cornerPoints[0][1], cornerPoints[7][1],
                            cornerPoints[0][2], cornerPoints[7][2]);
            cube->Modified();
        }
    } else {
        for (vtkPolyDataAlgorithm* s : {solidSource.Get(), outlineSource.Get()}) {
            auto* sphere = static_cast<vtkSphereSource*>(s);
            sphere->SetRadius(sphereRadius);
            sphere->SetCenter(sphereCenter[0], sphereCenter[1], sphereCenter[2]);
        }
    }
    if (in2DView()) {
        double origin[3], normal[3];
        computeSlicePlane(origin, normal);
        cutPlane->SetOrigin(origin);
        cutPlane->SetNormal(normal);
        cutter->Update();
    }
}

double* ROIActor::GetBounds()
{
    // Without this the outline would report the previous shape. Its bounds include the user
    // matrix.
    updateSources();
    outlineActor->GetBounds(bounds);
    return bounds;
}

int ROIActor::RenderOpaqueGeometry(vtkViewport* vp)
{
    if (!GetVisibility() || !viewport)
        return 0;
    updateSources();
    return outlineActor->RenderOpaqueGeometry(vp);
}

int ROIActor::RenderTranslucentPolygonalGeometry(vtkViewport* vp)
{
    if (!GetVisibility() || !in2DView())
        return 0;
    return solidActor->RenderTranslucentPolygonalGeometry(vp);
}

vtkTypeBool ROIActor::HasTranslucentPolygonalGeometry()
{
    return GetVisibility() && in2DView();
}

void ROIActor::ReleaseGraphicsResources(vtkWindow* window)
{
    solidActor->ReleaseGraphicsResources(window);
    outlineActor->ReleaseGraphicsResources(window);
}

}  // namespace krv
