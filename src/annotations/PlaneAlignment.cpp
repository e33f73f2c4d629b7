/*
 * Computes new corners for a free plane from annotation points and writes them through the
 * caller's pointers. Points are first taken to image space, then unit directions come from cross
 * products, and recentre or a direct store places the corners. The directions are checked before
 * the first store, so points without a usable direction leave the plane untouched. A turned plane
 * comes out as a rectangle with the old edge lengths.
 */
#include "annotations/PlaneAlignment.h"

#include <cmath>

namespace {

using Vec = PlaneAlignment::Vec;

Vec sub(const Vec& a, const Vec& b)
{
    return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}};
}

Vec add(const Vec& a, const Vec& b)
{
    return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}};
}

Vec scale(const Vec& a, double s)
{
    return {{a[0] * s, a[1] * s, a[2] * s}};
}

Vec cross(const Vec& a, const Vec& b)
{
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}

double norm(const Vec& a)
{
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

// False for a (nearly) zero or non-finite vector, which has no direction.
bool normalize(Vec& a)
{
    const double n = norm(a);
    // Written as a negated comparison so that NaN fails as well. On failure the vector keeps its
    // value, which lets the caller try another direction.
    if (!(n > 1e-12) || !std::isfinite(n))
        return false;
    a = scale(a, 1.0 / n);
    return true;
}

Vec load(const double* p)
{
    return {{p[0], p[1], p[2]}};
}

void store(double* p, const Vec& v)
{
    p[0] = v[0];
    p[1] = v[1];
    p[2] = v[2];
}

}  // namespace

// The embedding is copied but the corner pointers are kept, so the doubles behind them must
// outlive this object.
PlaneAlignment::PlaneAlignment(int planeIndex, const vorl::DatasetWorldEmbedding& worldEmbedding, double* origin,
                               double* point1, double* point2)
    : index(planeIndex)
    , embedding(worldEmbedding)
    , o(origin)
    , p1(point1)
    , p2(point2)
{
}

PlaneAlignment::Vec PlaneAlignment::toImageSpace(const vorl::WorldCoordinates& w) const
{
    vorl::WorldCoordinates v(w);
    // The transform works in place, hence the copy. Voxel index (10, 20, 5) with spacing (0.5,
    // 0.5, 2) becomes (5, 10, 10).
    embedding.getWorld2VoxelMatrix().transform(v);
    const vorl::WorldCoordinates& spacing = embedding.getVoxelSpacing();
    return {{v[0] * spacing[0], v[1] * spacing[1], v[2] * spacing[2]}};
}

void PlaneAlignment::recentre(const Vec& c)
{
    // The shift is fixed before any corner is written. P1 (4, 0, 0) and P2 (0, 6, 0) have the
    // centre (2, 3, 0), so c = (5, 5, 0) moves all corners by (3, 2, 0).
    const Vec d = sub(c, scale(add(load(p1), load(p2)), 0.5));
    store(o, add(load(o), d));
    store(p1, add(load(p1), d));
    store(p2, add(load(p2), d));
}

bool PlaneAlignment::alignToPoints(const std::vector<vorl::WorldCoordinates>& points)
{
    if (points.empty() || points.size() > 3)
        return false;
    std::vector<Vec> q;
    for (const auto& p : points)
        q.push_back(toImageSpace(p));
    if (q.size() == 1) {
        // A position read from a damaged file must not carry the plane off.
        if (!std::isfinite(q[0][0]) || !std::isfinite(q[0][1]) || !std::isfinite(q[0][2]))
            return false;
        recentre(q[0]);
        return true;
    }
    const Vec O = load(o), P1 = load(p1), P2 = load(p2);
    if (q.size() == 2) {
        Vec a = sub(q[1], q[0]);
        Vec g = sub(P2, P1);
        if (!normalize(a) || !normalize(g))
            return false;
        Vec n = cross(a, g);
        // A line along the plane's diagonal lies in the plane already: the
        // plane keeps its turn, taking its first edge as the second direction.
        if (!normalize(n)) {
            g = sub(P1, O);
            n = normalize(g) ? cross(a, g) : Vec{{0, 0, 0}};
        }
        if (!normalize(n))
            return false;
        // Perpendicular to the line and within the new plane. With O at zero, P1 (4, 0, 0), P2 (0,
        // 6, 0) and a line from zero to (10, 0, 0), b is (0, -1, 0), and the corners become O (7,
        // 3, 0), P1 (3, 3, 0), P2 (7, -3, 0), centred on (5, 0, 0).
        Vec b = cross(a, n);
        if (!normalize(b))
            return false;
        const Vec C = scale(add(q[0], q[1]), 0.5);
        const double h1 = norm(sub(O, P1)) / 2, h2 = norm(sub(O, P2)) / 2;
        store(p1, sub(sub(C, scale(b, h2)), scale(a, h1)));
        store(p2, add(add(C, scale(b, h2)), scale(a, h1)));
        store(o, add(sub(C, scale(b, h2)), scale(a, h1)));
        return true;
    }
    Vec a = sub(q[0], q[2]);
    Vec e = sub(q[1], q[2]);
    if (!normalize(a) || !normalize(e))
        return false;
    Vec n = cross(a, e);
    if (!normalize(n))
        return false;
    Vec b = cross(a, n);
    if (!normalize(b))
        return false;
    // The old edge lengths are taken from the copies O, P1 and P2; the corners are laid out from
    // the vertex and then shifted until it is the centre.
    const double s1 = norm(sub(O, P1)), s2 = norm(sub(O, P2));
    store(o, q[2]);
    store(p1, add(q[2], scale(a, s1)));
    store(p2, add(q[2], scale(b, s2)));
    recentre(q[2]);
    return true;
}

bool PlaneAlignment::alignToThreePoints(const vorl::WorldCoordinates& a, const vorl::WorldCoordinates& b,
                                        const vorl::WorldCoordinates& c)
{
    const Vec qa = toImageSpace(a), qb = toImageSpace(b), qc = toImageSpace(c);
    Vec u = sub(qa, qb);
    Vec e = sub(qc, qa);
    if (!normalize(u) || !normalize(e))
        return false;
    Vec n = cross(u, e);
    if (!normalize(n))
        return false;
    Vec w = cross(u, n);
    if (!normalize(w))
        return false;
    const Vec O = load(o), P1 = load(p1), P2 = load(p2);
    const double s1 = norm(sub(O, P1)), s2 = norm(sub(O, P2));
    // Laid out at the origin for its directions and size only; recentre then moves it into place.
    store(o, {{0, 0, 0}});
    store(p1, scale(u, s1));
    store(p2, scale(w, s2));
    recentre(scale(add(qa, qb), 0.5));
    return true;
}

bool PlaneAlignment::alignToPolygon(const std::vector<vorl::WorldCoordinates>& points)
{
    // The size test comes first and guards the three indexed reads; a refusal skips the
    // recentring.
    if (points.size() < 3 || !alignToThreePoints(points[0], points[1], points[2]))
        return false;
    Vec mean{{0, 0, 0}};
    for (const auto& p : points)
        mean = add(mean, toImageSpace(p));
    // Replaces the centre set by alignToThreePoints. Corners (0, 0, 0), (4, 0, 0), (4, 2, 0) and
    // (0, 2, 0) give (2, 1, 0).
    recentre(scale(mean, 1.0 / double(points.size())));
    return true;
}
