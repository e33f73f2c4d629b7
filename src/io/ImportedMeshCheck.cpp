/*
 * Tests a polygon mesh for faults that would make later code read out of bounds or compute with
 * non-finite numbers. The full check goes from coordinates to cells to attached arrays and stops
 * at the first fault, with the cell part also callable alone. Dropping mismatched arrays is the
 * lenient course: run beforehand, it leaves the array tests nothing to refuse. A null mesh passes
 * everywhere.
 */
#include "io/ImportedMeshCheck.h"

#include <cmath>

#include <vtkAbstractArray.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace krv {

namespace {

// The first array of data whose tuple count is not `tuples`, or -1.
int mismatchedArray(vtkDataSetAttributes* data, vtkIdType tuples)
{
    // A null attribute set ends the loop at once and counts as having no mismatch. Tuples are
    // compared, not single numbers: ten normals of three components count as 10.
    for (int i = 0; data && i < data->GetNumberOfArrays(); ++i)
        if (vtkAbstractArray* a = data->GetAbstractArray(i))
            if (a->GetNumberOfTuples() != tuples)
                return i;
    return -1;
}

QString arrayName(vtkAbstractArray* a)
{
    return a && a->GetName() ? QString::fromUtf8(a->GetName()) : QStringLiteral("(unnamed)");
}

}  // namespace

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
    if (!cellsFitTheirPoints(mesh, reason))
        return false;
    // Index 0 is a valid find, so only a negative result means that all arrays fit.
    if (const int i = mismatchedArray(mesh->GetPointData(), points); i >= 0) {
        vtkAbstractArray* a = mesh->GetPointData()->GetAbstractArray(i);
        reason = QStringLiteral("the point array %1 holds %2 values for %3 points")
                     .arg(arrayName(a))
                     .arg(a->GetNumberOfTuples())
                     .arg(points);
        return false;
    }
    // Cell arrays run over all four kinds together: a mesh of 2 lines and 5 polygons needs 7
    // tuples.
    if (const int i = mismatchedArray(mesh->GetCellData(), mesh->GetNumberOfCells()); i >= 0) {
        vtkAbstractArray* a = mesh->GetCellData()->GetAbstractArray(i);
        reason = QStringLiteral("the cell array %1 holds %2 values for %3 cells")
                     .arg(arrayName(a))
                     .arg(a->GetNumberOfTuples())
                     .arg(mesh->GetNumberOfCells());
        return false;
    }
    return true;
}

bool cellsFitTheirPoints(vtkPolyData* mesh, QString& reason)
{
    if (!mesh)
        return true;
    const vtkIdType points = mesh->GetNumberOfPoints();
    // The fewest points of a vertex, line, polygon and strip: VTK's cell map
    // refuses a cell with fewer, and the normals filter that every mesh
    // passes then reads through a null cell table.
    const struct {
        vtkCellArray* cells;
        vtkIdType least;
    } kinds[] = {{mesh->GetVerts(), 1}, {mesh->GetLines(), 2}, {mesh->GetPolys(), 3}, {mesh->GetStrips(), 3}};
    for (const auto& [cells, least] : kinds) {
        if (!cells)
            continue;
        vtkIdType count = 0;
        const vtkIdType* ids = nullptr;
        // The traversal position is kept in the cell array itself, so nothing else may walk the
        // same array this way meanwhile.
        for (cells->InitTraversal(); cells->GetNextCell(count, ids);) {
            // The test against least would refuse an empty cell as well; this one only gives it a
            // plainer reason.
            if (count <= 0) {
                reason = QStringLiteral("a cell names no point");
                return false;
            }
            // Only a lower bound: a line cell through five points is a valid polyline.
            if (count < least) {
                reason = QStringLiteral("a cell of %1 points where its kind needs %2").arg(count).arg(least);
                return false;
            }
            // Ids count from 0, so with 8 points 7 is the last that fits. A mesh without points
            // therefore refuses any cell that names one.
            for (vtkIdType k = 0; k < count; ++k)
                if (ids[k] < 0 || ids[k] >= points) {
                    reason = QStringLiteral("a cell names point %1 of %2").arg(ids[k]).arg(points);
                    return false;
                }
        }
    }
    return true;
}

void dropMismatchedArrays(vtkPolyData* mesh, QStringList& notes)
{
    if (!mesh)
        return;
    const struct {
        vtkDataSetAttributes* data;
        vtkIdType tuples;
        const char* what;
    } kinds[] = {{mesh->GetPointData(), mesh->GetNumberOfPoints(), "points"},
                 {mesh->GetCellData(), mesh->GetNumberOfCells(), "cells"}};
    // Removing an array moves the later ones down an index, so the search starts again from the
    // front each time. With arrays 1 and 2 both wrong, removing 1 puts the other in its place,
    // where the next search finds it. Each pass removes one array, so the loop ends.
    for (const auto& kind : kinds)
        for (int i = mismatchedArray(kind.data, kind.tuples); i >= 0; i = mismatchedArray(kind.data, kind.tuples)) {
            vtkAbstractArray* a = kind.data->GetAbstractArray(i);
            // The note has to be built before the removal, which can free the array along with its
            // name and count.
            notes << QStringLiteral("The array %1 holds %2 values for %3 %4: it is not used.")
                         .arg(arrayName(a))
                         .arg(a->GetNumberOfTuples())
                         .arg(kind.tuples)
                         .arg(QLatin1String(kind.what));
            kind.data->RemoveArray(i);
        }
}

}  // namespace krv
