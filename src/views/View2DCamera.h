#pragma once

#include <vtkOpenGLCamera.h>

namespace krv {

// The camera of every 2D view: never renders in stereo, and takes the view's
// framing as half-extents (its parallel scale is the half-height).
class View2DCamera : public vtkOpenGLCamera {
public:
    static View2DCamera* New();
    vtkTypeMacro(View2DCamera, vtkOpenGLCamera);

    View2DCamera(const View2DCamera&) = delete;
    void operator=(const View2DCamera&) = delete;

    void Render(vtkRenderer* renderer) override;
    void SetLeftEye(int eye) override;
    virtual void setHalfExtents(const double& halfWidth, const double& halfHeight);
    virtual void setHalfExtents(const double* halfWidth, const double* halfHeight);

protected:
    View2DCamera();
    ~View2DCamera() override;
};

}  // namespace krv
