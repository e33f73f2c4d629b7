#pragma once

#include "model/VoxelBasedSensor.h"

namespace vorl {

// Measures the gradient magnitude of the input; its force drives the mass
// towards strong edges.
class EdgeSensor : public VoxelBasedSensor {
public:
    explicit EdgeSensor(int dimensionality);
    EdgeSensor(const EdgeSensor&) = default;
    EdgeSensor& operator=(const EdgeSensor&) = default;
    ~EdgeSensor() override;

    EdgeSensor* clone() override;
    EdgeSensor* cloneToDimensionality(int dimensionality) override;

    std::vector<DependentDataset*> inputGradientComponentDatasets;

protected:
    void constructSensorSpecificDatasetPipeline() override;
    void resetSensorSpecificDatasetPipeline() override;
    // The shared gradient components of the input, registered for.
    void constructInputGradients();

    // The sensor dataset as the filter it is, for releasing it.
    DependentDataset* sensorFilter = nullptr;
};

}  // namespace vorl
