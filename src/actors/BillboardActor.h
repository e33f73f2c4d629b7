#pragma once

#include <vtkFollower.h>

namespace krv {

// A follower that faces the camera of whichever renderer draws it, also
// inside transformed assemblies: the camera's vectors are brought into the
// actor's own frame. It holds no camera between renders.
class BillboardActor : public vtkFollower {
public:
    static BillboardActor* New();
    vtkTypeMacro(BillboardActor, vtkFollower);

    BillboardActor(const BillboardActor&) = delete;
    void operator=(const BillboardActor&) = delete;

    // The prop matrix turned to face the camera (the plain prop matrix
    // without one).
    void GetMatrix(vtkMatrix4x4* out) override;
    using vtkFollower::GetMatrix;
    void ComputeMatrix() override;
    // Borrows the renderer's active camera for the duration of the render.
    void Render(vtkRenderer* renderer) override;
    void Render(vtkRenderer*, vtkMapper*) override {}

protected:
    BillboardActor() = default;
    ~BillboardActor() override = default;
};

}  // namespace krv
