#pragma once

#include <QList>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vtkSmartPointer.h>

#include "core/DatasetCoordinates.h"
#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/bases/SegmentationTool.h"
#include "tools/framework/ToolInfo.h"
#include "vtkAddons/VolumeTransferFunction.h"

class InteractiveRegionGrowingController;
class InteractiveRegionGrowingParameterWidget;
class ToolRegistry;
namespace krv {
class SceneHandle;
}

// Grows a region from one Shift+clicked seed wave by wave (on the
// controller's threads), lets the user step through the waves, put barriers
// on a wave front and grow again, and shows the waves or the branches as a
// 2D overlay and a 3D preview. Apply gives the region up to the displayed
// wave. Everything here runs on the GUI thread; it keeps its own copies of
// the controller's labels so the workers can go on meanwhile.
class InteractiveRegionGrowingTool : public SegmentationTool {
    Q_OBJECT
public:
    using WaveMask = vorl::TImageDataset<std::uint16_t, 3>;
    using BarrierMask = vorl::TImageDataset<std::uint8_t, 3>;
    // The preview label of barrier voxels: above every wave and branch label
    // the preview can hold in practice, so no label turns red by accident.
    static constexpr std::uint16_t barrierValue = 65534;

    explicit InteractiveRegionGrowingTool(QObject* parent = nullptr);
    ~InteractiveRegionGrowingTool() override;

    QList<ToolResult> results() override;
    QList<int> helpLineItems() override { return {47, 48, 49, 50}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    InteractiveRegionGrowingController* getController() const { return controller.get(); }
    int getVisualizationMode() const { return visualizationMode; }
    std::uint16_t displayedWave() const;
    bool startsOnSeed() const { return startOnSeed; }
    const QList<krv::SceneHandle*>& seedHandles() const { return seedPoints; }
    const WaveMask* shownOverlay() const { return overlayShown ? overlay.get() : nullptr; }
    const WaveMask* waveLabels() const { return waveCopy.get(); }
    const WaveMask* preview() const { return previewVolume.get(); }
    const BarrierMask* barrierLabels() const { return barrierCopy.get(); }
    VolumeTransferFunction* previewFunction() const { return previewTransferFunction; }

signals:
    void newSceneHandle(krv::SceneHandle* seedPoint);
    void sceneHandleRemoved(krv::SceneHandle* seedPoint);
    void timeStepChanged(int wave);
    void relativeTimeStepChanged(int percent);
    void navigateThreshold(QPoint delta);
    void thresholdChanged(double lower, double upper);

public slots:
    void addSeedPoint(vorl::DatasetCoordinates dsCoord);
    void handleClick(vorl::WorldCoordinates coord, bool shiftModifier = false, bool ctrlModifier = false);
    void handleClick3D(vorl::WorldCoordinates coord, bool shiftModifier = false, bool ctrlModifier = false);
    void startComputation();
    void stopComputation();
    void setStartOnSeedModeState(int state);
    void setAnimatedGrowingModeState(int state);
    void setHomogeneityMode(int criterion);
    void setValueDistance(int value);
    void setThreshold(double lower, double upper);
    void oneStepBackward();
    void oneStepForward();
    void tenStepsBackward();
    void tenStepsForward();
    void twentyPercentBackward();
    void twentyPercentForward();
    void processTimeSlider(int value);
    void setWaveNumber(std::uint16_t wave);
    void setVisualizationMode(int visMode);
    void processNewWaveMask(vorl::TImageDataset<std::uint16_t, 3>* mask);
    void processNewComponentMask(vorl::TImageDataset<std::uint16_t, 3>* mask);
    void renderBarrierOverlay2d(vorl::TImageDataset<std::uint8_t, 3>* mask);
    void renderBarrierOverlay3d(vorl::TImageDataset<std::uint8_t, 3>* mask);
    void processStartedComputation();
    void processIntermediateStepFinished();
    void processStartedPostProcessing();
    void processFinishedComputation();
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void setInputStructure(kernel::CRSegmentedStructure*) override {}
    void reset() override;
    void updateTransferfunction() override;

private:
    void refuseInput();
    // Shows a range around the seed in the histogram when none was chosen.
    void proposeRangeAround(const vorl::DatasetCoordinates& seed);
    void renderShownBarriers3d();
    void setDisplayedWave(int wave);
    void applyDisplayedWave(bool reportRelative);
    int percentOf(int wave);
    void updateWaveOverlay();
    void updateComponentOverlay();
    void updateComponentPreview();
    void showOverlay(QMap<int, QColor> colors);
    void hideOverlay();
    void takeWaveMask(WaveMask* mask);
    void dropSeedHandles();

    std::unique_ptr<InteractiveRegionGrowingController> controller;
    int visualizationMode = 0;
    QList<krv::SceneHandle*> seedPoints;
    bool startOnSeed = true;
    int criterion = 0;
    int valueDistance = 1;
    // The range last proposed around a seed, in stored values.
    std::optional<std::pair<double, double>> proposedRange;
    vorl::DatasetPtr<WaveMask> previewVolume;
    // The controller's barriers last passed into previewVolume, and that
    // preview, held so that neither is a new one at an old address.
    vorl::DatasetPtr<vorl::TImageDataset<std::uint8_t, 3>> barriersIn3d;
    vorl::DatasetPtr<WaveMask> previewWithBarriers;
    vorl::DatasetPtr<WaveMask> overlay;
    vorl::DatasetPtr<WaveMask> waveCopy;
    vorl::DatasetPtr<BarrierMask> barrierCopy;
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> emptyPreview;  // shown since the last reset
    InteractiveRegionGrowingParameterWidget* parameterWidget = nullptr;
    bool overlayShown = false;
    bool barrierShown = false;
    vtkSmartPointer<VolumeTransferFunction> previewTransferFunction;
};

class InteractiveRegionGrowingToolInfo : public SegmentationEnhancedToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("interaktives_regionenwachstum"); }
};

// Registers the interactive region growing tool (id 31) and its descriptor.
void registerInteractiveRegionGrowingTool(ToolRegistry& registry);
