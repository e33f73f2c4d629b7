#pragma once

#include <vtkClipClosedSurface.h>

class vtkPlaneCollection;
class vtkPolyData;

namespace krv {

// The 3D view's closed-surface clip of a mesh. While no plane cuts the mesh
// (none is set, or the mesh's bounds lie wholly on the kept side of each,
// as inside the clipping box) it passes on the geometry remembered for the
// mesh (MeshDisplayGeometry), normals included, instead of copying the mesh:
// the normals stage after it then passes that on too, and nothing is
// computed on the GUI thread.
class MeshDisplayClip : public vtkClipClosedSurface {
public:
    static MeshDisplayClip* New();
    vtkTypeMacro(MeshDisplayClip, vtkClipClosedSurface);
    MeshDisplayClip(const MeshDisplayClip&) = delete;
    void operator=(const MeshDisplayClip&) = delete;

    // Whether the last run gave the remembered geometry.
    bool gavePrepared() const { return prepared; }
    // True when clipping the mesh with the planes would keep all of it.
    static bool cutsNothing(vtkPlaneCollection* planes, vtkPolyData* mesh);

protected:
    MeshDisplayClip() = default;
    ~MeshDisplayClip() override = default;
    int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                    vtkInformationVector* outputVector) override;

private:
    bool prepared = false;
};

}  // namespace krv
