#pragma once

#include <array>
#include <vector>

#include "dataset/DatasetWorldEmbedding.h"

// Lays one free plane of the 3D view through an annotation's points. The
// plane is a parallelogram with corner O and corners P1 and P2 (centre
// (P1 + P2) / 2), stored in the 3D view's image space (voxel index times
// spacing); the three corners are edited in place, size kept. Points that
// span no plane (coincident or collinear, or a line along the plane's
// diagonal) leave the plane unchanged; every operation answers whether it
// changed it.
class PlaneAlignment {
public:
    using Vec = std::array<double, 3>;

    // `origin`, `point1` and `point2` point to three doubles each, usually
    // the free-plane members of the 3D viewport's state.
    PlaneAlignment(int planeIndex, const vorl::DatasetWorldEmbedding& embedding, double* origin, double* point1,
                   double* point2);

    int planeIndex() const { return index; }

    // 1 point: moved there; 2 points (start, end): centred on their middle,
    // first edge along them; 3 points (arm end, arm end, vertex): through all
    // three, centred on the vertex.
    bool alignToPoints(const std::vector<vorl::WorldCoordinates>& points);
    // Through a, b and c, centred on the middle of a and b, first edge along
    // a - b (ellipse and rectangle areas).
    bool alignToThreePoints(const vorl::WorldCoordinates& a, const vorl::WorldCoordinates& b,
                            const vorl::WorldCoordinates& c);
    // Through the first three vertices, centred on the mean of all.
    bool alignToPolygon(const std::vector<vorl::WorldCoordinates>& points);
    // Moves the plane without turning it so that its centre is c.
    void recentre(const Vec& c);
    Vec toImageSpace(const vorl::WorldCoordinates& w) const;

private:
    int index;
    vorl::DatasetWorldEmbedding embedding;
    double* o;
    double* p1;
    double* p2;
};
