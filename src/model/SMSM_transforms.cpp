// Placing a whole model: moves, scaling, flips, landmark registration and
// the measures of motion and scaling against another state.
#include <algorithm>
#include <cmath>

#include <vtkLandmarkTransform.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include "core/Mathematics.h"
#include "model/Mass.h"
#include "model/SMSM.h"
#include "model/SMSMElementVisit.h"
#include "model/Spring.h"

namespace vorl {

namespace {

// Grows the box to hold c. The first point sets both limits outright, so the values a fresh box
// starts with take no part: 3 followed by -1 gives lower -1 and upper 3. Axes beyond the fourth
// are ignored.
void extend(WorldBoundingBox& box, const Vector& c, int dimensionality, bool first)
{
    const int n = std::min({dimensionality, c.getComponentCount(), 4});
    for (int i = 0; i < n; ++i) {
        if (first || c[i] < box.lower[i])
            box.lower[i] = c[i];
        if (first || c[i] > box.upper[i])
            box.upper[i] = c[i];
    }
}

}  // namespace

WorldBoundingBox SMSM::getBoundingBox(int state, bool activeOnly)
{
    WorldBoundingBox box;
    // For a state outside 0 to 3, as when no mass passes the filter, the box comes back as
    // constructed.
    if (state < 0 || state > 3)
        return box;
    bool first = true;
    for (Mass* m : massList) {
        if (activeOnly && !m->isActiveInSimulation())
            continue;
        extend(box, m->dynamicStateSystem[state].coordinates, dimensionality, first);
        // Cleared only once a mass was used, so a skipped inactive mass at the head of the list
        // does not use up the seeding.
        first = false;
    }
    return box;
}

void SMSM::initializeFrom(SMSM* source)
{
    // Passing the model itself must stop here: finalize and initializeValues run before source is
    // read, so its values would be reset before the copy.
    if (!source || source == this)
        return;
    finalize();
    initializeValues();
    initializeValuesFrom(source);
    addModel(source, true, "");
}

void SMSM::resetShape(int pivotKind)
{
    // Read before the copy, which replaces the coordinates the pivot comes from; setPosition then
    // moves the restored shape so that its pivot lies where it was.
    const Vector pivot = getPivotPoint(pivotKind, 0);
    forEachElement(true, true, false, false,
                   [](ModelElement* e) { e->copyDynamicStateToDynamicState(1, 0); });
    setPosition(pivot, false, pivotKind);
}

void SMSM::resetPosition(bool skipFixed, int pivotKind)
{
    setPosition(getPivotPoint(pivotKind, 1), skipFixed, pivotKind);
}

void SMSM::resetScaling(bool skipFixed, int pivotKind)
{
    setScaling(1.0, skipFixed, pivotKind);
}

void SMSM::move(Vector offset, bool skipFixed)
{
    for (Mass* m : massList)
        if (!(skipFixed && m->isPositionFixed()))
            m->dynamicStateSystem[0].coordinates += offset;
}

void SMSM::setPosition(Vector position, bool skipFixed, int pivotKind)
{
    move(position - getPivotPoint(pivotKind, 0), skipFixed);
}

void SMSM::scale(Vector factors, bool skipFixed, int pivotKind)
{
    scaleAboutPivot(factors, skipFixed, pivotKind, true);
}

void SMSM::scale(double factor, bool skipFixed, int pivotKind)
{
    scale(Vector(dimensionality, factor), skipFixed, pivotKind);
}

void SMSM::flip(Vector factors, bool skipFixed, int pivotKind)
{
    // The normals are left unnormalized: factors of 1 and -1 mirror a vector without changing its
    // length.
    scaleAboutPivot(factors, skipFixed, pivotKind, false);
}

void SMSM::scaleAboutPivot(const Vector& factors, bool skipFixed, int pivotKind,
                           bool normalizeNormals)
{
    // Taken once before the loop, so that all masses scale about the same point while their
    // coordinates change.
    const Vector pivot = getPivotPoint(pivotKind, 0);
    for (Mass* m : massList) {
        if (skipFixed && m->isPositionFixed())
            continue;
        auto& state = m->dynamicStateSystem[0];
        // The pivot is the point that stays put: with pivot 2 and factor 3, coordinate 4 becomes
        // (4 - 2) * 3 + 2 = 8.
        state.coordinates = (state.coordinates - pivot) * factors + pivot;
        state.normalNormalizedVector = state.normalNormalizedVector * factors;
        // Scaling can stretch a unit normal, while Sensor::getForceVector projects on it as a
        // vector of unit length.
        if (normalizeNormals)
            state.normalNormalizedVector.normalize();
    }
}

// The wanted value is absolute against state 1, so the factor applied is a quotient: at a current
// 0.8, a scaling of 1.0 scales by 1.25.
void SMSM::setScaling(double scaling, bool skipFixed, int pivotKind)
{
    const double current = getOverallRelativeScalingFactor(1, false);
    // A model without a measurable scaling keeps its size.
    if (current == 0.0 || !std::isfinite(scaling / current))
        return;
    scale(scaling / current, skipFixed, pivotKind);
}

// Mean shift from the given state to state 0: masses moved by (2, 0) and (4, 2) give (3, 1). An
// invalid state, or no mass that counts, gives the zero vector.
Vector SMSM::getOverallMotionVector(int state, bool activeOnly)
{
    Vector sum(dimensionality, 0.0);
    int count = 0;
    if (state < 0 || state > 3)
        return sum;
    for (Mass* m : massList) {
        if (activeOnly && !m->isActiveInSimulation())
            continue;
        sum += m->dynamicStateSystem[0].coordinates - m->dynamicStateSystem[state].coordinates;
        ++count;
    }
    return count > 0 ? sum / static_cast<double>(count) : sum;
}

// Averages over the springs of a mass before averaging over masses, so many springs at one mass do
// not give it more weight. A spring that was 2 long and is 3 now contributes 1.5.
double SMSM::getOverallRelativeScalingFactor(int state, bool activeOnly)
{
    double sum = 0.0;
    int masses = 0;
    if (state < 0 || state > 3)
        return 0.0;
    for (Mass* m : massList) {
        if (activeOnly && !m->isActiveInSimulation())
            continue;
        ++masses;
        double ratios = 0.0;
        int springs = 0;
        for (Spring* s : m->springList) {
            if (activeOnly && !s->isActiveInSimulation())
                continue;
            const double then = s->getLength(state);
            // A spring of no length in that state gives no ratio.
            if (then > 0.0)
                ratios += s->getLength(0) / then;
            ++springs;
        }
        if (springs > 0)
            sum += ratios / springs;
    }
    return masses > 0 ? sum / masses : 0.0;
}

std::vector<Mass*> SMSM::getLandmarkMassList(const Groups& groups, bool sorted)
{
    std::vector<Mass*> result;
    for (Mass* m : massList)
        if (m->landmark && m->hasGroup(groups))
            result.push_back(m);
    // std::sort does not keep the order of equal elements, so landmarks need distinct succession
    // positions wherever they are paired with targets by index.
    if (sorted)
        std::sort(result.begin(), result.end(), [](const Mass* a, const Mass* b) {
            return a->landmarkSuccessionPosition < b->landmarkSuccessionPosition;
        });
    return result;
}

std::vector<Mass*> SMSM::getFixedLandmarkMassList(bool fixed, Groups groups)
{
    std::vector<Mass*> result;
    for (Mass* m : getLandmarkMassList(groups, false))
        if (m->fixedPosition == fixed)
            result.push_back(m);
    return result;
}

WorldBoundingBox SMSM::getLandmarkBoundingBox(Groups groups, int state)
{
    WorldBoundingBox box;
    if (state < 0 || state > 3)
        return box;
    bool first = true;
    for (Mass* m : getLandmarkMassList(groups, false)) {
        extend(box, m->dynamicStateSystem[state].coordinates, dimensionality, first);
        first = false;
    }
    return box;
}

void SMSM::setLandmarkMassesFixed(bool fixed, Groups groups)
{
    for (Mass* m : getLandmarkMassList(groups, false))
        m->fixedPosition = fixed;
}

// Position i goes to the i-th landmark in succession order, and a count mismatch changes nothing
// at all. Each vector replaces the coordinates whole, so it must have the model's dimensionality.
void SMSM::setLandmarkMassesPositions(const std::vector<Vector>& positions, const Groups& groups)
{
    const std::vector<Mass*> landmarks = getLandmarkMassList(groups, true);
    if (landmarks.empty() || landmarks.size() != positions.size())
        return;
    for (std::size_t i = 0; i < landmarks.size(); ++i)
        landmarks[i]->dynamicStateSystem[0].coordinates = positions[i];
}

void SMSM::registerLandmarksAffine(std::vector<Vector> targets, Groups groups)
{
    const std::vector<Mass*> landmarks = getLandmarkMassList(groups, true);
    if (targets.empty() || landmarks.size() != targets.size())
        return;
    // VTK points have three coordinates: missing ones are padded with 0, and only the first n are
    // written back, so a fourth coordinate of a mass stays as it was.
    const int n = std::min(dimensionality, 3);
    auto point = [n](const Vector& v, double out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = i < n && i < v.getComponentCount() ? v[i] : 0.0;
    };
    vtkNew<vtkPoints> source, target;
    double p[3];
    for (std::size_t i = 0; i < landmarks.size(); ++i) {
        point(landmarks[i]->dynamicStateSystem[0].coordinates, p);
        source->InsertNextPoint(p);
        point(targets[i], p);
        target->InsertNextPoint(p);
    }
    vtkNew<vtkLandmarkTransform> transform;
    transform->SetSourceLandmarks(source);
    transform->SetTargetLandmarks(target);
    transform->Update();
    // The transform keeps the landmark positions from before this loop, so it stays the same while
    // the landmarks move with the other masses. Fixed masses move too.
    for (Mass* m : massList) {
        Vector& c = m->dynamicStateSystem[0].coordinates;
        point(c, p);
        double moved[3];
        transform->TransformPoint(p, moved);
        for (int i = 0; i < n && i < c.getComponentCount(); ++i)
            c[i] = moved[i];
    }
}

void SMSM::registerLandmarksByBoundingBox(std::vector<Vector> targets, Groups groups)
{
    if (targets.empty() || getLandmarkMassList(groups, false).size() != targets.size())
        return;
    // Measured before scaling, since scale moves the landmarks this box is taken from.
    const WorldBoundingBox from = getLandmarkBoundingBox(groups, 0);
    const WorldBoundingBox to =
        Mathematics::getBoundingBox(std::set<Vector>(targets.begin(), targets.end()));
    Vector factors(dimensionality, 1.0);
    for (int i = 0; i < std::min(dimensionality, 4); ++i) {
        // Landmarks spanning 2 to 6 and targets spanning 10 to 18 give a factor of 8 / 4 = 2.
        const double extent = from.upper[i] - from.lower[i];
        // A flat landmark box keeps the model's extent along that axis.
        if (extent != 0.0)
            factors[i] = (to.upper[i] - to.lower[i]) / extent;
    }
    const Vector center = getCenter(0, false);
    scale(factors, false, 1);
    Vector offset(dimensionality, 0.0);
    // Repeats the mapping of scaleAboutPivot for the lower corner: 2 with center 4 and factor 2
    // lands at 0, so a target lower bound of 10 needs an offset of 10.
    for (int i = 0; i < std::min(dimensionality, 4); ++i)
        offset[i] = to.lower[i] - ((from.lower[i] - center[i]) * factors[i] + center[i]);
    move(offset, true);
}

}  // namespace vorl
