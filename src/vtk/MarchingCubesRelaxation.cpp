// Smoothing of the points whose edge values reached neither bound of the
// value range: their place on the edge is a clamp or a guess, so they and
// their direct neighbours are pulled towards their neighbours' centroid.

#include <cstdint>
#include <vector>

#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "vtk/MarchingCubes.h"

namespace krv {

void MarchingCubes::collectEdgeNeighbours(vtkPolyData* mesh, vtkIdType pointId, vtkIdList* neighbours)
{
    neighbours->Reset();
    vtkIdType cellCount = 0;
    vtkIdType* cellIds = nullptr;
    mesh->GetPointCells(pointId, cellCount, cellIds);
    for (vtkIdType c = 0; c < cellCount; ++c) {
        vtkIdType n = 0;
        const vtkIdType* pts = nullptr;
        mesh->GetCellPoints(cellIds[c], n, pts);
        for (vtkIdType e = 0; e < n; ++e) {
            const vtkIdType a = pts[e], b = pts[(e + 1) % n];
            vtkIdType other = -1;
            if (a == pointId)
                other = b;
            else if (b == pointId)
                other = a;
            if (other >= 0 && other != pointId && neighbours->IsId(other) < 0)
                neighbours->InsertNextId(other);
        }
    }
}

void MarchingCubes::relaxNonCrossingPoints(vtkPolyData* output, vtkIdList* nonCrossing)
{
    vtkPoints* points = output->GetPoints();
    const vtkIdType pointCount = points != nullptr ? output->GetNumberOfPoints() : 0;
    if (pointCount == 0)
        return;
    // -1 stays, 0 non-crossing (full factor), 1 direct neighbour (a quarter).
    std::vector<signed char> label(static_cast<std::size_t>(pointCount), -1);
    for (vtkIdType i = 0; i < nonCrossing->GetNumberOfIds(); ++i) {
        const vtkIdType id = nonCrossing->GetId(i);
        if (id >= 0 && id < pointCount)
            label[static_cast<std::size_t>(id)] = 0;
    }
    vtkNew<vtkIdList> neighbours;
    bool anyUnlabelled = false;
    for (signed char l : label)
        anyUnlabelled = anyUnlabelled || l < 0;
    if (anyUnlabelled) {
        for (vtkIdType i = 0; i < nonCrossing->GetNumberOfIds(); ++i) {
            const vtkIdType id = nonCrossing->GetId(i);
            if (id < 0 || id >= pointCount)
                continue;
            collectEdgeNeighbours(output, id, neighbours);
            for (vtkIdType k = 0; k < neighbours->GetNumberOfIds(); ++k) {
                signed char& l = label[static_cast<std::size_t>(neighbours->GetId(k))];
                if (l < 0)
                    l = 1;
            }
        }
    }
    std::vector<vtkIdType> moved;
    for (vtkIdType id = 0; id < pointCount; ++id)
        if (label[static_cast<std::size_t>(id)] >= 0)
            moved.push_back(id);
    std::vector<double> next(3 * static_cast<std::size_t>(pointCount));

    const std::int64_t units = std::int64_t(slabCount) + relaxationSteps + 1;
    for (int g = 0; g < relaxationSteps; ++g) {
        UpdateProgress(static_cast<double>(std::int64_t(slabCount) + 1 + g) / static_cast<double>(units));
        if (GetAbortExecute())
            break;
        for (vtkIdType id : moved) {
            double p[3];
            points->GetPoint(id, p);
            double* q = &next[3 * static_cast<std::size_t>(id)];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            collectEdgeNeighbours(output, id, neighbours);
            const vtkIdType n = neighbours->GetNumberOfIds();
            // A point no triangle uses (its triangle was dropped as
            // degenerate) has no centroid to move to and stays.
            if (n == 0)
                continue;
            double c[3] = {0.0, 0.0, 0.0};
            for (vtkIdType k = 0; k < n; ++k) {
                double nb[3];
                points->GetPoint(neighbours->GetId(k), nb);
                c[0] += nb[0];
                c[1] += nb[1];
                c[2] += nb[2];
            }
            const double w = relaxationFactor * (label[static_cast<std::size_t>(id)] == 0 ? 1.0 : 0.25);
            for (int a = 0; a < 3; ++a)
                q[a] = p[a] + w * (c[a] / static_cast<double>(n) - p[a]);
        }
        for (vtkIdType id : moved)
            points->SetPoint(id, &next[3 * static_cast<std::size_t>(id)]);
    }
    points->Modified();
}

}  // namespace krv
