/*
 * Declares a sensor whose force comes from its center and two stored parameters, a point and a
 * distance, instead of a dataset. setCalculationParameters has to supply both before
 * getBasicForceVector gives a useful pull, since the sensor starts with a one-component zero point
 * and distance 0. The slice number and the time point have no influence on the force.
 */
#pragma once

#include "model/Sensor.h"

namespace vorl {

// Pulls its mass towards a point once the mass is farther from it than the
// lasso distance. Reads no image and stores nothing of its own.
class LassoSensor : public Sensor {
public:
    explicit LassoSensor(int dimensionality);
    LassoSensor(const LassoSensor&) = default;
    LassoSensor& operator=(const LassoSensor&) = default;
    ~LassoSensor() override;

    LassoSensor* clone() override;
    LassoSensor* cloneToDimensionality(int dimensionality) override;

    void setCalculationParameters(Vector point, double distance);

    // -1 answers the value and basic force statistics alike, because there is no image to take a
    // minimum, average or maximum from.
    double getSensorValue(int, int) override { return -1.0; }
    double getMinimalSensorValue(const WorldBoundingBox&) override { return -1.0; }
    double getMinimalSensorValue() override { return -1.0; }
    double getAverageSensorValue(const WorldBoundingBox&) override { return -1.0; }
    double getAverageSensorValue() override { return -1.0; }
    double getMaximalSensorValue(const WorldBoundingBox&) override { return -1.0; }
    double getMaximalSensorValue() override { return -1.0; }
    Vector getBasicForceVector(int sliceNumber, int timePoint) override;
    double getMinimalSensorBasicForce(const WorldBoundingBox&) override { return -1.0; }
    double getMinimalSensorBasicForce() override { return -1.0; }
    double getAverageSensorBasicForce(const WorldBoundingBox&) override { return -1.0; }
    double getAverageSensorBasicForce() override { return -1.0; }
    double getMaximalSensorBasicForce(const WorldBoundingBox&) override { return -1.0; }
    double getMaximalSensorBasicForce() override { return -1.0; }

    Vector lassoPoint;
    double lassoDistance;

protected:
    void cloneValuesTo(ModelElement* target) override;
    // The point and the distance are not stored, so they have to be set again after loading.
    bool readSensorTypeSpecificValue(std::string, std::istream&) override { return false; }
    void writeSensorTypeSpecificValue(std::ostream&) override {}
};

}  // namespace vorl
