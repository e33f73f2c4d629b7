#pragma once

#include <atomic>

#include "tasks/BackgroundRun.h"

#include "dataset/ImageDatasetPtr.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/masking/ProgressTrackable.h"

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
}

// Replaces the voxels inside a mask by a value, or adds a value to them, with
// saturation at the voxel type's limits; the mask is a mask structure or the
// whole dataset, optionally inverted so that the operation acts outside it.
// Mask preparation, inversion and masking each run off the GUI thread under
// one background run; only one of them runs at a time.
//
// Whatever leaves the output unwritten (a bool or unknown voxel type, a mask
// that vanished or lies on another grid, a cancel) hands nothing over: the
// tool emits maskingStopped with the reason and the controls work again.
class MaskingTool : public Tool, public ProgressTrackable {
    Q_OBJECT
public:
    using BoolDataset = vorl::TImageDataset<bool, 3>;
    using MaskPtr = vorl::DatasetPtr<BoolDataset>;

    explicit MaskingTool(QObject* parent = nullptr);
    ~MaskingTool() override;

    OwnerResult ownerResult() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    void selectMask(int id);
    void applyMasking();

    int selectedMaskId() const { return selectedMask; }
    double replacingValue() const { return value; }
    bool invertState() const { return invert; }
    bool replaceMode() const { return replace; }
    bool invertedMaskValid() const { return invertedValid; }
    const BoolDataset* maskInUse() const;
    vorl::ImageDataset* outputDataset() const { return output.get(); }
    // Waits (with event processing) until no run is under way.
    void waitForRuns();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void setReplacingValue(double v) { value = v; }
    void setSpinBoxValueMin();
    void setSpinBoxValueMax();
    void setInvertState(int state);
    void setReplaceState() { replace = true; }
    void setAddState() { replace = false; }
    void threadFinished();
    void computationFinished();
    void updateInvertedBoxState();

signals:
    void setSpinBoxValue(double value);
    void setSpinBoxRange(double minimum, double maximum);
    void segmentationAvailable(bool available);
    void previewMaskChanged(vorl::ImageDataset* mask, double r, double g, double b);
    void updateInvertedBoxStateRequested();
    void structureSelected(int id);
    void maskingStopped(QString message);

private:
    void emitPreview();
    void prepareMask(vorl::ImageDatasetPtr source);
    void invertMask();

    int selectedMask = -1;
    double value = 0;
    bool invert = false;
    bool invertedValid = false;
    std::atomic<bool> inverting{false};
    bool replace = true;
    MaskPtr mask;
    MaskPtr invertedMask;
    vorl::ImageDatasetPtr output;
    BackgroundRun background;
    // Why the current mask cannot be used; empty when it can.
    QString maskProblem;
    std::atomic<bool> outputWritten{false};
};

class MaskingToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("masking"); }
};
