// What the 2D and 3D models share on image objects: keeping elements on the
// object and the raster overlap of two models.
#include <cmath>
#include <memory>

#include "core/Mathematics.h"
#include "dataset/Dataset.h"
#include "model/Face.h"
#include "model/Mass.h"
#include "model/SMSM.h"
#include "model/Spring.h"

namespace vorl {

void SMSM::createGridMassesOnObject(Dataset*, double*, double, bool, int, std::string) {}
void SMSM::createRandomMassesOnObject(Dataset*, int, int, double, int, std::string) {}
void SMSM::createContourAroundObject(Dataset*, double, int, std::string) {}
void SMSM::voxelizeInDataset(Dataset*, double, bool, int, Groups) {}
void SMSM::keepElementsOnObject(Groups, Dataset*, double, bool, bool, bool, bool, int) {}
void SMSM::splitFaces(Groups, double, std::string) {}
void SMSM::splitFaceSprings(Groups, double, std::string) {}

// Clears all marks, marks each element of the groups that fails a requested test, then deletes
// what is marked. The function off must be set when byCorners or byCentres is true, since calling
// an empty std::function throws.
void SMSM::keepElementsOnObjectWith(
    const Groups& groups, bool byCorners, bool byCentres, bool invert,
    const std::function<bool(const Vector&)>& off,
    const std::function<bool(const Vector&, const Vector&)>& crosses)
{
    const Groups all = ModelElement::anyGroup();
    // The whole model is cleared, not just the given groups, because deleteMarkedElements deletes
    // by mark alone: an old mark outside the groups would cost that element too.
    setElementMarking(false, all, true, true, true, true);
    auto at = [](const Mass* m) -> const Vector& { return m->dynamicStateSystem[0].coordinates; };
    // A mass is a single point, so it counts as both corner and centre, and either flag tests it.
    // With crosses alone no mass is marked here.
    if (byCorners || byCentres)
        for (Mass* m : getMassList(groups))
            if (off(at(m)))
                m->marked = true;
    if (byCorners) {
        // One end off the object is enough to mark the spring. A missing end is skipped, not
        // counted as off.
        for (Spring* s : getSpringList(groups))
            if (!s->marked && ((s->mass1 && off(at(s->mass1))) || (s->mass2 && off(at(s->mass2)))))
                s->marked = true;
        for (Face* f : getFaceList(groups))
            if (!f->marked)
                for (Mass* m : f->faceMasses)
                    if (m && off(at(m))) {
                        f->marked = true;
                        break;
                    }
    }
    if (byCentres) {
        // A spring with both ends on the object can still have its centre off it, for example
        // across a hole, which the corner test misses.
        for (Spring* s : getSpringList(groups))
            if (!s->marked && off(s->getCenter()))
                s->marked = true;
        for (Face* f : getFaceList(groups))
            if (!f->marked && off(f->getCenter()))
                f->marked = true;
    }
    // An empty crosses converts to false and skips this test, which finds elements whose points
    // pass but whose edges do not.
    if (crosses) {
        for (Spring* s : getSpringList(groups))
            if (!s->marked && s->mass1 && s->mass2 && crosses(at(s->mass1), at(s->mass2)))
                s->marked = true;
        for (Face* f : getFaceList(groups)) {
            if (f->marked)
                continue;
            const std::size_t n = f->faceMasses.size();
            for (std::size_t i = 0; i < n && !f->marked; ++i) {
                Mass* a = f->faceMasses[i];
                // The modulo closes the outline: three corners give the pairs 0-1, 1-2 and 2-0. A
                // face with one corner pairs it with itself, which a != b rejects.
                Mass* b = f->faceMasses[(i + 1) % n];
                if (a && b && a != b && crosses(at(a), at(b)))
                    f->marked = true;
            }
        }
    }
    // The flip stays within the groups, so elements outside them are still unmarked here.
    if (invert)
        invertElementMarking(groups, true, true, true, true);
    // Deletion also spreads the marks to dependents, so a spring that passed its own tests still
    // goes when one of its masses does.
    deleteMarkedElements();
}

// The ratio is relative to this model, so swapping the two models can change the result.
double SMSM::getIntersectionRatioWithModel(SMSM* other, int resolution)
{
    if (!other || other->dimensionality != dimensionality)
        return 0.0;
    return intersectionRatio(other, 0, resolution);
}

// The null model tells intersectionRatio to compare this model with its own state stored under
// bufferID.
double SMSM::getIntersectionRatioWithDynamicStateSystemBuffer(int bufferID, int resolution)
{
    return intersectionRatio(nullptr, bufferID, resolution);
}

// Draws both shapes into one raster over their common bounding box, this model with 2 and the
// other with 1, so that 3 means overlap. With 40 voxels at 2 and 10 at 3 the ratio is 10 / 50 =
// 0.2. Parts of this model outside the common box do not enter the divisor.
double SMSM::intersectionRatio(SMSM* other, int bufferID, int resolution)
{
    // A raster of fewer than two samples per axis has no spacing.
    if (resolution < 2 || dimensionality < 2 || dimensionality > 3)
        return 0.0;
    // Taken before a buffer is loaded below, as loading replaces the coordinates this box is
    // computed from.
    const WorldBoundingBox a = getBoundingBox(0, false);
    WorldBoundingBox b;
    if (other) {
        b = other->getBoundingBox(0, false);
    } else {
        // Checked before the push, so this return has no saved state to restore.
        if (!isInDynamicStateSystemBufferExistant(bufferID))
            return 0.0;
        // Saves the current state under a fresh negative id before the load overwrites it. Each
        // way out from here needs exactly one matching pop, or the model stays in the buffered
        // state.
        pushToTempDynamicStateSystemBuffer();
        loadFromDynamicStateSystemBuffer(bufferID);
        b = getBoundingBox(0, false);
    }
    if (!Mathematics::areBoundingBoxesOverlapping(a, b)) {
        if (!other)
            popFromTempDynamicStateSystemBuffer();
        return 0.0;
    }
    const WorldBoundingBox c = Mathematics::commonBoundingBox(a, b);
    const int k = resolution;
    const bool space = dimensionality == 3;
    WorldCoordinates origin(c.lower[0], c.lower[1], space ? c.lower[2] : 0.0, 0.0);
    WorldCoordinates spacing(1.0, 1.0, 1.0, 1.0);
    for (int i = 0; i < (space ? 3 : 2); ++i) {
        // k samples span k - 1 intervals: an extent of 9 with k = 10 gives a spacing of 1, so the
        // samples run from the lower to the upper bound.
        const double extent = c.upper[i] - c.lower[i];
        // A flat box still needs a positive spacing.
        spacing[i] = extent > 0.0 ? extent / (k - 1) : 1.0;
    }
    auto raster = std::make_unique<Dataset>(true);
    raster->newDataset<unsigned char>(DatasetCoordinates(k, k, space ? k : 1, 1, 1),
                                      DatasetWorldEmbedding(origin, spacing));
    raster->setAllElementsValue(0.0, nullptr);
    if (other) {
        voxelizeInDataset(raster.get(), 2.0, true, 0, ModelElement::anyGroup());
        other->voxelizeInDataset(raster.get(), 1.0, true, 0, ModelElement::anyGroup());
    } else {
        // The model is still in the buffered state, so that shape is drawn first with 1. The pop
        // must come between the two calls, otherwise the same shape would be drawn twice.
        voxelizeInDataset(raster.get(), 1.0, true, 0, ModelElement::anyGroup());
        popFromTempDynamicStateSystemBuffer();
        voxelizeInDataset(raster.get(), 2.0, true, 0, ModelElement::anyGroup());
    }
    const std::uint64_t both = raster->getVoxelCountInValueRange(3.0, 3.0, false);
    // The range 2 to 3 takes in the overlap as well as the voxels of this model alone, so the
    // ratio cannot exceed 1.
    const std::uint64_t mine = raster->getVoxelCountInValueRange(2.0, 3.0, false);
    // An empty voxelisation of this model overlaps nothing.
    return mine > 0 ? static_cast<double>(both) / static_cast<double>(mine) : 0.0;
}

}  // namespace vorl
