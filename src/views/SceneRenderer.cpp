#include "views/SceneRenderer.h"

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

void SceneRenderer::applyClippingFloor(double& nearPlane, double& farPlane)
{
    if (nearPlane < 1.0)
        nearPlane = 1.0;
    if (farPlane < nearPlane + 1.0)
        farPlane = nearPlane + 1.0;
}

void SceneRenderer::ResetCameraClippingRange(const double bounds[6])
{
    vtkOpenGLRenderer::ResetCameraClippingRange(bounds);
    if (!IsActiveCameraCreated())
        return;
    vtkCamera* camera = GetActiveCamera();
    double range[2];
    camera->GetClippingRange(range);
    applyClippingFloor(range[0], range[1]);
    camera->SetClippingRange(range);
}

}  // namespace krv
