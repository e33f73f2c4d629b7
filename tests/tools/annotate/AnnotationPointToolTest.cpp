/*
 * Tests the tool that joins a text to a point of interest by a line, and the registry that makes
 * the annotation tools. Positions go in through clickPlaced, placePoint or a stored leaf, text and
 * line switch through the panel, and the outcome is read from the labels, the Apply button, the
 * preview record and the results. Position 1 is the point of interest and position 2 the text, but
 * a record holds them the other way round, with the text in startPoint and the point in endPoint.
 * The panel works on the tool, so the tool is declared before it.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "AnnotateTestSupport.h"
#include "tools/annotate/AnnotationPointTool.h"
#include "tools/annotate/AnnotationTools.h"
#include "tools/framework/ToolInfo.h"

using namespace annotatetest;

namespace {

TEST(AnnotationPoint, PlacingShowsBothEndsAtTheFirstClickAndEnablesApplyAtTheSecond)
{
    AnnotationPointTool tool;
    AnnotationPointToolParameterWidget panel(&tool);
    auto* poi = child<QLabel>(panel, "labelPosition");
    auto* textPos = child<QLabel>(panel, "labelPosition2");
    auto* apply = child<QPushButton>(panel, "pushButtonApply");
    EXPECT_EQ(poi->text(), "not placed");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(tool.hasPreview());
    EXPECT_TRUE(tool.results().isEmpty());

    const double a[3] = {12.5, -3, 40.125}, b[3] = {20, 0, 40};
    // The last argument says whether the position is kept. The first kept click also lends its
    // position to the text end, so both labels read 12.500, -3.000, 40.125, but that end does not
    // count as placed until click 2 is kept.
    tool.clickPlaced(1, a, true);
    EXPECT_EQ(poi->text(), "12.500, -3.000, 40.125");
    EXPECT_EQ(textPos->text(), poi->text());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(tool.placedCount(), 1);
    // The text position follows the mouse without being kept.
    tool.clickPlaced(2, b, false);
    EXPECT_EQ(tool.previewRecord().startPoint, (P{{20, 0, 40}}));
    EXPECT_EQ(tool.previewRecord().endPoint, (P{{12.5, -3, 40.125}}));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(tool.results().isEmpty());
    tool.clickPlaced(2, b, true);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(tool.placedCount(), 2);
    // Handle 1 of the actor is the text position, handle 2 the point.
    EXPECT_EQ(tool.clickOfHandle(1), 2);
    EXPECT_EQ(tool.clickOfHandle(2), 1);
    // Handle 0 stands for neither end and gives 0, which is no click number, since clicks count
    // from 1.
    EXPECT_EQ(tool.clickOfHandle(0), 0);

    // Dragging the point of interest moves only it.
    const double c[3] = {1, 2, 3}, nan[3] = {std::nan(""), 0, 0};
    tool.clickPlaced(1, c, true);
    tool.clickPlaced(1, nan, true);  // refused
    // One NaN coordinate is enough to refuse the whole position, so the value from the call before
    // stays.
    EXPECT_EQ(tool.storedPosition(1), (P{{1, 2, 3}}));
    EXPECT_EQ(tool.storedPosition(2), (P{{20, 0, 40}}));
    EXPECT_EQ(poi->text(), "1.000, 2.000, 3.000");
}

TEST(AnnotationPoint, ResultRecordFollowsTextAndLineSwitch)
{
    struct Case {
        QString text;
        bool line;
        int lineType;
        bool nameFromText;
    };
    // The line type follows the switch alone, and the name is taken from the text as soon as there
    // is one. The 70 characters and the control character check that the text reaches the record
    // uncut and unchanged.
    const Case cases[] = {
        {QString(), true, LinePoint, false},
        {QStringLiteral("lesion"), false, LinePointOnly, true},
        {QString(70, QChar('x')), true, LinePoint, true},
        {QStringLiteral("two\nlines\x01"), true, LinePoint, true},
    };
    for (const Case& c : cases) {
        AnnotationPointTool tool;
        AnnotationPointToolParameterWidget panel(&tool);
        const double poi[3] = {1, 2, 3}, text[3] = {4, 5, 6};
        tool.placePoint(1, poi, true);
        tool.placePoint(2, text, true);
        child<QPlainTextEdit>(panel, "plainTextEdit")->setPlainText(c.text);
        child<QCheckBox>(panel, "checkBoxConnectingLine")->setChecked(c.line);
        const AnnotationsData d = onlyRecord(tool);
        EXPECT_EQ(d.type, Point);
        EXPECT_EQ(d.startPoint, (P{{4, 5, 6}}));
        EXPECT_EQ(d.endPoint, (P{{1, 2, 3}}));
        EXPECT_EQ(d.lineType, c.lineType);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.textSize, 12);
        EXPECT_EQ(d.name, "Point");
        EXPECT_EQ(d.nameFromText, c.nameFromText);
        EXPECT_EQ(d.displayType, DisplayDefault);
        EXPECT_EQ(d.textPosition, TextPositionDefault);
        EXPECT_EQ(d.viewports, (std::array<bool, 4>{{true, true, true, true}}));
        EXPECT_EQ(tool.previewRecord().lineType, c.lineType);
    }
}

TEST(AnnotationPoint, StoredPointAnnotationLoadsForEditingAndOthersAreIgnored)
{
    AnnotationPointTool tool;
    AnnotationPointToolParameterWidget panel(&tool);
    QSignalSpy preview(&tool, &AnnotationTool::previewChanged);
    std::unique_ptr<kernel::CRAnnotationLeaf> arrow(leaf("Arrow", {{1, 1, 1}}, {{2, 2, 2}}));
    tool.setInputAnnotation(arrow.get());
    tool.setInputAnnotation(nullptr);
    // The spy starts before both calls, so a zero count shows that neither the arrow nor null
    // touched the preview.
    EXPECT_EQ(preview.count(), 0);
    EXPECT_EQ(tool.placedCount(), 0);

    std::unique_ptr<kernel::CRAnnotationLeaf> point(leaf("Point", {{7, 8, 9}}, {{1, 2, 3}}, "kept text"));
    setText(point.get(), "AnnotationLineType", "PointOnly");
    tool.setInputAnnotation(point.get());
    EXPECT_TRUE(tool.hasBothPoints());
    EXPECT_EQ(child<QPlainTextEdit>(panel, "plainTextEdit")->toPlainText(), "kept text");
    EXPECT_FALSE(child<QCheckBox>(panel, "checkBoxConnectingLine")->isChecked());
    // The leaf's start (7, 8, 9) is the text position and its end (1, 2, 3) the point, so the
    // first label shows the end.
    EXPECT_EQ(child<QLabel>(panel, "labelPosition")->text(), "1.000, 2.000, 3.000");
    EXPECT_EQ(child<QLabel>(panel, "labelPosition2")->text(), "7.000, 8.000, 9.000");
    EXPECT_TRUE(child<QPushButton>(panel, "pushButtonApply")->isEnabled());
    const AnnotationsData d = onlyRecord(tool);
    EXPECT_EQ(d.startPoint, (P{{7, 8, 9}}));
    EXPECT_EQ(d.endPoint, (P{{1, 2, 3}}));
    EXPECT_EQ(d.lineType, LinePointOnly);
    EXPECT_EQ(d.text, "kept text");

    QList<ToolResult> applied;
    // A connection to a lambda without a receiver runs directly, so applied is filled by the time
    // click returns.
    QObject::connect(&tool, &Tool::rewriteMaskToCaseRecordClicked, [&](QList<ToolResult> r) { applied = r; });
    child<QPushButton>(panel, "pushButtonApply")->click();
    EXPECT_EQ(applied.size(), 1);
}

TEST(AnnotationTools, RegistryMakesEachToolWithItsDescriptor)
{
    struct Case {
        int id;
        const char* identifier;
        const char* name;
        QList<int> helpTopics;
    };
    const Case cases[] = {
        {21, "annotation_text", "Text", {25}},          {22, "annotation_point", "Point", {25}},
        {23, "annotation_arrow", "Arrow", {25}},        {24, "annotation_path", "Path", {25, 26}},
        {25, "annotation_image", "Image", {25}},        {26, "annotation_faerben", "Color Group", {}},
    };
    // Registration has to come first, since the registry finds a tool by the id it was registered
    // under.
    registerAnnotationTools(ToolRegistry::instance());
    for (const Case& c : cases) {
        auto info = ToolRegistry::instance().createToolInfo(c.id);
        ASSERT_TRUE(info) << c.id;
        EXPECT_EQ(info->identifier(), c.identifier);
        EXPECT_EQ(info->displayName(), c.name);
        EXPECT_EQ(info->group(), 2);
        auto tool = ToolRegistry::instance().createTool(c.id);
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->helpLineItems(), c.helpTopics);
        EXPECT_FALSE(tool->waitsForLoading());  // the panel shows at once
    }
    // Only the colour tool asks for one annotation group.
    ToolInputInfo::AvailableInput group;
    // One group alone is accepted; adding one annotation to the same input makes tool 26 refuse
    // it, so input beyond what it asks for counts against it.
    group.annotationGroups = 1;
    EXPECT_TRUE(ToolRegistry::instance().createToolInfo(26)->inputInfo().accepts(group));
    group.annotations = 1;
    EXPECT_FALSE(ToolRegistry::instance().createToolInfo(26)->inputInfo().accepts(group));
}

}  // namespace
