/*
 * Ties an edge measurement to the direction of the sensor's mass: the input gradients feed a
 * filter dataset, whose output is the dataset the sensor reads. The pipeline is built in order,
 * input gradients, filter, then the gradients of the filter output, and the filter is released
 * through the base class. The value and force getters at the end first refresh the filter
 * direction from the mass's current normal, so the direction follows the mass without a separate
 * notification.
 */
#include "model/DirectedEdgeSensor.h"

#include "core/Vector3D.h"
#include "dataset/DirectionFilteredVectorLengthDataset.h"
#include "dataset/GradientDataset.h"
#include "model/DataCollection.h"
#include "model/Mass.h"

namespace vorl {

DirectedEdgeSensor::DirectedEdgeSensor(int dimensionality)
    : EdgeSensor(dimensionality),
      orientedFiltering(true),
      positiveOrientedFiltering(false),
      filterDirectionInverting(false),
      directionFilteredDataset(nullptr)
{
    type = "directed edge";
    DirectedEdgeSensor::initializeValues();
}

DirectedEdgeSensor::~DirectedEdgeSensor()
{
    // While this body runs, virtual calls still reach the overrides of this class. In the base
    // destructor they would stop at EdgeSensor, which does not know directionFilteredDataset.
    unbindForDestruction();
}

DirectedEdgeSensor* DirectedEdgeSensor::clone()
{
    return cloneToDimensionality(dimensionality);
}

DirectedEdgeSensor* DirectedEdgeSensor::cloneToDimensionality(int d)
{
    return cloneAs(new DirectedEdgeSensor(d), d);
}

void DirectedEdgeSensor::initializeValues()
{
    EdgeSensor::initializeValues();
    orientedFiltering = true;
    positiveOrientedFiltering = false;
    filterDirectionInverting = false;
    // The pointer is only cleared here; releasing the dataset is the job of
    // resetSensorSpecificDatasetPipeline.
    directionFilteredDataset = nullptr;
}

void DirectedEdgeSensor::cloneValuesTo(ModelElement* target)
{
    EdgeSensor::cloneValuesTo(target);
    auto* s = dynamic_cast<DirectedEdgeSensor*>(target);
    // A target of another kind keeps the base values copied above and has no place for the flags.
    // The dataset pointer is left out for a matching target too, since a filter belongs to one
    // sensor.
    if (!s)
        return;
    s->orientedFiltering = orientedFiltering;
    s->positiveOrientedFiltering = positiveOrientedFiltering;
    s->filterDirectionInverting = filterDirectionInverting;
}

bool DirectedEdgeSensor::readSensorTypeSpecificValue(std::string key, std::istream& in)
{
    // The base class gets the key first; false at the end means that neither level knows it. The
    // three names must match those in writeSensorTypeSpecificValue, or saved flags are not found
    // again.
    if (EdgeSensor::readSensorTypeSpecificValue(key, in))
        return true;
    if (key == "OrientedFiltering")
        orientedFiltering = readBoolValue(in);
    else if (key == "PositiveOrientedFiltering")
        positiveOrientedFiltering = readBoolValue(in);
    else if (key == "FilterDirectionInverting")
        filterDirectionInverting = readBoolValue(in);
    else
        return false;
    return true;
}

void DirectedEdgeSensor::writeSensorTypeSpecificValue(std::ostream& out)
{
    EdgeSensor::writeSensorTypeSpecificValue(out);
    writeValue(out, "OrientedFiltering", orientedFiltering);
    writeValue(out, "PositiveOrientedFiltering", positiveOrientedFiltering);
    writeValue(out, "FilterDirectionInverting", filterDirectionInverting);
}

void DirectedEdgeSensor::constructSensorSpecificDatasetPipeline()
{
    if (!dataCollection)
        return;
    constructInputGradients();
    auto* filtered = new DirectionFilteredVectorLengthDataset();
    // The integer division gives half the filter width, plus one: a gradientFilterSize of 3 passes
    // 2 to lookAhead, a size of 5 passes 3.
    filtered->setLookAheadRange(lookAhead(gradientFilterSize / 2 + 1));
    filtered->setParameters(orientedFiltering, Vector(1, 1.0), positiveOrientedFiltering);
    filtered->setSourceDatasets(std::vector<Dataset*>(inputGradientComponentDatasets.begin(),
                                                      inputGradientComponentDatasets.end()));
    // Added as a dataset of its own, unlike the magnitude in EdgeSensor, which may be replaced by
    // an equivalent one. When adding fails, this method still owns the filter and deletes it; the
    // input gradients stay listed for the reset to release.
    if (!dataCollection->addDependentDataset(filtered, "")) {
        delete filtered;
        return;
    }
    // Three pointers to one object: the typed one to set the direction, sensorFilter for the
    // release in the base class, and sensorDataset as the source of the measurement.
    directionFilteredDataset = filtered;
    sensorFilter = filtered;
    sensorDataset = filtered;
    dataCollection->registerSensorForDataset(this, filtered);
}

void DirectedEdgeSensor::resetSensorSpecificDatasetPipeline()
{
    // The base class releases the filter through sensorFilter. The typed pointer has to be cleared
    // as well, or updateFilterDirection and resetIndividualCaches would go on using a released
    // dataset.
    EdgeSensor::resetSensorSpecificDatasetPipeline();
    directionFilteredDataset = nullptr;
}

void DirectedEdgeSensor::constructGradientComponentDatasets()
{
    resetGradientComponentDatasets();
    // The components are gradients of the filter output, so the sensor pipeline must have been
    // built before.
    if (!sensorDataset || !dataCollection)
        return;
    for (int i = 0; i < dimensionality; ++i) {
        auto* g = new GradientDataset();
        g->setLookAheadRange(lookAhead(1));
        g->setParameters(dimensionality, i, gradientFilterSize, voxelGradient, 0.0);
        g->setSourceDataset(sensorDataset);
        if (!dataCollection->addDependentDataset(g, "")) {
            delete g;
            // A component that could not be added is left out, so the list can be shorter than the
            // dimensionality.
            continue;
        }
        gradientComponentDatasets.push_back(g);
        dataCollection->registerSensorForDataset(this, g);
    }
}

void DirectedEdgeSensor::resetIndividualCaches()
{
    if (directionFilteredDataset)
        directionFilteredDataset->resetCache();
}

void DirectedEdgeSensor::updateFilterDirection()
{
    // Without a boundary mass, or with a fixed direction, the filter keeps the direction it had.
    if (!inputDataset || !mass || !directionFilteredDataset || !mass->isBoundary() ||
        mass->fixedDirection)
        return;
    Vector3D d(mass->dynamicStateSystem[0].normalNormalizedVector);
    const DatasetWorldEmbedding& embedding = directionFilteredDataset->getWorldEmbedding();
    embedding.getWorld2VoxelMatrix().transform(d);
    if (voxelGradient)
        for (int i = 0; i < 3; ++i)
            d[i] *= embedding.getVoxelSpacing()[i];
    // Normalized after the transformation, which need not keep the length, and before the sign
    // change, which does. A transformed (3, 0, 4) becomes (0.6, 0, 0.8), and inverted (-0.6, 0,
    // -0.8).
    d.normalize();
    if (filterDirectionInverting)
        d *= -1.0;
    // The filter compares with gradient vectors of the sensor's dimensionality.
    directionFilteredDataset->setFilterNormalizedDirection(Vector(dimensionality, d));
}

// Generates an override that refreshes the direction and then runs the base version. The qualified
// EdgeSensor:: call is needed, since a plain call would dispatch back to the override and recurse.
// Parameters and arguments come in parentheses so that their commas do not split the macro
// arguments.
#define VORL_DIRECTED(result, name, params, args) \
    result DirectedEdgeSensor::name params        \
    {                                             \
        updateFilterDirection();                  \
        return EdgeSensor::name args;             \
    }
VORL_DIRECTED(double, getSensorValue, (int s, int t), (s, t))
VORL_DIRECTED(double, getMinimalSensorValue, (const WorldBoundingBox& b), (b))
VORL_DIRECTED(double, getMinimalSensorValue, (), ())
VORL_DIRECTED(double, getAverageSensorValue, (const WorldBoundingBox& b), (b))
VORL_DIRECTED(double, getAverageSensorValue, (), ())
VORL_DIRECTED(double, getMaximalSensorValue, (const WorldBoundingBox& b), (b))
VORL_DIRECTED(double, getMaximalSensorValue, (), ())
VORL_DIRECTED(Vector, getBasicForceVector, (int s, int t), (s, t))
VORL_DIRECTED(double, getMinimalSensorBasicForce, (const WorldBoundingBox& b), (b))
VORL_DIRECTED(double, getMinimalSensorBasicForce, (), ())
VORL_DIRECTED(double, getAverageSensorBasicForce, (const WorldBoundingBox& b), (b))
VORL_DIRECTED(double, getAverageSensorBasicForce, (), ())
VORL_DIRECTED(double, getMaximalSensorBasicForce, (const WorldBoundingBox& b), (b))
VORL_DIRECTED(double, getMaximalSensorBasicForce, (), ())
#undef VORL_DIRECTED

}  // namespace vorl
