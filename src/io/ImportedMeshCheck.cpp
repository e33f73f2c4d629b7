#include "io/ImportedMeshCheck.h"

#include <cmath>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace krv {

bool checkImportedMesh(vtkPolyData* mesh, QString& reason)
{
    if (!mesh)
        return true;
    const vtkIdType points = mesh->GetNumberOfPoints();
    for (vtkIdType i = 0; i < points; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            reason = QStringLiteral("point %1 has a coordinate that is not a finite number").arg(i);
            return false;
        }
    }
    for (vtkCellArray* cells : {mesh->GetVerts(), mesh->GetLines(), mesh->GetPolys(), mesh->GetStrips()}) {
        if (!cells)
            continue;
        vtkIdType count = 0;
        const vtkIdType* ids = nullptr;
        for (cells->InitTraversal(); cells->GetNextCell(count, ids);)
            for (vtkIdType k = 0; k < count; ++k)
                if (ids[k] < 0 || ids[k] >= points) {
                    reason = QStringLiteral("a cell names point %1 of %2").arg(ids[k]).arg(points);
                    return false;
                }
    }
    return true;
}

}  // namespace krv
