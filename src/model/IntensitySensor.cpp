#include "model/IntensitySensor.h"

namespace vorl {

IntensitySensor::IntensitySensor(int dimensionality) : VoxelBasedSensor(dimensionality)
{
    type = "intensity";
}

IntensitySensor::~IntensitySensor()
{
    unbindForDestruction();
    // The input belongs to the collection, never to the sensor.
    sensorDataset = nullptr;
}

IntensitySensor* IntensitySensor::clone()
{
    return cloneToDimensionality(dimensionality);
}

IntensitySensor* IntensitySensor::cloneToDimensionality(int d)
{
    return cloneAs(new IntensitySensor(d), d);
}

}  // namespace vorl
