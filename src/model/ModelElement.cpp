/*
 * Gives model elements their common behaviour: reading and writing as keyed values, repair, group
 * matching, and neutral answers for queries that a derived element may override. read and write
 * handle the shared keys and hand the rest to the element-specific hooks. Repair runs from
 * makeValid through the virtual makeDimensionalityValid, so derived vectors are fitted as well.
 * The free functions at the end are the vector helpers used in such repairs and in plane cuts.
 */
#include "model/ModelElement.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace vorl {

ModelElement::ModelElement(int dimensionality)
    : id(-1),
      active(true),
      dimensionality(dimensionality),
      marked(false),
      writeSimulationStates(false),
      writeStateSystemBuffer(false)
{
}

ModelElement::~ModelElement() = default;

// Clearing first lets keys that are absent from the input keep their defaults instead of values
// from an earlier read. A key that neither this method nor the element knows costs one skipped
// line and does not stop the reading.
void ModelElement::read(std::istream& in, bool repair)
{
    clear();
    while (isEntry(in)) {
        const std::string key = readEntryName(in);
        if (key == "ID")
            id = readIntValue(in);
        else if (key == "Group")
            group = readStringValue(in);
        else if (key == "Description")
            description = readStringValue(in);
        else if (key == "Active")
            active = readBoolValue(in);
        else if (key == "Dimensionality")
            dimensionality = readIntValue(in);
        else if (key == "TextAttributes")
            textAttributes = readStringStringMap(in);
        else if (!readElementSpecificValue(key, in))
            skipCurrentLine(in);
    }
    // Waits until the loop is done, since the dimensionality may arrive after the vectors that
    // have to fit it.
    if (repair)
        makeValid();
}

void ModelElement::write(std::ostream& out)
{
    // The ID lists exist only while writing: they are built from the current references here and
    // dropped again below.
    buildTempIDListsFromReferences();
    writeValue(out, "ID", id);
    writeValue(out, "Group", group);
    writeValue(out, "Description", description);
    writeValue(out, "Active", active);
    writeValue(out, "Dimensionality", dimensionality);
    writeMap(out, "TextAttributes", textAttributes);
    writeElementSpecificValues(out);
    clearTempIDLists();
    // The write flags hold for one write; the next one starts with both off.
    resetWriteFlags();
}

void ModelElement::clear()
{
    clearDynamicStateSystemBuffer();
    clearTempIDLists();
    initializeValues();
}

bool ModelElement::makeValid()
{
    bool changed = makeDimensionalityValid();
    // -1 is the lowest valid ID and also the initial one; -5, for example, becomes -1.
    if (id < -1) {
        id = -1;
        changed = true;
    }
    return changed;
}

bool ModelElement::makeDimensionalityValid()
{
    // Vectors hold at most five components: a larger dimensionality could
    // never be met by the element's vectors.
    if (dimensionality <= 0) {
        dimensionality = 1;
        return true;
    }
    if (dimensionality > Vector::maxComponentCount) {
        dimensionality = Vector::maxComponentCount;
        return true;
    }
    return false;
}

bool ModelElement::isInRange(int, double, double)
{
    return false;
}

bool ModelElement::isParallelToHyperPlane(int)
{
    return false;
}

bool ModelElement::isIntersectingHyperPlane(int, double)
{
    return false;
}

// The state and buffer methods do nothing by default, so they can be called on an element that has
// no dynamic states.
void ModelElement::copyDynamicStateToDynamicState(int, int) {}

int ModelElement::getUsedDynamicStateSystemBufferCount()
{
    return 0;
}

std::set<int> ModelElement::getDynamicStateSystemBufferIDSet()
{
    return {};
}

bool ModelElement::isInDynamicStateSystemBufferExistant(int)
{
    return false;
}

void ModelElement::saveToDynamicStateSystemBuffer(int) {}
void ModelElement::loadFromDynamicStateSystemBuffer(int) {}
void ModelElement::deleteInDynamicStateSystemBuffer(int) {}
void ModelElement::clearDynamicStateSystemBuffer() {}

// The empty set works as a wildcard in hasGroup.
std::set<std::string> ModelElement::anyGroup()
{
    return {};
}

bool ModelElement::hasGroup(const std::set<std::string>& groups) const
{
    return groups.empty() || groups.count(group) > 0;
}

// Unlike hasGroup, an empty set matches no element here.
bool ModelElement::hasGroupWithEmptyGroupRecognition(const std::set<std::string>& groups) const
{
    return groups.count(group) > 0;
}

void ModelElement::replaceGroupNamePart(std::string part, std::string text)
{
    // Replaces the first occurrence only: in "a-b-a", replacing "a" by "x" gives "x-b-a".
    const std::size_t at = group.find(part);
    if (at != std::string::npos)
        group.replace(at, part.size(), text);
}

void ModelElement::setGroupNamePrefix(std::string prefix)
{
    group = prefix + group;
}

bool ModelElement::hasSensorType(std::string type)
{
    return hasSensorTypes({type});
}

double ModelElement::getDistanceToPoint(const Vector& point)
{
    return std::sqrt(getSquaredDistanceToPoint(point));
}

bool ModelElement::isInsideBoundingBox(const WorldBoundingBox&)
{
    return false;
}

void ModelElement::initializeValues()
{
    id = -1;
    group.clear();
    description.clear();
    active = true;
    marked = false;
    resetWriteFlags();
}

void ModelElement::resetWriteFlags()
{
    writeSimulationStates = false;
    writeStateSystemBuffer = false;
}

void ModelElement::cloneValuesTo(ModelElement* target)
{
    // The ID is copied too, so a clone carries the same ID as its source.
    target->id = id;
    target->group = group;
    target->description = description;
    target->active = active;
    target->dimensionality = dimensionality;
    target->marked = marked;
    target->writeSimulationStates = writeSimulationStates;
    target->writeStateSystemBuffer = writeStateSystemBuffer;
}

void ModelElement::buildTempIDListsFromReferences() {}
void ModelElement::clearTempIDLists() {}

bool fitVectorToDimensionality(Vector& v, int n)
{
    if (v.getComponentCount() == n)
        return false;
    v = Vector(n, static_cast<const Coordinates<double>&>(v));
    return true;
}

bool normalizeIfNeeded(Vector& v)
{
    const double length = v.getLength();
    // The tolerance keeps a normal that was already repaired from being reported as changed again.
    // A NaN length fails this test and goes on to the repair below.
    if (std::fabs(length - 1.0) <= 1e-7)
        return false;
    if (!std::isfinite(length)) {
        // Huge components overflow the length: scale them down first. A
        // vector with a NaN component has no direction at all.
        double largest = 0.0;
        // fmax passes over NaN, so a vector with a NaN component can still yield a finite largest
        // value; the second length check below catches it. For (1e200, 0) the squared length
        // overflows, and dividing by 1e200 gives (1, 0).
        for (int i = 0; i < v.getComponentCount(); ++i)
            largest = std::fmax(largest, std::fabs(v[i]));
        if (std::isfinite(largest) && largest > 0.0)
            v /= largest;
        else
            v = unitVector(v.getComponentCount());
        if (!std::isfinite(v.getLength()))
            v = unitVector(v.getComponentCount());
    }
    v.normalize();
    return true;
}

// The first axis serves as the default direction; for n = 0 the vector stays empty.
Vector unitVector(int n)
{
    Vector v(n, 0.0);
    if (n > 0)
        v[0] = 1.0;
    return v;
}

bool segmentHyperPlaneIntersection(const Vector& a, const Vector& b, int axis, double value,
                                   Vector& point)
{
    const int n = a.getComponentCount();
    // A segment parallel to the plane, even one lying in it, has no single intersection point and
    // would divide by zero below.
    if (n != b.getComponentCount() || axis < 0 || axis >= n || a[axis] == b[axis])
        return false;
    if (value < std::min(a[axis], b[axis]) || value > std::max(a[axis], b[axis]))
        return false;
    // From (0, 0) to (4, 2) with axis 0 and value 1 the fraction is 1 / 4, giving (1, 0.5). End
    // points count as hits, and point stays unchanged when the result is false.
    point = a + (b - a) * ((value - a[axis]) / (b[axis] - a[axis]));
    return true;
}

}  // namespace vorl
