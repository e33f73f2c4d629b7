/*
 * Stores the requested eye in the base camera, inverted while the row parity is off and again
 * while the eyes are swapped; reading undoes the parity step only.
 */
#include "views/View3DCamera.h"

#include <vtkObjectFactory.h>

namespace krv {

vtkStandardNewMacro(View3DCamera);

View3DCamera::View3DCamera() = default;
View3DCamera::~View3DCamera() = default;

void View3DCamera::SetLeftEye(int left)
{
    // Parity off, no swap: a request of 1 is stored as 0 and GetLeftEye returns 1.
    bool t = rowParity ? left != 0 : left == 0;
    if (swapped) {
        t = !t;
    }
    vtkOpenGLCamera::SetLeftEye(t ? 1 : 0);
}

int View3DCamera::GetLeftEye()
{
    const int stored = vtkOpenGLCamera::GetLeftEye();
    return rowParity ? stored : !stored;
}

void View3DCamera::setEyesSwapped(bool s)
{
    if (s != swapped) {
        // Flipped at once, so the swap holds before the next SetLeftEye.
        vtkOpenGLCamera::SetLeftEye(vtkOpenGLCamera::GetLeftEye() ? 0 : 1);
        swapped = s;
    }
}

}  // namespace krv
