/*
 * Builds the edge measurement in two stages, one gradient per axis of the input and then the
 * length of the gradient vector, and releases both stages again. Subclasses can reuse the first
 * stage and put another filter behind it.
 */
#include "model/EdgeSensor.h"

#include "dataset/VectorLengthDataset.h"
#include "model/DataCollection.h"

namespace vorl {

EdgeSensor::EdgeSensor(int dimensionality) : VoxelBasedSensor(dimensionality)
{
    type = "edge";
}

EdgeSensor::~EdgeSensor()
{
    unbindForDestruction();
}

EdgeSensor* EdgeSensor::clone()
{
    return cloneToDimensionality(dimensionality);
}

EdgeSensor* EdgeSensor::cloneToDimensionality(int d)
{
    return cloneAs(new EdgeSensor(d), d);
}

void EdgeSensor::constructInputGradients()
{
    // An axis without a gradient dataset adds no entry, so the list holds no null pointers.
    for (int i = 0; i < dimensionality; ++i)
        if (DependentDataset* g = sharedGradient(inputDataset, i))
            inputGradientComponentDatasets.push_back(g);
}

void EdgeSensor::constructSensorSpecificDatasetPipeline()
{
    if (!dataCollection)
        return;
    constructInputGradients();
    auto* magnitude = new VectorLengthDataset();
    magnitude->setSourceDatasets(std::vector<Dataset*>(inputGradientComponentDatasets.begin(),
                                                       inputGradientComponentDatasets.end()));
    // The collection may answer with an equivalent dataset it already has, so only the returned
    // pointer is used from here on.
    sensorFilter = dataCollection->addDependentDatasetAndGetEquivalentDependentDataset(magnitude);
    sensorDataset = sensorFilter;
    if (sensorFilter)
        dataCollection->registerSensorForDataset(this, sensorFilter);
}

void EdgeSensor::resetSensorSpecificDatasetPipeline()
{
    // The filter goes first because it reads the gradients released after it.
    releaseDependent(sensorFilter);
    for (DependentDataset* g : inputGradientComponentDatasets)
        releaseDependent(g);
    inputGradientComponentDatasets.clear();
    sensorFilter = nullptr;
    sensorDataset = nullptr;
}

}  // namespace vorl
