/*
 * Turns the stored point and distance into a pull that grows with the excess over the distance,
 * and copies both when the sensor is cloned.
 */
#include "model/LassoSensor.h"

#include <algorithm>

namespace vorl {

LassoSensor::LassoSensor(int dimensionality)
    : Sensor(dimensionality <= 2 ? 2 : 3), lassoPoint(1, 0.0), lassoDistance(0.0)
{
    type = "voxel-based";
    voxelBased = true;
}

LassoSensor::~LassoSensor() = default;

LassoSensor* LassoSensor::clone()
{
    return cloneToDimensionality(dimensionality);
}

LassoSensor* LassoSensor::cloneToDimensionality(int d)
{
    return cloneAs(new LassoSensor(d), d);
}

void LassoSensor::cloneValuesTo(ModelElement* target)
{
    Sensor::cloneValuesTo(target);
    if (auto* s = dynamic_cast<LassoSensor*>(target)) {
        s->lassoDistance = lassoDistance;
        s->lassoPoint = lassoPoint;
    }
}

void LassoSensor::setCalculationParameters(Vector point, double distance)
{
    lassoPoint = point;
    lassoDistance = distance;
}

Vector LassoSensor::getBasicForceVector(int, int)
{
    // With the center at (0, 0), the point at (3, 4) and distance 2, the length is 5 and the force
    // 3 * (0.6, 0.8) = (1.8, 2.4). Within the distance the max makes the factor 0.
    Vector v = lassoPoint - getCenter();
    const double length = v.getLength();
    v.normalize();
    return v * std::max(length - lassoDistance, 0.0);
}

}  // namespace vorl
