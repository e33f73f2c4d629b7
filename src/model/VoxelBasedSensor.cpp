/*
 * Looks up a dataset by name in the data collection, builds filter datasets on it and interpolates
 * them at the sensor position. getInput either registers for the dataset found and builds the
 * pipeline, or registers the sensor as waiting. The derived class supplies the value dataset, on
 * which one gradient filter per axis is stacked; sample then reads values and force components
 * from these. Teardown runs the other way round, gradients before the value dataset and the input
 * last, because each stage is built on the one before it.
 */
#include "model/VoxelBasedSensor.h"

#include <memory>

#include "dataset/Dataset.h"
#include "dataset/GradientDataset.h"
#include "dataset/VectorLengthDataset.h"
#include "model/DataCollection.h"

namespace vorl {

namespace {

// Maps every request onto 2 or 3: 1 becomes 2, and 4 becomes 3.
int clampedDimensionality(int d)
{
    return d <= 2 ? 2 : 3;
}

}  // namespace

VoxelBasedSensor::VoxelBasedSensor(int dimensionality)
    : Sensor(clampedDimensionality(dimensionality)),
      inputDataset(nullptr),
      sensorDataset(nullptr),
      sliceNumberDelta(0),
      timePointDelta(0),
      voxelGradient(false),
      gradientFilterSize(5)
{
    type = "voxel-based";
    voxelBased = true;
    VoxelBasedSensor::initializeValues();
}

VoxelBasedSensor::~VoxelBasedSensor() = default;

// Only clears the pointers and gives up no registration, so a sensor bound to a dataset has to go
// through resetInput first.
void VoxelBasedSensor::initializeValues()
{
    Sensor::initializeValues();
    gradientFilterSize = 5;
    inputDataset = nullptr;
    sensorDataset = nullptr;
    sliceNumberDelta = 0;
    timePointDelta = 0;
    voxelGradient = false;
}

bool VoxelBasedSensor::makeDimensionalityValid()
{
    bool changed = Sensor::makeDimensionalityValid();
    const int clamped = clampedDimensionality(dimensionality);
    if (clamped != dimensionality) {
        dimensionality = clamped;
        changed = true;
    }
    // A filter size read from a stream is stored unchecked and corrected here: 4 becomes 5, and
    // the change is reported to the caller.
    if (gradientFilterSize != 3 && gradientFilterSize != 5) {
        gradientFilterSize = 5;
        changed = true;
    }
    return changed;
}

// Copies the settings but no dataset pointers: the registrations behind those belong to this
// sensor, and the target gets its own through getInput. A target of another kind receives only the
// base values.
void VoxelBasedSensor::cloneValuesTo(ModelElement* target)
{
    Sensor::cloneValuesTo(target);
    auto* s = dynamic_cast<VoxelBasedSensor*>(target);
    if (!s)
        return;
    s->sourceDatasetName = sourceDatasetName;
    s->sliceNumberDelta = sliceNumberDelta;
    s->timePointDelta = timePointDelta;
    s->voxelGradient = voxelGradient;
    s->gradientFilterSize = gradientFilterSize;
}

// An unchanged name returns early and rebuilds nothing. Otherwise the old input is released before
// the new name is looked up; without a collection the name is merely kept for a later getInput.
void VoxelBasedSensor::setInput(std::string name)
{
    if (name == sourceDatasetName)
        return;
    resetInput();
    sourceDatasetName = std::move(name);
    getInput();
}

// Expects no pipeline to be standing, since construction appends to the gradient list; call
// resetInput before binding again.
void VoxelBasedSensor::getInput()
{
    if (!dataCollection)
        return;
    inputDataset = dataCollection->getDataset(sourceDatasetName);
    if (inputDataset) {
        dataCollection->registerSensorForDataset(this, inputDataset);
        // The order matters: the gradient step reads sensorDataset, which the derived class's step
        // has to provide first.
        constructSensorSpecificDatasetPipeline();
        constructGradientComponentDatasets();
    } else {
        dataCollection->registerSensorForWaiting(this);
    }
}

void VoxelBasedSensor::resetInput()
{
    // Must run while inputDataset is still set: the pipeline reset uses it to tell a bound sensor
    // from a waiting one, and the registration below needs the pointer.
    resetDatasetPipeline();
    if (dataCollection && inputDataset)
        dataCollection->unregisterSensorForDataset(this, inputDataset);
    inputDataset = nullptr;
}

// Rebuilds on the input already found, without a new lookup or a second registration for it. It is
// the counterpart of resetDatasetPipeline, which leaves that registration in place.
void VoxelBasedSensor::constructDatasetPipeline()
{
    if (inputDataset) {
        constructSensorSpecificDatasetPipeline();
        constructGradientComponentDatasets();
    } else if (dataCollection) {
        dataCollection->registerSensorForWaiting(this);
    }
}

void VoxelBasedSensor::resetDatasetPipeline()
{
    // Gradients go first, as they have the value dataset as their source.
    if (!gradientComponentDatasets.empty())
        resetGradientComponentDatasets();
    if (sensorDataset)
        resetSensorSpecificDatasetPipeline();
    if (dataCollection && !inputDataset)
        dataCollection->unregisterSensorForWaiting(this);
}

void VoxelBasedSensor::resetCaches()
{
    if (inputDataset)
        inputDataset->resetCacheOfDependingDatasets();
}

DependentDataset* VoxelBasedSensor::sharedGradient(Dataset* source, int axis)
{
    if (!dataCollection || !source)
        return nullptr;
    auto* g = new GradientDataset();
    g->setParameters(dimensionality, axis, gradientFilterSize, voxelGradient, 0.0);
    g->setSourceDataset(source);
    // Parameters and source are set before this call because the collection looks for an equal
    // filter. From here on only the returned pointer counts; it may be a filter another sensor
    // already uses.
    DependentDataset* shared = dataCollection->addDependentDatasetAndGetEquivalentDependentDataset(g);
    if (shared)
        dataCollection->registerSensorForDataset(this, shared);
    return shared;
}

void VoxelBasedSensor::releaseDependent(DependentDataset* dataset)
{
    if (!dataCollection || !dataset)
        return;
    // Unregistering comes first, so that this sensor no longer counts as a user when the
    // collection decides whether to delete the filter.
    dataCollection->unregisterSensorForDataset(this, dataset);
    // Only compared by the collection: it may have deleted the dataset already.
    dataCollection->deleteDependentDatasetIfNotNeeded(dataset);
}

void VoxelBasedSensor::constructGradientComponentDatasets()
{
    if (!sensorDataset)
        return;
    // In 2D this requests filters for axes 0 and 1, in 3D also for axis 2.
    for (int i = 0; i < dimensionality; ++i)
        if (DependentDataset* g = sharedGradient(sensorDataset, i))
            gradientComponentDatasets.push_back(g);
}

void VoxelBasedSensor::resetGradientComponentDatasets()
{
    for (DependentDataset* g : gradientComponentDatasets)
        releaseDependent(g);
    gradientComponentDatasets.clear();
}

// In 2D a value of 2 gives (2, 2, 0, 0, 0), in 3D (2, 2, 2, 0, 0); slices of a 2D model and time
// points get no look-ahead.
DatasetCoordinates VoxelBasedSensor::lookAhead(int value) const
{
    DatasetCoordinates range(0, 0, 0, 0, 0);
    for (int i = 0; i < dimensionality && i < 4; ++i)
        range[i] = value;
    return range;
}

// The deltas shift the model's slice and time: slice 4 with a delta of -1 reads slice 3. In 3D the
// slice number and its delta are ignored, as the third coordinate comes from the position.
double VoxelBasedSensor::sample(Dataset* dataset, int sliceNumber, int timePoint)
{
    const Vector p = getSensorPosition();
    const int t = timePoint + timePointDelta;
    if (dimensionality == 2)
        return dataset->planeInterpolatedWorldElement(p[0], p[1], sliceNumber + sliceNumberDelta, t,
                                                      0.0, 1);
    return dataset->spaceInterpolatedWorldElement(p[0], p[1], p[2], t, 0.0, 1);
}

double VoxelBasedSensor::getSensorValue(int sliceNumber, int timePoint)
{
    if (!mass || !sensorDataset)
        return 0.0;
    return sample(sensorDataset, sliceNumber, timePoint);
}

Vector VoxelBasedSensor::getBasicForceVector(int sliceNumber, int timePoint)
{
    Vector force(dimensionality, 0.0);
    if (!inputDataset || !mass)
        return force;
    // Bounded by the filters present, so without any the force stays the zero vector.
    const int n = static_cast<int>(gradientComponentDatasets.size());
    for (int i = 0; i < n && i < dimensionality; ++i)
        force[i] = sample(gradientComponentDatasets[i], sliceNumber, timePoint);
    return force;
}

// Any code other than 0 and 1 selects the maximum. A null box means the whole dataset, and a null
// dataset gives 0.
double VoxelBasedSensor::statistic(Dataset* dataset, int which, const WorldBoundingBox* box)
{
    if (!dataset)
        return 0.0;
    if (!box)
        return which == 0 ? dataset->getMinimumValue()
                          : which == 1 ? dataset->getAverageValue() : dataset->getMaximumValue();
    const DatasetBoundingBox voxels =
        dataset->fitBoxToInterior(dataset->getMaximumFitVoxelAABBfromWorldAABB(*box));
    return which == 0 ? dataset->getMinimumValue(voxels)
                      : which == 1 ? dataset->getAverageValue(voxels)
                                   : dataset->getMaximumValue(voxels);
}

double VoxelBasedSensor::forceStatistic(int which, const WorldBoundingBox* box)
{
    // The lengths of the gradient vectors, through a filter the collection
    // never sees.
    auto lengths = std::make_unique<VectorLengthDataset>();
    lengths->setSourceDatasets(
        std::vector<Dataset*>(gradientComponentDatasets.begin(), gradientComponentDatasets.end()));
    // The filter lives only for this call, so each force statistic computes its lengths anew;
    // unusable sources give 0.
    return lengths->isInputOk() ? statistic(lengths.get(), which, box) : 0.0;
}

double VoxelBasedSensor::getMinimalSensorValue(const WorldBoundingBox& box)
{
    return statistic(sensorDataset, 0, &box);
}
double VoxelBasedSensor::getMinimalSensorValue()
{
    return statistic(sensorDataset, 0, nullptr);
}
double VoxelBasedSensor::getAverageSensorValue(const WorldBoundingBox& box)
{
    return statistic(sensorDataset, 1, &box);
}
double VoxelBasedSensor::getAverageSensorValue()
{
    return statistic(sensorDataset, 1, nullptr);
}
double VoxelBasedSensor::getMaximalSensorValue(const WorldBoundingBox& box)
{
    return statistic(sensorDataset, 2, &box);
}
double VoxelBasedSensor::getMaximalSensorValue()
{
    return statistic(sensorDataset, 2, nullptr);
}
double VoxelBasedSensor::getMinimalSensorBasicForce(const WorldBoundingBox& box)
{
    return forceStatistic(0, &box);
}
double VoxelBasedSensor::getMinimalSensorBasicForce()
{
    return forceStatistic(0, nullptr);
}
double VoxelBasedSensor::getAverageSensorBasicForce(const WorldBoundingBox& box)
{
    return forceStatistic(1, &box);
}
double VoxelBasedSensor::getAverageSensorBasicForce()
{
    return forceStatistic(1, nullptr);
}
double VoxelBasedSensor::getMaximalSensorBasicForce(const WorldBoundingBox& box)
{
    return forceStatistic(2, &box);
}
double VoxelBasedSensor::getMaximalSensorBasicForce()
{
    return forceStatistic(2, nullptr);
}

// Stores the values only: the dataset is not looked up until getInput runs. False tells the caller
// that the key is not one of this class's.
bool VoxelBasedSensor::readSensorTypeSpecificValue(std::string key, std::istream& in)
{
    if (key == "SourceDatasetName")
        sourceDatasetName = readStringValue(in);
    else if (key == "SliceNumberDelta")
        sliceNumberDelta = readIntValue(in);
    else if (key == "TimePointDelta")
        timePointDelta = readIntValue(in);
    else if (key == "VoxelGradient")
        voxelGradient = readBoolValue(in);
    else if (key == "GradientFilterSize")
        gradientFilterSize = readIntValue(in);
    else
        return false;
    return true;
}

// The keys must match those read above. The input is stored by name, since pointers mean nothing
// in a file.
void VoxelBasedSensor::writeSensorTypeSpecificValue(std::ostream& out)
{
    writeValue(out, "SourceDatasetName", sourceDatasetName);
    writeValue(out, "SliceNumberDelta", sliceNumberDelta);
    writeValue(out, "TimePointDelta", timePointDelta);
    writeValue(out, "VoxelGradient", voxelGradient);
    writeValue(out, "GradientFilterSize", gradientFilterSize);
}

}  // namespace vorl
