#pragma once

#include <cstdint>
#include <vector>

#include <vtkType.h>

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
    // Per piece of kTrianglePieceCorners corners, taken in the same pass as
    // the check: one past its largest id, and its largest id that is more
    // than one past every id before it in the piece (-1 for none), which
    // tells first-use order without another pass.
    std::vector<std::uint32_t> pieceEnd;
    std::vector<std::int64_t> pieceJump;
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

namespace detail {
// Per piece the first id it may use first (one past the largest id of the
// pieces before it), and one past the last at the end.
std::vector<std::uint32_t> firstOwnIds(const PlainTriangleView& view);
bool allTrue(const std::vector<std::uint8_t>& flags);
}  // namespace detail

}  // namespace krv
