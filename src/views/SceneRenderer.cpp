/*
 * Adjusts the clipping range that VTK fits to the scene bounds: the base class computes it first,
 * then the floor moves the near and far planes, and the result goes back to the active camera.
 */
#include "views/SceneRenderer.h"

#include <cmath>

#include <vtkCamera.h>

namespace krv {

SceneRenderer* SceneRenderer::New()
{
    auto* renderer = new SceneRenderer;
    renderer->InitializeObjectBase();
    renderer->SetLayer(0);
    return renderer;
}

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::applyClippingFloor(double& nearPlane, double& farPlane, double unit)
{
    if (nearPlane < unit)
        nearPlane = unit;
    // Tested after the near plane was raised: 0.2 to 0.5 with unit 1 becomes 1 to 2.
    if (farPlane < nearPlane + unit)
        farPlane = nearPlane + unit;
}

void SceneRenderer::setClippingFloorUnit(double unit)
{
    floorUnit = std::isfinite(unit) && unit > 0.0 ? unit : 1.0;
}

void SceneRenderer::ResetCameraClippingRange(const double bounds[6])
{
    vtkOpenGLRenderer::ResetCameraClippingRange(bounds);
    // GetActiveCamera() would create a camera here.
    if (!IsActiveCameraCreated())
        return;
    vtkCamera* camera = GetActiveCamera();
    double range[2];
    camera->GetClippingRange(range);
    applyClippingFloor(range[0], range[1], floorUnit);
    camera->SetClippingRange(range);
}

}  // namespace krv
