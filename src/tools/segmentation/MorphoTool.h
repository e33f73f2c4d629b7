#pragma once

#include "tools/bases/SegmentationTool.h"
#include "tools/segmentation/MaskKernels.h"

class MaskJob;

// Erosion, dilation, opening, closing and the inner and outer borders of
// the input structure's mask, repeated "Voxel Size" times, in 3D or per
// plane. Operations accumulate on the working mask (`segmentation`); each
// runs as a background job, and a cancelled or superseded job changes
// nothing.
class MorphoTool : public SegmentationTool {
    Q_OBJECT
public:
    explicit MorphoTool(QObject* parent = nullptr);
    ~MorphoTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int) override { return false; }
    void updatePreview() override;

    int getFunctionCount() const { return functionCount; }
    int getApplicationType() const { return applicationType; }
    bool isRunning() const;

signals:
    void progressBarChanged(int percent);
    // A job ended and its result is the working mask.
    void operationFinished();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void reset() override;
    void updateTransferfunction() override;
    void erode() { run(segtools::MorphOperation::Erode); }
    void dilate() { run(segtools::MorphOperation::Dilate); }
    void erodeDilate() { run(segtools::MorphOperation::Open); }
    void dilateErode() { run(segtools::MorphOperation::Close); }
    void edge() { run(segtools::MorphOperation::InnerBorder); }
    void curb() { run(segtools::MorphOperation::OuterBorder); }
    void median() { run(segtools::MorphOperation::Median); }
    void setFunctionCount(int count) { functionCount = count; }
    void setApplicationType(int type) { applicationType = type; }
    // Asks the running job to stop and waits for it; the mask stays.
    void cancelOperation();

private:
    void run(segtools::MorphOperation op);
    void jobEnded(bool ok);

    MaskJob* job;
    int functionCount = 1;
    int applicationType = 0;
};
