#pragma once

#include <vtkOpenGLRenderer.h>

namespace krv {

// The main renderer of every view: the near clipping plane never comes closer
// than one world unit, and the far plane stays at least one unit behind it,
// so the depth buffer stays usable.
class SceneRenderer : public vtkOpenGLRenderer {
public:
    static SceneRenderer* New();
    vtkTypeMacro(SceneRenderer, vtkOpenGLRenderer);

    SceneRenderer(const SceneRenderer&) = delete;
    void operator=(const SceneRenderer&) = delete;

    using vtkOpenGLRenderer::ResetCameraClippingRange;
    void ResetCameraClippingRange(const double bounds[6]) override;

    // The floor rule on a computed range.
    static void applyClippingFloor(double& nearPlane, double& farPlane);

protected:
    SceneRenderer();
    ~SceneRenderer() override;
};

}  // namespace krv
