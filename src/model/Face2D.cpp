/*
 * Implements a face as a contour segment: two masses, and one slot for the spring between them.
 * The order of the masses gives the segment its direction, which decides the side of the normal
 * and which neighbour is next or previous. The spring is looked up from the masses, and validation
 * checks that it still joins them.
 */
#include "model/Face2D.h"

#include "core/Mathematics.h"
#include "core/Vector2D.h"
#include "model/Mass.h"
#include "model/Spring.h"

namespace vorl {

namespace {
const Vector& position(const Mass* m)
{
    return m->dynamicStateSystem[0].coordinates;
}
}  // namespace

Face2D::Face2D() : Face(2) {}

Face2D::~Face2D() = default;

Face2D* Face2D::clone()
{
    auto* f = new Face2D();
    cloneValuesTo(f);
    return f;
}

bool Face2D::makeDimensionalityValid()
{
    bool changed = ModelElement::makeDimensionalityValid();
    if (dimensionality != 2) {
        dimensionality = 2;
        changed = true;
    }
    // Without exactly two masses there is no segment to check the spring against, so the springs
    // stay as they are.
    if (faceMasses.size() != 2)
        return changed;
    if (faceSprings.size() != 1) {
        updateSprings(true);
        return true;
    }
    Spring* s = faceSprings.front();
    // A spring that joins other masses is unregistered and its slot emptied, not filled with a new
    // one; updateSprings does the lookup.
    if (s && !s->connectsMasses(faceMasses[0], faceMasses[1])) {
        unregisterFromSpring(s);
        faceSprings.front() = nullptr;
        return true;
    }
    return changed;
}

Vector Face2D::getNormalizedNormal()
{
    // An incomplete segment still yields a unit vector, so callers get a direction of length 1.
    if (faceMasses.size() < 2 || !faceMasses[0] || !faceMasses[1])
        return unitVector(2);
    Vector2D n = Vector2D::getPerpendicularVector(
        Vector2D(position(faceMasses[0]), position(faceMasses[1])), true);
    n.normalize();
    return n;
}

double Face2D::getSquaredDistanceToPoint(const Vector& point)
{
    // A squared distance cannot be negative, so -1 marks an incomplete segment.
    if (faceMasses.size() < 2 || !faceMasses[0] || !faceMasses[1])
        return -1.0;
    return Mathematics::squaredPointSegmentDistance(point, position(faceMasses[0]),
                                                    position(faceMasses[1]));
}

bool Face2D::isSimplex()
{
    return faceMasses.size() == 2 && faceSprings.size() == 1 && faceSprings.front() &&
           faceSprings.front()->connectsMasses(faceMasses[0], faceMasses[1]);
}

void Face2D::updateSprings(bool registerAtSprings)
{
    // Old registrations go first, or the face would be listed twice at a spring that stays the
    // same.
    unregisterFromSprings();
    Spring* s = nullptr;
    if (faceMasses.size() == 2 && faceMasses[0] && faceMasses[1])
        s = faceMasses[0]->getSpringTo(faceMasses[1]);
    // Pushed even when null: the slot then shows the missing spring, so isConnected returns false,
    // and the size of 1 keeps makeDimensionalityValid from looking it up each time.
    faceSprings.push_back(s);
    if (registerAtSprings)
        registerAtSpring(s);
}

bool Face2D::isTopologicallyEqual(Face* other)
{
    if (!other || other->faceMasses.size() != faceMasses.size() || faceMasses.size() < 2)
        return false;
    const Mass* a = faceMasses[0];
    const Mass* b = faceMasses[1];
    const Mass* c = other->faceMasses[0];
    const Mass* d = other->faceMasses[1];
    // Either direction counts, so a segment equals its inverted copy.
    return (a == c && b == d) || (a == d && b == c);
}

double Face2D::getIncidenceWeightingForMass(Mass* mass)
{
    return containsMass(mass) ? 1.0 : 0.0;
}

std::vector<Vector> Face2D::getHyperPlaneIntersectionPoints(int axis, double value)
{
    std::vector<Vector> points;
    if (!isProjectionDimensionValid(axis) || faceMasses.size() != 2 || !faceMasses[0] ||
        !faceMasses[1])
        return points;
    Vector p(2);
    if (edgeIntersection(faceMasses[0], faceMasses[1], axis, value, p))
        points.push_back(p);
    return points;
}

void Face2D::invert()
{
    // Swapping the masses reverses the segment, which turns the normal over and exchanges next and
    // previous. The one spring keeps its slot.
    if (isSimplex())
        std::swap(faceMasses[0], faceMasses[1]);
}

// Returns the first match in the face list of the mass, so with several marked neighbours the list
// order decides. The index must not be negative.
Face2D* Face2D::markedFaceAt(int massIndex)
{
    if (static_cast<int>(faceMasses.size()) <= massIndex || !faceMasses[massIndex])
        return nullptr;
    for (Face* f : faceMasses[massIndex]->faceList) {
        if (f == this || !f || !f->marked)
            continue;
        // A marked face of another kind cannot continue a contour.
        if (auto* f2 = dynamic_cast<Face2D*>(f))
            return f2;
    }
    return nullptr;
}

Face2D* Face2D::getNextMarkedFace()
{
    // Mass 1 is the end of the segment and mass 0 its start, so this walks the contour forwards
    // and getPreviousMarkedFace backwards.
    return markedFaceAt(1);
}

Face2D* Face2D::getPreviousMarkedFace()
{
    return markedFaceAt(0);
}

}  // namespace vorl
