/*
 * Computes each voxel on demand as the Euclidean length of the vector its sources form at the same
 * coordinates, so sources of 3 and 4 give 5. calculateElement() stores the length and marks it
 * cached.
 */
#include "dataset/VectorLengthDataset.h"

#include "core/Vector.h"

namespace vorl {

VectorLengthDataset::VectorLengthDataset()
{
    className = "VectorLengthDataset";
}

VectorLengthDataset::~VectorLengthDataset() = default;

// The base class checks the sources in general; this adds the upper limit of four.
bool VectorLengthDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() <= 4;
}

// The cast gives null for another dataset class, so the base comparison runs only between two of
// this kind.
bool VectorLengthDataset::isDatasetEquivalent(DependentDataset* other)
{
    return dynamic_cast<VectorLengthDataset*>(other) && DependentDataset::isDatasetEquivalent(other);
}

Vector VectorLengthDataset::sourceVector(const DatasetCoordinates& c)
{
    const int n = static_cast<int>(sourceDatasets.size());
    Vector v(n, 0.0);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<double>(sourceDatasets[static_cast<std::size_t>(i)]->getElement<long double>(c));
    return v;
}

bool VectorLengthDataset::calculateElement(const DatasetCoordinates& c)
{
    setElementReference(c, sourceVector(c).getLength());
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType VectorLengthDataset::determineElementType()
{
    return VORL_FLOAT;
}

// The class has no parameters of its own, so no name is recognised and nothing is written.
bool VectorLengthDataset::readDatasetSpecificValue(std::string, std::istream&)
{
    return false;
}

void VectorLengthDataset::writeDatasetSpecificValues(std::ostream&) {}

void VectorLengthDataset::setParametersFromTempFields() {}

}  // namespace vorl
