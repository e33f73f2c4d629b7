/*
 * Checks how annotations are sorted into colour bins by their measured value, and how the panel
 * turns chosen colours into a result. Group builds annotations with known values,
 * computeSeparations derives thresholds, bin colours and a unit for a kind, and binOf and rowText
 * read that Separation. ColorPanel then joins tool and panel so that colours, check boxes and
 * thresholds can be changed and the outcome caught when Apply is clicked. The expected numbers
 * follow from the values put into the Group, so changing a length or angle means working out
 * thresholds, row texts and slider positions again.
 */
#include <cmath>
#include <cstdlib>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QToolButton>

#include "../../annotations/AnnotationCaseRecord.h"
#include "AnnotateTestSupport.h"
#include "kernel/ITList.h"
#include "tools/annotate/AnnotationColorTool.h"
#include "tools/annotate/AnnotationColorToolWidget.h"
#include "widgets/ColorWidget.h"

using namespace annotatetest;
using annotationstest::addLeaf;
using Separation = AnnotationColorTool::Separation;

namespace {

// Fixed locales keep the expected separators independent of the machine's language settings.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// Owns the annotation group. The helpers return bare leaf pointers, which the tests later use as
// keys into the resulting colours, so the Group has to stay alive while they are compared.
struct Group {
    std::unique_ptr<kernel::CRAnnotation> group{new kernel::CRAnnotation()};

    kernel::CRAnnotationLeaf* add(const char* type, std::array<int, 4> color = {{255, 0, 0, 255}})
    {
        return addLeaf(group.get(), type, type, {{1, 1, 1, 1}}, color);
    }
    // Sets the end alone, so the measured length equals the argument as long as addLeaf leaves the
    // start at the origin.
    kernel::CRAnnotationLeaf* distance(double length, std::array<int, 4> color = {{255, 0, 0, 255}})
    {
        kernel::CRAnnotationLeaf* l = add("Distance", color);
        l->getChild<kernel::ITVec3dAttribute>("AnnotationEnd")->setValue({{length, 0, 0}});
        return l;
    }
    kernel::CRAnnotationLeaf* outline(const char* type, const QVector<P>& points, std::array<int, 4> color = {{0, 0, 255, 255}})
    {
        kernel::CRAnnotationLeaf* l = add(type, color);
        auto* list = l->getChild<kernel::ITList<kernel::ITVec3dAttribute>>("AnnotationAreaPoints");
        for (int i = 0; i < points.size(); ++i) {
            auto* point = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
            point->setValue(points[i]);
            list->getEntries()->setChild(point);
        }
        return l;
    }
    kernel::CRAnnotationLeaf* path(double length, std::array<int, 4> color)
    {
        return outline("Path", {{{0, 0, 0}}, {{length, 0, 0}}}, color);
    }
    // The vertex is the origin, one leg lies on the x axis and the other is turned by the given
    // degrees: 60 puts the end near (5, 8.66, 0). Sine and cosine round, which is why the angle
    // thresholds are compared with a tolerance.
    kernel::CRAnnotationLeaf* angle(double degrees)
    {
        kernel::CRAnnotationLeaf* l = add("Angle");
        const double r = degrees * M_PI / 180.0;
        l->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->setValue({{10, 0, 0}});
        l->getChild<kernel::ITVec3dAttribute>("AnnotationAngle")->setValue({{0, 0, 0}});
        l->getChild<kernel::ITVec3dAttribute>("AnnotationEnd")->setValue({{10 * std::cos(r), 10 * std::sin(r), 0}});
        return l;
    }
};

QList<QString> rowTexts(const Separation& s, const QLocale& locale)
{
    QList<QString> rows;
    // There is one more bin than there are thresholds, hence the <=. Without thresholds this still
    // gives one row.
    for (int i = 0; i <= s.thresholds.size(); ++i)
        rows.append(AnnotationColorTool::rowText(s, i, locale));
    return rows;
}

TEST(AnnotationColor, BinsByValueCountPerKind)
{
    {
        Group g;
        g.distance(12.5);
        const auto s = AnnotationColorTool::computeSeparations(g.group.get());
        ASSERT_EQ(s.keys(), QList<int>{Distance});
        EXPECT_TRUE(s[Distance].thresholds.isEmpty());
        // A single value needs no range, and its row shows the bare number without the unit.
        EXPECT_EQ(rowTexts(s[Distance], english), QList<QString>{"12.50"});
        EXPECT_EQ(s[Distance].colors, QList<QColor>{QColor(255, 0, 0)});
    }
    {
        Group g;
        g.path(10, {{255, 0, 0, 255}});
        g.path(30, {{0, 0, 255, 255}});
        const Separation s = AnnotationColorTool::computeSeparations(g.group.get()).value(Path);
        // Two values give one threshold halfway: (10 + 30) / 2 = 20. The outer ends of the rows
        // are the smallest and largest value.
        EXPECT_EQ(s.thresholds, QList<double>{20});
        EXPECT_EQ(rowTexts(s, english), (QList<QString>{"10.00 mm - 20.00 mm", "20.00 mm - 30.00 mm"}));
        EXPECT_EQ(s.colors, (QList<QColor>{QColor(255, 0, 0), QColor(0, 0, 255)}));
        EXPECT_EQ(AnnotationColorTool::binOf(s, 20), 1);  // a threshold belongs to the upper bin
    }
    {
        Group g;
        for (double a : {30.0, 60.0, 90.0})
            g.angle(a);
        const Separation s = AnnotationColorTool::computeSeparations(g.group.get()).value(Angle);
        ASSERT_EQ(s.thresholds.size(), 2);
        // Three values give two thresholds that cut the range into thirds: 90 - 30 = 60, so 30 +
        // 20 = 50 and 30 + 40 = 70. The value 60 lies between them, in bin 1.
        EXPECT_NEAR(s.thresholds[0], 50, 1e-9);
        EXPECT_NEAR(s.thresholds[1], 70, 1e-9);
        EXPECT_EQ(s.unit, "°");
        EXPECT_EQ(AnnotationColorTool::binOf(s, 60), 1);
    }
    {
        // Equal values: both thresholds at the value, everything in the last
        // bin, the lower swatches without colour.
        Group g;
        for (int i = 0; i < 3; ++i)
            g.distance(5);
        const Separation s = AnnotationColorTool::computeSeparations(g.group.get()).value(Distance);
        // The range is zero, so both thirds collapse to 5. Since a value equal to a threshold
        // belongs above it, all three annotations pass both thresholds into bin 2.
        EXPECT_EQ(s.thresholds, (QList<double>{5, 5}));
        ASSERT_EQ(s.colors.size(), 3);
        EXPECT_FALSE(s.colors[0].isValid());
        EXPECT_FALSE(s.colors[1].isValid());
        EXPECT_EQ(s.colors[2], QColor(255, 0, 0));
    }
    {
        // The three area kinds form one kind; points and texts have no value.
        Group g;
        g.outline("RectangleArea", {{{0, 0, 0}}, {{4, 0, 0}}, {{0, 0, 0}}, {{0, 2, 0}}});
        g.outline("PolygonArea", {{{0, 0, 0}}, {{3, 0, 0}}, {{0, 3, 0}}});
        g.outline("EllipseArea", {{{0, 0, 0}}, {{2, 0, 0}}, {{0, 0, 0}}, {{0, 2, 0}}});
        g.add("Point");
        g.add("Text");
        const auto s = AnnotationColorTool::computeSeparations(g.group.get());
        // A single key shows both rules at once: the areas share AnyArea, and the point and the
        // text add no kind of their own.
        ASSERT_EQ(s.keys(), QList<int>{AnyArea});
        EXPECT_EQ(s[AnyArea].unit, "mm²");
        EXPECT_EQ(s[AnyArea].thresholds.size(), 2);
    }
    Group onlyMarks;
    onlyMarks.add("Point");
    onlyMarks.add("Text");
    EXPECT_TRUE(AnnotationColorTool::computeSeparations(onlyMarks.group.get()).isEmpty());
    EXPECT_TRUE(AnnotationColorTool::computeSeparations(nullptr).isEmpty());
}

TEST(AnnotationColor, NumbersInTheInterfaceLanguage)
{
    struct Case {
        double x;
        const char* unit;
        const char* english;
        const char* german;
    };
    // The number of decimals depends on the size: 100 still has two, 150.26 has one, 1000 still
    // has one and 1234.4 has none. The limits themselves therefore belong to the finer format. An
    // empty unit leaves no trailing space.
    const Case cases[] = {
        {1234.4, "mm", "1,234 mm", "1.234 mm"}, {1000, "", "1,000.0", "1.000,0"},
        {150.26, "°", "150.3 °", "150,3 °"},    {100, "mm²", "100.00 mm²", "100,00 mm²"},
        {12.5, "", "12.50", "12,50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnnotationColorTool::formatValue(c.x, QString::fromUtf8(c.unit), english), QString::fromUtf8(c.english));
        EXPECT_EQ(AnnotationColorTool::formatValue(c.x, QString::fromUtf8(c.unit), german), QString::fromUtf8(c.german));
    }
}

// The tool on a group with its panel, as the main window starts it.
struct ColorPanel {
    explicit ColorPanel(Group& g)
    {
        // The panel is created before the input is set, so it is there to receive the bins
        // computed from the group.
        widget.reset(tool.createWidget(nullptr));
        tool.setInputAnnotation(g.group.get());
    }
    AnnotationColorToolWidget& panel() { return static_cast<AnnotationColorToolWidget&>(*widget); }
    AnnotationColorToolWidget::BinRow row(int kind, int bin) { return panel().kindRows()[kind].rows[bin]; }
    // Emits the swatch's signal by hand, so the panel learns of the colour without a chooser
    // dialog being opened.
    void choose(int kind, int bin, QColor c)
    {
        row(kind, bin).swatch->setColor(c);
        emit row(kind, bin).swatch->valueChanged(c);  // as the colour chooser announces it
    }
    StructureColoring applied()
    {
        QList<ToolResult> results;
        QObject::connect(&tool, &Tool::rewriteMaskToCaseRecordClicked, [&](QList<ToolResult> r) { results = r; });
        child<QPushButton>(*widget, "pushButtonApply")->click();
        EXPECT_LE(results.size(), 1);
        // No result gives an empty colouring, so a caller can look up a leaf either way and find
        // that it has no colour.
        if (results.isEmpty())
            return StructureColoring();
        const StructureColoring* coloring = results[0].as<StructureColoring>();
        EXPECT_NE(coloring, nullptr);
        return coloring ? *coloring : StructureColoring();
    }
    // Declared before the widget so that the panel, which was made by the tool, is destroyed
    // first.
    AnnotationColorTool tool;
    std::unique_ptr<ToolWidget> widget;
};

TEST(AnnotationColor, ApplyColoursCheckedBinsOnlyAndNeverPaintsWithoutAColour)
{
    Group g;
    kernel::CRAnnotationLeaf* short1 = g.path(10, {{255, 0, 0, 255}});
    kernel::CRAnnotationLeaf* long1 = g.path(30, {{0, 0, 255, 255}});
    g.add("Point");
    ColorPanel p(g);
    ASSERT_EQ(p.panel().kindRows().keys(), QList<int>{Path});
    EXPECT_EQ(p.row(Path, 0).range->text(), "10.00 mm - 20.00 mm");
    EXPECT_TRUE(p.tool.results().isEmpty());  // nothing changed
    p.row(Path, 0).enabled->setChecked(false);
    EXPECT_TRUE(p.tool.results().isEmpty());  // switches alone change nothing
    EXPECT_FALSE(p.row(Path, 0).swatch->isEnabled());

    // Bin 0 is unchecked at this point, yet its new colour has to be remembered: it is left out of
    // the first result and appears once the bin is checked again.
    p.choose(Path, 0, QColor(255, 255, 0));
    p.choose(Path, 1, QColor(0, 255, 0));
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))  // a picture to look at
        p.widget->grab().save(QString::fromLocal8Bit(dir) + "/colour_panel.png");
    StructureColoring c = p.applied();
    EXPECT_EQ(c.colors.size(), 1);
    EXPECT_FALSE(c.colors.contains(short1));  // unchecked bin keeps its colour
    EXPECT_EQ(c.colors.value(long1), QColor(0, 255, 0));
    p.row(Path, 0).enabled->setChecked(true);
    c = p.applied();
    EXPECT_EQ(c.colors.value(short1), QColor(255, 255, 0));

    // Equal values: after moving the thresholds above them the annotations
    // fall into a bin that never got a colour and are left alone.
    Group same;
    QList<kernel::CRAnnotationLeaf*> fives;
    for (int i = 0; i < 3; ++i)
        fives.append(same.distance(5));
    ColorPanel q(same);
    // The fives started in bin 2, the one with a colour. With thresholds 6 and 7 they are below
    // both and move to bin 0, whose swatch was never given a valid colour.
    q.panel().setThresholds(Distance, {6, 7});
    EXPECT_EQ(q.row(Distance, 0).range->text(), "5.00 mm - 6.00 mm");
    const StructureColoring none = q.applied();
    for (kernel::CRAnnotationLeaf* leaf : fives)
        EXPECT_FALSE(none.colors.contains(leaf));
}

TEST(AnnotationColor, ThresholdDialogKeepsUneditedThresholdsExactlyAndTakesAnyOrder)
{
    Group g;
    for (double a : {30.0, 60.0, 100.0})
        g.angle(a);
    const Separation s = AnnotationColorTool::computeSeparations(g.group.get()).value(Angle);
    ASSERT_EQ(s.thresholds.size(), 2);
    {
        AnnotationColorToolWidget::ThresholdDialog dialog(Angle, s);
        ASSERT_EQ(dialog.sliders().size(), 2);
        // The slider runs in thousandths of the value range. The first threshold is 30 + 70 / 3 =
        // 53.33, and 23.33 / 70 * 1000 rounds to 333.
        EXPECT_EQ(dialog.sliders()[0]->slider()->value(), 333);
        // Reading the value back from position 333 would give 53.31, so a threshold nobody edited
        // must be kept as the original number and not recomputed from its slider.
        EXPECT_EQ(dialog.thresholds(), s.thresholds);  // bit for bit
    }
    {
        AnnotationColorToolWidget::ThresholdDialog dialog(Angle, s);
        dialog.sliders()[0]->slider()->setValue(1000);  // threshold 1 to the maximum
        dialog.sliders()[1]->spinBox()->setValue(40.5);
        // The spin box moves its slider: (40.5 - 30) / 70 * 1000 = 150.
        EXPECT_EQ(dialog.sliders()[1]->slider()->value(), 150);
        // Position 1000 is exactly the maximum, 100. The thresholds are now in descending order
        // and must be returned that way, not sorted.
        EXPECT_EQ(dialog.thresholds(), (QList<double>{100, 40.5}));
        Separation edited = s;
        edited.thresholds = dialog.thresholds();
        // Taken as entered; the bin rule looks from the last threshold.
        EXPECT_EQ(AnnotationColorTool::binOf(edited, 60), 2);
        // 60 reaches the last threshold, 40.5, and is in bin 2 although it is below the first one.
        // 30 reaches neither and stays in bin 0, which leaves bin 1 empty with a reversed range.
        EXPECT_EQ(AnnotationColorTool::binOf(edited, 30), 0);
        EXPECT_EQ(AnnotationColorTool::rowText(edited, 1, english), "100.00 ° - 40.50 °");
    }
}

}  // namespace
