/*
 * Tests whether a mesh's cells are plain triangles and gives their corner ids, either in place as
 * a view into the cell array or copied to a 32-bit list. Cheap tests on counts and array types
 * come first and bound the sizes; one pass in pieces then checks offsets and ids and records two
 * numbers per piece. From those numbers the first-use question is answered without reading the
 * corners again, so it needs a view that has been through the check.
 */
#include "meshgen/PlainTriangles.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>

#include <algorithm>
#include <limits>

#include "core/ParallelFor.h"

namespace krv {

namespace {

using Index = std::uint32_t;

// Rounds up, so a short last piece counts: 98304 corners make one piece, 98307 make two.
std::size_t pieceCount(std::size_t corners)
{
    return (corners + kTrianglePieceCorners - 1) / kTrianglePieceCorners;
}

// True when every cell is a triangle of three different valid points; each
// piece's largest id goes to `pieceEnd` on the way.
template <typename Stored>
bool trianglesValid(const Stored* offsets, const Stored* connectivity, vtkIdType cells, vtkIdType pointCount,
                    PlainTriangleView& view)
{
    const std::size_t corners = static_cast<std::size_t>(3 * cells);
    // Bytes, not vector<bool>, whose packed bits would make pieces on different threads write to
    // the same word.
    std::vector<std::uint8_t> good(pieceCount(corners), 0);
    view.pieceEnd.assign(good.size(), 0);
    view.pieceJump.assign(good.size(), -1);
    vorl::parallelPieces(good.size(), 0, [&](std::size_t piece) {
        const std::size_t begin = piece * kTrianglePieceCorners, end = std::min(corners, begin + kTrianglePieceCorners);
        bool wrong = false;
        std::int64_t largest = -1, jump = -1;
        for (std::size_t r = begin; r < end; r += 3) {
            const Stored a = connectivity[r], b = connectivity[r + 1], d = connectivity[r + 2];
            // The offset test catches mixed cells whose ids merely add up: a 2-gon and a 4-gon
            // also hold six ids, but their offsets run 0, 2, 6 instead of 0, 3, 6.
            wrong = wrong || offsets[r / 3] != static_cast<Stored>(r) || a < 0 || b < 0 || d < 0 || a >= pointCount ||
                    b >= pointCount || d >= pointCount || a == b || b == d || a == d;
            for (const std::int64_t id : {std::int64_t(a), std::int64_t(b), std::int64_t(d)}) {
                // Ids 5 6 7, 6 7 9 jump at 5 (nothing before it) and at 9 (past 8), so the piece
                // records jump 9 and end 10. A piece starting 0 1 2 records no jump.
                if (id > largest + 1)
                    jump = std::max(jump, id);
                largest = std::max(largest, id);
            }
        }
        good[piece] = !wrong;
        view.pieceEnd[piece] = wrong ? 0 : static_cast<std::uint32_t>(largest + 1);
        view.pieceJump[piece] = jump;
    });
    // The loop sees only where each cell starts; this last offset closes the final cell.
    return offsets[cells] == 3 * cells && detail::allTrue(good);
}

// The mesh's triangles as stored, before any check of the ids.
PlainTriangleView storedTriangles(vtkPolyData* mesh)
{
    PlainTriangleView view;
    vtkPoints* points = mesh ? mesh->GetPoints() : nullptr;
    vtkCellArray* polys = mesh ? mesh->GetPolys() : nullptr;
    if (!points || !polys || mesh->GetNumberOfVerts() > 0 || mesh->GetNumberOfLines() > 0 ||
        mesh->GetNumberOfStrips() > 0 || polys->GetNumberOfCells() == 0)
        return view;
    const vtkIdType n = points->GetNumberOfPoints();
    const vtkIdType cells = polys->GetNumberOfCells();
    // Both limits keep later 32-bit values from wrapping: one past the largest point id, and the
    // corner numbers.
    if (n <= 0 || static_cast<unsigned long long>(n) >= std::numeric_limits<Index>::max() ||
        3 * static_cast<unsigned long long>(cells) >= std::numeric_limits<std::uint32_t>::max())
        return view;
    if (!vtkFloatArray::FastDownCast(points->GetData()) && !vtkDoubleArray::FastDownCast(points->GetData()))
        return view;
    // Keeps the check's reads of three ids per cell inside the array, whatever the offsets say.
    if (polys->GetNumberOfConnectivityIds() != 3 * cells)
        return view;
    view.corners = static_cast<std::size_t>(3 * cells);
    view.points = static_cast<std::size_t>(n);
    if (polys->IsStorage64Bit())
        view.ids64 = polys->GetConnectivityArray64()->GetPointer(0);
    else
        view.ids32 = polys->GetConnectivityArray32()->GetPointer(0);
    return view;
}

bool valid(vtkPolyData* mesh, PlainTriangleView& view)
{
    vtkCellArray* polys = mesh->GetPolys();
    const vtkIdType cells = polys->GetNumberOfCells();
    const auto n = static_cast<vtkIdType>(view.points);
    if (view.ids64 != nullptr)
        return trianglesValid(polys->GetOffsetsArray64()->GetPointer(0), view.ids64, cells, n, view);
    return trianglesValid(polys->GetOffsetsArray32()->GetPointer(0), view.ids32, cells, n, view);
}

}  // namespace

std::vector<std::uint32_t> plainTriangleIds(vtkPolyData* mesh)
{
    const PlainTriangleView view = plainTriangleView(mesh);
    if (!view)
        return {};
    std::vector<Index> ids(view.corners);
    vorl::parallelPieces(pieceCount(view.corners), 0, [&](std::size_t piece) {
        const std::size_t begin = piece * kTrianglePieceCorners, end = std::min(view.corners, begin + kTrianglePieceCorners);
        for (std::size_t r = begin; r < end; ++r)
            ids[r] = view[r];
    });
    return ids;
}

// The stored view must be non-empty before the check, which uses the mesh and its cells without
// testing for null. A failed check returns a fresh view, since the old one already has its corners
// set.
PlainTriangleView plainTriangleView(vtkPolyData* mesh)
{
    PlainTriangleView view = storedTriangles(mesh);
    if (!view || !valid(mesh, view))
        return {};
    return view;
}

namespace detail {

bool allTrue(const std::vector<std::uint8_t>& flags)
{
    return std::find(flags.begin(), flags.end(), 0) == flags.end();
}

// A running maximum: piece ends 5, 4, 9 give 0, 5, 5, 9, so the second piece owns no ids and the
// third owns 5 to 8.
std::vector<std::uint32_t> firstOwnIds(const PlainTriangleView& view)
{
    std::vector<std::uint32_t> firstOwn(view.pieces() + 1, 0);
    for (std::size_t k = 0; k < view.pieces(); ++k)
        firstOwn[k + 1] = std::max(firstOwn[k], view.pieceEnd[k]);
    return firstOwn;
}

}  // namespace detail

bool inFirstUseOrder(const PlainTriangleView& view)
{
    if (!view)
        return false;
    // A new id is always the next one: past what the piece used before it,
    // an id may pass only the largest id of the pieces before.
    const std::vector<std::uint32_t> firstOwn = detail::firstOwnIds(view);
    // Catches unused points at the end of the numbering, which leave no jump behind.
    if (firstOwn.back() != view.points)
        return false;
    // With 5 ids used by earlier pieces, a jump to 5 is the next new id, but a jump to 6 skips 5.
    // The largest jump is enough, as smaller ones pass whenever it does.
    for (std::size_t k = 0; k < view.pieces(); ++k)
        if (view.pieceJump[k] > std::int64_t(firstOwn[k]))
            return false;
    return true;
}

}  // namespace krv
