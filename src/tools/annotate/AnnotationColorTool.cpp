/*
 * Splits the measured values of an annotation group into ranges per measurement type and colours
 * the annotations by range. Setting the input derives the separations, that is limits, thresholds
 * and present colours, and emits them through inputAvailable. When outputSeparations differs from
 * them, results sorts the annotations into the output's bins and returns the new colours. Reading
 * and applying colours both go through binOf, so they agree on where a range ends.
 */
#include "tools/annotate/AnnotationColorTool.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "annotations/AnnotationStatisticsTable.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "tools/annotate/AnnotationColorToolWidget.h"
#include "tools/framework/ToolView.h"

namespace {

// Doubles equal within 1e-12 relative.
bool same(double a, double b)
{
    // The difference is held against the smaller magnitude, so zero equals only zero. For 100 and
    // 100.00000000001 the scaled difference is about 10, which is below 100, and they count as
    // equal.
    return a == b || std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// Used for deriving the separations and for applying them, so the type keys match in both.
AnnotationStatisticsTable mergedTable(kernel::CRAnnotation* group)
{
    AnnotationStatisticsTable table(group);
    table.mergeAreaTypes(false);
    return table;
}

QColor colorOf(kernel::CRAnnotationLeaf* leaf)
{
    kernel::ITVec4iAttribute* color = kernel::getColor(leaf);
    if (!color)
        return QColor();
    const auto c = color->getValue();
    // QColor turns invalid if a component lies outside 0 to 255, and an invalid colour means "no
    // colour" here, hence the clamping.
    return QColor(std::clamp(c[0], 0, 255), std::clamp(c[1], 0, 255), std::clamp(c[2], 0, 255),
                  std::clamp(c[3], 0, 255));
}

}  // namespace

AnnotationColorToolInfo::AnnotationColorToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleAnnotationGroup;
}

QString AnnotationColorToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Color Group");
}

bool AnnotationColorTool::Separation::operator==(const Separation& o) const
{
    // The sizes are compared first, which keeps the index in the loop below within both lists.
    if (!same(minimum, o.minimum) || !same(maximum, o.maximum) || unit != o.unit ||
        thresholds.size() != o.thresholds.size() || colors != o.colors)
        return false;
    for (int i = 0; i < thresholds.size(); ++i)
        if (!same(thresholds[i], o.thresholds[i]))
            return false;
    return true;
}

ToolWidget* AnnotationColorTool::createWidget(QWidget* parent)
{
    return new AnnotationColorToolWidget(this, parent);
}

ToolView* AnnotationColorTool::createView(int)
{
    return new ToolView(this);
}

// Expects ascending thresholds and searches from the top. A value equal to a threshold belongs to
// the upper bin: with 20 and 30, 19 gives 0, 20 gives 1 and 30 gives 2.
int AnnotationColorTool::binOf(const Separation& separation, double value)
{
    for (int k = separation.thresholds.size(); k >= 1; --k)
        if (separation.thresholds[k - 1] <= value)
            return k;
    return 0;
}

AnnotationColorTool::Separations AnnotationColorTool::computeSeparations(kernel::CRAnnotation* group)
{
    const AnnotationStatisticsTable table = mergedTable(group);
    Separations result;
    for (auto it = table.valuesByType.begin(); it != table.valuesByType.end(); ++it) {
        const QList<double>& values = it.value();
        if (values.isEmpty())
            continue;
        Separation& s = result[it.key()];
        s.unit = table.unitByType.value(it.key());
        s.minimum = *std::min_element(values.begin(), values.end());
        s.maximum = *std::max_element(values.begin(), values.end());
        if (values.size() >= 2) {
            // Two values get one threshold, three or more get two, and a single value gets none.
            // The range is cut into equal parts: 10 and 20 give 15, while three values from 10 to
            // 40 give 20 and 30.
            const int n = values.size() == 2 ? 1 : 2;
            for (int i = 0; i < n; ++i)
                s.thresholds.append(s.minimum + (s.maximum - s.minimum) * double(i + 1) / double(n + 1));
        }
    }
    for (auto it = table.valueByAnnotation.begin(); it != table.valueByAnnotation.end(); ++it) {
        const int kind = table.typeByAnnotation.value(it.key(), Distance);
        if (!result.contains(kind))
            continue;
        Separation& s = result[kind];
        // There is one bin more than there are thresholds. If several annotations fall into one
        // bin, the last one visited sets its colour.
        while (s.colors.size() < s.thresholds.size() + 1)
            s.colors.append(QColor());
        s.colors[binOf(s, it.value())] = colorOf(it.key());
    }
    // A bin without a colour takes that of the bin below. Bins before the first coloured one stay
    // invalid.
    for (Separation& s : result)
        for (int i = 1; i < s.colors.size(); ++i)
            if (!s.colors[i].isValid())
                s.colors[i] = s.colors[i - 1];
    return result;
}

QString AnnotationColorTool::formatValue(double x, const QString& unit, const QLocale& locale)
{
    // The limits are exclusive, so exactly 1000 still gets one decimal and exactly 100 gets two.
    const int decimals = x > 1000 ? 0 : x > 100 ? 1 : 2;
    const QString number = locale.toString(x, 'f', decimals);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

QString AnnotationColorTool::rowText(const Separation& s, int row, const QLocale& locale)
{
    const int n = s.thresholds.size();
    if (n == 0)
        return formatValue(s.minimum, QString(), locale);
    // Rows run from 0 to n. With minimum 10, thresholds 20 and 30 and maximum 40, row 0 reads 10
    // to 20 and row 2 reads 30 to 40.
    const double lower = row == 0 ? s.minimum : s.thresholds.value(row - 1);
    const double upper = row < n ? s.thresholds[row] : s.maximum;
    return formatValue(lower, s.unit, locale) + QStringLiteral(" - ") + formatValue(upper, s.unit, locale);
}

void AnnotationColorTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    // Null and single annotations are ignored, and the previous input and its separations stay in
    // place.
    if (!annotation || dynamic_cast<kernel::CRAnnotationLeaf*>(annotation))
        return;
    Tool::setInputAnnotation(annotation);
    inputSeparations = computeSeparations(annotation);
    emit inputAvailable(inputSeparations);
}

QList<ToolResult> AnnotationColorTool::results()
{
    if (inputSeparations.isEmpty() || outputSeparations.isEmpty())
        return {};
    if (inputSeparations == outputSeparations)
        return {};
    const AnnotationStatisticsTable table = mergedTable(getInputAnnotation());
    StructureColoring coloring;
    for (auto it = table.valueByAnnotation.begin(); it != table.valueByAnnotation.end(); ++it) {
        const int kind = table.typeByAnnotation.value(it.key(), Distance);
        if (!outputSeparations.contains(kind))
            continue;
        const Separation& s = outputSeparations[kind];
        // Bit k of enabledBins switches bin k, so a mask of 5 recolours bins 0 and 2 and leaves
        // bin 1 alone.
        const int bin = binOf(s, it.value());
        // A bin without a colour leaves its annotations as they are.
        if ((s.enabledBins & (1u << bin)) && s.colors.value(bin).isValid())
            coloring.colors.insert(it.key(), s.colors.value(bin));
    }
    return {ToolResult(std::move(coloring))};
}

#include "moc_AnnotationColorTool.cpp"
