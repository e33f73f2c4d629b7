/*
 * Checks that the manual tool and its parameter panel stay in step both ways: clicks and edits in
 * the panel change the tool, and changes made on the tool show up in the panel. The steps form one
 * sequence, in which later ones build on the mode and axis left by earlier ones.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <memory>

#include "ManualTestVolumes.h"
#include "tools/manual/ManualSegmentationTool.h"
#include "tools/manual/ManualSegmentationToolParameterWidget.h"

namespace {

TEST(ManualPanel, ControlsFollowAndDriveTheTool)
{
    auto* d = manualtest::volume<short>(16, 16, 16);
    // Declared before the tool, so the volume outlives it.
    vorl::ImageDatasetPtr hold(d);
    ManualSegmentationTool tool;
    tool.setInputDataset(d);
    tool.setInputMask(nullptr);
    std::unique_ptr<ToolWidget> made(tool.createWidget(nullptr));
    auto* panel = dynamic_cast<ManualSegmentationToolParameterWidget*>(made.get());
    ASSERT_NE(panel, nullptr);

    QSpinBox* width = panel->brushWidthBox();
    EXPECT_EQ(width->maximum(), 2147483647);
    EXPECT_EQ(width->value(), 20);
    EXPECT_FALSE(width->isEnabled());  // outline mode at start
    panel->modeButtons()->button(2)->click();
    EXPECT_EQ(tool.drawMode(), 1);
    EXPECT_TRUE(width->isEnabled());
    width->setValue(33);
    EXPECT_EQ(tool.brushWidth(), 33);
    tool.setBrushWidth(7);
    EXPECT_EQ(width->value(), 7);
    panel->modeButtons()->button(3)->click();
    EXPECT_EQ(tool.modeVariant(), 1);

    // The direction buttons wait for the first stroke to fix the axis.
    for (QAbstractButton* b : panel->directionButtons()->buttons())
        EXPECT_FALSE(b->isEnabled());
    tool.changeSliceAxis(2);
    EXPECT_TRUE(panel->directionButtons()->button(2)->isChecked());
    panel->directionButtons()->button(0)->click();
    QElapsedTimer clock;
    clock.start();
    // The axis change ends through the event loop, so events are pumped while waiting. After 20
    // seconds the loop gives up and leaves the failure to the checks below.
    while ((tool.taskRunning() || tool.axisTaskWatcher()->isRunning()) && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(tool.currentSliceAxis(), 0);
    EXPECT_TRUE(panel->directionButtons()->button(0)->isEnabled());
}

}  // namespace
