/*
 * Fills in the spatial mass-spring model: it places masses and surfaces on image objects, writes
 * the model back into voxels, refines or coarsens its triangles, and turns it. Dataset work
 * crosses between voxel index coordinates, where contours and grids arise, and world coordinates,
 * where the masses lie. Geometry is read from state 0 of each mass, and state 1 is the reference
 * against which setRotation and resetRotation measure the present turn. Decimation and spring
 * splitting share the marks on the elements: they clear old marks first, mark what is to go, and
 * delete it in one call.
 */
#include "model/SMSM3D.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include <vtkCell.h>
#include <vtkImageData.h>
#include <vtkMarchingContourFilter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkQuadricDecimation.h>
#include <vtkSmartPointer.h>
#include <vtkTriangleFilter.h>

#include "core/Mathematics.h"
#include "core/TransformationMatrix.h"
#include "core/Vector3D.h"
#include "dataset/Dataset.h"
#include "model/Face.h"
#include "model/Face3D.h"
#include "model/Mass.h"
#include "model/Spring.h"

namespace vorl {

namespace {

// Gives the current position, which is state 0. The result is a reference into the mass, so it
// follows later moves and must not outlive the mass.
const Vector& at(const Mass* m)
{
    return m->dynamicStateSystem[0].coordinates;
}

// The triangulated iso-surface of one time point in voxel index
// coordinates; null when the dataset has no image form.
vtkSmartPointer<vtkPolyData> contourSurface(Dataset* dataset, int timePoint, double value)
{
    vtkSmartPointer<vtkImageData> image;
    // TakeReference adopts the reference handed over by toImageData without adding another, so the
    // image is released together with the smart pointer.
    image.TakeReference(dataset->toImageData(timePoint, false));
    if (!image)
        return nullptr;
    vtkNew<vtkMarchingContourFilter> contour;
    contour->SetInputData(image);
    contour->SetValue(0, value);
    // The contour filter may put out other polygons, while the users of this surface work with
    // triangles.
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(contour->GetOutputPort());
    triangles->Update();
    // The smart pointer adds its own reference, so the surface outlives the two local filters that
    // produced it.
    vtkSmartPointer<vtkPolyData> result = triangles->GetOutput();
    return result;
}

}  // namespace

// The default of 10 is repeated in initializeValues, makeValid and rotateMassesIntoBalance; a new
// default has to be set in all four places.
SMSM3D::SMSM3D() : SMSM(3), RotationStepCount(10) {}

SMSM3D::~SMSM3D() = default;

void SMSM3D::initializeValues()
{
    SMSM::initializeValues();
    RotationStepCount = 10;
}

void SMSM3D::initializeValuesFrom(SMSM* source)
{
    SMSM::initializeValuesFrom(source);
    // A source of another kind, such as a planar model, has no step count, so none is copied from
    // it.
    if (auto* other = dynamic_cast<SMSM3D*>(source))
        RotationStepCount = other->RotationStepCount;
}

void SMSM3D::cloneValuesTo(SMSM* target)
{
    SMSM::cloneValuesTo(target);
    if (auto* other = dynamic_cast<SMSM3D*>(target); other && other != this)
        other->RotationStepCount = RotationStepCount;
}

// Returns true when something had to be corrected. The dimensionality is set before the base class
// check runs, so that check already works with 3.
bool SMSM3D::makeValid()
{
    const bool dimensionalityChanged = dimensionality != 3;
    dimensionality = 3;
    const bool changed = SMSM::makeValid();
    if (RotationStepCount <= 0) {
        RotationStepCount = 10;
        return true;
    }
    return changed || dimensionalityChanged;
}

bool SMSM3D::readModelSpecificValue(std::string key, std::istream& in)
{
    if (key == "RotationStepCount") {
        // The value is stored as read, even if it is 0 or negative; makeValid replaces such a
        // count later, and rotateMassesIntoBalance falls back to 10 until then.
        RotationStepCount = readIntValue(in);
        return true;
    }
    return SMSM::readModelSpecificValue(key, in);
}

void SMSM3D::writeModelSpecificValue(std::ostream& out)
{
    SMSM::writeModelSpecificValue(out);
    // The key must stay the same as the one compared in readModelSpecificValue, or a written model
    // loses its step count on reading.
    writeValue(out, "RotationStepCount", RotationStepCount);
}

void SMSM3D::importFromVTKPolyData(vtkPolyData* polyData, const TransformationMatrix& matrix,
                                   std::string group)
{
    importPolyData(polyData, &matrix, group, false);
}

// --- Masses and surfaces on objects ------------------------------------------

void SMSM3D::createGridMassesOnObject(Dataset* dataset, double* steps, double threshold,
                                      bool stepsInWorldUnits, int timePoint, std::string group)
{
    std::cerr << "vorl::SMSM3D::createGridMassesOnObject Warning: The grid follows the voxel axes; on a "
                 "dataset that is not axially oriented the masses may lie off the object.\n";
    if (!dataset || !steps)
        return;
    // Converts the steps to voxels in the caller's own array, which holds the converted values
    // afterwards. A step of 6 at a voxel spacing of 2 becomes 3 voxels.
    if (stepsInWorldUnits) {
        const WorldCoordinates& spacing = dataset->getWorldEmbedding().getVoxelSpacing();
        for (int i = 0; i < 3; ++i)
            steps[i] /= spacing[i];
    }
    // A step of 0 or less (or not a number) would never leave its axis.
    for (int i = 0; i < 3; ++i)
        if (!(steps[i] > 0.0) || !std::isfinite(steps[i])) {
            std::cerr << "vorl::SMSM3D::createGridMassesOnObject: grid steps must be greater "
                         "than 0\n";
            return;
        }
    initializeIDGeneration();
    const DatasetCoordinates size = dataset->getSize();
    // Positions start at voxel 0 and stay below the size: with 5 voxels and a step of 2 they are
    // 0, 2 and 4. Steps may be fractional, which is why the values are interpolated.
    for (double z = 0; z < size[2]; z += steps[2])
        for (double y = 0; y < size[1]; y += steps[1])
            for (double x = 0; x < size[0]; x += steps[0]) {
                // Written as a negation so that a sample that is not a number is skipped as well;
                // a value equal to the threshold counts as object.
                if (!(threshold <= dataset->spaceInterpolatedElement(x, y, z, timePoint, 0, 1)))
                    continue;
                const WorldCoordinates w =
                    dataset->getWorldEmbedding().exactVoxelToWorld(WorldCoordinates(x, y, z, 0));
                appendMass(Vector(3, w), group);
            }
}

// Draws points in the world bounding box of the dataset and keeps those that hit the object. The
// attempt limit ends the search when the object fills little of the box, so fewer masses than
// count may result, even none.
void SMSM3D::createRandomMassesOnObject(Dataset* dataset, int count, int maximumAttempts,
                                        double threshold, int timePoint, std::string group)
{
    if (!dataset)
        return;
    const WorldBoundingBox box = dataset->getMaximumFitWorldAABB();
    const Vector lower(3, box.lower), upper(3, box.upper);
    initializeIDGeneration();
    int created = 0;
    for (int attempt = 0; attempt < maximumAttempts && created < count; ++attempt) {
        const Vector p = Mathematics::randomVector(lower, upper);
        if (!(threshold <= dataset->spaceInterpolatedWorldElement(p[0], p[1], p[2], timePoint, 0, 1)))
            continue;
        appendMass(p, group);
        ++created;
    }
}

void SMSM3D::createContourAroundObject(Dataset* dataset, double threshold, int timePoint,
                                       std::string group)
{
    if (!dataset)
        return;
    // The surface arrives in voxel index coordinates; the matrix passed to the import brings its
    // points into world coordinates. A dataset without an image form leaves the model as it is.
    vtkSmartPointer<vtkPolyData> surface = contourSurface(dataset, timePoint, threshold);
    if (surface)
        importFromVTKPolyData(surface, dataset->getWorldEmbedding().getVoxel2WorldMatrix(),
                              group);
}

void SMSM3D::keepElementsOnObject(Groups groups, Dataset* dataset, double threshold,
                                  bool byCorners, bool byCentres, bool byContourCrossing,
                                  bool invert, int timePoint)
{
    if (!dataset)
        return;
    // Tells whether a world position lies off the object, that is, strictly below the threshold.
    // It is handed on as the test for corners and centres.
    auto off = [&](const Vector& p) {
        return dataset->spaceInterpolatedWorldElement(p[0], p[1], p[2], timePoint, 0, 1) <
               threshold;
    };
    vtkSmartPointer<vtkPolyData> contour;
    if (byContourCrossing) {
        contour = contourSurface(dataset, timePoint, 0.5);
        // The contour comes in voxel index coordinates, the masses lie in
        // world coordinates: both are compared in world coordinates.
        if (contour && contour->GetPoints()) {
            const TransformationMatrix& toWorld =
                dataset->getWorldEmbedding().getVoxel2WorldMatrix();
            vtkPoints* points = contour->GetPoints();
            for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
                double p[3];
                points->GetPoint(i, p);
                WorldCoordinates w(p[0], p[1], p[2], 0.0);
                toWorld.transform(w);
                // The points are changed in place, which affects nobody else because the surface
                // was made for this call alone.
                points->SetPoint(i, w[0], w[1], w[2]);
            }
        }
    }
    // Stays empty when no crossing test was asked for or no contour could be made; the shared
    // routine receives it in that state.
    std::function<bool(const Vector&, const Vector&)> crosses;
    if (contour)
        crosses = [&contour](const Vector& a, const Vector& b) {
            double p1[3] = {a[0], a[1], a[2]}, p2[3] = {b[0], b[1], b[2]};
            double t, x[3], pcoords[3];
            int subId;
            // Tries the cells one after another and stops at the first hit, so a segment that
            // misses the surface costs a test against every cell.
            for (vtkIdType i = 0; i < contour->GetNumberOfCells(); ++i)
                if (contour->GetCell(i)->IntersectWithLine(p1, p2, 1e-7, t, x, pcoords, subId))
                    return true;
            return false;
        };
    keepElementsOnObjectWith(groups, byCorners, byCentres, invert, off, crosses);
}

// --- Voxelisation ----------------------------------------------------------------

void SMSM3D::voxelizeInDataset(Dataset* dataset, double value, bool add, int timePoint,
                               Groups groups)
{
    if (!dataset)
        return;
    const DatasetWorldEmbedding& embedding = dataset->getWorldEmbedding();
    std::vector<std::array<Vector, 3>> triangles;
    for (Face* f : getFaceList(groups)) {
        // Inner faces are left out, since their cuts would shift the pairing of entry and exit
        // along a column.
        if (!f->isOuterBoundary() || f->faceMasses.size() < 3)
            continue;
        std::array<Vector, 3> t;
        bool complete = true;
        for (int i = 0; i < 3; ++i) {
            const Mass* m = f->faceMasses[static_cast<std::size_t>(i)];
            if (!m || at(m).getComponentCount() != 3) {
                complete = false;
                break;
            }
            // From here on the triangles are in voxel coordinates, so that columns lie at whole x
            // and y and cuts can be compared directly with voxel indices.
            t[static_cast<std::size_t>(i)] = Vector(
                3, embedding.worldToExactVoxel(WorldCoordinates(at(m)[0], at(m)[1], at(m)[2], 0)));
        }
        if (complete)
            triangles.push_back(t);
    }
    if (triangles.empty())
        return;
    // The model's box is clipped to the dataset, so parts of the model outside cause no columns; a
    // box that misses the dataset leaves none and ends the work below.
    const DatasetBoundingBox box =
        dataset->fitBoxToInterior(dataset->getMaximumFitVoxelAABBfromWorldAABB(getBoundingBox(0, false)));
    const int x0 = box.lower[0], y0 = box.lower[1];
    const int columnsX = box.upper[0] - x0 + 1, columnsY = box.upper[1] - y0 + 1;
    if (columnsX <= 0 || columnsY <= 0)
        return;

    // Each column's line meets only triangles whose x-y extent holds the
    // column: the triangles are bucketed by column first.
    auto columnRange = [&](const std::array<Vector, 3>& t, int axis, int origin, int count,
                           int& first, int& last) {
        // Yields the whole columns inside the extent, both ends included. An extent from 2.3 to
        // 5.8 gives 3 to 5; one from 2.3 to 2.7 gives 3 to 2, an empty range that the loops skip.
        const double lo = std::min({t[0][axis], t[1][axis], t[2][axis]});
        const double hi = std::max({t[0][axis], t[1][axis], t[2][axis]});
        first = std::max(static_cast<int>(std::ceil(lo)), origin);
        last = std::min(static_cast<int>(std::floor(hi)), origin + count - 1);
    };
    // The factors are widened before the multiplication, so a large box does not overflow int.
    const std::size_t columnCount =
        static_cast<std::size_t>(columnsX) * static_cast<std::size_t>(columnsY);
    // The buckets lie one behind the other in entries, and column c owns the range from start[c]
    // up to but not including start[c + 1]. Pass 0 counts into start[c + 1], pass 1 sums up and
    // fills. Counts of 2, 0 and 3 turn start into 0, 2, 2, 5, so the third column owns entries 2
    // to 4.
    std::vector<std::uint32_t> start(columnCount + 1, 0);
    std::vector<std::uint32_t> entries;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint32_t> fill;
        if (pass == 1) {
            for (std::size_t c = 0; c < columnCount; ++c)
                start[c + 1] += start[c];
            // The write positions are a copy, because start must keep the bucket borders for the
            // reading below.
            fill.assign(start.begin(), start.end() - 1);
        }
        if (pass == 1)
            entries.assign(start[columnCount], 0);
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            int xa, xb, ya, yb;
            columnRange(triangles[i], 0, x0, columnsX, xa, xb);
            columnRange(triangles[i], 1, y0, columnsY, ya, yb);
            for (int y = ya; y <= yb; ++y)
                for (int x = xa; x <= xb; ++x) {
                    const std::size_t c = static_cast<std::size_t>(y - y0) * columnsX + (x - x0);
                    if (pass == 0)
                        ++start[c + 1];
                    else
                        entries[fill[c]++] = static_cast<std::uint32_t>(i);
                }
        }
        if (pass == 1) {
            struct Record {
                double z;
                bool side;
            };
            std::vector<Record> records, kept;
            const DatasetCoordinates size = dataset->getSize();
            for (int y = y0; y < y0 + columnsY; ++y)
                for (int x = x0; x < x0 + columnsX; ++x) {
                    const std::size_t c = static_cast<std::size_t>(y - y0) * columnsX + (x - x0);
                    if (start[c] == start[c + 1])
                        continue;
                    records.clear();
                    // Two points with the same x and y and z of 0 and 1 define the column's line;
                    // cuts may lie anywhere along it, not just between them.
                    Vector a(3, 0.0), b(3, 0.0);
                    a[0] = b[0] = x;
                    a[1] = b[1] = y;
                    b[2] = 1.0;
                    for (std::uint32_t e = start[c]; e < start[c + 1]; ++e) {
                        const auto& t = triangles[entries[e]];
                        const Vector p = Mathematics::lineTriangleIntersection3D(a, b, t[0], t[1], t[2]);
                        if (p.getComponentCount() != 3)
                            continue;
                        // The side on which the point one voxel below the cut lies tells whether
                        // the line enters or leaves through this triangle. It separates a true
                        // double cut from one cut that was found twice.
                        Vector below = p;
                        below[2] -= 1.0;
                        records.push_back(
                            {p[2], Mathematics::pointOnPositivePlaneSide3D(below, t[0], t[1], t[2])});
                    }
                    // Cuts at the same height are ordered by side, so that equal ones stand next
                    // to each other and the comparison with the last kept cut finds them.
                    std::sort(records.begin(), records.end(), [](const Record& r, const Record& s) {
                        return r.z < s.z || (r.z == s.z && !r.side && s.side);
                    });
                    kept.clear();
                    // A line through an edge or corner hits several neighbouring triangles at one
                    // height. Same height and same side count once, or the pairs below would slip;
                    // different sides are both kept, as where the line only touches a tip.
                    for (const Record& r : records)
                        if (kept.empty() ||
                            !Mathematics::areSimilarWithTolerance(r.z, kept.back().z, 1e-7) ||
                            r.side != kept.back().side)
                            kept.push_back(r);
                    // Takes the cuts in pairs and fills the whole voxels between them, borders
                    // included: cuts at 2.4 and 6.1 fill 3 to 6. A last cut without a partner
                    // fills nothing.
                    for (std::size_t k = 0; k + 1 < kept.size(); k += 2) {
                        const int zFrom = std::max(0, static_cast<int>(std::ceil(kept[k].z)));
                        const int zTo =
                            std::min(size[2] - 1, static_cast<int>(std::floor(kept[k + 1].z)));
                        for (int z = zFrom; z <= zTo; ++z) {
                            const DatasetCoordinates v(x, y, z, timePoint, 0);
                            if (!dataset->areCoordinatesInside(v))
                                continue;
                            dataset->setElement<double>(
                                v, add ? dataset->getElement<double>(v) + value : value);
                        }
                    }
                }
        }
    }
}

// --- Decimation and splitting ------------------------------------------------------

void SMSM3D::decimateFaces(Groups groups, int targetMassCount)
{
    // Marks the faces of the groups and what they need only to count their masses, then clears the
    // marks again. With no such masses n is 0 and the test below returns before the division by n.
    const Groups all = ModelElement::anyGroup();
    setElementMarking(false, all, true, true, true, true);
    setElementMarking(true, groups, false, false, true, false);
    markAllNeededElementsOfTheMarkedElements();
    const int n = static_cast<int>(getMarkedMassList().size());
    setElementMarking(false, all, true, true, true, true);
    if (targetMassCount < 0 || targetMassCount >= n)
        return;
    vtkSmartPointer<vtkPolyData> surface;
    // The export has to come before the deletion further down, because the old faces are the input
    // of the decimation.
    surface.TakeReference(exportAsVTKPolyData(groups, false, false, true, nullptr));
    vtkNew<vtkQuadricDecimation> decimation;
    decimation->SetInputData(surface);
    // The filter expects the share to remove: going from 1000 masses to 250 asks for 0.75. It
    // applies this share to triangles, so the resulting number of masses only comes near the
    // target.
    decimation->SetTargetReduction(1.0 - static_cast<double>(targetMassCount) / n);
    decimation->Update();
    // With no group named, the new elements take no group name.
    const std::string group = groups.empty() ? std::string() : *groups.begin();
    // A model of its own holds the simplified surface while the old elements are marked and
    // deleted, so the new ones cannot be caught by the group marking.
    SMSM3D decimated;
    decimated.importFromVTKPolyData(decimation->GetOutput(), group);
    setElementMarking(true, groups, false, false, true, false);
    markAllNeededElementsOfTheMarkedElements();
    deleteMarkedElements();
    addModel(&decimated, true, "");
}

void SMSM3D::splitFaces(Groups groups, double minimumDistance, std::string group)
{
    // The first function tells which faces can be split, the second replaces one triangle by three
    // that meet in the middle mass.
    splitFacesAtCentres(
        groups, minimumDistance,
        [](Face* f) {
            return f->faceMasses.size() == 3 && f->faceSprings.size() == 3 && f->isConnected();
        },
        [&](Face* f, Mass* middle) {
            // The old face's springs stay and serve the new faces.
            std::map<std::pair<int, int>, Spring*> springs;
            auto spring = [&](Mass* a, Mass* b) {
                // The sorted pair makes the direction irrelevant: each spring from a corner to the
                // middle is asked for by two new faces, once from either end, and must be the same
                // object. Six requests thus create three springs.
                const auto key = Mathematics::makeSortedIDPair(a->id, b->id);
                auto found = springs.find(key);
                return found != springs.end() ? found->second
                                              : springs.emplace(key, appendSpring(a, b, group))
                                                    .first->second;
            };
            for (std::size_t k = 0; k < 3; ++k) {
                Mass* r = f->faceMasses[k];
                Mass* next = f->getCycleNextMass(r, 1);
                // Spring k of the old face joins mass k and the next one, so it becomes the outer
                // side of the new face. Keeping the order corner, next corner, middle preserves
                // the sense of rotation of the old face.
                appendFace({r, next, middle},
                           {f->faceSprings[k], spring(next, middle), spring(middle, r)}, group);
            }
        },
        group);
}

}  // namespace vorl

namespace vorl {

void SMSM3D::splitFaceSprings(Groups groups, double minimumDistance, std::string group)
{
    if (faceList.empty())
        return;
    // Old marks would make the loop pass over springs and faces, and the final call would delete
    // their elements.
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    initializeIDGeneration();
    const double d2 = minimumDistance * minimumDistance;
    auto newSpring = [&](Mass* a, Mass* b) { return appendSpring(a, b, group); };
    auto newFace = [&](std::vector<Mass*> masses, std::vector<Spring*> springs) {
        appendFace(std::move(masses), std::move(springs), group);
    };
    for (auto it = springList.begin(); it != springList.end(); ++it) {
        Spring* s = *it;
        // A spring is split only if each half keeps the minimum distance. For a minimum of 2 the
        // squared length must be at least 16, that is, a length of 4.
        if (s->marked || !s->hasGroup(groups) || !s->isBoundary() || !s->mass1 || !s->mass2 ||
            s->getSquaredLength(0) < 4 * d2)
            continue;
        const Vector centre = s->getCenter();
        bool tooClose = false;
        // The new mass is joined to the opposite corner of the adjoining triangles, so that
        // distance is checked too. One face that is too narrow, or has no opposite mass, rules out
        // the split for the whole spring, because its faces have to be split together.
        for (Face* f : s->faceList) {
            auto* triangle = dynamic_cast<Face3D*>(f);
            Mass* o = triangle ? triangle->getOppositeMassInTriangle(s) : nullptr;
            tooClose = tooClose || !o || Mathematics::squaredPointDistance(at(o), centre) < d2;
        }
        if (tooClose)
            continue;
        // Both halves are created once, ahead of the faces, so all faces along the old spring
        // share them and the surface stays connected.
        Mass* m = appendMass(centre, group);
        Spring* firstHalf = newSpring(s->mass1, m);
        Spring* secondHalf = newSpring(m, s->mass2);
        for (Face* f : std::list<Face*>(s->faceList)) {
            if (f->marked || f->faceMasses.size() != 3 || f->faceSprings.size() != 3)
                continue;
            // Turn the face so that the split spring runs from its mass 0 to 1.
            const int k = f->getSpringIndex(s);
            if (k < 0)
                continue;
            // Seen from the split spring, a and b are its ends in the face's order and o is the
            // corner facing it. For k = 2 these are masses 2, 0 and 1, with bo and oa following as
            // springs 0 and 1.
            Mass* a = f->faceMasses[static_cast<std::size_t>(k)];
            Mass* b = f->getCycleNextMass(a, 1);
            Mass* o = f->getCycleNextMass(a, 2);
            Spring* bo = f->faceSprings[static_cast<std::size_t>(f->cycleValidateIndex(k + 1))];
            Spring* oa = f->faceSprings[static_cast<std::size_t>(f->cycleValidateIndex(k + 2))];
            Spring* mo = newSpring(m, o);
            // The face may run along the spring from mass2 to mass1, as one of two neighbours with
            // the same orientation does; then the halves change places.
            Spring* am = a == s->mass1 ? firstHalf : secondHalf;
            Spring* mb = a == s->mass1 ? secondHalf : firstHalf;
            // Faces keep the first mass they had where it survives the split.
            if (k == 0) {
                newFace({a, m, o}, {am, mo, oa});
                newFace({m, b, o}, {mb, bo, mo});
            } else {
                newFace({m, b, o}, {mb, bo, mo});
                newFace({a, m, o}, {am, mo, oa});
            }
            f->marked = true;
        }
        s->marked = true;
    }
    // Deletion waits until the loop has ended, since the iterator and the element pointers must
    // stay valid; until then the marks keep replaced faces from being split again.
    deleteMarkedElements();
}

// --- Rotation ----------------------------------------------------------------------

void SMSM3D::rotate(Vector pivot, Vector axis, double angle, bool skipFixed)
{
    // Turning a mass turns the rest directions of its springs.
    invalidatePackedSimulation();
    Quaternion q(Vector3D(axis), angle, 1);
    q.normalize();
    for (Mass* m : massList) {
        if (skipFixed && m->isPositionFixed())
            continue;
        // Each mass is turned as an offset from the pivot. Only state 0 changes; the other states
        // keep their positions, so the turn can be measured against them afterwards.
        Vector3D offset(at(m) - pivot);
        offset.rotate(q);
        m->dynamicStateSystem[0].coordinates = pivot + Vector(offset);
        m->rotate(q, skipFixed);
    }
}

void SMSM3D::rotate(Vector axis, double angle, bool skipFixed, int pivotKind)
{
    rotate(getPivotPoint(pivotKind, 0), axis, angle, skipFixed);
}

// Estimates one turn for the whole model in two passes over the springs. The first averages the
// spring turns, as axis times angle, into a common axis; the second averages the signed angles
// about that axis. Springs are averaged within a mass first, so a mass with many springs weighs no
// more than one with few.
Quaternion SMSM3D::getOverallRotationNormalizedQuaternion(int referenceState, bool activeOnly)
{
    Vector3D axisSum(0.0);
    if (referenceState < 0 || referenceState > 3)
        return Quaternion(axisSum, 0.0, 1);
    // Visits the considered springs of the considered masses as (u, v):
    // from the mass to the other end in the reference state and now.
    auto visit = [&](auto perMass, auto perSpring) {
        for (Mass* m : massList) {
            if (activeOnly && !m->active)
                continue;
            int springs = 0;
            for (Spring* s : m->springList) {
                if (activeOnly && !s->isActiveInSimulation())
                    continue;
                Mass* other = s->getOppositeMass(m);
                if (!other)
                    continue;
                perSpring(Vector3D(other->dynamicStateSystem[referenceState].coordinates -
                                   m->dynamicStateSystem[referenceState].coordinates),
                          Vector3D(at(other) - at(m)));
                ++springs;
            }
            perMass(springs);
        }
    };
    int counted = 0;
    Vector3D massSum(0.0);
    visit(
        [&](int springs) {
            if (springs > 0)
                axisSum += massSum / static_cast<double>(springs);
            massSum = Vector3D(0.0);
            ++counted;
        },
        [&](const Vector3D& u, const Vector3D& v) {
            // Parallel and opposite directions have a cross product of zero and so give no axis; a
            // spring of no length gives no finite angle.
            const double angle = Vector::angleBetweenVectors(u, v);
            if (!std::isfinite(angle) || std::fabs(angle) <= 1e-7 ||
                std::fabs(angle - M_PI) <= 1e-7)
                return;
            Vector3D n = Vector3D::crossProduct(u, v);
            n.normalize();
            // Two springs of a mass, both turned by 0.2 about z, add up to 0.4 along z; divided by
            // the two springs this is 0.2 again.
            massSum += n * angle;
        });
    if (counted > 0)
        axisSum /= static_cast<double>(counted);
    double angle = 0.0;
    // Turns that cancel out, such as 0.3 and -0.3 about one axis, leave no common axis, and the
    // angle stays 0.
    if (axisSum.getLength() > 1e-7) {
        double sum = 0.0, massAngles = 0.0;
        visit(
            [&](int springs) {
                if (springs > 0)
                    sum += massAngles / springs;
                massAngles = 0.0;
            },
            [&](const Vector3D& u, const Vector3D& v) {
                const double a = Vector3D::directedAngleBetweenVectors(u, v, axisSum);
                if (std::isfinite(a))
                    massAngles += a;
            });
        // No division by zero can happen here, because the axis only gains a length once a mass
        // has been visited.
        angle = sum / counted;
    }
    return Quaternion(axisSum, angle, 1);
}

double SMSM3D::getOverallRotationAngle(int referenceState, bool activeOnly)
{
    return getOverallRotationNormalizedQuaternion(referenceState, activeOnly)
        .retrieveRotationAngle();
}

void SMSM3D::setRotation(Vector axis, double angle, bool skipFixed, int pivotKind)
{
    // Measures the turn since state 1 and puts its reverse before the wanted one; the right factor
    // acts first. If the model is turned by 30 degrees about z and 50 are wanted, the masses are
    // moved by the remaining 20 in a single rotation.
    Quaternion undo = getOverallRotationNormalizedQuaternion(1, false);
    undo.conjugate();
    const Quaternion d = Quaternion(Vector3D(axis), angle, 1) * undo;
    rotate(Vector(d.retrieveRotationAxis()), d.retrieveRotationAngle(), skipFixed, pivotKind);
}

void SMSM3D::resetRotation(bool skipFixed, int pivotKind)
{
    Quaternion undo = getOverallRotationNormalizedQuaternion(1, false);
    undo.conjugate();
    rotate(Vector(undo.retrieveRotationAxis()), undo.retrieveRotationAngle(), skipFixed,
           pivotKind);
}

// Turns the masses so that the rest directions of their springs approach the present spring
// directions, each spring weighted by its torsion factor. Independently, every mass gets its own
// mean turn; otherwise, or with global set, a mean over all rotatable masses is formed.
void SMSM3D::rotateMassesIntoBalance(bool independently, bool global)
{
    invalidatePackedSimulation();
    const int steps = RotationStepCount > 0 ? RotationStepCount : 10;
    const int count = getRotatableMassCount();
    if (count == 0)
        return;
    bool haveGlobal = false;
    Quaternion globalTurn(1, 0, 0, 0);
    for (Mass* m : massList) {
        if (!m->active || m->fixedDirection)
            continue;
        const double sum = torsionFactorSumAt(m);
        // Springs that hold no torsion at this mass cannot turn it.
        if (sum == 0.0 || !std::isfinite(sum))
            continue;
        bool haveLocal = false;
        Quaternion localTurn(1, 0, 0, 0);
        for (Spring* s : m->springList) {
            if (!s->isActiveInSimulation())
                continue;
            const Vector3D r(s->getRestDirectionNormalizedVectorFromMass(m, 0));
            Vector3D c(s->getSpringVector(m));
            c.normalize();
            const double angle = Vector::angleBetweenNormalizedVectors(r, c) * torsionFactorAt(s, m);
            if (!std::isfinite(angle) || std::fabs(angle) <= 1e-7 ||
                std::fabs(angle - M_PI) <= 1e-7)
                continue;
            const Vector3D axis = Vector3D::crossProduct(r, c);
            // The global turn is needed unless the masses turn independently and no global part is
            // wanted; with both flags set, both turns are collected.
            if (!independently || global) {
                // Rotations do not commute, so each spring adds only a small part of its turn, and
                // the product is repeated steps times at the end. This comes close to acting at
                // the same time, whatever the order of the springs. The count in the divisor makes
                // it a mean over the masses.
                const Quaternion q(axis, angle, steps * sum * count);
                globalTurn = haveGlobal ? q * globalTurn : q;
                haveGlobal = true;
            }
            if (independently) {
                const Quaternion q(axis, angle, steps * sum);
                localTurn = haveLocal ? q * localTurn : q;
                haveLocal = true;
            }
        }
        if (haveLocal) {
            // With factors 1 and 3, angles 0.4 and 0, and 10 steps, the first spring adds 0.4 * 1
            // / (10 * 4) = 0.01 per step, and ten steps give the weighted mean of 0.1.
            Quaternion turn = localTurn ^ steps;
            turn.normalize();
            m->rotate(turn, false);
        }
    }
    if (!haveGlobal)
        return;
    Quaternion turn = globalTurn ^ steps;
    turn.normalize();
    // Applied after the loop, because the global turn is complete only when all masses have
    // contributed.
    for (Mass* m : getGloballyTurnedMasses(independently, global))
        m->rotate(turn, false);
}

// --- Copies ------------------------------------------------------------------------------

SMSM* SMSM3D::cloneModelTo2D()
{
    return cloneModelAs(2);
}

void SMSM3D::enableMovementInDimension(bool x, bool y, bool z, Groups groups)
{
    // One factor per axis, 1 for free and 0 for blocked: allowing x and y only gives (1, 1, 0),
    // which holds the masses in their x-y plane.
    Vector projection(3, 0.0);
    projection[0] = x ? 1.0 : 0.0;
    projection[1] = y ? 1.0 : 0.0;
    projection[2] = z ? 1.0 : 0.0;
    setMovementProjection(projection, groups);
}

}  // namespace vorl
