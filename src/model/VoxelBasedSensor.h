#pragma once

#include <vector>

#include "core/DatasetCoordinates.h"

#include "model/Sensor.h"

namespace vorl {

class Dataset;
class DependentDataset;

// A sensor that samples a value dataset and its gradient components at its
// position. The kinds choose the value dataset; the filter datasets live in
// the bound data collection and are shared between sensors where equal.
//
// Beyond its filter datasets, the sensor also registers for its input, so
// that a replaced or deleted input makes it look the input up again instead
// of sampling a released dataset.
class VoxelBasedSensor : public Sensor {
public:
    explicit VoxelBasedSensor(int dimensionality);
    VoxelBasedSensor(const VoxelBasedSensor&) = default;
    VoxelBasedSensor& operator=(const VoxelBasedSensor&) = default;
    ~VoxelBasedSensor() override;

    bool makeDimensionalityValid() override;

    double getSensorValue(int sliceNumber, int timePoint) override;
    double getMinimalSensorValue(const WorldBoundingBox& box) override;
    double getMinimalSensorValue() override;
    double getAverageSensorValue(const WorldBoundingBox& box) override;
    double getAverageSensorValue() override;
    double getMaximalSensorValue(const WorldBoundingBox& box) override;
    double getMaximalSensorValue() override;
    Vector getBasicForceVector(int sliceNumber, int timePoint) override;
    double getMinimalSensorBasicForce(const WorldBoundingBox& box) override;
    double getMinimalSensorBasicForce() override;
    double getAverageSensorBasicForce(const WorldBoundingBox& box) override;
    double getAverageSensorBasicForce() override;
    double getMaximalSensorBasicForce(const WorldBoundingBox& box) override;
    double getMaximalSensorBasicForce() override;
    bool hasInput() override { return inputDataset != nullptr; }
    void getInput() override;
    void resetInput() override;

    void setInput(std::string name);
    virtual void resetCaches();
    virtual void resetIndividualCaches() {}

    std::string sourceDatasetName;
    Dataset* inputDataset;
    Dataset* sensorDataset;
    // Held by the collection; typed so that a deleted one is only compared.
    std::vector<DependentDataset*> gradientComponentDatasets;
    int sliceNumberDelta;
    int timePointDelta;
    bool voxelGradient;
    int gradientFilterSize;

protected:
    void initializeValues() override;
    void cloneValuesTo(ModelElement* target) override;
    bool readSensorTypeSpecificValue(std::string key, std::istream& in) override;
    void writeSensorTypeSpecificValue(std::ostream& out) override;

    virtual void constructSensorSpecificDatasetPipeline() = 0;
    virtual void resetSensorSpecificDatasetPipeline() = 0;
    virtual void constructGradientComponentDatasets();
    virtual void resetGradientComponentDatasets();
    void constructDatasetPipeline();
    void resetDatasetPipeline();

    // The dataset at the sensor position, by the model's slice and time.
    double sample(Dataset* dataset, int sliceNumber, int timePoint);
    // A shared gradient filter of the source along the axis, registered for;
    // null when the collection refused it.
    DependentDataset* sharedGradient(Dataset* source, int axis);
    // Unregisters from the dataset and lets the collection drop it when no
    // other sensor needs it.
    void releaseDependent(DependentDataset* dataset);
    // Minimum (0), mean (1) or maximum (2) over a dataset, in a world box or
    // over all of it.
    static double statistic(Dataset* dataset, int which, const WorldBoundingBox* box);
    double forceStatistic(int which, const WorldBoundingBox* box);
    // The first dimensionality (at most four) components of a look-ahead range.
    DatasetCoordinates lookAhead(int value) const;
};

}  // namespace vorl
