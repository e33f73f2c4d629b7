/*
 * Computes for each voxel the length of the source vector, reduced by how far the vector turns
 * away from a filter direction. Each source supplies one vector component, so the direction needs
 * as many components as there are sources, and the check that runs after source and parameter
 * changes enforces this. Cached elements depend on the parameters, so a change of parameters
 * discards the cache. Values read from a stream are gathered in the temp fields and applied
 * together at the end.
 */
#include "dataset/DirectionFilteredVectorLengthDataset.h"

#include <cmath>

#include "core/Mathematics.h"

namespace vorl {

namespace {
const double pi = 3.141592653589793;
}

DirectionFilteredVectorLengthDataset::DirectionFilteredVectorLengthDataset()
    : orientedFiltering(true),
      positiveOrientedFiltering(false),
      filterNormalizedDirection(1, 1.0),
      tempOrientedFiltering(true),
      tempPositiveOrientedFiltering(false),
      tempFilterNormalizedDirection(1, 1.0)
{
    className = "DirectionFilteredVectorLengthDataset";
}

DirectionFilteredVectorLengthDataset::~DirectionFilteredVectorLengthDataset() = default;

void DirectionFilteredVectorLengthDataset::setParameters(bool oriented, const Vector& direction,
                                                         bool positive)
{
    // The cache is reset because its elements were computed with the old parameters. The check
    // then fits the direction to the sources: with three sources (0, 0, 2) becomes (0, 0, 1),
    // while with two it is replaced by (1, 0).
    orientedFiltering = oriented;
    filterNormalizedDirection = direction;
    positiveOrientedFiltering = positive;
    resetCache();
    checkParametersRegardingTheSourceDatasets();
}

void DirectionFilteredVectorLengthDataset::getParameters(bool& oriented, Vector& direction,
                                                         bool& positive) const
{
    oriented = orientedFiltering;
    direction = filterNormalizedDirection;
    positive = positiveOrientedFiltering;
}

void DirectionFilteredVectorLengthDataset::getParameters(bool& oriented, Vector& direction) const
{
    oriented = orientedFiltering;
    direction = filterNormalizedDirection;
}

// An equal direction keeps the cache. The direction is stored without the check that setParameters
// runs, so the caller has to pass a unit vector with one component per source.
void DirectionFilteredVectorLengthDataset::setFilterNormalizedDirection(const Vector& direction)
{
    if (direction != filterNormalizedDirection) {
        filterNormalizedDirection = direction;
        resetCache();
    }
}

bool DirectionFilteredVectorLengthDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<DirectionFilteredVectorLengthDataset*>(other);
    if (!o || !DependentDataset::isDatasetEquivalent(other) ||
        orientedFiltering != o->orientedFiltering ||
        positiveOrientedFiltering != o->positiveOrientedFiltering)
        return false;
    // The component counts are compared first so that the loop stays within both vectors. The
    // components must match exactly, without a tolerance.
    const int n = filterNormalizedDirection.getComponentCount();
    if (n != o->filterNormalizedDirection.getComponentCount())
        return false;
    for (int i = 0; i < n; ++i)
        if (!(filterNormalizedDirection[i] == o->filterNormalizedDirection[i]))
            return false;
    return true;
}

bool DirectionFilteredVectorLengthDataset::calculateElement(const DatasetCoordinates& c)
{
    Vector v = sourceVector(c);
    const double a = v.getLength();
    double result = 0.0;
    // A vector of almost no length has no usable direction and can't be normalized, so its result
    // stays 0.
    if (!Mathematics::areSimilarWithTolerance(a, 0.0, 1e-7)) {
        v.normalize();
        // Dividing by pi scales the angle to 0 for parallel, 0.5 for perpendicular and 1 for
        // opposite vectors.
        const double angle = Vector::angleBetweenNormalizedVectors(v, filterNormalizedDirection) / pi;
        // The weight falls linearly with the angle, not with its cosine. For length 10 at 45
        // degrees (angle 0.25), unoriented filtering gives |0.5 - 1| * 10 = 5, oriented gives 7.5
        // and positive oriented gives 5. At 180 degrees unoriented filtering is back at the full
        // 10, while both others give 0; positive oriented is already 0 from 90 degrees on.
        if (!orientedFiltering)
            result = std::fabs(2.0 * angle - 1.0) * a;
        else if (!positiveOrientedFiltering)
            result = (1.0 - angle) * a;
        else
            result = angle <= 0.5 ? (1.0 - 2.0 * angle) * a : 0.0 * a;
    }
    // The value is stored before the element is marked as cached, so a marked element always holds
    // its result.
    setElementReference(c, result);
    setElementCacheStatus(c, true);
    return true;
}

// Returning false leaves the entry unread, and DependentDataset::read then skips its line.
bool DirectionFilteredVectorLengthDataset::readDatasetSpecificValue(std::string name,
                                                                    std::istream& in)
{
    if (name == "OrientedFiltering")
        tempOrientedFiltering = readBoolValue(in);
    else if (name == "PositiveOrientedFiltering")
        tempPositiveOrientedFiltering = readBoolValue(in);
    else if (name == "FilterNormalizedDirection")
        tempFilterNormalizedDirection = Vector(readDoubleCoordinatesValue(in));
    else
        return false;
    return true;
}

void DirectionFilteredVectorLengthDataset::writeDatasetSpecificValues(std::ostream& out)
{
    // The names must match those in readDatasetSpecificValue, or the entries would be skipped on
    // reading.
    writeValue(out, "OrientedFiltering", orientedFiltering);
    writeValue(out, "PositiveOrientedFiltering", positiveOrientedFiltering);
    writeValue(out, "FilterNormalizedDirection",
               static_cast<const Coordinates<double>&>(filterNormalizedDirection));
}

void DirectionFilteredVectorLengthDataset::checkParametersRegardingTheSourceDatasets()
{
    if (!inputOk) {
        filterNormalizedDirection = Vector(1, 1.0);
        return;
    }
    // Valid input implies at least one source, so n is at least 1 and d[0] exists.
    const int n = static_cast<int>(sourceDatasets.size());
    if (filterNormalizedDirection.getComponentCount() != n) {
        Vector d(n, 0.0);
        d[0] = 1.0;
        // A direction already at unit length is left untouched, so repeated checks add no
        // rounding. Any other is scaled: (0, 3, 4) becomes (0, 0.6, 0.8).
        filterNormalizedDirection = d;
    } else if (!Mathematics::areSimilarWithTolerance(filterNormalizedDirection.getLength(), 1.0,
                                                     1e-7)) {
        filterNormalizedDirection.normalize();
    }
}

// The defaults equal those of the constructor, so nothing from an earlier read carries over.
void DirectionFilteredVectorLengthDataset::initializeTempFields()
{
    VectorLengthDataset::initializeTempFields();
    tempOrientedFiltering = true;
    tempPositiveOrientedFiltering = false;
    tempFilterNormalizedDirection = Vector(1, 1.0);
}

void DirectionFilteredVectorLengthDataset::setParametersFromTempFields()
{
    setParameters(tempOrientedFiltering, tempFilterNormalizedDirection,
                  tempPositiveOrientedFiltering);
}

}  // namespace vorl
