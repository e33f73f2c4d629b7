#include "model/SMSM3D.h"

namespace vorl {

SMSM3D::~SMSM3D() = default;

void SMSM3D::importFromVTKPolyData(vtkPolyData* polyData, const TransformationMatrix& matrix,
                                   std::string group)
{
    importPolyData(polyData, &matrix, group, false);
}

}  // namespace vorl
