#pragma once

#include <cstdint>
#include <vector>

#include <vtkType.h>

#include "core/ParallelFor.h"

class vtkPolyData;

namespace krv {

// The point ids of a mesh made of triangles only, three per triangle in
// cell order, for the steps that work on plain arrays. Empty unless the
// mesh has float or double points (fewer than 2^32), no vertices, lines or
// strips, and at least one triangle, each of three different valid points.
std::vector<std::uint32_t> plainTriangleIds(vtkPolyData* mesh);

// Corners per piece of the parallel passes over a view; the pieces' bounds
// do not depend on the thread count.
constexpr std::size_t kTrianglePieceCorners = 3 * (std::size_t(1) << 15);

// The same ids where they are stored, checked as plainTriangleIds checks
// them (on all cores, nothing copied): `corners` ids at `ids64` or `ids32`
// (the cell array's own storage), or none (corners 0) where
// plainTriangleIds would be empty. Valid while the mesh's cells are
// unchanged.
struct PlainTriangleView {
    const vtkTypeInt64* ids64 = nullptr;
    const vtkTypeInt32* ids32 = nullptr;
    std::size_t corners = 0;
    std::size_t points = 0;
    // Per piece of kTrianglePieceCorners corners, one past its largest id,
    // taken in the same pass as the check.
    std::vector<std::uint32_t> pieceEnd;
    std::size_t pieces() const { return pieceEnd.size(); }
    std::size_t pieceBegin(std::size_t k) const { return k * kTrianglePieceCorners; }
    std::size_t pieceFinish(std::size_t k) const
    {
        return corners < (k + 1) * kTrianglePieceCorners ? corners : (k + 1) * kTrianglePieceCorners;
    }
    explicit operator bool() const { return corners > 0; }
    std::uint32_t operator[](std::size_t r) const
    {
        return static_cast<std::uint32_t>(ids64 != nullptr ? ids64[r] : ids32[r]);
    }
};
PlainTriangleView plainTriangleView(vtkPolyData* mesh);

// True when the view's points are numbered in the order the triangles
// first use them and every point is used: what vtkCleanPolyData and
// cleanTriangles make. Pieces of the triangles then each first use a run
// of consecutive ids, which lets their points be worked on piece by piece.
bool inFirstUseOrder(const PlainTriangleView& view);
// The same check with a second pass of one's own over each piece's ids,
// perPiece(k, firstOwn) with the first id piece k may use first: it runs
// on every piece whatever the answer.
template <typename F>
bool inFirstUseOrder(const PlainTriangleView& view, F&& perPiece);

namespace detail {
// One past the largest id of the pieces before each piece, and the check of
// one piece from there.
std::vector<std::uint32_t> firstOwnIds(const PlainTriangleView& view);
bool pieceInFirstUseOrder(const PlainTriangleView& view, std::size_t piece, std::uint32_t firstOwn);
bool allTrue(const std::vector<std::uint8_t>& flags);
}  // namespace detail

template <typename F>
bool inFirstUseOrder(const PlainTriangleView& view, F&& perPiece)
{
    if (!view)
        return false;
    const std::vector<std::uint32_t> firstOwn = detail::firstOwnIds(view);
    if (firstOwn.back() != view.points)
        return false;
    std::vector<std::uint8_t> ordered(view.pieces(), 0);
    vorl::parallelPieces(view.pieces(), 0, [&](std::size_t k) {
        ordered[k] = detail::pieceInFirstUseOrder(view, k, firstOwn[k]);
        perPiece(k, firstOwn[k]);
    });
    return detail::allTrue(ordered);
}

}  // namespace krv
