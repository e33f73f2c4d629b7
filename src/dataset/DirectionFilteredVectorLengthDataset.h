#pragma once

#include "core/Vector.h"
#include "dataset/VectorLengthDataset.h"

namespace vorl {

// Vector length weighted by the angle between the source vector and a
// filter direction: full along the direction, none across it (or, oriented,
// none against it).
class DirectionFilteredVectorLengthDataset : public VectorLengthDataset {
public:
    DirectionFilteredVectorLengthDataset();
    ~DirectionFilteredVectorLengthDataset() override;

    void setParameters(bool orientedFiltering, const Vector& direction, bool positiveOrientedFiltering);
    void getParameters(bool& orientedFiltering, Vector& direction, bool& positiveOrientedFiltering) const;
    void getParameters(bool& orientedFiltering, Vector& direction) const;
    // Stored as given (neither normalised nor tested) when it differs.
    void setFilterNormalizedDirection(const Vector& direction);

    bool isDatasetEquivalent(DependentDataset* other) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void checkParametersRegardingTheSourceDatasets() override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;

    bool orientedFiltering;
    bool positiveOrientedFiltering;
    Vector filterNormalizedDirection;
    bool tempOrientedFiltering;
    bool tempPositiveOrientedFiltering;
    Vector tempFilterNormalizedDirection;
};

}  // namespace vorl
