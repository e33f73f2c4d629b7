#pragma once

#include <atomic>
#include <memory>

#include "dataset/ImageDatasetPtr.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"

class KRV_Task;
namespace vorl {
class BilateralFilter;
class GaussianFilter;
class MedianFilter;
class OpencvFilter;
}  // namespace vorl

// Replaces the image by a smoothed copy (tool 3, "glaetten"): a Gaussian,
// bilateral or median filter slice by slice in one axis plane, or over the
// whole volume (a true 3D median; for Gaussian and bilateral three 2D
// passes of a reduced size, planes XY, XZ, YZ). Work runs in background
// tasks; a finished run hands the output over as a result of kind 4.
//
// A run that cannot give a whole result hands nothing over: a cancelled
// task, a slice OpenCV refused, a 3D median of a type it does not filter.
// The tool then frees its buffers, says why through showStatusMessage and
// emits smoothingStopped so the panel can be used again; the next run
// starts from the input.
class SmoothingTool : public Tool {
    Q_OBJECT
public:
    enum FILTER_ID { MEDIAN = 0, GAUSSIAN = 1, BILATERAL = 2 };

    explicit SmoothingTool(QObject* parent = nullptr);
    // Cancels (and so joins) a running task before the filters go away.
    ~SmoothingTool() override;

    // One result of kind 4 with the output; empty while there is none.
    OwnerResult ownerResult() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int) override { return false; }

    // Whether the filter takes the input's voxel type with its current
    // parameters (true without input); a refusal is also announced.
    bool checkCompatibility(int filterId);

    int getSlicingPlane() const { return slicingPlane; }
    bool isWholeVolume() const { return use3D; }
    int getGaussianKernelSize() const { return gaussianKernelSize; }
    int getMedianKernelSize() const { return medianKernelSize; }
    double getBilateralSigmaSpace() const;
    double getBilateralSigmaColor() const { return bilateralSigmaColor; }
    int getPassPlane() const { return passPlane; }
    int getCurrentFilter() const { return currentFilter; }
    KRV_Task* runningTask() const { return task; }
    const vorl::GaussianFilter& gaussian() const { return *gaussianFilter; }
    const vorl::BilateralFilter& bilateral() const { return *bilateralFilter; }
    const vorl::ImageDataset* outputDataset() const { return output.get(); }
    const vorl::ImageDataset* passBufferDataset() const { return passBuffer.get(); }

    // Kernel size of one pass of the 3D approximation of a Gaussian of
    // size s: s / sqrt(3) rounded (halves up), made odd upwards.
    static int passKernelSize(int size);
    // OpenCV's sigma of a Gaussian kernel of that size.
    static double sigmaForSize(double size) { return ((size - 1) * 0.5 - 1) * 0.3 + 0.8; }

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void applyFilter(int filterId);
    void applyMedian();
    void applyGaussian();
    void applyBilateral();
    void smoothingFinished(KRV_Task* t);
    void smoothingTerminated(KRV_Task* t);
    // The widget's direction index: 0 whole volume, 1 XY, 2 XZ, 3 YZ.
    void setSlicingPlane(int plane);
    void setGaussianKernelSize(int kernelSize);
    void setMedianKernelSize(int kernelSize);
    // Takes a filter size and keeps the sigma OpenCV gives that size.
    void setBilateralSigmaSpace(double kernelSize);
    void setBilateralSigmaColor(double sigma);

signals:
    void showStatusMessage(QString message);
    // A run ended without handing anything over.
    void smoothingStopped();

private:
    void prepareOutput();
    vorl::ImageDatasetPtr newLikeInput() const;
    void startSliceTask(const vorl::ImageDataset* source, vorl::ImageDataset* target, const vorl::OpencvFilter& filter,
                        int plane);
    void launch(KRV_Task* t, const QString& message);
    void cancelRunning();
    void stopWithMessage(const QString& message);
    void advancePassPlane() { passPlane = passPlane == 2 ? 1 : passPlane == 1 ? 0 : 2; }

    bool use3D = false;
    int passPlane = 2;
    int slicingPlane = 2;
    vorl::ImageDatasetPtr output;
    vorl::ImageDatasetPtr passBuffer;
    std::unique_ptr<vorl::GaussianFilter> gaussianFilter;
    std::unique_ptr<vorl::MedianFilter> medianFilter;
    std::unique_ptr<vorl::BilateralFilter> bilateralFilter;
    int gaussianKernelSize = 5;
    int medianKernelSize = 5;
    double bilateralSigmaColor = 7.0;
    double bilateralKernelSize = 7.0;
    int currentFilter = -1;
    KRV_Task* task = nullptr;
    // The 3D median's outcome, written by its worker before the task ends.
    std::shared_ptr<std::atomic<int>> medianOutcome;
};

class SmoothingToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("glaetten"); }
};
