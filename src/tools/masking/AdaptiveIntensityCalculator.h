#pragma once

#include <cstddef>
#include <vector>

#include <QObject>
#include <QString>

#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "tools/masking/ProgressTrackable.h"

class KRV_ResourceManager;
class ThreadProgress;
class ThreadSubProgress;
namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
}

// The computing half of the adaptive intensity tool: adds to every voxel of a
// correction area a correction that depends only on the voxel's distance,
// either from a starting area (a mask, distances in world units) or along an
// axis (the plane index times the spacing). Linear mode runs the correction
// from the start value at the smallest distance of the area to the
// destination value at the largest; marker mode brings the seeds' mean
// intensities to that of the seed nearest the start, interpolated by
// distance. One subclass per voxel type (AdaptiveIntensityCalculatorSpecified);
// the tool creates it through createAdaptiveIntensityCalculator.
//
// compute() runs on a worker thread and writes only the output and the
// distance range; nothing else may change while it runs. It returns whether
// it wrote the whole output; when it did not, runOutcome() says why and the
// output must not be used.
class AdaptiveIntensityCalculatorBase : public QObject, public ProgressTrackable {
    Q_OBJECT
public:
    using BoolDataset = vorl::TImageDataset<bool, 3>;
    using MaskPtr = vorl::DatasetPtr<BoolDataset>;
    enum class Outcome { Written, NotRun, NoOutput, NoStartingArea, NoDistanceMap, NoMarkers, Cancelled };

    AdaptiveIntensityCalculatorBase(ThreadProgress* progress, std::vector<vorl::WorldCoordinates*>* seedPoints);
    ~AdaptiveIntensityCalculatorBase() override;

    void setInputDataset(const vorl::ImageDataset* dataset) { inputDataset = dataset; }
    void setResourceManager(KRV_ResourceManager* manager) { resourceManager = manager; }
    void setNeighborhoodSize(int size) { neighborhoodSize = size; }
    void setIntensityStart(double value) { intensityStart = value; }
    void setIntensityDestination(double value) { intensityDestination = value; }
    // -1 the starting area, 0 to 2 the axes; other values are ignored.
    void setCorrectionDirection(int direction);
    void setFunctionState(bool linearMode) { linear = linearMode; }
    void setOutputDataset(vorl::ImageDataset* dataset) { outputDataset = dataset; }

    // -1: the whole dataset. An id without a mask resource leaves the area
    // empty, so a run finds no distance map and writes nothing.
    void setCorrectionAreaMask(int dbId);
    // An id without a mask resource leaves no starting area.
    void setStartingAreaMask(int dbId);
    void setEmptyStartingAreaMask(bool empty);

    virtual std::size_t seedIntensityCount() const = 0;
    virtual void addSeedIntensity(const vorl::WorldCoordinates& position, bool first) = 0;
    virtual void moveSeedIntensity(const vorl::WorldCoordinates& position, std::size_t index) = 0;
    virtual void removeSeedIntensity(std::size_t index) = 0;
    virtual void resetIntensityRange() = 0;
    virtual void updateIntensityRange() = 0;
    virtual void removeAllSeedIntensities() = 0;
    virtual void updateSeedIntensity(std::size_t index, const vorl::WorldCoordinates& position) = 0;
    // The seed intensity at index as a double (tests and the widget).
    virtual double seedIntensity(std::size_t index) const = 0;

    // The whole run; true when every voxel of the output was written.
    bool compute();
    Outcome runOutcome() const { return outcome; }
    // A sentence for the user when the last run wrote nothing.
    static QString outcomeText(Outcome outcome);

    // Corrections on a finished distance map (one float per voxel of the
    // input); false on a cancel.
    virtual bool applyMarkerCorrection(const BoolDataset* correctionArea, const std::vector<float>& distanceMap,
                                       ThreadSubProgress* progress) = 0;
    virtual bool applyLinearCorrection(const BoolDataset* correctionArea, const std::vector<float>& distanceMap,
                                       ThreadSubProgress* progress) = 0;

    bool isLinear() const { return linear; }
    int correctionDirectionValue() const { return correctionDirection; }
    int neighborhood() const { return neighborhoodSize; }
    double distanceMinimum() const { return minimumDistance; }
    double distanceMaximum() const { return maximumDistance; }
    bool hasStartingArea() const { return bool(startingAreaMask); }
    bool wholeDataset() const { return wholeDatasetCorrection; }
    const BoolDataset* correctionArea() const { return correctionAreaMask.get(); }

signals:
    void minimumChanged(double minimum);
    void maximumChanged(double maximum);
    void segmentationSelected(bool selected);
    void setProgressBarVisible(bool visible);

protected:
    // Distances along the axis in world units; false without a map.
    bool computeAxisDistanceMap(std::vector<float>& map, ThreadSubProgress* progress);
    // Distances from the starting area in world units; false without a map.
    bool computeStartingAreaDistanceMap(std::vector<float>& map, ThreadSubProgress* progress);
    // The range of the map over the correction area; false when the area is
    // empty or every distance in it is 0.
    bool distanceRange(const std::vector<float>& map);
    MaskPtr newMask() const;
    void pasteMask(int dbId, BoolDataset* target) const;

    ThreadSubProgress* invertProgress = nullptr;
    ThreadSubProgress* distanceProgress = nullptr;
    ThreadSubProgress* correctionProgress = nullptr;
    const vorl::ImageDataset* inputDataset = nullptr;
    KRV_ResourceManager* resourceManager = nullptr;
    std::vector<vorl::WorldCoordinates*>* seedPoints;
    bool wholeDatasetCorrection = true;
    bool linear = true;
    double intensityStart = 0;
    double intensityDestination = 0;
    int neighborhoodSize = 1;
    int correctionDirection = 0;
    double minimumDistance = 0;
    double maximumDistance = 0;
    MaskPtr correctionAreaMask;
    MaskPtr startingAreaMask;
    int lastMaskId = -1;
    vorl::ImageDataset* outputDataset = nullptr;
    Outcome outcome = Outcome::NotRun;
};

// The calculator for voxel type TypeID 2 to 11; null for any other type.
AdaptiveIntensityCalculatorBase* createAdaptiveIntensityCalculator(int typeId, ThreadProgress* progress,
                                                                   std::vector<vorl::WorldCoordinates*>* seedPoints);
