#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

#include "core/DatasetCoordinates.h"
#include "tasks/BackgroundRun.h"
#include "tools/crop/ClipBox.h"
#include "tools/crop/CropPreview.h"
#include "tools/manualcrop/CropEdits.h"
#include "tools/manualcrop/CropHistory.h"

class ThreadProgress;
class ViewPerspectiveRestrictor;
class vtkViewport;
namespace orv {
class Curve;
}

namespace krv {

// The engine of the manual crop tools: the crop history, the intensity
// range, the clip box, and the edits of the crop region, each run on Qt's
// global pool with its preview and appended to the history when it comes
// back. GUI thread only; the background bodies read copies and write only
// what they create.
class ManualCropToolImplementation : public QObject {
    Q_OBJECT
public:
    using UndoStep = krv::manualcrop::UndoStep;
    using Threshold = krv::crop::Threshold;

    struct BackgroundOutput {
        UndoStep step;
        krv::crop::Preview::Output previewOutput;
        std::string error;
    };

    // progress: the tool's, not owned; edits and previews report to it, and
    // it is cancelled when the engine goes.
    explicit ManualCropToolImplementation(ThreadProgress* progress, QObject* parent = nullptr);
    // Cancels the progress and waits for the running edit.
    ~ManualCropToolImplementation() override;

    // Crop by an outline; the generator makes its mask (SketchMasks.h).
    // positive keeps the inside, otherwise the generator already inverted it.
    void cropBySketch(krv::manualcrop::MaskGenerator generator);
    // Crop by an outline (world coordinates) finished in the sketch view: a
    // 2D view extrudes it over the current region, the 3D view cuts along
    // its viewing rays (made with renderer3D) inside the clip box. position:
    // the tool's current voxel position. Outlines that enclose no area and
    // oblique views change nothing; the restriction is cleared either way.
    void cropBySketch(orv::Curve& curve, bool positive, const vorl::DatasetCoordinates& position,
                      vtkViewport* renderer3D = nullptr);
    // The same for a click on a world position (picked under the cursor);
    // a non-finite position changes nothing.
    void cropComponentAtWorld(const double* world, bool positive, const Threshold* range = nullptr);
    // Keep (positive) or erase the connected part under a voxel; range: the
    // range to use instead of the stored one (the 3D view's window/level).
    void cropComponentAt(const vorl::DatasetCoordinates& seed, bool positive, const Threshold* range = nullptr);
    // The 3D view's clip box in the input's voxel space.
    void setClipBox(const krv::crop::ClipBox& box) { clipBox = box; }

    // The current step's mask within the range; null with an empty history.
    vorl::ImageDatasetPtr computeSegmentationResult() const;
    // The input cut to the current step's box, finalBackgroundValue in every
    // removed voxel; null with an empty history.
    vorl::ImageDatasetPtr computeCroppedDataset() const;

    // The 3D view's window/level as a range (see thresholdFromWindowLevel).
    std::optional<Threshold> computeThresholdFromWindowLevel(double window, double level) const;

    // The sketch view: the tool's displays are kept to the perspective of
    // the view in which the outline was started until the edit starts.
    void setRestrictor(ViewPerspectiveRestrictor* r) { restrictor = r; }
    void setSketchView(int perspective);
    bool isSketchView(int perspective) const;
    bool isSketchRestricted() const { return sketchActive; }
    void clearSketchRestriction();

    const Threshold& threshold() const { return range; }
    const krv::manualcrop::CropHistory& history() const { return steps; }
    const vorl::ImageDataset* inputDataset() const { return input.get(); }
    bool isBusy() const { return busy; }
    double finalBackground() const { return finalBackgroundValue; }
    // No history, or the current region was cut to nothing: there is no
    // dataset to hand over.
    bool hasEmptyRegion() const;
    const krv::crop::Preview* preview() const { return previewer; }

signals:
    void thresholdChanged(double lower, double upper);
    void clipVoxelPlanesUpdateNeeded();
    // A threshold drag in a view moved by delta pixels from its start.
    void navigateThreshold(QPoint delta);
    // "Window / Level (3D)": the 3D view hands its window/level as range.
    void windowLevelUpdateNeeded();
    void previewVolumeChanged(const vorl::ImageDataset* preview);
    void inputDatasetChanged(const vorl::ImageDataset* dataset);
    void finishedLoading();
    void backgroundValueChanged(double value);
    void backgroundValueMinChanged(double value);
    void backgroundValueMaxChanged(double value);
    void requestUndoRedoUpdate();
    void segmentationAvailable(bool available);
    void previewMaskChanged(vorl::ImageDataset* segmentation);
    // The tool's render mode for a new 3D display (1, 2, 5 or 6).
    void volumeRendererTypeChanged(int renderMode);
    // An edit failed (not: found nothing to do); the history is unchanged.
    void editFailed(const QString& message);

public slots:
    void setInputDataset(vorl::ImageDatasetPtr dataset);
    // Step 0 from a structure's mask (pasted at its origin when smaller), or
    // the whole dataset without one. Earlier steps stay below it.
    void setInputMask(vorl::ImageDatasetPtr mask);
    // Rounded to a whole number within the voxel type; NaN is refused.
    void setFinalBackgroundValue(double value);
    // "Crop" (keep false: clears outside the clip box), "Cut Out" (true).
    // Without a valid clip box nothing changes.
    void stampOutClipBox(bool keep);
    void undo();
    void redo();
    bool isUndoPossible() const { return steps.isUndoPossible(); }
    bool isRedoPossible() const { return steps.isRedoPossible(); }
    // Unusable ranges (NaN, lower above upper) are refused.
    void setThreshold(const Threshold& threshold);
    void setVolumeThresholdVisible(bool visible);
    // "Inner Range": the estimate from the current region, taken only when
    // it is a real estimate that differs from the range shown.
    void autoEstimateThreshold();
    // "Low" (lower true) and "High": Otsu's interval inside the region.
    void setOtsuThreshold(bool lower);
    // 3D display: 0 intensity, 1 material, 2 preview, 3 inverse intensity.
    // Removed voxels take a value below the data range, or above it for the
    // inverse display, so that they vanish in either.
    void setRendererType(int type);
    int rendererType() const { return renderer; }
    double previewBackground() const { return previewBackgroundValue; }

private:
    using Body = std::function<std::optional<UndoStep>(vorl::Progress*)>;
    void start(Body body);
    void updatePreview(bool markUnavailable);
    krv::crop::Preview::Input previewInput(const UndoStep& step) const;
    void publishPreview();
    void onBackgroundFinished();

    ThreadProgress* progress;
    ViewPerspectiveRestrictor* restrictor = nullptr;
    int sketchPerspective = -1;
    bool sketchActive = false;
    krv::crop::Preview* previewer;
    vorl::ImageDatasetPtr input;
    double previewBackgroundValue = 0.0;
    double finalBackgroundValue = 0.0;
    Threshold range{2.2250738585072014e-308, 1.7976931348623157e+308};
    bool volumeThresholdVisible = false;
    int renderer = 0;
    krv::crop::ClipBox clipBox;
    krv::manualcrop::CropHistory steps;
    bool busy = false;
    BackgroundRun background;
    // What the last edit made; read once the run has finished.
    std::shared_ptr<BackgroundOutput> backgroundOutput;
};

}  // namespace krv
