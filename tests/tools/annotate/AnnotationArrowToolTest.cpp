/*
 * Drives the arrow tool without a view: points arrive as clicks or from a stored leaf, and the
 * outcome is read back from the panel's labels, the preview record and the single result. Widgets
 * are looked up by object name, so renaming one in the panel fails these tests. Where a panel is
 * used, it is created before the first point or input reaches the tool.
 */
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "AnnotateTestSupport.h"
#include "tools/annotate/AnnotationArrowTool.h"

using namespace annotatetest;

namespace {

TEST(AnnotationArrow, FirstClickIsTheNockAndTheHeadFollowsUntilTheSecond)
{
    AnnotationArrowTool tool;
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* nockRow = child<QLabel>(*widget, "labelPosition");
    auto* headRow = child<QLabel>(*widget, "labelPosition2");
    auto* apply = child<QPushButton>(*widget, "pushButtonApply");
    const double nock[3] = {1, 2, 3}, mouse[3] = {5, 5, 5}, head[3] = {10, 20, 30};
    // The first placed click sets both ends, so the head label already shows the nock's numbers
    // and point 2 exists before the second click.
    tool.clickPlaced(1, nock, true);
    EXPECT_EQ(nockRow->text(), "1.000, 2.000, 3.000");
    EXPECT_EQ(headRow->text(), "1.000, 2.000, 3.000");
    EXPECT_TRUE(tool.hasPoint(2));
    // With false as the last argument the head moves in the preview but is not placed, so Apply
    // has to stay disabled.
    tool.clickPlaced(2, mouse, false);
    EXPECT_EQ(tool.previewRecord().endPoint, (P{{5, 5, 5}}));
    EXPECT_FALSE(apply->isEnabled());
    tool.clickPlaced(2, head, true);
    EXPECT_TRUE(apply->isEnabled());
    // Handles keep the interaction's numbers: 1 the nock, 2 the head.
    EXPECT_EQ(tool.clickOfHandle(1), 1);
    EXPECT_EQ(tool.clickOfHandle(2), 2);

    struct Case {
        QString text;
        int comboIndex;
        int textPosition;
        bool nameFromText;
    };
    // An empty text still yields the name "Arrow", but then nameFromText must be false.
    const Case cases[] = {
        {QString(), 0, TextAtEnd, false},
        {QStringLiteral("look here"), 1, TextAtCenter, true},
    };
    for (const Case& c : cases) {
        child<QPlainTextEdit>(*widget, "plainTextEdit")->setPlainText(c.text);
        child<QComboBox>(*widget, "comboBoxPosition")->setCurrentIndex(c.comboIndex);
        const AnnotationsData d = onlyRecord(tool);
        EXPECT_EQ(d.type, Arrow);
        EXPECT_EQ(d.startPoint, (P{{1, 2, 3}}));
        EXPECT_EQ(d.endPoint, (P{{10, 20, 30}}));
        EXPECT_EQ(d.lineType, LineDefault);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.textPosition, c.textPosition);
        EXPECT_EQ(d.textSize, 12);
        EXPECT_EQ(d.name, "Arrow");
        EXPECT_EQ(d.nameFromText, c.nameFromText);
        EXPECT_EQ(tool.previewRecord().textPosition, c.textPosition);
    }
}

TEST(AnnotationArrow, StoredArrowLoadsWithAValidTextPositionEntry)
{
    struct Case {
        const char* stored;
        int index;
    };
    // "Default" and the unknown "sideways" both fall back to entry 0, so the combo box never ends
    // up without a valid entry.
    const Case cases[] = {{"End", 0}, {"Center", 1}, {"Default", 0}, {"sideways", 0}};
    for (const Case& c : cases) {
        AnnotationArrowTool tool;
        std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
        std::unique_ptr<kernel::CRAnnotationLeaf> arrow(leaf("Arrow", {{1, 1, 1}}, {{9, 9, 9}}, "Here"));
        setText(arrow.get(), "AnnotationTextPosition", c.stored);
        tool.setInputAnnotation(arrow.get());
        EXPECT_EQ(child<QComboBox>(*widget, "comboBoxPosition")->currentIndex(), c.index) << c.stored;
        EXPECT_EQ(child<QPlainTextEdit>(*widget, "plainTextEdit")->toPlainText(), "Here");
        EXPECT_EQ(child<QLabel>(*widget, "labelPosition")->text(), "1.000, 1.000, 1.000");
        EXPECT_EQ(child<QLabel>(*widget, "labelPosition2")->text(), "9.000, 9.000, 9.000");
        const AnnotationsData d = onlyRecord(tool);
        // Comparing with the combo index works because the enum values match the entry order: end
        // is 0, centre is 1.
        EXPECT_EQ(d.textPosition, c.index) << c.stored;
        EXPECT_EQ(d.text, "Here");
        EXPECT_EQ(d.startPoint, (P{{1, 1, 1}}));
        EXPECT_EQ(d.endPoint, (P{{9, 9, 9}}));
    }
    // A leaf of another type is ignored although it has points and text. No panel exists here, so
    // loading must work without one.
    AnnotationArrowTool tool;
    std::unique_ptr<kernel::CRAnnotationLeaf> text(leaf("Text", {{1, 1, 1}}, {{1, 1, 1}}, "no"));
    tool.setInputAnnotation(text.get());
    EXPECT_EQ(tool.placedCount(), 0);
}

}  // namespace
