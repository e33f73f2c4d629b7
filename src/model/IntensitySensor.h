/*
 * Uses the input dataset directly as the sensor's dataset: constructing the pipeline points
 * sensorDataset at inputDataset without a copy, and resetting it drops that pointer but leaves the
 * dataset itself alone.
 */
#pragma once

#include "model/VoxelBasedSensor.h"

namespace vorl {

// Measures the input intensity; its force is the intensity gradient.
class IntensitySensor : public VoxelBasedSensor {
public:
    explicit IntensitySensor(int dimensionality);
    IntensitySensor(const IntensitySensor&) = default;
    IntensitySensor& operator=(const IntensitySensor&) = default;
    ~IntensitySensor() override;

    IntensitySensor* clone() override;
    IntensitySensor* cloneToDimensionality(int dimensionality) override;

protected:
    void constructSensorSpecificDatasetPipeline() override { sensorDataset = inputDataset; }
    void resetSensorSpecificDatasetPipeline() override { sensorDataset = nullptr; }
};

}  // namespace vorl
