#pragma once

#include <QPoint>

#include "tools/bases/SegmentationTool.h"

class KRV_Task;

// Segments the input by one grey-value range [lower, upper]. The 2D preview
// is a byte mask of which only the three planes through the current
// position are written; the 3D preview is an opacity ramp over the input
// volume. The full mask is computed as a background task on Apply and then
// handed to the case record at once.
class ThresholdTool : public SegmentationTool {
    Q_OBJECT
public:
    using PreviewDataset = vorl::TImageDataset<unsigned char, 3>;

    explicit ThresholdTool(QObject* parent = nullptr);
    ~ThresholdTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    double getLowerThreshold() const { return lowerThreshold; }
    double getUpperThreshold() const { return upperThreshold; }
    PreviewDataset* getPreviewMask() const { return previewMask.get(); }
    bool isComputing() const { return runningTask != nullptr; }

signals:
    void thresholdChanged(double lower, double upper);
    void navigateThreshold(QPoint delta);

public slots:
    void setThreshold(double lower, double upper);
    // The range drag: lower - 2 dx + 2 dy, upper + 2 dx + 2 dy.
    void shiftThreshold(QPoint delta);
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void updatePreview() override;
    void compute3DVolumePreview();
    void computeSegmentation() override;
    void rewriteMaskToCaseRecord() override;
    void computeOtsuThreshold(bool lowerRange);

private:
    void computationFinished(KRV_Task* task);
    void computationTerminated(KRV_Task* task);
    void fitPreviewToInput();

    double lowerThreshold = 0.0;
    double upperThreshold = 4096.0;
    vorl::DatasetPtr<PreviewDataset> previewMask;
    KRV_Task* runningTask = nullptr;
};
