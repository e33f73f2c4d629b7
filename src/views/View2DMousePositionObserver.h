#pragma once

#include <vtkCommand.h>

#include "views/View2D.h"

namespace krv {

// Keeps the world and voxel position under the mouse on the shown slice for
// the corner texts and the widgets; invalid off the image and after leaving.
class View2D::MousePositionObserver : public vtkCommand {
public:
    static MousePositionObserver* New() { return new MousePositionObserver; }
    vtkTypeMacro(MousePositionObserver, vtkCommand);

    void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;
    void setView(View2D* v) { view = v; }
    void update();
    void invalidate() { valid = false; }
    bool position(double* world, int* voxel) const;
    bool displayPosition(double world[3], int displaySlice[3]) const;

private:
    View2D* view = nullptr;
    double worldPosition[3] = {0, 0, 0};
    int voxelPosition[3] = {0, 0, 0};
    int displaySlice[3] = {0, 0, 0};
    bool valid = false;
};

}  // namespace krv
