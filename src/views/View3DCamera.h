#pragma once

#include <vtkOpenGLCamera.h>

namespace krv {

// The 3D view's camera, stereo-aware: the eyes can be swapped, and the row
// parity of the viewport on screen (set by the stereo observer) inverts the
// requested eye once more, so row-interlaced stereo lands on the right rows.
// GetLeftEye reports the last requested eye exclusive-or the swap.
class View3DCamera : public vtkOpenGLCamera {
public:
    static View3DCamera* New();
    vtkTypeMacro(View3DCamera, vtkOpenGLCamera);

    View3DCamera(const View3DCamera&) = delete;
    void operator=(const View3DCamera&) = delete;

    void SetLeftEye(int left) override;
    int GetLeftEye() override;

    void setEyesSwapped(bool swapped);
    bool eyesSwapped() const { return swapped; }
    void setRowParity(bool parity) { rowParity = parity; }
    bool getRowParity() const { return rowParity; }

protected:
    View3DCamera();
    ~View3DCamera() override;

private:
    bool swapped = false;
    bool rowParity = false;
};

}  // namespace krv
