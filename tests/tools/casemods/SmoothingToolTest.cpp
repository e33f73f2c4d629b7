// The smoothing tool and its panel: parameters, runs against OpenCV on the
// slices, the 3D approximation's passes, cancelling and refusals.
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <opencv2/imgproc.hpp>

#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/SliceSmoothing.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskMultiParallelFor.h"
#include "support/HeldDataset.h"
#include "tools/casemods/MedianFilter3D.h"
#include "tools/casemods/SmoothingTool.h"
#include "tools/casemods/SmoothingToolWidget.h"

namespace {

using vorl::test::HeldDataset;

// Fills an x * y * z volume from the storage index i. Values stay within 0 to 217, which int16 and
// float hold exactly, and neighbours can differ strongly: index 5 gives 185 + 15 = 200, index 6
// gives 22 + 18 = 40. Smoothing therefore changes such data, where a constant volume would come
// out the same whatever the kernel.
template <typename T>
HeldDataset ramp(std::size_t x, std::size_t y, std::size_t z)
{
    HeldDataset d(vorl::test::volume<T>(x, y, z));
    auto& v = static_cast<vorl::TImageDataset<T, 3>*>(d.get())->blocks.front().voxels;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<T>((i * 37) % 200 + (i % 7) * 3);
    return d;
}

// The slice filter a run uses, called on every slice of `plane` by hand.
HeldDataset bySlices(const vorl::ImageDataset* source, const std::function<void(const cv::Mat&, cv::Mat&)>& filter,
                     int plane)
{
    HeldDataset target(vorl::test::volume<std::int16_t>(source->dimensions()[0], source->dimensions()[1],
                                                       source->dimensions()[2]));
    int rowAxis = 0, columnAxis = 0;
    ImageDatasetOps::planeAxes(plane, rowAxis, columnAxis);
    for (std::size_t s = 0; s < source->dimensions()[plane]; ++s) {
        // Rows and columns take their lengths from the two axes planeAxes gives for this plane.
        // `out` stays empty and is new for each slice: OpenCV allocates the destination with the
        // source's size and type.
        cv::Mat in(int(source->dimensions()[rowAxis]), int(source->dimensions()[columnAxis]), CV_16S), out;
        EXPECT_TRUE(ImageDatasetOps::copySliceToMat(source, in, int(s), plane));
        filter(in, out);
        EXPECT_TRUE(ImageDatasetOps::copyMatToSlice(out, target.get(), int(s), plane));
    }
    return target;
}

bool sameVoxels(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    // The casts are unchecked, so both volumes have to be three-dimensional int16. The voxel
    // containers are compared in storage order; extents and world placement are not.
    const auto& x = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(a)->blocks.front().voxels;
    const auto& y = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(b)->blocks.front().voxels;
    return x == y;
}

// Runs the tool's Apply and waits for the result (or the stop).
OwnerResult runTool(SmoothingTool& tool, int filter)
{
    // Both spies exist before applyFilter, so a run that ends inside that call is still recorded.
    QSignalSpy handed(&tool, &Tool::ownerResultClicked);
    QSignalSpy stopped(&tool, &SmoothingTool::smoothingStopped);
    tool.applyFilter(filter);
    // Waits at most 600 * 50 ms = 30 s. wait() runs the event loop and returns early on a result;
    // a stop is noticed when the current 50 ms are over.
    for (int i = 0; i < 600 && handed.isEmpty() && stopped.isEmpty(); ++i)
        handed.wait(50);
    // A stop and a timeout both give an empty result, so a caller that has to tell them apart
    // needs its own spy on smoothingStopped.
    if (handed.isEmpty())
        return {};
    return handed[0][0].value<OwnerResult>();
}

}  // namespace

TEST(SmoothingTool, ParametersFollowOpenCvsSizeRules)
{
    // setSlicingPlane takes a position in the list, getSlicingPlane gives the plane. For 0 to 3
    // the plane is 3 - position: position 1 is plane 2, and position 0 is 3, the whole volume.
    SmoothingTool tool;
    EXPECT_EQ(tool.getSlicingPlane(), 2);
    tool.setSlicingPlane(1);
    EXPECT_EQ(tool.getSlicingPlane(), 2);
    tool.setSlicingPlane(3);
    EXPECT_EQ(tool.getSlicingPlane(), 0);
    tool.setSlicingPlane(0);
    EXPECT_EQ(tool.getSlicingPlane(), 3);
    EXPECT_TRUE(tool.isWholeVolume());
    tool.setSlicingPlane(7);
    EXPECT_EQ(tool.getSlicingPlane(), 3);
    // The pairs fit size / sqrt(3) taken up to the next odd number: 7 gives 4.04 and so 5, 11
    // gives 6.35 and so 7, 3 gives 1.73 and so 3.
    for (auto [size, pass] : {std::pair{5, 3}, {7, 5}, {11, 7}, {3, 3}})
        EXPECT_EQ(SmoothingTool::passKernelSize(size), pass) << size;
    // The setter takes a window size, the getter gives the sigma OpenCV derives from it, 0.3 *
    // ((size - 1) / 2 - 1) + 0.8: 7 gives 0.3 * 2 + 0.8 = 1.4. sigmaForSize also takes fractions:
    // 7 / sqrt(3) = 4.04 gives 0.3 * 0.52 + 0.8 = 0.956.
    tool.setBilateralSigmaSpace(7);
    EXPECT_NEAR(tool.getBilateralSigmaSpace(), 1.4, 1e-12);
    EXPECT_NEAR(SmoothingTool::sigmaForSize(7 / std::sqrt(3.0)), 0.956, 1e-3);

    // Which filters take which types.
    struct Case {
        int filter;
        HeldDataset data;
        bool accepted;
    };
    SmoothingTool check;
    QSignalSpy messages(&check, &SmoothingTool::showStatusMessage);
    EXPECT_TRUE(check.checkCompatibility(SmoothingTool::GAUSSIAN));  // no input
    HeldDataset int8(vorl::test::volume<std::int8_t>(2, 2, 2));
    check.setInputDataset(int8.get());
    EXPECT_FALSE(check.checkCompatibility(SmoothingTool::GAUSSIAN));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toString(), "This function is not available for element type 'int8'.");
    HeldDataset f32(vorl::test::volume<float>(2, 2, 2));
    check.setInputDataset(f32.get());
    EXPECT_TRUE(check.checkCompatibility(SmoothingTool::GAUSSIAN));
    EXPECT_TRUE(check.checkCompatibility(SmoothingTool::BILATERAL));
    EXPECT_TRUE(check.checkCompatibility(SmoothingTool::MEDIAN));
    // cv::medianBlur takes float slices only with kernel sizes 3 and 5, so size 7 is refused as
    // long as a slice plane is chosen.
    check.setMedianKernelSize(7);
    EXPECT_FALSE(check.checkCompatibility(SmoothingTool::MEDIAN));
    check.setSlicingPlane(0);
    EXPECT_TRUE(check.checkCompatibility(SmoothingTool::MEDIAN));  // the 3D median takes float
    HeldDataset mask(vorl::test::volume<bool>(2, 2, 2));
    check.setInputDataset(mask.get());
    EXPECT_FALSE(check.checkCompatibility(SmoothingTool::MEDIAN));  // but not bool
    EXPECT_FALSE(check.checkCompatibility(-1));
}

TEST(SmoothingTool, SliceRunsEqualOpenCvOnEachPlane)
{
    HeldDataset input = ramp<std::int16_t>(9, 7, 6);
    for (int list = 1; list <= 3; ++list) {
        const int plane = 3 - list;  // XY slices along z, XZ along y, YZ along x
        SCOPED_TRACE(testing::Message() << "plane " << plane);
        {
            SmoothingTool tool;
            tool.setInputDataset(input.get());
            tool.setSlicingPlane(list);
            // A run on one plane uses the size as given, 5, not the smaller pass size 3. Sigma 0
            // in the reference makes OpenCV derive it from the size.
            tool.setGaussianKernelSize(5);
            const OwnerResult results = runTool(tool, SmoothingTool::GAUSSIAN);
            ASSERT_FALSE(results.isEmpty());
            ASSERT_NE(results.as<DatasetResult>(), nullptr);
            auto* out = results.as<DatasetResult>()->dataset.get();
            HeldDataset want = bySlices(input.get(), [](const cv::Mat& a, cv::Mat& b) {
                cv::GaussianBlur(a, b, cv::Size(5, 5), 0, 0, cv::BORDER_REFLECT_101);
            }, plane);
            EXPECT_TRUE(sameVoxels(out, want.get()));
            EXPECT_TRUE(out->worldEmbedding == input->worldEmbedding);
        }
        {
            SmoothingTool tool;
            tool.setInputDataset(input.get());
            tool.setSlicingPlane(list);
            tool.setMedianKernelSize(3);
            const OwnerResult results = runTool(tool, SmoothingTool::MEDIAN);
            ASSERT_FALSE(results.isEmpty());
            HeldDataset want = bySlices(input.get(), [](const cv::Mat& a, cv::Mat& b) { cv::medianBlur(a, b, 3); }, plane);
            EXPECT_TRUE(sameVoxels(results.as<DatasetResult>()->dataset.get(), want.get()));
        }
    }
    // The bilateral filter on float slices.
    HeldDataset floats = ramp<float>(8, 6, 5);
    SmoothingTool tool;
    tool.setInputDataset(floats.get());
    tool.setSlicingPlane(1);
    tool.setBilateralSigmaColor(50);
    tool.setBilateralSigmaSpace(7);
    const OwnerResult results = runTool(tool, SmoothingTool::BILATERAL);
    ASSERT_FALSE(results.isEmpty());
    const auto* out = static_cast<vorl::TImageDataset<float, 3>*>(results.as<DatasetResult>()->dataset.get());
    const auto* in = static_cast<vorl::TImageDataset<float, 3>*>(floats.get());
    for (int z = 0; z < 5; ++z) {
        // Wraps slice z of the input without copying: 6 rows of 8 floats, 48 values per slice.
        // cv::Mat takes a non-const pointer, hence the cast; the filter writes to `want` only.
        cv::Mat slice(6, 8, CV_32F, const_cast<float*>(in->blocks.front().voxels.data()) + 48 * z), want;
        cv::bilateralFilter(slice, want, 0, 50, 1.4, cv::BORDER_REFLECT_101);
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ(out->blocks.front().voxels[48 * z + i], want.at<float>(i / 8, i % 8));
    }
}

TEST(SmoothingTool, ApproximationRunsThreeShrunkenPassesAndMedianRunsIn3D)
{
    HeldDataset input = ramp<std::int16_t>(8, 7, 6);
    SmoothingTool tool;
    tool.setInputDataset(input.get());
    tool.setSlicingPlane(0);
    tool.setGaussianKernelSize(7);
    QSignalSpy passes(&tool, &SmoothingTool::showStatusMessage);
    const OwnerResult results = runTool(tool, SmoothingTool::GAUSSIAN);
    ASSERT_FALSE(results.isEmpty());
    EXPECT_EQ(tool.getPassPlane(), 2);
    EXPECT_EQ(tool.passBufferDataset(), nullptr);  // freed once done
    const auto blur = [](const cv::Mat& a, cv::Mat& b) { cv::GaussianBlur(a, b, cv::Size(5, 5), 0, 0, cv::BORDER_REFLECT_101); };
    // Each pass reads the one before, in the order XY, XZ, YZ, with the pass size 5 that 7 shrinks
    // to. Results are rounded to int16 after each pass, so another order could differ in single
    // voxels.
    HeldDataset xy = bySlices(input.get(), blur, 2);
    HeldDataset xz = bySlices(xy.get(), blur, 1);
    HeldDataset yz = bySlices(xz.get(), blur, 0);
    EXPECT_TRUE(sameVoxels(results.as<DatasetResult>()->dataset.get(), yz.get()));

    SmoothingTool median;
    median.setInputDataset(input.get());
    median.setSlicingPlane(0);
    median.setMedianKernelSize(3);
    const OwnerResult medianResults = runTool(median, SmoothingTool::MEDIAN);
    ASSERT_FALSE(medianResults.isEmpty());
    HeldDataset want(vorl::test::volume<std::int16_t>(8, 7, 6));
    ASSERT_EQ(medianFilter3D(input.get(), want.get(), 3, nullptr), MedianRun::Completed);
    EXPECT_TRUE(sameVoxels(medianResults.as<DatasetResult>()->dataset.get(), want.get()));
}

TEST(SmoothingTool, RefusedAndCancelledRunsHandNothingOverAndFreeTheirBuffers)
{
    // A bool volume reaching the 3D median anyway: nothing handed over.
    HeldDataset mask(vorl::test::volume<bool>(4, 4, 4));
    SmoothingTool tool;
    SmoothingToolWidget widget(&tool);
    tool.setInputDataset(mask.get());
    tool.setSlicingPlane(0);
    tool.setMedianKernelSize(3);
    QSignalSpy stopped(&tool, &SmoothingTool::smoothingStopped);
    // Disabled by hand, as a click on Apply does, so that the last check shows the stopped run
    // enabling the panel again.
    widget.setEnabled(false);
    // applyFilter is called without asking checkCompatibility, which refuses bool. The empty
    // result alone could also be a timeout; the stop count of 1 settles it.
    EXPECT_TRUE(runTool(tool, SmoothingTool::MEDIAN).isEmpty());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(tool.outputDataset(), nullptr);
    EXPECT_TRUE(widget.isEnabled());

    // Cancel in the middle of the second pass of an approximation.
    HeldDataset big = ramp<std::int16_t>(96, 96, 96);
    SmoothingTool cancelled;
    cancelled.setInputDataset(big.get());
    cancelled.setSlicingPlane(0);
    QSignalSpy handed(&cancelled, &Tool::rewriteMaskToCaseRecordClicked);
    QSignalSpy owned(&cancelled, &Tool::ownerResultClicked);
    QSignalSpy ended(&cancelled, &SmoothingTool::smoothingStopped);
    cancelled.applyFilter(SmoothingTool::GAUSSIAN);
    // Polls for up to 400 * 5 ms = 2 s until the pass plane has gone down from 2 to 0. qWait keeps
    // the event loop running meanwhile, which a plain sleep would not.
    for (int i = 0; i < 400 && cancelled.getPassPlane() != 0; ++i)
        QTest::qWait(5);
    ASSERT_TRUE(cancelled.runningTask());
    cancelled.runningTask()->cancel();
    // Counted straight after cancel(), with no event loop in between: the stop has to be announced
    // within the call, and the buffers freed and the pass plane back at 2 by then.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(owned.isEmpty());
    EXPECT_EQ(cancelled.getPassPlane(), 2);
    EXPECT_EQ(cancelled.outputDataset(), nullptr);
    EXPECT_EQ(cancelled.passBufferDataset(), nullptr);
    QTest::qWait(20);  // the ended task goes from the event loop
    // The one reference left is the test's own; a higher count would mean that the ended run still
    // holds its input.
    EXPECT_EQ(big->GetRefCount(), 1);
}

TEST(SmoothingToolWidget, OddSizesBoundsAndMessages)
{
    SmoothingTool tool;
    SmoothingToolWidget widget(&tool);
    EXPECT_TRUE(widget.radioButtonGaussian->isChecked());
    EXPECT_TRUE(widget.frameGaussian->isVisibleTo(&widget));
    EXPECT_EQ(widget.descriptionLabel->text(), "Blur");
    EXPECT_EQ(widget.gaussSlicingPlaneComboBox->currentText(), "3D (Approximation)");
    EXPECT_EQ(tool.getGaussianKernelSize(), 5);
    EXPECT_TRUE(tool.isWholeVolume());
    EXPECT_NEAR(tool.getBilateralSigmaColor(), 50.0, 1e-12);

    // Even sizes go down to the next odd one, as a kernel needs a centre: 8 becomes 7 and 2
    // becomes 1, while 9 stays. The spin box and the tool have to agree afterwards.
    for (auto [typed, want] : {std::pair{8, 7}, {2, 1}, {9, 9}}) {
        widget.gaussKernelSizeSpinBox->setValue(typed);
        widget.handleGaussianKernelSizeChange();
        EXPECT_EQ(widget.gaussKernelSizeSpinBox->value(), want);
        EXPECT_EQ(tool.getGaussianKernelSize(), want);
    }

    HeldDataset u16(vorl::test::volume<std::uint16_t>(3, 3, 3));
    tool.setInputDataset(u16.get());
    EXPECT_EQ(widget.medianKernelSizeSpinBox->minimum(), 3);
    EXPECT_EQ(widget.medianKernelSizeSpinBox->maximum(), 5);
    EXPECT_EQ(widget.gaussKernelSizeSpinBox->maximum(), 65);

    HeldDataset i8(vorl::test::volume<std::int8_t>(3, 3, 3));
    tool.setInputDataset(i8.get());
    // The Gaussian is still selected and refuses int8: the message is shown, the size box hidden
    // and Apply disabled.
    EXPECT_FALSE(widget.applyButton->isEnabled());
    EXPECT_TRUE(widget.labelStatusSmoothing->isVisibleTo(&widget));
    EXPECT_EQ(widget.labelStatusSmoothing->text(), "This function is not available for element type 'int8'.");
    EXPECT_FALSE(widget.gaussKernelSizeSpinBox->isVisibleTo(&widget));
    widget.medianKernelSizeSpinBox->setValue(3);
    widget.handleMedianKernelSizeChange();
    widget.radioButtonMedian->setChecked(true);
    EXPECT_FALSE(widget.labelStatusSmoothing->isVisibleTo(&widget));
    EXPECT_TRUE(widget.medianKernelSizeSpinBox->isVisibleTo(&widget));
    EXPECT_TRUE(widget.applyButton->isEnabled());
    // The 3D median takes int8; OpenCV's slice median does not.
    widget.medianSlicingPlaneComboBox->setCurrentIndex(2);
    EXPECT_EQ(tool.getSlicingPlane(), 1);
    EXPECT_FALSE(widget.applyButton->isEnabled());
    EXPECT_TRUE(widget.labelStatusSmoothing->isVisibleTo(&widget));
    // Gaussian and median keep their own planes: the median's list stands at position 2, the
    // Gaussian's still at 3D, so switching back makes the tool work on the whole volume again.
    widget.radioButtonGaussian->setChecked(true);
    EXPECT_TRUE(tool.isWholeVolume());

    // Apply disables the panel before the run starts.
    HeldDataset s16 = ramp<std::int16_t>(4, 4, 4);
    tool.setInputDataset(s16.get());
    QSignalSpy handed(&tool, &Tool::ownerResultClicked);
    widget.applyButton->click();
    // Read straight after the click, before the event loop is run again, so only a panel disabled
    // within the click passes.
    EXPECT_FALSE(widget.isEnabled());
    for (int i = 0; i < 400 && handed.isEmpty(); ++i)
        handed.wait(20);
    EXPECT_EQ(handed.count(), 1);
}
