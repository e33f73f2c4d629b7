/*
 * Fills the ROI cache on demand by handing each requested coordinate to the attached module and
 * storing the value it writes. Without a module calculateElement returns false and stores nothing.
 */
#include "dataset/ROICachedExternalDataset.h"

#include "dataset/DatasetCalculationModule.h"

namespace vorl {

ROICachedExternalDataset::ROICachedExternalDataset()
    : ROICachedDataset(true), calculationModule(nullptr)
{
    className = "ROICachedExternalDataset";
}

ROICachedExternalDataset::~ROICachedExternalDataset()
{
    delete calculationModule;
}

void ROICachedExternalDataset::setCalculationModule(DatasetCalculationModule* module)
{
    if (module != calculationModule)
        delete calculationModule;
    calculationModule = module;
}

void ROICachedExternalDataset::resetCalculationModule()
{
    delete calculationModule;
    calculationModule = nullptr;
}

bool ROICachedExternalDataset::calculateElement(const DatasetCoordinates& c)
{
    if (!calculationModule)
        return false;
    // The shared elementBuffer takes the result in elementType form; the status is set last, once
    // the value is stored.
    calculationModule->calculateElement(c, elementBuffer, elementType);
    setElementReferenceByBuffer(c, elementBuffer);
    setElementCacheStatus(c, true);
    return true;
}

}  // namespace vorl
