/*
 * Extends the edge sensor by a direction filter and the flags that control it. The pipeline
 * overrides create and drop the filter, and the public getters are overridden so that each can
 * update the filter direction before the base class computes its result.
 */
#pragma once

#include "model/EdgeSensor.h"

namespace vorl {

class DirectionFilteredVectorLengthDataset;

// An edge sensor that only counts gradients along (or against) the normal
// of its mass. Its direction-filtered dataset and the gradients of it are
// its own, since the filter direction belongs to this sensor's mass.
class DirectedEdgeSensor : public EdgeSensor {
public:
    explicit DirectedEdgeSensor(int dimensionality);
    DirectedEdgeSensor(const DirectedEdgeSensor&) = default;
    DirectedEdgeSensor& operator=(const DirectedEdgeSensor&) = default;
    ~DirectedEdgeSensor() override;

    DirectedEdgeSensor* clone() override;
    DirectedEdgeSensor* cloneToDimensionality(int dimensionality) override;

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
    void resetIndividualCaches() override;

    // This flag and the next are handed to the filter while the pipeline is constructed;
    // updateFilterDirection does not pass them on again.
    bool orientedFiltering;
    bool positiveOrientedFiltering;
    // Read at each direction update, so a change shows with the next query that gets as far as
    // setting the direction.
    bool filterDirectionInverting;
    // The same object as sensorFilter and sensorDataset of the base classes, which is why it is
    // not released separately. Null as long as no pipeline exists.
    DirectionFilteredVectorLengthDataset* directionFilteredDataset;

protected:
    void initializeValues() override;
    void cloneValuesTo(ModelElement* target) override;
    bool readSensorTypeSpecificValue(std::string key, std::istream& in) override;
    void writeSensorTypeSpecificValue(std::ostream& out) override;
    void constructSensorSpecificDatasetPipeline() override;
    void resetSensorSpecificDatasetPipeline() override;
    void constructGradientComponentDatasets() override;
    // Called by each value and force getter; does nothing until input, mass and filter are all
    // present.
    virtual void updateFilterDirection();
};

}  // namespace vorl
