/*
 * Runs a stage's compute between two steps common to all stages: the background value before, the
 * cancel state after.
 */
#include "volumerender/AbstractVolumeManager.h"

#include "datasetops/BackgroundValues.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace krv {

AbstractVolumeManager::AbstractVolumeManager(QObject* parent) : QObject(parent) {}

AbstractVolumeManager::~AbstractVolumeManager() = default;

void AbstractVolumeManager::run(const Input& input, Throughput& throughput)
{
    throughput.backgroundValue = throughput.source ? ImageDatasetOps::valueBelowRange(throughput.source.get()) : 0.0;
    compute(input, throughput);
    // Read after compute, so that a cancel arriving meanwhile counts; it overwrites any value the
    // stage set.
    throughput.aborted = isCancelled();
}

}  // namespace krv

#include "moc_AbstractVolumeManager.cpp"
