#pragma once

#include <memory>
#include <vector>


#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TypeID.h"
#include "tasks/BackgroundRun.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/masking/ProgressTrackable.h"

class AdaptiveIntensityCalculatorBase;

// Levels an intensity bias that drifts with the distance from a start area or
// along an axis. Holds the markers (continuous voxel coordinates of the input)
// and drives the calculator, whose compute() runs off the GUI thread.
// While a computation runs, marker edits are refused (the worker reads the
// list). A run that wrote no output (no distance map, marker mode without
// markers, a cancel) hands nothing over: computationStopped carries the
// reason and the widget takes input again. Bool and unknown voxel types get
// no calculator and cannot be computed.
class AdaptiveIntensityTool : public Tool, public ProgressTrackable {
    Q_OBJECT
public:
    explicit AdaptiveIntensityTool(QObject* parent = nullptr);
    ~AdaptiveIntensityTool() override;

    OwnerResult ownerResult() override;
    QList<int> helpLineItems() override { return {31, 32}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    // Its panel shows at once: it loads nothing before the settings are set,
    // and it sends no end of loading the panel would wait for.
    bool waitsForLoading() override { return false; }

    void startComputation();
    bool isComputing() const { return computing; }
    AdaptiveIntensityCalculatorBase* currentCalculator() const { return calculator.get(); }
    const std::vector<vorl::WorldCoordinates*>& markers() const { return seedPoints; }
    vorl::ImageDataset* resultDatasetPointer() const { return resultDataset.get(); }
    void waitForComputation();

signals:
    void markerCountChanged(int count);
    void removedSeedPoints();
    void minimumChanged(double minimum);
    void maximumChanged(double maximum);
    void progressBarChanged(int value);
    void enableMouseEvents(bool enable);
    void inputDatasetTypeIdChanged(vorl::TypeID id);
    void segmentationSelected(bool selected);
    void computationStopped(QString message);

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void SetCalculator(const vorl::ImageDataset* ds);
    vorl::WorldCoordinates* addSeedPoint(vorl::WorldCoordinates pt);
    bool moveSeedPoint(vorl::WorldCoordinates* seedPoint, vorl::WorldCoordinates pt);
    void removeSeedPoint(vorl::WorldCoordinates* seedPoint);
    void removeAllSeedPoints();
    void setNeighborhoodSize(int size);
    void setIntensityStart(double intensity);
    void setIntensityDestination(double intensity);
    void setCorrectionDirection(int to);
    void setFunctionState(bool linear);
    void updateAllIntensities();
    void setInputStructureCorrectionAreaMask(int dbID);
    void setInputStructureStartingAreaMask(int dbID);
    void setEmptyStartingAreaMask(bool empty);
    void emptyCorrectionAreaMaskSelected(bool emptySelected);
    void reset() override;
    void threadFinished();
    void computationFinished();

private:
    bool insideInput(const vorl::WorldCoordinates& pt) const;

    std::vector<vorl::WorldCoordinates*> seedPoints;
    vorl::ImageDatasetPtr resultDataset;
    BackgroundRun computation;
    // What compute() returned; read once the run has finished.
    bool computed = false;
    std::unique_ptr<AdaptiveIntensityCalculatorBase> calculator;
    bool computing = false;
};

class AdaptiveIntensityToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("adaptiveIntensity"); }
};
