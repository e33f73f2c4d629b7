/*
 * Implements the planar mass-spring model: exchange of geometry, creation and filtering of masses
 * and contours on image planes, face decimation and splitting, and rotation. Most public
 * operations are thin entries that fix a slice, pivot or flag and pass on to a fuller overload or
 * to the base model. Image-based operations read one plane of a dataset, either by interpolated
 * values or through a contour extracted with VTK. The decimation code passes its choices through
 * the shared element marks, so those marks are overwritten by a call. Rotation works on the
 * current state and on the rest directions of springs, and drops the packed simulation before
 * changing them.
 */
#include "model/SMSM2D.h"

#include <cmath>
#include <iostream>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include <vtkCell.h>
#include <vtkImageData.h>
#include <vtkMarchingContourFilter.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "core/Mathematics.h"
#include "core/Vector2D.h"
#include "dataset/Dataset.h"
#include "model/Face2D.h"
#include "model/Mass.h"
#include "model/SMSM3D.h"
#include "model/Spring.h"

namespace vorl {

namespace {

// Gives the position in state 0, which this code treats as the current one. The result refers into
// the mass, so it shows the new value once that position is reassigned.
const Vector& at(const Mass* m)
{
    return m->dynamicStateSystem[0].coordinates;
}

// The contour lines at 0.5 of one plane in voxel index coordinates; null
// when the plane has no image form.
vtkSmartPointer<vtkPolyData> planeContour(Dataset* dataset, int slice, int timePoint)
{
    auto plane = std::make_unique<Dataset>(true);
    plane->copyPlaneFrom(dataset, slice, timePoint);
    vtkSmartPointer<vtkImageData> image;
    // TakeReference adopts the reference that the conversion hands over without adding another; a
    // plain assignment would raise the count once more and leak the image.
    image.TakeReference(plane->toImageData(0, false));
    if (!image)
        return nullptr;
    vtkNew<vtkMarchingContourFilter> contour;
    contour->SetInputData(image);
    contour->SetValue(0, 0.5);
    contour->Update();
    // The filter owns its output and is destroyed on return. Holding the output in a smart pointer
    // keeps the lines alive beyond that.
    vtkSmartPointer<vtkPolyData> result = contour->GetOutput();
    return result;
}

}  // namespace

SMSM2D::~SMSM2D() = default;

// --- Geometry exchange ----------------------------------------------------------

vtkPolyData* SMSM2D::exportAs2DVTKPolyData(Groups groups, bool masses, bool springs, bool faces,
                                           bool facesAsLines,
                                           std::map<int, int>* massIDToPointIndex)
{
    return exportPolyData(groups, masses, springs, faces, facesAsLines, massIDToPointIndex);
}

void SMSM2D::importFrom2DVTKPolyData(vtkPolyData* polyData, std::string group,
                                     bool linesAreFaces)
{
    importPolyData(polyData, nullptr, group, linesAreFaces);
}

SoSeparator* SMSM2D::exportAsInventorSceneGraph(Groups groups, bool masses, bool springs,
                                                bool faces)
{
    return exportAs2DInventorSceneGraph(groups, masses, springs, faces, false);
}

SoSeparator* SMSM2D::exportAs2DInventorSceneGraph(Groups, bool, bool, bool, bool)
{
    std::cerr << "\"SMSM2D::exportAs2DInventorSceneGraph\" is not implemented, if Open Inventor "
                 "support is missing.\n";
    return nullptr;
}

void SMSM2D::importFromInventorSceneGraph(SoNode* node, std::string group)
{
    importFrom2DInventorSceneGraph(node, group, false);
}

void SMSM2D::importFrom2DInventorSceneGraph(SoNode*, std::string, bool)
{
    std::cerr << "\"SMSM2D::importFrom2DInventorSceneGraph\" is not implemented, if Open "
                 "Inventor support is missing.\n";
}

// Returns true whenever the dimensionality had to be corrected, whatever the base check reports.
// The dimensionality is set first so that the base check already runs on a two-dimensional model.
bool SMSM2D::makeValid()
{
    if (dimensionality == 2)
        return SMSM::makeValid();
    dimensionality = 2;
    SMSM::makeValid();
    return true;
}

SMSM* SMSM2D::cloneModelTo3D()
{
    return cloneModelAs(3);
}

// Builds a projection with 1 for a free axis and 0 for a blocked one; x true and y false gives (1,
// 0), which lets only the x part of a movement through.
void SMSM2D::enableMovementInDimension(bool x, bool y, Groups groups)
{
    Vector projection(2, 0.0);
    projection[0] = x ? 1.0 : 0.0;
    projection[1] = y ? 1.0 : 0.0;
    setMovementProjection(projection, groups);
}

// --- Masses and contours on objects -------------------------------------------

void SMSM2D::createRandomMassesOnObject(Dataset* dataset, int count, int maximumAttempts,
                                        double threshold, int timePoint, std::string group)
{
    createRandomMassesOn2DObject(dataset, count, maximumAttempts, threshold, 0, timePoint, group);
}

// Draws points evenly handled by rejection: each try takes a random point in the bounding box and
// keeps it if the plane value there reaches the threshold. Both limits end the loop, so fewer than
// count masses result when the object fills little of its box. With count 10 and 50 tries of which
// 4 hit, 4 masses are made.
void SMSM2D::createRandomMassesOn2DObject(Dataset* dataset, int count, int maximumAttempts,
                                          double threshold, int slice, int timePoint,
                                          std::string group)
{
    if (!dataset)
        return;
    const WorldBoundingBox box = dataset->getMaximumFitWorldAABB();
    const Vector lower(2, box.lower), upper(2, box.upper);
    initializeIDGeneration();
    int created = 0;
    for (int attempt = 0; attempt < maximumAttempts && created < count; ++attempt) {
        const Vector p = Mathematics::randomVector(lower, upper);
        // The negated comparison also rejects a NaN value, which a plain "value below threshold"
        // test would let through.
        if (!(threshold <= dataset->planeInterpolatedWorldElement(p[0], p[1], slice, timePoint, 0, 1)))
            continue;
        appendMass(p, group);
        ++created;
    }
}

void SMSM2D::createGridMassesOnObject(Dataset* dataset, double* steps, double threshold,
                                      bool stepsInWorldUnits, int timePoint, std::string group)
{
    createGridMassesOn2DObject(dataset, steps, threshold, stepsInWorldUnits, 0, timePoint, group);
}

void SMSM2D::createGridMassesOn2DObject(Dataset*, double*, double, bool, int, int, std::string)
{
    std::cerr << "vorl::SMSM2D::createGridMassesOn2DObject Warning: Grid masses on 2D objects are not "
                 "supported; no masses were created.\n";
}

void SMSM2D::createContourAroundObject(Dataset* dataset, double threshold, int timePoint,
                                       std::string group)
{
    createContourAround2DObject(dataset, threshold, 0, timePoint, group);
}

void SMSM2D::createContourAround2DObject(Dataset* dataset, double, int slice, int timePoint,
                                         std::string group)
{
    if (!dataset)
        return;
    vtkSmartPointer<vtkPolyData> contour = planeContour(dataset, slice, timePoint);
    if (contour)
        importFrom2DVTKPolyData(contour, group, true);
}

void SMSM2D::keepElementsOnObject(Groups groups, Dataset* dataset, double threshold,
                                  bool byCorners, bool byCentres, bool byContourCrossing,
                                  bool invert, int timePoint)
{
    keepElementsOn2DObject(groups, dataset, threshold, byCorners, byCentres, byContourCrossing,
                           invert, 0, timePoint);
}

// Prepares two tests for the shared filter: one tells whether a point lies below the threshold,
// the other whether a segment crosses the object's outline. Both capture local variables by
// reference, so they are valid only during this call.
void SMSM2D::keepElementsOn2DObject(Groups groups, Dataset* dataset, double threshold,
                                    bool byCorners, bool byCentres, bool byContourCrossing,
                                    bool invert, int slice, int timePoint)
{
    if (!dataset)
        return;
    auto off = [&](const Vector& p) {
        return dataset->planeInterpolatedWorldElement(p[0], p[1], slice, timePoint, 0, 1) <
               threshold;
    };
    vtkSmartPointer<vtkPolyData> contour;
    if (byContourCrossing)
        contour = planeContour(dataset, slice, timePoint);
    // Stays empty when no crossing test is wanted or the plane gave no contour, so it must be
    // checked before it is called.
    std::function<bool(const Vector&, const Vector&)> crosses;
    if (contour)
        crosses = [&contour](const Vector& a, const Vector& b) {
            // VTK intersects in three dimensions, so the planar end points get z = 0.
            double p1[3] = {a[0], a[1], 0.0}, p2[3] = {b[0], b[1], 0.0};
            double t, x[3], pcoords[3];
            int subId;
            // Tries the contour cells one by one and stops at the first hit; a segment that
            // crosses nothing costs a full pass.
            for (vtkIdType i = 0; i < contour->GetNumberOfCells(); ++i)
                if (contour->GetCell(i)->IntersectWithLine(p1, p2, 1e-7, t, x, pcoords, subId))
                    return true;
            return false;
        };
    keepElementsOnObjectWith(groups, byCorners, byCentres, invert, off, crosses);
}

// --- Decimation and splitting ------------------------------------------------------

void SMSM2D::decimateFaces(Groups groups, int target)
{
    // Clears marks everywhere before marking the faces of the chosen groups, since the walk below
    // follows marked faces and stale marks would lead it outside the groups.
    const Groups all = ModelElement::anyGroup();
    setElementMarking(false, all, true, true, true, true);
    setElementMarking(true, groups, false, false, true, false);
    auto* first = dynamic_cast<Face2D*>(getFirstFace(groups, false));
    if (!first || first->faceMasses.size() < 2 || !first->faceMasses[0] || !first->faceMasses[1])
        return;

    // The chain of masses along the contour through the first face; a closed
    // contour holds its closing mass at both ends.
    first->marked = false;
    std::vector<Mass*> chain = {first->faceMasses[0], first->faceMasses[1]};
    std::set<Mass*> visited(chain.begin(), chain.end());
    // Walks forward and appends only the far mass of each face, which relies on the next face
    // starting where the current one ends. Clearing a face's mark takes it out of the walk. Faces
    // AB, BC, CA give the chain A, B, C, A with n = 4. Reaching a mass already in the chain ends
    // the walk.
    for (Face2D* current = first; chain.back() != chain.front();) {
        Face2D* next = current->getNextMarkedFace();
        if (!next || next->faceMasses.size() < 2 || !next->faceMasses[1])
            break;
        next->marked = false;
        chain.push_back(next->faceMasses[1]);
        if (!visited.insert(chain.back()).second)
            break;
        current = next;
    }
    // On an open contour the first face may lie in the middle, so the chain is also extended
    // backwards from its front. A closed chain is complete already.
    if (chain.back() != chain.front())
        for (Face2D* current = first;;) {
            Face2D* previous = current->getPreviousMarkedFace();
            if (!previous || previous->faceMasses.empty() || !previous->faceMasses[0])
                break;
            previous->marked = false;
            chain.insert(chain.begin(), previous->faceMasses[0]);
            if (!visited.insert(chain.front()).second)
                break;
            current = previous;
        }
    const int n = static_cast<int>(chain.size());

    // The walk has cleared marks on the chain's faces, so they are set afresh before the faces and
    // the elements they need are deleted.
    if (target == 0 || target == 1) {
        setElementMarking(false, all, true, true, true, true);
        setElementMarking(true, groups, false, false, true, false);
        markAllNeededElementsOfTheMarkedElements();
        deleteMarkedElements();
        return;
    }
    // A chain of n positions has n - 1 faces, so a larger target asks for no reduction.
    if (target < 0 || target >= n)
        return;

    // Farthest-point insertion over chain positions.
    std::vector<int> kept = {0, n - 1};
    // Caches, by start position, the farthest inner position of each segment and its squared
    // distance, so that only segments changed by an insertion are measured again.
    std::map<int, std::pair<int, double>> farthest;
    // Adds positions until target + 1 are kept, which bounds target faces. For a closed chain of 5
    // positions and target 3, 4 positions stay; as both ends are the same mass, that is a
    // triangle.
    while (static_cast<int>(kept.size()) <= target) {
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            const int s = kept[k], e = kept[k + 1];
            if (farthest.count(s))
                continue;
            // The index -1 marks a segment without inner positions; its distance of -1 loses to
            // any real squared distance, which is at least 0.
            std::pair<int, double> best(-1, -1.0);
            for (int c = s + 1; c < e; ++c) {
                const double d = Mathematics::squaredPointSegmentDistance(at(chain[c]), at(chain[s]),
                                                                          at(chain[e]));
                if (d > best.second)
                    best = {c, d};
            }
            farthest[s] = best;
        }
        std::size_t choice = 0;
        double largest = -1.0;
        for (std::size_t k = 0; k + 1 < kept.size(); ++k)
            if (farthest[kept[k]].second > largest) {
                largest = farthest[kept[k]].second;
                choice = k;
            }
        const int inserted = farthest[kept[choice]].first;
        // Every chain position is kept already.
        if (inserted < 0)
            break;
        // The insertion splits this segment in two. The first half keeps the start key but has a
        // new end, so its entry must go; the second half starts at a new key and has none yet.
        farthest.erase(kept[choice]);
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(choice) + 1, inserted);
    }

    setElementMarking(false, all, true, true, true, true);
    std::size_t cursor = 0;
    // Merges each dropped mass into the next kept one along the chain. With kept positions 0, 3,
    // 4, the masses at 1 and 2 go into the one at 3.
    for (int c = 0; c < n; ++c) {
        if (cursor < kept.size() && c == kept[cursor]) {
            ++cursor;
            continue;
        }
        if (cursor >= kept.size())
            break;
        Mass* keep = chain[static_cast<std::size_t>(kept[cursor])];
        // A mass can occur at two chain positions; the mark ensures it is merged once, and a mass
        // is not merged into itself.
        if (chain[static_cast<std::size_t>(c)] == keep || chain[static_cast<std::size_t>(c)]->marked)
            continue;
        mergeSecondIntoFirstMass(keep, chain[static_cast<std::size_t>(c)]);
        chain[static_cast<std::size_t>(c)]->marked = true;
    }
    deleteMarkedElements();
}

// Replaces each two-mass face with two faces that meet at a new centre mass. The first callback
// picks faces with exactly two present masses, the second builds the halves. Old springs are only
// marked here, not removed.
void SMSM2D::splitFaces(Groups groups, double minimumDistance, std::string group)
{
    splitFacesAtCentres(
        groups, minimumDistance,
        [](Face* f) { return f->faceMasses.size() == 2 && f->faceMasses[0] && f->faceMasses[1]; },
        [&](Face* f, Mass* middle) {
            // A face with exactly one spring passes its properties on through clones. Otherwise
            // there is no single source, and each half gets a new spring.
            Spring* only = f->faceSprings.size() == 1 ? f->faceSprings.front() : nullptr;
            // Loops over a copy of the mass list, so changes to the face made while appending
            // cannot disturb the iteration.
            for (Mass* q : std::vector<Mass*>(f->faceMasses)) {
                Spring* s = only ? only->clone() : new Spring(2);
                // Each clone spans half of the face, so a rest length of 10 becomes 5 per half and
                // the total is preserved.
                if (only)
                    s->dynamicStateSystem[0].restLength *= 0.5;
                // A clone must not share the id of its source, so a free one is drawn.
                s->id = getNextFreeID(-1);
                s->group = group;
                s->mass1 = middle;
                s->mass2 = q;
                addSpring(s);
                appendFace({middle, q}, {s}, group);
            }
            for (Spring* s : f->faceSprings)
                if (s)
                    s->marked = true;
        },
        group);
}

void SMSM2D::splitFaceSprings(Groups groups, double minimumDistance, std::string group)
{
    splitFaces(groups, minimumDistance, group);
}

// --- Rotation -------------------------------------------------------------------------

void SMSM2D::rotate(double angle, bool skipFixed, int pivotKind)
{
    rotate(getPivotPoint(pivotKind, 0), angle, skipFixed);
}

// Turns positions about the pivot and then each mass itself. The pivot is a copy, so it stays put
// while the masses move. A skipped fixed mass keeps both its position and its directions.
void SMSM2D::rotate(Vector pivot, double angle, bool skipFixed)
{
    // Turning a mass turns the rest directions of its springs.
    invalidatePackedSimulation();
    for (Mass* m : massList) {
        if (skipFixed && m->isPositionFixed())
            continue;
        // Only the offset is turned: with pivot (1, 1), a mass at (3, 1) has offset (2, 0), and
        // the pivot is added back afterwards.
        Vector2D offset(at(m) - pivot);
        offset.rotate(angle);
        m->dynamicStateSystem[0].coordinates = pivot + Vector(offset);
        m->rotate(angle, skipFixed);
    }
}

void SMSM2D::setRotation(double angle, bool skipFixed, int pivotKind)
{
    rotate(angle - getOverallRotationAngle(1, false), skipFixed, pivotKind);
}

void SMSM2D::resetRotation(bool skipFixed, int pivotKind)
{
    rotate(-getOverallRotationAngle(1, false), skipFixed, pivotKind);
}

// Averages the directed spring angles at each mass, then averages over the masses, so a mass with
// many springs weighs no more than one with few. Angles 0.2 and 0.4 at one mass and 0.1 at another
// give (0.3 + 0.1) / 2 = 0.2. Masses without a usable spring are left out, and 0 is returned if
// none counts or the state is outside 0 to 3.
double SMSM2D::getOverallRotationAngle(int referenceState, bool activeOnly)
{
    if (referenceState < 0 || referenceState > 3)
        return 0.0;
    double sum = 0.0;
    int counted = 0;
    for (Mass* m : massList) {
        if (activeOnly && !m->active)
            continue;
        double angles = 0.0;
        int springs = 0;
        for (Spring* s : m->springList) {
            if (activeOnly && !s->isActiveInSimulation())
                continue;
            Mass* other = s->getOppositeMass(m);
            if (!other)
                continue;
            const Vector2D then(other->dynamicStateSystem[referenceState].coordinates -
                                m->dynamicStateSystem[referenceState].coordinates);
            const Vector2D now(at(other) - at(m));
            angles += Vector2D::directedAngleBetweenVectors(then, now);
            ++springs;
        }
        if (springs > 0) {
            sum += angles / springs;
            ++counted;
        }
    }
    return counted > 0 ? sum / counted : 0.0;
}

// Turns masses by the torsion-weighted mean angle between the rest and current directions of their
// springs. With independently set, each mass turns by its own mean; the common angle is gathered
// unless independently is set without global, and getGloballyTurnedMasses chooses who receives it.
void SMSM2D::rotateMassesIntoBalance(bool independently, bool global)
{
    invalidatePackedSimulation();
    const int count = getRotatableMassCount();
    if (count == 0)
        return;
    double globalAngle = 0.0;
    for (Mass* m : massList) {
        if (!m->active || m->fixedDirection)
            continue;
        const double sum = torsionFactorSumAt(m);
        // Springs that hold no torsion at this mass cannot turn it.
        if (sum == 0.0 || !std::isfinite(sum))
            continue;
        double total = 0.0;
        for (Spring* s : m->springList) {
            if (!s->isActiveInSimulation())
                continue;
            const double angle = Vector2D::directedAngleBetweenVectors(
                Vector2D(s->getRestDirectionNormalizedVectorFromMass(m, 0)),
                Vector2D(s->getSpringVector(m)));
            // One non-finite angle would spoil the mass's total and, through the common sum, the
            // turn of all globally turned masses.
            if (!std::isfinite(angle))
                continue;
            // Factors 3 and 1 with angles 0.2 and 0.6 contribute 0.15 each, a mean of 0.3.
            const double weighted = angle * torsionFactorAt(s, m) / sum;
            if (!(independently && !global))
                globalAngle += weighted / count;
            if (independently)
                total += weighted;
        }
        if (total != 0.0)
            m->rotate(total, false);
    }
    // Applied after the loop because the common angle is complete only once all masses have
    // contributed.
    if (globalAngle != 0.0)
        for (Mass* m : getGloballyTurnedMasses(independently, global))
            m->rotate(globalAngle, false);
}

}  // namespace vorl
