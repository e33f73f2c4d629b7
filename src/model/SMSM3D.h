#pragma once

#include "model/SMSM.h"

namespace vorl {

// The shape model in space. Its faces are triangles.
class SMSM3D : public SMSM {
public:
    SMSM3D() : SMSM(3) {}
    ~SMSM3D() override;

    // --- Geometry exchange ------------------------------------------------
    using SMSM::importFromVTKPolyData;
    // Points are moved by the matrix before they become masses; triangle
    // strips are split into triangles, polygons other than triangles skipped.
    void importFromVTKPolyData(vtkPolyData* polyData, const TransformationMatrix& matrix,
                               std::string group);

protected:
    int getClassDimensionality() const override { return 3; }
};

}  // namespace vorl
