#pragma once

#include <vtkPolyDataNormals.h>

namespace krv {

// The 3D view's normals stage of a mesh: after a MeshDisplayClip that gave
// the geometry remembered for the mesh it passes that on unchanged (it is
// this stage's own result, computed before); otherwise it computes.
class MeshDisplayNormals : public vtkPolyDataNormals {
public:
    static MeshDisplayNormals* New();
    vtkTypeMacro(MeshDisplayNormals, vtkPolyDataNormals);
    MeshDisplayNormals(const MeshDisplayNormals&) = delete;
    void operator=(const MeshDisplayNormals&) = delete;

protected:
    MeshDisplayNormals() = default;
    ~MeshDisplayNormals() override = default;
    int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                    vtkInformationVector* outputVector) override;
};

}  // namespace krv
