#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dataset/DatasetWorldEmbedding.h"

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
class Progress;
}  // namespace vorl

namespace multimask_separation_planes {

using Point = std::array<double, 3>;

// The plane fitted to one contact surface, for display: a cross of its two
// principal axes (types 0 and 1) or the surface's outline in the plane
// (type 2), in world coordinates.
struct SeparationPlane {
    std::int32_t lowerLabel = 0, upperLabel = 0;
    std::int32_t type = 0;
    std::vector<Point> points;
};

// Where the labelled parts of a label image touch: every voxel face between
// two different non-zero labels (a face is the smaller voxel index and the
// axis, 0 x, 1 y, 2 z, of its normal), grouped into contact surfaces of one
// label pair connected through shared edges, coplanar or bent. Built once on
// a worker thread and then only read, so it may be shared between threads.
template <typename L>
class ComponentSetup {
public:
    using Face = std::pair<std::int32_t, std::int32_t>;  // (voxel, axis)

    ComponentSetup(const vorl::TImageDataset<L, 3>& labelImage, vorl::Progress* progress);

    // One plane per surface, in surface order.
    void computePlanes(int type, std::vector<SeparationPlane>& planes) const;
    void computePlane(int type, const std::vector<std::int32_t>& surface, SeparationPlane& record) const;

    const std::vector<Face>& contactFaces() const { return faces; }
    const std::vector<std::pair<L, L>>& contactLabels() const { return faceLabels; }
    const std::vector<std::vector<std::int32_t>>& contactSurfaces() const { return surfaces; }

private:
    void findContactFaces(const vorl::TImageDataset<L, 3>& labelImage, vorl::Progress* progress);
    void groupContactFaces(vorl::Progress* progress);
    void computeOutline(const std::vector<std::int32_t>& surface, const Point& centre, const Point& axis1,
                        const Point& axis2, std::vector<Point>& points) const;
    std::int32_t find(const Face& f) const;
    Point toWorld(double x, double y, double z) const;

    std::int32_t X = 0, Y = 0, Z = 0;
    vorl::DatasetWorldEmbedding embedding;
    std::unordered_map<std::uint64_t, std::int32_t> faceIndex;
    std::vector<Face> faces;
    std::vector<std::pair<L, L>> faceLabels;
    std::vector<std::vector<std::int32_t>> surfaces;
};

// v / |v|, or v when |v| is 0.
Point normalized(const Point& v);
// (n x u, u, n) for the normalized n and a unit u perpendicular to it.
std::array<Point, 3> makeOrthonormalFrame(const Point& normal);

}  // namespace multimask_separation_planes

using SeparationPlanesPtr = std::shared_ptr<multimask_separation_planes::ComponentSetup<int>>;
