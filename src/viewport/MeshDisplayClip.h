#pragma once

#include <vtkClipClosedSurface.h>

namespace krv {

// The 3D view's closed-surface clip of a mesh. While no plane is set it
// passes on the geometry remembered for the mesh (MeshDisplayGeometry),
// normals included, instead of copying the mesh: the normals stage after it
// then passes that on too, and nothing is computed on the GUI thread.
class MeshDisplayClip : public vtkClipClosedSurface {
public:
    static MeshDisplayClip* New();
    vtkTypeMacro(MeshDisplayClip, vtkClipClosedSurface);
    MeshDisplayClip(const MeshDisplayClip&) = delete;
    void operator=(const MeshDisplayClip&) = delete;

    // Whether the last run gave the remembered geometry.
    bool gavePrepared() const { return prepared; }

protected:
    MeshDisplayClip() = default;
    ~MeshDisplayClip() override = default;
    int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                    vtkInformationVector* outputVector) override;

private:
    bool prepared = false;
};

}  // namespace krv
