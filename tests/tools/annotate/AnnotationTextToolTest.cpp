/*
 * Tests the tool that places a bare text at one picked position. The text comes from the panel's
 * edit box or a stored leaf, the position from positionPicked or the same leaf, and typing may
 * come before picking. Apply and the results need both, so the tests read the button and the
 * record after a change to see them agree.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "AnnotateTestSupport.h"
#include "tools/annotate/AnnotationTextTool.h"

using namespace annotatetest;

namespace {

TEST(AnnotationText, ApplyNeedsAPositionAndAText)
{
    AnnotationTextTool tool;
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* apply = child<QPushButton>(*widget, "pushButtonApply");
    auto* edit = child<QPlainTextEdit>(*widget, "plainTextEdit");
    EXPECT_EQ(child<QSpinBox>(*widget, "spinboxTextSize")->value(), 12);
    EXPECT_EQ(child<QLabel>(*widget, "labelPosition")->text(), "not placed");
    EXPECT_FALSE(apply->isEnabled());
    edit->setPlainText("typed first");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(tool.results().isEmpty());
    EXPECT_FALSE(tool.hasPreview());
    const double p[3] = {12.5, -3, 40.125};
    tool.positionPicked(p);
    // This label writes the numbers without padding, 12.5 rather than 12.500.
    EXPECT_EQ(child<QLabel>(*widget, "labelPosition")->text(), "12.5, -3, 40.125");
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(tool.previewRecord().text, "typed first");
    // The position is already picked, so the missing text alone disables Apply.
    edit->clear();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(tool.results().isEmpty());
    // Each further pick moves the text.
    edit->setPlainText("two\nlines");
    const double q[3] = {1, 2, 3};
    tool.positionPicked(q);
    const AnnotationsData d = onlyRecord(tool);
    EXPECT_EQ(d.type, Text);
    EXPECT_EQ(d.startPoint, (P{{1, 2, 3}}));
    // A text has one position, so the pick fills both ends of the record.
    EXPECT_EQ(d.endPoint, (P{{1, 2, 3}}));
    EXPECT_EQ(d.text, "two\nlines");
    EXPECT_EQ(d.textSize, 12);
    EXPECT_TRUE(d.name.isEmpty());
    EXPECT_TRUE(d.nameFromText);
    EXPECT_EQ(d.lineType, LineDefault);
    EXPECT_EQ(d.viewports, (std::array<bool, 4>{{true, true, true, true}}));
    // The font size box reaches the record.
    child<QSpinBox>(*widget, "spinboxTextSize")->setValue(20);
    EXPECT_EQ(onlyRecord(tool).textSize, 20);
    const double nan[3] = {0, std::nan(""), 0};
    // The NaN pick is refused as a whole and the text stays at (1, 2, 3).
    tool.positionPicked(nan);
    EXPECT_EQ(onlyRecord(tool).startPoint, (P{{1, 2, 3}}));
}

TEST(AnnotationText, StoredTextAnnotationLoadsForEditing)
{
    AnnotationTextTool tool;
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    std::unique_ptr<kernel::CRAnnotationLeaf> point(leaf("Point", {{1, 1, 1}}, {{2, 2, 2}}, "no"));
    tool.setInputAnnotation(point.get());
    EXPECT_FALSE(tool.hasPosition());
    std::unique_ptr<kernel::CRAnnotationLeaf> text(leaf("Text", {{4, 5, 6}}, {{4, 5, 6}}, "Note"));
    // 30 differs from the 12 the size box starts with, so the check at the end can tell which of
    // the two reached the record.
    text->getChild<kernel::ITSIntAttribute>("AnnotationTextSize")->setValue(30);
    tool.setInputAnnotation(text.get());
    EXPECT_EQ(child<QPlainTextEdit>(*widget, "plainTextEdit")->toPlainText(), "Note");
    EXPECT_TRUE(child<QPushButton>(*widget, "pushButtonApply")->isEnabled());
    const AnnotationsData d = onlyRecord(tool);
    EXPECT_EQ(d.startPoint, (P{{4, 5, 6}}));
    EXPECT_EQ(d.text, "Note");
    EXPECT_EQ(d.textSize, 12);  // the stored size is not taken over
}

}  // namespace
