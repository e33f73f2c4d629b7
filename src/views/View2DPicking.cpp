// The 2D view's relation between screen positions and the shown slice:
// picks, mouse tracking, zoom percentage, camera placement for a box and
// the touch gestures.
#include <algorithm>
#include <cmath>

#include <QVTKInteractor.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkRenderer.h>

#include "core/Mathematics.h"
#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"
#include "views/Annotations2D.h"
#include "views/Crosshair.h"
#include "views/InteractorStyleCommon.h"
#include "views/SceneRenderer.h"
#include "views/View2D.h"
#include "views/View2DCamera.h"
#include "views/View2DMousePositionObserver.h"

namespace krv {

void View2D::MousePositionObserver::Execute(vtkObject*, unsigned long eventId, void*)
{
    if (!view)
        return;
    if (eventId == vtkCommand::LeaveEvent) {
        // Leaving only drops the valid flag; the last positions stay stored and are still copied
        // out by position() beside a false result.
        valid = false;
        view->annotations()->refreshMouseTexts();
        view->annotations()->redraw();
    } else if (eventId == vtkCommand::MouseMoveEvent) {
        update();
    }
    view->requestRender();
}

void View2D::MousePositionObserver::update()
{
    if (!view)
        return;
    const int* p = view->getInteractor()->GetEventPosition();
    // Cleared before the pick, so that a view without an image, or a failed pick, ends up invalid
    // instead of keeping the previous answer.
    valid = false;
    const vorl::DatasetWorldEmbedding* embedding = nullptr;
    vtkSmartPointer<vtkImageData> image = view->currentImage(embedding);
    if (image) {
        displaySlice[0] = p[0];
        displaySlice[1] = p[1];
        displaySlice[2] = view->currentSlice();
        const double display[2] = {double(p[0]), double(p[1])};
        double voxel[3];
        if (view->pickWorld(display, displaySlice[2], worldPosition, voxel)) {
            int dims[3];
            image->GetDimensions(dims);
            valid = true;
            for (int i = 0; i < 3; ++i) {
                voxelPosition[i] = vorl::Mathematics::round(voxel[i]);
                // The test is on the rounded index: with 512 voxels, 511.4 becomes 511 and counts
                // as on the image, while 511.6 becomes 512 and does not.
                valid = valid && voxelPosition[i] >= 0 && voxelPosition[i] < dims[i];
            }
        }
    }
    Annotations2D* texts = view->annotations();
    if (texts->isTextVisible()) {
        texts->refreshMouseTexts();
        texts->refreshZoomText();
        texts->redraw();
    }
}

bool View2D::MousePositionObserver::position(double* world, int* voxel) const
{
    for (int i = 0; i < 3; ++i) {
        if (world)
            world[i] = worldPosition[i];
        if (voxel)
            voxel[i] = voxelPosition[i];
    }
    return valid;
}

bool View2D::MousePositionObserver::displayPosition(double world[3], int slice[3]) const
{
    for (int i = 0; i < 3; ++i) {
        world[i] = worldPosition[i];
        slice[i] = displaySlice[i];
    }
    return valid;
}

bool View2D::mousePosition(double world[3], int voxel[3]) const
{
    return mouseObserver->position(world, voxel);
}

// Aligned perspectives show the input itself, other perspectives ask the provider for a resliced
// image. The embedding pointer is set to null whenever no image is returned, so callers can test
// either one.
vtkSmartPointer<vtkImageData> View2D::currentImage(const vorl::DatasetWorldEmbedding*& e)
{
    e = nullptr;
    if (isAligned(perspective)) {
        if (inputImage)
            e = &embedding;
        return inputImage;
    }
    if (!freePlaneImageProvider)
        return nullptr;
    vtkSmartPointer<vtkImageData> img = freePlaneImageProvider(freePlaneIndex(), e);
    if (!img)
        e = nullptr;
    return img;
}

const vorl::DatasetWorldEmbedding* View2D::currentEmbedding()
{
    const vorl::DatasetWorldEmbedding* e = nullptr;
    return currentImage(e) ? e : nullptr;
}

// Converts a display point to a world point, moves that into voxel coordinates, overwrites the
// depth coordinate with the slice and maps the result back. Both outputs are optional; with
// neither, the call only tells whether picking is possible. It does not check that the point is
// inside the image, which is why update() compares with the dimensions.
bool View2D::pickWorld(const double display[2], int slice, double world[3], double voxel[3])
{
    const int* size = sceneRenderer->GetRenderWindow() ? sceneRenderer->GetSize() : nullptr;
    const vorl::DatasetWorldEmbedding* e = currentEmbedding();
    if (!size || size[0] <= 0 || size[1] <= 0 || !e)
        return false;
    if (!world && !voxel)
        return true;
    sceneRenderer->SetDisplayPoint(display[0], display[1], 0);
    sceneRenderer->DisplayToWorld();
    double w[4];
    sceneRenderer->GetWorldPoint(w);
    // DisplayToWorld yields homogeneous coordinates, so under perspective the first three need
    // dividing by the fourth.
    if (w[3] != 0)
        for (int i = 0; i < 3; ++i)
            w[i] /= w[3];
    // Every pick lands on the shown slice, whatever the depth of the point.
    vorl::WorldCoordinates v = e->worldToExactVoxel(vorl::WorldCoordinates(w[0], w[1], w[2], 0));
    v[axis] = slice;
    const vorl::WorldCoordinates onSlice = e->exactVoxelToWorld(v);
    for (int i = 0; i < 3; ++i) {
        if (voxel)
            voxel[i] = v[i];
        if (world)
            world[i] = onSlice[i];
    }
    return true;
}

bool View2D::pickVoxel(const double display[2], int slice, double world[3], int voxel[3])
{
    double v[3];
    if (!pickWorld(display, slice, world, v))
        return false;
    if (voxel)
        for (int i = 0; i < 3; ++i)
            voxel[i] = vorl::Mathematics::round(v[i]);
    return true;
}

// Gives screen pixels per smallest voxel edge, times 100, or -1 when it cannot be measured.
// Example: 800 pixels spanning 400 voxels of 0.5 mm, with 0.5 mm also the smallest spacing, give
// 800 * 100 / 400 / 0.5 * 0.5 = 200.
double View2D::zoomPercent()
{
    const vorl::DatasetWorldEmbedding* e = currentEmbedding();
    double o[2], c1[2], c2[2];
    if (!e || !viewportCorners(o, c1, c2))
        return -1;
    const int slice = currentSlice();
    double v0[3], v1[3], v2[3];
    if (!pickWorld(o, slice, nullptr, v0) || !pickWorld(c1, slice, nullptr, v1) || !pickWorld(c2, slice, nullptr, v2))
        return -1;
    const int b = (axis + 1) % 3;
    const vorl::WorldCoordinates& s = e->getVoxelSpacing();
    const double m = std::min({s[0], s[1], s[2]});
    const double d = std::fabs(2 * v0[b] - v1[b] - v2[b]);
    if (d == 0 || s[b] == 0)
        return -1;
    // Picks the display coordinate that belongs to voxel axis b: 0 if c1 lies further from the
    // origin corner along b than c2 does, otherwise 1. This keeps the ratio right when the image
    // axes are swapped on screen.
    const int k = std::fabs(v0[b] - v1[b]) > std::fabs(v0[b] - v2[b]) ? 0 : 1;
    const double p = std::fabs(2 * o[k] - c1[k] - c2[k]);
    return p * 100 / d / s[b] * m;
}

// Works out a placement without moving the view's own camera: a temporary camera is lent to the
// renderer, fitted, read and replaced again. An early return added between the two SetActiveCamera
// calls would leave the view on the temporary camera.
bool View2D::computeCameraForBounds(const double bounds[6], CameraPlacement& placement)
{
    const vorl::DatasetWorldEmbedding* e = nullptr;
    if (!currentImage(e) || !e)
        return false;
    const double c[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
    const vorl::DatasetCoordinates vc = e->worldToVoxel(vorl::WorldCoordinates(c[0], c[1], c[2], 0));
    const double h[3] = {bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]};
    double up[3], d[3];
    perspectiveDirections(perspective, profileId, d, up);
    const double down[3] = {-up[0], -up[1], -up[2]};
    const double right[3] = {down[1] * d[2] - down[2] * d[1], down[2] * d[0] - down[0] * d[2],
                             down[0] * d[1] - down[1] * d[0]};
    double hw = std::fabs(right[0] * h[0] + right[1] * h[1] + right[2] * h[2]) / 2;
    double hh = std::fabs(down[0] * h[0] + down[1] * h[1] + down[2] * h[2]) / 2;
    // A box seen end-on (a length along the view's depth, a point) projects to
    // almost nothing, and fitting it zoomed the view thousands of times: such a
    // box is framed by its own largest extent, and a point keeps the zoom.
    const double largest = std::max({h[0], h[1], h[2]}) / 2;
    if (largest < 1e-5) {
        placement.halfHeight = viewCamera->GetParallelScale();
    } else {
        // With a largest half extent of 50, a box whose projected halves are both under 5 is
        // framed as 50 by 50.
        if (std::max(hw, hh) < largest / 10) {
            hw = largest;
            hh = largest;
        }
        int width = 0, height = 0;
        viewportSize(width, height);
        fitMargin(hw, hh, width, height);
        placement.halfHeight = hh;
    }

    double dWorld[3];
    axesToWorld(*e, d, dWorld);
    // A negative determinant means the embedding mirrors the axes, so the viewing direction is
    // turned round to look from the intended side.
    if (e->getWorld2VoxelMatrix().determinant() < 0)
        for (double& x : dWorld)
            x = -x;
    const vorl::WorldCoordinates& o = e->getDatasetOrigin();
    vtkSmartPointer<View2DCamera> temporary = vtkSmartPointer<View2DCamera>::New();
    temporary->DeepCopy(viewCamera);
    sceneRenderer->SetActiveCamera(temporary);
    temporary->SetFocalPoint(o[0], o[1], o[2]);
    // The starting position is just one step back from the dataset origin, enough to define the
    // direction; ResetCamera then keeps that direction and finds the centre and distance.
    temporary->SetPosition(o[0] - dWorld[0], o[1] - dWorld[1], o[2] - dWorld[2]);
    sceneRenderer->ResetCamera();
    temporary->setHalfExtents(hw, hh);
    double focal[3], position[3];
    temporary->GetFocalPoint(focal);
    temporary->GetPosition(position);
    sceneRenderer->SetActiveCamera(viewCamera);

    for (int i = 0; i < 3; ++i) {
        // An axis on which focal point and position differ is one the camera looks along: it keeps
        // the fitted values and supplies the slice. The other axes lie in the image plane and take
        // the box centre, so a view along z is centred in x and y only.
        if (std::fabs(focal[i] - position[i]) > 1e-6) {
            placement.sliceIndex = vc[i];
        } else {
            focal[i] = c[i];
            position[i] = c[i];
        }
        placement.focalPoint[i] = focal[i];
        placement.position[i] = position[i];
    }
    return true;
}

void View2D::zoomGesture(const double*, double factor)
{
    // A zero factor would divide the scale by zero. A factor of 2 halves the parallel scale and so
    // doubles the magnification.
    if (!interactorStyle || !(factor != 0))
        return;
    viewCamera->SetParallelScale(viewCamera->GetParallelScale() / factor);
}

void View2D::panGesture(const double from[2], const double to[2])
{
    if (!interactorStyle)
        return;
    // A touch gesture does not pass through the style's button handlers, so the renderer to pan is
    // set here first.
    interactorStyle->SetCurrentRenderer(sceneRenderer);
    interactorStyle->panBetween(from, to);
}

}  // namespace krv
