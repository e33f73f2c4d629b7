/*
 * Drives the sketch panel through its own buttons, combo box and setters and compares the tool's
 * state, or the signals sent, after each action. The fixture ties one tool to a small phantom
 * volume and takes the panel from that tool, so a click travels from widget to tool and the checks
 * read both ends. Steps within a test build on each other, because panel and tool keep their state
 * until the test ends.
 */
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "SketchFixtures.h"
#include "tools/sketch/MaterialSketchTool.h"
#include "tools/sketch/MaterialSketchToolWidget.h"
#include "volumerender/ui/Material.h"
#include "widgets/ColorWidget.h"

namespace {

// Members are destroyed in reverse order, so the panel goes before the tool and the tool before
// the volume it was given as a raw pointer. Keep this declaration order.
class SketchPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool.setInputDataset(volume.get());
        // Created without a parent, so the unique_ptr is the sole owner. The static_cast is
        // unchecked and relies on this tool creating exactly this widget type.
        widget.reset(static_cast<MaterialSketchToolWidget*>(tool.createWidget(nullptr)));
        tool.setMaterial(nullptr);
    }
    vorl::ImageDatasetPtr volume = sketch_test::phantom(16);
    MaterialSketchTool tool;
    std::unique_ptr<MaterialSketchToolWidget> widget;
};

TEST_F(SketchPanel, ModeButtonsAreExclusive)
{
    QPushButton* regions = widget->regionsButton();
    QPushButton* contour = widget->contourButton();
    QPushButton* outer = widget->outerButton();
    EXPECT_TRUE(contour->isChecked());
    const struct {
        QPushButton* click;
        bool separate, eraser, preview;
    } steps[] = {
        {regions, true, false, false},
        {regions, true, false, false},  // a click on the checked one keeps it
        {outer, false, true, true},
        {contour, false, false, true},
        {contour, false, false, true},
    };
    // Rows run in sequence on one panel, so each starts from the mode the row before left behind.
    for (const auto& s : steps) {
        s.click->click();
        EXPECT_TRUE(s.click->isChecked());
        EXPECT_EQ(int(regions->isChecked()) + int(contour->isChecked()) + int(outer->isChecked()), 1);
        EXPECT_EQ(tool.isSeparateSketching(), s.separate);
        EXPECT_EQ(tool.isEraserSketching(), s.eraser);
        EXPECT_EQ(widget->showPreviewCheckBox()->isEnabled(), s.preview);
    }
    // Regions mode disables the live preview but keeps its state.
    widget->showPreviewCheckBox()->setChecked(false);
    EXPECT_FALSE(tool.previewsWhileSketching());
    regions->click();
    EXPECT_FALSE(widget->showPreviewCheckBox()->isEnabled());
    EXPECT_FALSE(widget->showPreviewCheckBox()->isChecked());
}

TEST_F(SketchPanel, ColourSchemesAndColour)
{
    QComboBox* box = widget->colorSpectrumComboBox();
    ASSERT_EQ(box->count(), 4);
    const int expected[] = {0, 2, 64, 4};
    // The order goes from many points to fewer: after the 64 of index 2, index 1 must leave
    // exactly 2, so points left over from the previous scheme would show.
    for (int i : {2, 1, 3, 0, 2}) {
        box->setCurrentIndex(i);
        EXPECT_EQ(tool.material()->colorPointCount(), expected[i]) << i;
    }
    // A colour of the user's own goes back to the single colour.
    widget->setColor(QColor(200, 10, 10));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(tool.material()->colorPointCount(), 0);
    EXPECT_EQ(widget->colorWidget()->color(), QColor(200, 10, 10));
    EXPECT_EQ(tool.material()->color().rgb(), QColor(200, 10, 10).rgb());

    box->setCurrentIndex(2);
    widget->setColor(QColor());  // a cancelled choice
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(tool.material()->colorPointCount(), 64);

    // A retranslation keeps the scheme without applying it again.
    tool.material()->clearColorPoints();
    widget->retranslateButtons();
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(tool.material()->colorPointCount(), 0);
}

TEST_F(SketchPanel, UndoFollowsTheTool)
{
    EXPECT_FALSE(widget->undoButton()->isEnabled());
    tool.rememberCurrentMaterial();
    EXPECT_TRUE(widget->undoButton()->isEnabled());
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
        widget->grab().save(QString::fromLocal8Bit(dir) + "/sketch_panel.png");
}

// Starts from the 64-point scheme, so that a count of 0 in the result proves the points were
// removed on the way out. The spy has to exist before the click, as it records only later signals.
TEST_F(SketchPanel, ApplyHandsTheMaterialWithoutColourPoints)
{
    widget->colorSpectrumComboBox()->setCurrentIndex(2);
    QSignalSpy applied(&tool, &Tool::ownerResultClicked);
    widget->materialApplyButton()->click();
    ASSERT_EQ(applied.count(), 1);
    const auto result = applied.first().at(0).value<OwnerResult>();
    ASSERT_NE(result.as<MaterialResult>(), nullptr);
    const std::shared_ptr<Material> handed = result.as<MaterialResult>()->material;
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->colorPointCount(), 0);
    QSignalSpy closing(widget.get(), &ToolWidget::closeRequest);
    widget->materialCancelButton()->click();
    EXPECT_EQ(closing.count(), 1);
}

}  // namespace
