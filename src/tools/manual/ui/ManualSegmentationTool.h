#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include <mutex>
#include <QPoint>
#include <vtkSmartPointer.h>

#include "core/DatasetBoundingBox.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "tools/bases/SegmentationTool.h"
#include "tools/manual/ManualMasks.h"
#include "tools/thresholds/ThresholdIntervals.h"

class ManualSlice;
class CurveSegmentationToolCurve;
class VolumeTransferFunction;
namespace orv {
class Curve;
}

// One job of the manual tool on a thread of its own. Whatever the job wrote
// is its owner's to read once the owner has joined it (wait()).
class ManualToolTask : public KRV_TaskNodeThread {
public:
    std::function<void()> job;

protected:
    void run() override
    {
        if (job)
            job();
    }
};

// Tool 27 ("man_seg", shown as "Draw"): the user outlines or paints a
// structure on slices of one axis within a grey-value range; the slices
// between drawn ones are interpolated through 2D distance maps; Apply gives
// the union of every drawn and interpolated voxel in range, cropped.
//
// Threads: everything runs on the GUI thread except clearing the current
// slice, changing the slice axis, the content box of a loaded mask and the
// result, which run as task threads of their own. Those tasks hold
// `maskMutex` for their whole run; every GUI-side change of the masks or the
// slice map takes it too, and strokes that arrive while a task runs are
// dropped (the user sees the result of the task instead). A task's end
// reaches the GUI thread as a queued signal, whose handler joins the task
// before it reads anything the task wrote (a join is a hand-over a thread
// checker can follow; Qt's pool hands over through locks it cannot see).
// The destructor sets `destroying` (every long loop stops) and joins all
// tasks before anything is freed.
class ManualSegmentationTool : public SegmentationTool {
    Q_OBJECT
public:
    explicit ManualSegmentationTool(QObject* parent = nullptr);
    ~ManualSegmentationTool() override;

    QList<int> helpLineItems() override { return {41, 42, 24, 44}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    void setCurrentPosition(vorl::DatasetCoordinates position) override;
    bool showsToolDisplayIn(int perspective) override { return perspective != 5; }
    // The previews hold the structure's mask with every stroke: erasing shows.
    bool previewReplacesInputMask() const override { return true; }
    void setInputDataset(const vorl::ImageDataset* ds) override;
    // The mask material copies the program's "Full" material; unchanged
    // when there is none.
    void initDefaultMaskMaterial() override;

    int drawMode() const { return drawModeValue; }
    int modeVariant() const { return modeVariantValue; }
    bool isAutoOutlineMode() const { return autoOutline; }
    int brushWidth() const { return brushWidthValue; }
    bool isAxisFixed() const { return axisFixed; }
    int interpolationAxisOrNone() const { return axisFixed ? sliceAxis : -1; }
    int currentSliceAxis() const { return sliceAxis; }
    bool isGlobalThreshold() const { return globalThreshold; }
    bool isInterpolationEnabled() const { return interpolationEnabled; }
    double lowerThreshold() const { return lower; }
    double upperThreshold() const { return upper; }
    vorl::ImageDataset* drawnPreview() const { return masks.drawnPreview.get(); }
    vorl::ImageDataset* labelPreview() const { return masks.labelPreview.get(); }
    const manualseg::ManualMasks& maskSet() const { return masks; }
    const vorl::ImageDataset* input() const { return inputDataset; }
    // Drawn slice indices in ascending order, with their ranges.
    ThresholdIntervalMap drawnSlices() const;
    // Whether a task (clear slice, axis change) runs or its end has not yet
    // been taken over on the GUI thread.
    bool taskRunning() const { return runningTasks.load() != 0; }

    void setUpdatesSuspended(bool on) { updatesSuspended = on; }
    // Applies a stroke on the current slice (fill mode 0 adds, else
    // removes); `finished` completes it (interpolation, 3D preview).
    // Dropped while a pool task runs.
    void applyStroke(orv::Curve& stroke, int fillMode, bool finished);
    void applyStroke(CurveSegmentationToolCurve* stroke, bool finished);
    void fixSliceAxis();
    // Thread-safe; the widget runs it on the pool (startSliceAxisChange).
    void changeSliceAxis(int axis);
    // Runs changeSliceAxis as the axis task; axisTaskFinished follows.
    void startSliceAxisChange(int axis);

    static void beginBackgroundWork();
    static void endBackgroundWork();
    static int backgroundWorkCount();
    static void waitForBackgroundWork(int limit);

signals:
    void thresholdChanged(double lower, double upper);
    void brushWidthChanged(int width);
    void toggleEnablingAutomaticThreshold(bool on);
    void navigateThreshold(QPoint delta);
    // The end of a slice clearing or an axis change, after the tool has
    // taken the task's result over (previews redrawn).
    void sliceTaskFinished();
    void axisTaskFinished();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void computeSegmentation() override;
    void reset() override;
    void clearCurrentSlice();
    void setOutlineMode() { setModes(0, 0, false); }
    void setBrushMode() { setModes(1, 0, false); }
    void setOutlineModeR() { setModes(0, 1, false); }
    void setBrushModeR() { setModes(1, 1, false); }
    void setOutlineModeAuto() { setModes(0, modeVariantValue, true); }
    void setBrushWidth(int width);
    void setGlobalThreshold(bool on);
    void setThreshold(double lowerValue, double upperValue);
    void updateThreshold();
    void setInterpolationEnabled(bool on);
    void autoEstimateThreshold();
    void setLowerOtsuThreshold() { estimateOtsuThreshold(true); }
    void setUpperOtsuThreshold() { estimateOtsuThreshold(false); }
    void new3DPreview();
    void new2DPreview();
    void refreshViews();

private:
    // Both previews anew, then the views.
    void redrawPreviews();
    // The one range onto every slice, the slices rethresholded, then redrawn.
    void applyGlobalThresholdToSlices();
    void setModes(int mode, int variant, bool automatic);
    // Loads a structure mask dataset (or nothing) into the masks: the
    // framework-free part of setInputStructure, also used by tests.
    void loadMask(const vorl::ImageDataset* structureMask);

public:
    // For tests and callers without a case record: the same as
    // setInputStructure with a structure whose mask is `structureMask`.
    void setInputMask(const vorl::ImageDataset* structureMask);

private:
    ManualSlice* getOrCreateSlice(int i);
    void adoptInterpolatedSlice(int i);
    void createSlicesFromContent(bool useContentBox);
    std::vector<int> collectNeighbourSlices(int i) const;
    void interpolateMasks(const std::vector<int>& list);
    void interpolateThresholds(const std::vector<int>& list);
    void interpolateSlicesAround(int i);
    void rethresholdAround(int i);
    void reinterpolateAll();
    void rethresholdSlices(bool wholeVolume);
    void applyThresholdToSlices();
    void applySliceThreshold(int i, double lowerValue, double upperValue);
    void applyEstimatedThresholds(const ThresholdIntervalMap& map);
    void estimateOtsuThreshold(bool lowerSide);
    // Resets the slices to the full range, then applies one estimated range
    // to all slices or, with per-slice thresholds, each slice its own.
    void applyEstimate(const std::function<std::pair<double, double>()>& wholeRange,
                       const std::function<ThresholdIntervalMap()>& perSlice);
    void clearSliceMap();
    void sliceTaskEnded();
    void axisTaskEnded();
    vorl::DatasetBoundingBox contentBoxResult();
    void clearCurrentSliceTask(int i);
    void writeSliceWithOwnThreshold(const ManualSlice& slice);
    void writeSlice(int i, const manualseg::BoolMask* selection, double lowerValue, double upperValue);
    int currentIndex() const;

    manualseg::ManualMasks masks;
    std::map<int, std::unique_ptr<ManualSlice>> sliceMap;
    double lower = 1.0;
    double upper = 0.0;
    int sliceAxis = 2;
    bool axisFixed = false;
    int drawModeValue = 0;
    int modeVariantValue = 0;
    bool autoOutline = false;
    int brushWidthValue = 20;
    bool interpolationEnabled = true;
    bool globalThreshold = true;
    bool nothingDrawn = true;
    bool updatesSuspended = false;
    bool initialRethresholdDone = false;
    bool contentBoxValid = false;
    vorl::DatasetBoundingBox contentBox;
    // Written by contentTask, read after joining it.
    vorl::DatasetBoundingBox computedContentBox;
    // Written by the slice task: its clearing emptied the slice map.
    bool sliceMapEmptied = false;
    ManualToolTask sliceTask;
    ManualToolTask axisTask;
    ManualToolTask contentTask;
    ManualToolTask resultTask;
    // Guards masks and sliceMap between the GUI thread and pool tasks.
    // A standard mutex: its ordering is visible to ThreadSanitizer.
    mutable std::recursive_mutex maskMutex;
    std::atomic<bool> destroying{false};
    std::atomic<int> runningTasks{0};
    vtkSmartPointer<VolumeTransferFunction> previewFunction;
};
