#pragma once

#include "dataset/ROICachedDataset.h"

namespace vorl {

class DatasetCalculationModule;

// A ROI-cached dataset whose elements come from an attached calculation
// module, which it owns.
class ROICachedExternalDataset : public ROICachedDataset {
public:
    ROICachedExternalDataset();
    ~ROICachedExternalDataset() override;

    // Deletes the module held so far (unless it is the given one) and takes
    // ownership of the given one; null allowed.
    void setCalculationModule(DatasetCalculationModule* module);
    void resetCalculationModule();
    DatasetCalculationModule* getCalculationModule() const { return calculationModule; }

protected:
    bool calculateElement(const DatasetCoordinates& c) override;

    DatasetCalculationModule* calculationModule;
};

}  // namespace vorl
