#pragma once

#include <vtkType.h>

class vtkViewport;

namespace krv {

// Conversions between world, display and view coordinates through a
// viewport's renderer. View depth lies in [0, 1] inside the camera's
// clipping range.
void worldToDisplay(vtkViewport* viewport, const double world[3], double display[3]);
void displayToWorld(vtkViewport* viewport, const double display[3], double world[3]);
void worldToView(vtkViewport* viewport, const double world[3], double view[3]);
inline bool depthOnSlice(double z)
{
    return z >= 0.0 && z <= 1.0;
}
// True when every point is off the slab on the same side (all below 0 or all
// above 1), or any point is not a number: such an actor draws nothing.
bool allOffOnOneSide(const double* depths, int count);

// Tells whether what an actor placed in viewport pixels must be rebuilt: the
// viewport, its size or its camera changed since the last call.
class ViewportWatch {
public:
    bool changed(vtkViewport* viewport);

private:
    vtkViewport* last = nullptr;
    int size[2] = {-1, -1};
    vtkMTimeType cameraTime = 0;
};

}  // namespace krv
