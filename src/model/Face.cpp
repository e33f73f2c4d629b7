/*
 * Holds what contour segments and polygons have in common: queries over the masses and springs of
 * a face, hyperplane tests, its list entries at the springs, and its text format. Masses form a
 * cycle whose order carries meaning, so lookups go by index and nothing here reorders them.
 * Geometry is taken from dynamic state 0, the current one. The mass references are written as
 * identifiers, through a temporary list that has to be filled before writing.
 */
#include "model/Face.h"

#include <algorithm>
#include <ostream>

#include "core/Mathematics.h"
#include "model/Face2D.h"
#include "model/Face3D.h"
#include "model/Mass.h"
#include "model/Spring.h"

namespace vorl {

Face::Face(int dimensionality) : ModelElement(dimensionality), outer(true) {}

Face::~Face() = default;

Face* Face::createFace(int dimensionality)
{
    if (dimensionality == 2)
        return new Face2D();
    if (dimensionality == 3)
        return new Face3D();
    return nullptr;
}

Face* Face::cloneToDimensionality(int d)
{
    Face* f = createFace(d);
    // createFace gives null for other dimensionalities, and cloneAs is then not called.
    return f ? cloneAs(f, d) : nullptr;
}

bool Face::makeValid()
{
    return ModelElement::makeValid();
}

void Face::initializeValues()
{
    ModelElement::initializeValues();
    outer = true;
}

void Face::cloneValuesTo(ModelElement* target)
{
    ModelElement::cloneValuesTo(target);
    // The unchecked cast requires the target to be a Face. Masses and springs are not copied here,
    // only the outer flag.
    static_cast<Face*>(target)->outer = outer;
}

bool Face::containsMass(const Mass* mass) const
{
    return getMassIndex(mass) >= 0;
}

bool Face::containsSpring(const Spring* spring) const
{
    return getSpringIndex(spring) >= 0;
}

int Face::getMassIndex(const Mass* mass) const
{
    const auto it = std::find(faceMasses.begin(), faceMasses.end(), mass);
    return it == faceMasses.end() ? -1 : static_cast<int>(it - faceMasses.begin());
}

int Face::getSpringIndex(const Spring* spring) const
{
    const auto it = std::find(faceSprings.begin(), faceSprings.end(), spring);
    return it == faceSprings.end() ? -1 : static_cast<int>(it - faceSprings.begin());
}

// The remainder takes the sign of the index in C++, so negative results are shifted up: with 3
// masses, -1 becomes 2 and 4 becomes 1.
int Face::cycleValidateIndex(int index) const
{
    const int n = static_cast<int>(faceMasses.size());
    if (n == 0)
        return 0;
    const int r = index % n;
    return r < 0 ? r + n : r;
}

// Null when the mass is not in the face. A negative offset walks backwards: from index 0 of 3
// masses, offset -1 gives the mass at index 2. For a mass listed twice, the first position counts.
Mass* Face::getCycleNextMass(const Mass* mass, int offset) const
{
    const int i = getMassIndex(mass);
    if (i < 0)
        return nullptr;
    // In 64 bits: an offset near the int limits must not overflow the sum.
    const long long n = static_cast<long long>(faceMasses.size());
    long long r = (static_cast<long long>(i) + offset) % n;
    if (r < 0)
        r += n;
    return faceMasses[static_cast<std::size_t>(r)];
}

bool Face::isPositionFixed()
{
    // One empty slot makes the answer false, while a face without masses counts as fixed. The
    // sensor type, range and bounding box queries below follow the same pattern.
    for (Mass* m : faceMasses)
        if (!m || !m->fixedPosition)
            return false;
    return true;
}

void Face::setPositionFixed(bool fixed)
{
    for (Mass* m : faceMasses)
        if (m)
            m->fixedPosition = fixed;
}

// The face's own flag is not enough: each mass and each spring must be present and active too, so
// a face with a missing spring takes no part.
bool Face::isActiveInSimulation() const
{
    if (!active)
        return false;
    for (Mass* m : faceMasses)
        if (!m || !m->active)
            return false;
    for (Spring* s : faceSprings)
        if (!s || !s->active)
            return false;
    return true;
}

bool Face::isConnected()
{
    return std::find(faceMasses.begin(), faceMasses.end(), nullptr) == faceMasses.end() &&
           std::find(faceSprings.begin(), faceSprings.end(), nullptr) == faceSprings.end();
}

bool Face::hasSensorTypes(std::set<std::string> types)
{
    for (Mass* m : faceMasses)
        if (!m || !m->hasSensorTypes(types))
            return false;
    return true;
}

bool Face::isInRange(int axis, double minimum, double maximum)
{
    for (Mass* m : faceMasses)
        if (!m || !m->isInRange(axis, minimum, maximum))
            return false;
    return true;
}

bool Face::isInsideBoundingBox(const WorldBoundingBox& box)
{
    for (Mass* m : faceMasses)
        if (!m || !m->isInsideBoundingBox(box))
            return false;
    return true;
}

// True when a mass occurs twice. Sorting brings equal pointers together, and it is done on a copy
// because the order of faceMasses is the cycle. Two empty slots count as a repetition as well.
bool Face::isDegenerated() const
{
    std::vector<Mass*> sorted = faceMasses;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// Leaves value untouched when it returns false.
bool Face::coordinate(const Mass* mass, int axis, double& value)
{
    if (!mass)
        return false;
    const Vector& c = mass->dynamicStateSystem[0].coordinates;
    if (axis < 0 || axis >= c.getComponentCount())
        return false;
    value = c[axis];
    return true;
}

bool Face::edgeIntersection(const Mass* a, const Mass* b, int axis, double value, Vector& point)
{
    return a && b &&
           segmentHyperPlaneIntersection(a->dynamicStateSystem[0].coordinates,
                                         b->dynamicStateSystem[0].coordinates, axis, value, point);
}

bool Face::isParallelToHyperPlane(int axis)
{
    if (!isProjectionDimensionValid(axis) || faceMasses.empty())
        return false;
    double first = 0.0;
    if (!coordinate(faceMasses.front(), axis, first))
        return false;
    for (Mass* m : faceMasses) {
        double v = 0.0;
        // Compared exactly, without a tolerance: the slightest difference in the coordinate makes
        // the face not parallel.
        if (!coordinate(m, axis, v) || v != first)
            return false;
    }
    return true;
}

bool Face::isIntersectingHyperPlane(int axis, double value)
{
    if (!isProjectionDimensionValid(axis) || faceMasses.empty())
        return false;
    double lo = 0.0;
    double hi = 0.0;
    bool any = false;
    for (Mass* m : faceMasses) {
        double v = 0.0;
        // A mass without a coordinate on this axis makes the whole test false, as the range would
        // be incomplete.
        if (!coordinate(m, axis, v))
            return false;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    // Touching counts, lying in the plane does not. Coordinates 1, 2 and 4 intersect at 4 but not
    // at 5; with 2, 2 and 2 the face is parallel and gives false even at 2.
    return lo <= value && value <= hi && !isParallelToHyperPlane(axis);
}

WorldBoundingBox Face::getBoundingBox() const
{
    WorldBoundingBox box;
    bool first = true;
    for (Mass* m : faceMasses) {
        if (!m)
            continue;
        const Vector& c = m->dynamicStateSystem[0].coordinates;
        // Limited to the components that face, mass and box all have, so no index runs past the
        // shortest of them.
        const int n = std::min({dimensionality, c.getComponentCount(),
                                box.lower.getComponentCount()});
        for (int i = 0; i < n; ++i) {
            // The first mass present overwrites the initial corners; otherwise the default box
            // would count as a point of the face. Without masses the default box is returned.
            if (first || c[i] < box.lower[i])
                box.lower[i] = c[i];
            if (first || c[i] > box.upper[i])
                box.upper[i] = c[i];
        }
        first = false;
    }
    return box;
}

Vector Face::getCenter()
{
    // The set merges masses at the same place: positions 0, 0 and 3 on a line give 1.5, not 1.
    std::set<Vector> points;
    for (Mass* m : faceMasses)
        if (m)
            points.insert(m->dynamicStateSystem[0].coordinates);
    return Mathematics::centroid(points);
}

bool Face::unregisterFromSpring(Spring* spring)
{
    if (!spring)
        return false;
    // remove drops each entry of this face, and comparing the sizes tells whether there was one.
    const std::size_t before = spring->faceList.size();
    spring->faceList.remove(this);
    return spring->faceList.size() != before;
}

void Face::registerAtSpring(Spring* spring)
{
    // Does not look for an existing entry, so the face has to be unregistered first to be listed
    // once.
    if (spring)
        spring->faceList.push_back(this);
}

void Face::unregisterFromSprings()
{
    // Empty slots are fine here, as unregisterFromSpring ignores null. The list is cleared only
    // after the loop that needs it.
    for (Spring* s : faceSprings)
        unregisterFromSpring(s);
    faceSprings.clear();
}

void Face::buildTempIDListsFromReferences()
{
    tempMassIDList.clear();
    // An empty slot becomes -1 rather than being skipped, which keeps the later masses at their
    // positions in the cycle.
    for (Mass* m : faceMasses)
        tempMassIDList.push_back(m ? m->id : -1);
}

void Face::clearTempIDLists()
{
    tempMassIDList.clear();
}

bool Face::readElementSpecificValue(std::string key, std::istream& in)
{
    if (key == "MassIDList")
        tempMassIDList = readIntList(in);
    else if (key == "Outer")
        outer = readBoolValue(in);
    else
        return false;
    return true;
}

void Face::writeElementSpecificValues(std::ostream& out)
{
    // Writes the temporary list, not faceMasses, so buildTempIDListsFromReferences must have run
    // before.
    writeList(out, "MassIDList", tempMassIDList);
    writeValue(out, "Outer", outer);
}

}  // namespace vorl
