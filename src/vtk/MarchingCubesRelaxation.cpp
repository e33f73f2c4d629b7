// Smoothing of the points whose edge values reached neither bound of the
// value range: their place on the edge is a clamp or a guess, so they and
// their direct neighbours are pulled towards their neighbours' centroid.

#include <cstdint>
#include <memory>
#include <vector>

#include <vtkCellArray.h>

#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "vtk/MarchingCubes.h"

namespace krv {

namespace {

// The points sharing a cell edge with `pointId`, each once, in the order
// first met: cellsOf(point, count, ids) lists the point's cells in cell id
// order, pointsOf(cell, count, ids) a cell's points.
template <typename CellsOf, typename PointsOf>
void edgeNeighbours(vtkIdType pointId, CellsOf cellsOf, PointsOf pointsOf, vtkIdList* neighbours)
{
    neighbours->Reset();
    vtkIdType cellCount = 0;
    const vtkIdType* cellIds = nullptr;
    cellsOf(pointId, cellCount, cellIds);
    for (vtkIdType c = 0; c < cellCount; ++c) {
        vtkIdType n = 0;
        const vtkIdType* pts = nullptr;
        pointsOf(cellIds[c], n, pts);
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

// The cells of every point of a mesh made of polygons only, in cell id order
// as the mesh's point-to-cell links list them, in two flat arrays: counted,
// then filled in one pass each. The surface needs them only here, so they
// are not built as VTK links (one allocation per point).
struct PointCells {
    std::vector<vtkIdType> first;  // per point, and one past the last
    std::vector<vtkIdType> cells;

    PointCells(vtkCellArray* polys, vtkIdType pointCount)
        : first(static_cast<std::size_t>(pointCount) + 1, 0)
    {
        const vtkIdType cellCount = polys->GetNumberOfCells();
        vtkIdType n = 0;
        const vtkIdType* pts = nullptr;
        for (vtkIdType c = 0; c < cellCount; ++c) {
            polys->GetCellAtId(c, n, pts);
            for (vtkIdType k = 0; k < n; ++k)
                ++first[static_cast<std::size_t>(pts[k]) + 1];
        }
        for (std::size_t p = 1; p < first.size(); ++p)
            first[p] += first[p - 1];
        cells.resize(static_cast<std::size_t>(first.back()));
        std::vector<vtkIdType> next(first.begin(), first.end() - 1);
        for (vtkIdType c = 0; c < cellCount; ++c) {
            polys->GetCellAtId(c, n, pts);
            for (vtkIdType k = 0; k < n; ++k)
                cells[static_cast<std::size_t>(next[static_cast<std::size_t>(pts[k])]++)] = c;
        }
    }
};

}  // namespace

void MarchingCubes::collectEdgeNeighbours(vtkPolyData* mesh, vtkIdType pointId, vtkIdList* neighbours)
{
    edgeNeighbours(
        pointId,
        [mesh](vtkIdType p, vtkIdType& n, const vtkIdType*& ids) {
            vtkIdType* cells = nullptr;
            mesh->GetPointCells(p, n, cells);
            ids = cells;
        },
        [mesh](vtkIdType c, vtkIdType& n, const vtkIdType*& pts) { mesh->GetCellPoints(c, n, pts); },
        neighbours);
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
    // Meshes of polygons only (every surface this filter makes) get their
    // point cells listed here; others use the mesh's own links.
    std::unique_ptr<PointCells> index;
    vtkCellArray* polys = output->GetPolys();
    if (output->GetNumberOfVerts() == 0 && output->GetNumberOfLines() == 0 && output->GetNumberOfStrips() == 0 &&
        polys != nullptr) {
        index = std::make_unique<PointCells>(polys, pointCount);
    } else {
        output->BuildLinks();
    }
    auto collect = [&](vtkIdType id, vtkIdList* neighbours) {
        if (index == nullptr) {
            collectEdgeNeighbours(output, id, neighbours);
            return;
        }
        edgeNeighbours(
            id,
            [&index](vtkIdType p, vtkIdType& n, const vtkIdType*& ids) {
                const std::size_t at = static_cast<std::size_t>(p);
                n = index->first[at + 1] - index->first[at];
                ids = index->cells.data() + index->first[at];
            },
            [polys](vtkIdType c, vtkIdType& n, const vtkIdType*& pts) { polys->GetCellAtId(c, n, pts); },
            neighbours);
    };
    vtkNew<vtkIdList> neighbours;
    bool anyUnlabelled = false;
    for (signed char l : label)
        anyUnlabelled = anyUnlabelled || l < 0;
    if (anyUnlabelled) {
        for (vtkIdType i = 0; i < nonCrossing->GetNumberOfIds(); ++i) {
            const vtkIdType id = nonCrossing->GetId(i);
            if (id < 0 || id >= pointCount)
                continue;
            collect(id, neighbours);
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
    // The cells stay while the points move: each moved point's neighbours
    // are found once, not on every step.
    std::vector<std::size_t> ringStart(moved.size() + 1, 0);
    std::vector<vtkIdType> ring;
    ring.reserve(moved.size() * 6);
    for (std::size_t i = 0; i < moved.size(); ++i) {
        ringStart[i] = ring.size();
        collect(moved[i], neighbours);
        const vtkIdType* ids = neighbours->GetPointer(0);
        ring.insert(ring.end(), ids, ids + neighbours->GetNumberOfIds());
    }
    ringStart[moved.size()] = ring.size();

    const std::int64_t units = std::int64_t(slabCount) + relaxationSteps + 1;
    for (int g = 0; g < relaxationSteps; ++g) {
        UpdateProgress(static_cast<double>(std::int64_t(slabCount) + 1 + g) / static_cast<double>(units));
        if (GetAbortExecute())
            break;
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const vtkIdType id = moved[i];
            double p[3];
            points->GetPoint(id, p);
            double* q = &next[3 * static_cast<std::size_t>(id)];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            const vtkIdType* around = ring.data() + ringStart[i];
            const vtkIdType n = static_cast<vtkIdType>(ringStart[i + 1] - ringStart[i]);
            // A point no triangle uses (its triangle was dropped as
            // degenerate) has no centroid to move to and stays.
            if (n == 0)
                continue;
            double c[3] = {0.0, 0.0, 0.0};
            for (vtkIdType k = 0; k < n; ++k) {
                double nb[3];
                points->GetPoint(around[k], nb);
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
