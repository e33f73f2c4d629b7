#pragma once

#include <vtkOpenGLRenderer.h>

namespace krv {

// The main renderer of every view: the near clipping plane never comes closer
// than one world unit, and the far plane stays at least one unit behind it,
// so the depth buffer stays usable. A scene smaller than a millimetre
// (micro-CT voxels) takes a smaller unit: a floor of 1 mm would clip it away.
class SceneRenderer : public vtkOpenGLRenderer {
public:
    static SceneRenderer* New();
    vtkTypeMacro(SceneRenderer, vtkOpenGLRenderer);

    SceneRenderer(const SceneRenderer&) = delete;
    void operator=(const SceneRenderer&) = delete;

    using vtkOpenGLRenderer::ResetCameraClippingRange;
    void ResetCameraClippingRange(const double bounds[6]) override;

    // The floor rule on a computed range.
    static void applyClippingFloor(double& nearPlane, double& farPlane, double unit = 1.0);

    // The unit of the floor (1.0 unless set; only values above 0 are taken).
    void setClippingFloorUnit(double unit);
    double clippingFloorUnit() const { return floorUnit; }

protected:
    SceneRenderer();
    ~SceneRenderer() override;

private:
    double floorUnit = 1.0;
};

}  // namespace krv
