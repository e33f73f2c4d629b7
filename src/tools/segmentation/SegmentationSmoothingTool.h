#pragma once

#include "tools/bases/SegmentationTool.h"
#include "tools/segmentation/DatasetHistory.h"

class MaskJob;

// Smooths the input structure's mask slice by slice with a Gaussian filter,
// in one direction or in all three in turn ("3D (Approximation)", each
// pass on the previous one's result). Every result and the loaded mask are
// kept in an undo history. A cancelled job is discarded; loading or reset
// first waits for a running job.
class SegmentationSmoothingTool : public SegmentationTool {
    Q_OBJECT
public:
    explicit SegmentationSmoothingTool(QObject* parent = nullptr);
    ~SegmentationSmoothingTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int) override { return false; }

    int getSlicingPlane() const { return slicingPlane; }
    int getGaussianKernelSize() const { return kernelSize; }
    void setGaussianKernelSize(int size) { kernelSize = size; }
    const DatasetHistory& getHistory() const { return history; }
    bool isRunning() const;

    // The widget's rule for a typed kernel size: an even v becomes v + 1
    // below 4, else v - 1.
    static int correctedKernelSize(int v);

signals:
    void algorithmRunning();
    void resultComputed();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void applyGaussian();
    void cancelThread();
    // Takes the direction combo's index: 0 all three, 1 XY, 2 XZ, 3 YZ.
    void setSlicingPlane(int comboIndex);
    void undo();
    void redo();
    void updatePreview() override;
    void reset() override;
    void updateTransferfunction() override;

private:
    void smoothingFinished(bool ok);
    void restoreHistoryEntry(const segtools::Mask* entry);

    DatasetHistory history;
    MaskJob* job;
    int kernelSize = 5;
    int slicingPlane = 2;
};
