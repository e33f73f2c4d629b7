/*
 * Computes the geometry of a polygon face from the cycle of its masses and keeps the spring list
 * in step with that cycle. Spring i joins mass i to mass i + 1, the last one wrapping round to
 * mass 0; isSimplex tests this pairing, and getOppositeMassInTriangle and invert do nothing
 * without it. Positions come from dynamic state 0. After the masses change, updateSprings has to
 * run before the spring-based methods give useful answers.
 */
#include "model/Face3D.h"

#include <algorithm>

#include "core/Mathematics.h"
#include "core/Vector3D.h"
#include "model/Mass.h"
#include "model/Spring.h"

namespace vorl {

namespace {
const Vector& position(const Mass* m)
{
    return m->dynamicStateSystem[0].coordinates;
}
}  // namespace

Face3D::Face3D() : Face(3) {}

Face3D::~Face3D() = default;

Face3D* Face3D::clone()
{
    auto* f = new Face3D();
    cloneValuesTo(f);
    return f;
}

bool Face3D::makeDimensionalityValid()
{
    bool changed = ModelElement::makeDimensionalityValid();
    if (dimensionality != 3) {
        dimensionality = 3;
        changed = true;
    }
    // Without exactly three masses there is no triangle to pair springs with, so the springs are
    // left as they are.
    if (faceMasses.size() != 3)
        return changed;
    if (faceSprings.size() != 3) {
        updateSprings(true);
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        Spring* s = faceSprings[static_cast<std::size_t>(i)];
        // The entry stays; a second repair finds nothing left to change.
        if (s && !s->connectsMasses(faceMasses[static_cast<std::size_t>(i)],
                                    faceMasses[static_cast<std::size_t>(cycleValidateIndex(i + 1))]))
            changed |= unregisterFromSpring(s);
    }
    return changed;
}

Vector Face3D::getNormalizedNormal()
{
    // For a polygon with more masses the first three decide. With p0 = (0, 0, 0), p1 = (1, 0, 0)
    // and p2 = (0, 1, 0) the product (-1, 1, 0) x (-1, 0, 0) gives (0, 0, 1).
    if (faceMasses.size() < 3 || !faceMasses[0] || !faceMasses[1] || !faceMasses[2])
        return unitVector(3);
    const Vector3D p0(position(faceMasses[0]));
    const Vector3D p1(position(faceMasses[1]));
    const Vector3D p2(position(faceMasses[2]));
    Vector3D n = Vector3D::crossProduct(Vector3D(p1, p2), Vector3D(p1, p0));
    n.normalize();
    return n;
}

double Face3D::getSquaredDistanceToPoint(const Vector& point)
{
    if (faceMasses.size() < 3 || !faceMasses[0] || !faceMasses[1] || !faceMasses[2])
        return -1.0;
    return Mathematics::squaredPointTriangleDistance(point, position(faceMasses[0]),
                                                     position(faceMasses[1]),
                                                     position(faceMasses[2]));
}

bool Face3D::isSimplex()
{
    if (faceMasses.size() != 3 || faceSprings.size() != 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        Spring* s = faceSprings[i];
        if (!s || !s->connectsMasses(faceMasses[i], faceMasses[(i + 1) % 3]))
            return false;
    }
    return true;
}

void Face3D::updateSprings(bool registerAtSprings)
{
    unregisterFromSprings();
    const std::size_t n = faceMasses.size();
    for (std::size_t i = 0; i < n; ++i) {
        Mass* a = faceMasses[i];
        Mass* b = faceMasses[(i + 1) % n];
        // A pair without a spring still gets a null entry, otherwise the later springs would slip
        // out of step with their masses.
        Spring* s = a && b ? a->getSpringTo(b) : nullptr;
        faceSprings.push_back(s);
        if (registerAtSprings)
            registerAtSpring(s);
    }
}

bool Face3D::isTopologicallyEqual(Face* other)
{
    if (!other || other->faceMasses.size() != faceMasses.size() || faceMasses.empty())
        return false;
    // (a, b, c) against (b, c, a): a is found at j = 2, then b is compared with entry 3 % 3 = 0
    // and c with entry 1, all equal. Against (a, c, b) the second comparison fails.
    const int j = other->getMassIndex(faceMasses[0]);
    if (j < 0)
        return false;
    const std::size_t n = faceMasses.size();
    for (std::size_t k = 0; k < n; ++k)
        if (faceMasses[k] != other->faceMasses[(static_cast<std::size_t>(j) + k) % n])
            return false;
    return true;
}

double Face3D::getIncidenceWeightingForMass(Mass* mass)
{
    return getAngleAtMass(mass);
}

double Face3D::getAngleAtMass(const Mass* mass) const
{
    const int i = getMassIndex(mass);
    if (i < 0 || !mass)
        return 0.0;
    const Mass* previous = getCycleNextMass(mass, -1);
    const Mass* next = getCycleNextMass(mass, 1);
    if (!previous || !next)
        return 0.0;
    return Vector::angleBetweenVectors(position(previous) - position(mass),
                                       position(next) - position(mass));
}

Mass* Face3D::getOppositeMassInTriangle(const Spring* spring)
{
    if (!isSimplex())
        return nullptr;
    const int i = getSpringIndex(spring);
    // Spring i covers masses i and i + 1, so i + 2 is the corner left over; for spring 2 the index
    // 4 wraps to 1.
    return i < 0 ? nullptr : faceMasses[static_cast<std::size_t>(cycleValidateIndex(i + 2))];
}

std::vector<Vector> Face3D::getHyperPlaneIntersectionPoints(int axis, double value)
{
    std::vector<Vector> points;
    if (!isProjectionDimensionValid(axis))
        return points;
    const std::size_t n = faceMasses.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A plane through a corner meets two edges in the same point, which is kept once.
        Vector p(3);
        if (edgeIntersection(faceMasses[i], faceMasses[(i + 1) % n], axis, value, p) &&
            std::find(points.begin(), points.end(), p) == points.end())
            points.push_back(p);
    }
    return points;
}

void Face3D::invert()
{
    if (!isSimplex())
        return;
    // Masses (a, b, c) with springs (ab, bc, ca) become (a, c, b) with (ca, bc, ab): spring bc
    // stays in the middle and the pairing holds.
    std::swap(faceMasses[1], faceMasses[2]);
    std::swap(faceSprings[0], faceSprings[2]);
}

}  // namespace vorl
