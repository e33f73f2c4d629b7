/*
 * Runs an intensity correction over an image in stages: a distance for every voxel, the range of
 * those distances inside the correction area, then the add itself, done by the subclass for the
 * voxel type. compute() drives the stages and records in outcome how the run ended. Masks take
 * their size from the input dataset when they are set, so the input and the resource manager come
 * first, and the masks have to be set again when the input changes size.
 */
#include "tools/masking/AdaptiveIntensityCalculator.h"

#include <cmath>
#include <limits>

#include <QCoreApplication>

#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "tasks/ThreadProgress.h"
#include "tools/masking/MaskResourcePaste.h"
#include "tools/masking/StartAreaDistance.h"

AdaptiveIntensityCalculatorBase::AdaptiveIntensityCalculatorBase(ThreadProgress* progress,
                                                                 std::vector<vorl::WorldCoordinates*>* seeds)
    : ProgressTrackable(progress), seedPoints(seeds)
{
    invertProgress = ThreadProgress::createSubProgressOf(trackedProgress, 0.0, 0.3);
    distanceProgress = ThreadProgress::createSubProgressOf(trackedProgress, 0.3, 0.7);
    correctionProgress = ThreadProgress::createSubProgressOf(trackedProgress, 0.7, 1.0);
}

AdaptiveIntensityCalculatorBase::~AdaptiveIntensityCalculatorBase() = default;

void AdaptiveIntensityCalculatorBase::setCorrectionDirection(int direction)
{
    // The value later indexes the dimensions and the spacing unchecked, so one out of range keeps
    // the previous direction.
    if (direction >= -1 && direction <= 2)
        correctionDirection = direction;
}

AdaptiveIntensityCalculatorBase::MaskPtr AdaptiveIntensityCalculatorBase::newMask() const
{
    MaskPtr mask(new BoolDataset);
    if (inputDataset) {
        ImageDatasetOps::setDimensions(mask.get(), inputDataset->dimensions());
        mask->worldEmbedding = inputDataset->worldEmbedding;
    }
    return mask;
}

void AdaptiveIntensityCalculatorBase::pasteMask(int dbId, BoolDataset* target) const
{
    datasetvalues::pasteMaskResource(resourceManager, dbId, inputDataset, target, nullptr);
}

void AdaptiveIntensityCalculatorBase::setCorrectionAreaMask(int dbId)
{
    lastMaskId = dbId;
    correctionAreaMask = newMask();
    if (dbId == -1) {
        wholeDatasetCorrection = true;
        // A fully set mask lets the range and the correction treat the whole dataset like any
        // other area.
        ImageDatasetOps::fillWithByte(correctionAreaMask.get(), 1);
    } else {
        wholeDatasetCorrection = false;
        pasteMask(dbId, correctionAreaMask.get());
    }
}

void AdaptiveIntensityCalculatorBase::setStartingAreaMask(int dbId)
{
    lastMaskId = dbId;
    MaskPtr mask = newMask();
    // The paste goes into a local mask, so a failed one never becomes the starting area; with
    // direction -1, compute() then ends with NoStartingArea.
    if (dbId < 0 || !datasetvalues::pasteMaskResource(resourceManager, dbId, inputDataset, mask.get(), nullptr)) {
        startingAreaMask = nullptr;
        emit segmentationSelected(false);
        return;
    }
    startingAreaMask = std::move(mask);
    emit segmentationSelected(true);
}

void AdaptiveIntensityCalculatorBase::setEmptyStartingAreaMask(bool empty)
{
    if (!empty)
        return;
    startingAreaMask = nullptr;
    emit segmentationSelected(false);
}

bool AdaptiveIntensityCalculatorBase::computeAxisDistanceMap(std::vector<float>& map, ThreadSubProgress* progress)
{
    const std::size_t* d = inputDataset->dimensions();
    const int a = correctionDirection;
    const double s = inputDataset->worldEmbedding.getVoxelSpacing()[a];
    map.assign(d[0] * d[1] * d[2], 0.0f);
    // Index steps along x, y and z; u and v below are the two axes within the plane. For
    // dimensions 4 x 3 x 2 and a = 1 the strides are 1, 4 and 12, u is z and v is x, so plane b =
    // 2 covers indices 8 to 11 and 20 to 23.
    const std::size_t stride[3] = {1, d[0], d[0] * d[1]};
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    for (std::size_t b = 0; b < d[a]; ++b) {
        const float distance = float(s * double(b));
        for (std::size_t j = 0; j < d[v]; ++j)
            for (std::size_t i = 0; i < d[u]; ++i)
                map[b * stride[a] + i * stride[u] + j * stride[v]] = distance;
        if (progress) {
            progress->update(double(b + 1) / double(d[a]));
            if (progress->canceled())
                return false;
        }
    }
    return true;
}

bool AdaptiveIntensityCalculatorBase::computeStartingAreaDistanceMap(std::vector<float>& map,
                                                                     ThreadSubProgress* progress)
{
    const vorl::WorldCoordinates& sp = inputDataset->worldEmbedding.getVoxelSpacing();
    const double spacing[3] = {sp[0], sp[1], sp[2]};
    return datasetvalues::startAreaDistanceMap(startingAreaMask.get(), spacing, map, progress);
}

bool AdaptiveIntensityCalculatorBase::distanceRange(const std::vector<float>& map)
{
    // The maximum starts at the smallest positive normal double, not at the lowest value: an area
    // holding only zeros never raises it and is refused below. Distances 0, 2.5 and 4 give the
    // range 0 to 4; fmin and fmax pass over a NaN.
    minimumDistance = std::numeric_limits<double>::max();
    maximumDistance = std::numeric_limits<double>::min();
    const BoolDataset* area = correctionAreaMask.get();
    if (!area || area->isEmpty() || map.empty())
        return false;
    const std::vector<bool>& bits = area->blocks.front().voxels;
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (!bits[i])
            continue;
        const double d = map[i];
        minimumDistance = std::fmin(minimumDistance, d);
        maximumDistance = std::fmax(maximumDistance, d);
    }
    // One infinite distance inside the area is enough to refuse the run, since the linear
    // correction divides by the span.
    return minimumDistance != std::numeric_limits<double>::max()
        && maximumDistance != std::numeric_limits<double>::min() && std::isfinite(maximumDistance);
}

bool AdaptiveIntensityCalculatorBase::compute()
{
    outcome = Outcome::NoOutput;
    // The typed subclass casts both datasets to its own voxel type without a check and indexes
    // them alike, so type and size have to match here.
    if (!inputDataset || !outputDataset || outputDataset->type_id() != inputDataset->type_id()
        || outputDataset->isEmpty() || inputDataset->isEmpty())
        return false;
    for (int i = 0; i < 3; ++i)
        if (outputDataset->dimensions()[i] != inputDataset->dimensions()[i])
            return false;
    // Linear mode works from the start and destination values alone and needs no seeds.
    if (!linear && seedIntensityCount() == 0) {
        outcome = Outcome::NoMarkers;
        return false;
    }
    std::vector<float> map;
    bool ok;
    if (correctionDirection == -1) {
        if (!startingAreaMask) {
            outcome = Outcome::NoStartingArea;
            return false;
        }
        ok = computeStartingAreaDistanceMap(map, distanceProgress);
    } else {
        ok = computeAxisDistanceMap(map, distanceProgress);
    }
    // Tested before ok, because a cancelled map also returns false and would be reported as a
    // missing distance map.
    if (ThreadProgress::canceledOf(trackedProgress)) {
        outcome = Outcome::Cancelled;
        return false;
    }
    // distanceRange() has to run before the correction: the linear one reads the minimum and
    // maximum it leaves.
    if (!ok || !distanceRange(map)) {
        outcome = Outcome::NoDistanceMap;
        return false;
    }
    const bool written = linear ? applyLinearCorrection(correctionAreaMask.get(), map, correctionProgress)
                                : applyMarkerCorrection(correctionAreaMask.get(), map, correctionProgress);
    outcome = written ? Outcome::Written : Outcome::Cancelled;
    return written;
}

QString AdaptiveIntensityCalculatorBase::outcomeText(Outcome outcome)
{
    const char* text = "";
    switch (outcome) {
    case Outcome::Written:
        return QString();
    case Outcome::NotRun:
    case Outcome::NoOutput:
        text = "The dataset's voxel type cannot be corrected.";
        break;
    case Outcome::NoStartingArea:
        text = "Choose a start area first.";
        break;
    case Outcome::NoDistanceMap:
        text = "The correction area is empty or lies entirely at distance 0; nothing was changed.";
        break;
    case Outcome::NoMarkers:
        text = "Place at least one marker first.";
        break;
    case Outcome::Cancelled:
        text = "The correction was cancelled; the dataset is unchanged.";
        break;
    }
    // The English literal is the lookup key within this context, so rewording it loses its
    // translation until the catalogue follows.
    return QCoreApplication::translate("AdaptiveIntensityTool", text);
}

#include "moc_AdaptiveIntensityCalculator.cpp"
