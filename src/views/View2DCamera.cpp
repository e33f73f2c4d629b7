/*
 * Switches a stereo window to mono for the span of one camera render, then back, and frames the
 * view by its half-height.
 */
#include "views/View2DCamera.h"

#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace krv {

vtkStandardNewMacro(View2DCamera);

View2DCamera::View2DCamera() = default;
View2DCamera::~View2DCamera() = default;

void View2DCamera::Render(vtkRenderer* renderer)
{
    vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
    const bool stereo = window && window->GetStereoRender();
    if (stereo)
        window->StereoRenderOff();
    vtkOpenGLCamera::Render(renderer);
    if (stereo)
        window->StereoRenderOn();
}

void View2DCamera::SetLeftEye(int)
{
    Stereo = 0;
}

void View2DCamera::setHalfExtents(const double& halfWidth, const double& halfHeight)
{
    setHalfExtents(&halfWidth, &halfHeight);
}

// The width goes unused: with parallel projection the horizontal extent follows from the parallel
// scale and the viewport's aspect ratio.
void View2DCamera::setHalfExtents(const double*, const double* halfHeight)
{
    SetParallelScale(*halfHeight);
}

}  // namespace krv
