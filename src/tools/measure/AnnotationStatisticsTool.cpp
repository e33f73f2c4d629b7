/*
 * Turns the measured values of an annotation group into count, minimum, average and maximum per
 * kind and writes them as CSV, Markdown or PDF. setInputAnnotation is the entry: it rebuilds
 * figures and order and sends them on by signal. The exports later read these two members, so they
 * cover the group set last. figures is a map sorted by its key, so order carries the sequence in
 * which the kinds appear. Each export brings its own exporter and section writer and shares
 * fillTable, exportSections and reportExport with the others.
 */
#include "tools/measure/AnnotationStatisticsTool.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include "annotations/AnnotationStatisticsTable.h"
#include "kernel/TypedChild.h"
#include "annotations/AnnotationsTreeItem.h"
#include "app/ProgramParts.h"
#include "app/services/LocalizationControl.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/ITGenericAttribute.h"
#include "tables/TableExporters.h"
#include "tables/TextTableModel.h"
#include "tools/measure/AnnotationStatisticsToolWidget.h"

namespace {

// The helpers in this namespace are no members and lack the class's own tr(). The context equals
// the class name, so both find the same translations.
QString tr(const char* text) { return QCoreApplication::translate("AnnotationStatisticsTool", text); }

std::string languageTag()
{
    const krv::LocalizationControl* localization = krv::program::localizationControl();
    const bool german = localization && localization->language() == krv::German;
    return german ? "de" : "en";
}

// Read without adding anything to the leaf.
QString nameOf(kernel::CRAnnotationLeaf* leaf)
{
    const auto* name = kernel::readableChild<kernel::ITStringAttribute>(leaf, "Name");
    return name ? QString::fromStdString(name->getValue()) : QString();
}

QString commentOf(kernel::CRAnnotationLeaf* leaf, const std::string& tag)
{
    auto* description = kernel::readableChild<kernel::CRDetailedDescription>(leaf, "Description");
    if (!description)
        return QString();
    std::string text = description->getDescription(tag);
    // A description without German text is shown in English; with the tag "en" a second lookup
    // would only repeat the first.
    if (text.empty() && tag != "en")
        text = description->getDescription("en");
    return QString::fromStdString(text);
}

}  // namespace

AnnotationStatisticsToolInfo::AnnotationStatisticsToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleAnnotationGroup;
}

QString AnnotationStatisticsToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Measurement\nStatistics");
}

// The statistics travel over direct connections only, so they need no
// registration with Qt's type system.
AnnotationStatisticsTool::AnnotationStatisticsTool(QObject* parent) : Tool(parent) {}

AnnotationStatisticsTool::~AnnotationStatisticsTool() = default;

AnnotationStatisticsToolView::~AnnotationStatisticsToolView() = default;

ToolWidget* AnnotationStatisticsTool::createWidget(QWidget* parent)
{
    return new AnnotationStatisticsToolWidget(this, parent);
}

ToolView* AnnotationStatisticsTool::createView(int)
{
    return new AnnotationStatisticsToolView(this);
}

// computeStatistics walks this list, so it sets the order of sections and tables, and a kind that
// is not in it gets no figures.
const QList<AnnotationType>& AnnotationStatisticsTool::fixedTypeOrder()
{
    static const QList<AnnotationType> order{Angle, Distance, Path, EllipseArea, RectangleArea, PolygonArea, AnyArea};
    return order;
}

// Only Angle puts the unit straight after the number: in an English locale 12.5 gives "12.500°" as
// an angle and "12.500 mm" as a distance. An empty unit leaves the bare number without a trailing
// blank.
QString AnnotationStatisticsTool::valueText(double value, AnnotationType kind, const QString& unit)
{
    const QString number = QLocale().toString(value, 'f', 3);
    if (unit.isEmpty())
        return number;
    return kind == Angle ? number + unit : number + QLatin1Char(' ') + unit;
}

// A null annotation or one that is no group changes nothing and sends no signal. A group without
// usable values sends finishedLoading alone.
void AnnotationStatisticsTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    if (!annotation || !annotation->isGroup())
        return;
    Tool::setInputAnnotation(annotation);
    computeStatistics(annotation);
    if (!figures.isEmpty())
        emit statisticsAvailable(order, figures);
    emit finishedLoading();
}

void AnnotationStatisticsTool::computeStatistics(kernel::CRAnnotation* group)
{
    AnnotationStatisticsTable table(group);
    table.mergeAreaTypes(true);
    // A new input replaces the figures of the last one whole.
    figures.clear();
    order.clear();
    const std::string tag = languageTag();
    for (AnnotationType kind : fixedTypeOrder()) {
        const QList<kernel::CRAnnotationLeaf*> leaves = table.annotationsByType.value(kind);
        if (leaves.isEmpty())
            continue;
        StatisticsDetails details;
        details.unit = table.unitByType.value(kind);
        std::vector<StatisticsEntry> entries;
        entries.reserve(std::size_t(leaves.size()));
        for (kernel::CRAnnotationLeaf* leaf : leaves) {
            const double v = table.valueByAnnotation.value(leaf, 0.0);
            // The first value sets all three figures. Starting from the zeros of StatisticsDetails
            // would give a minimum of 0 for lengths that are all above it.
            if (details.count == 0) {
                details.minimum = details.average = details.maximum = v;
                details.count = 1;
            } else {
                if (v < details.minimum)
                    details.minimum = v;
                if (v > details.maximum)
                    details.maximum = v;
                ++details.count;
                // Running mean, so no sum is kept. For 2, 4 and 9 the average goes from 2 to 2 +
                // (4 - 2) / 2 = 3 and then to 3 + (9 - 3) / 3 = 5. The count is raised first
                // because the divisor must include the new value.
                details.average += (v - details.average) / details.count;
            }
            entries.push_back({nameOf(leaf), v, commentOf(leaf, tag)});
        }
        // The stable sort keeps annotations of equal name in the order of the table's list. Names
        // compare by character code, so "Z" comes before "a".
        std::stable_sort(entries.begin(), entries.end(),
                         [](const StatisticsEntry& a, const StatisticsEntry& b) { return a.name < b.name; });
        details.values = QList<StatisticsEntry>(entries.begin(), entries.end());
        figures.insert(kind, details);
        order.append(kind);
    }
}

namespace {

// The rows of one kind's table: the entries, then count, minimum, average
// and maximum. With a unit column (CSV) the unit stands apart; otherwise
// it follows the number.
void fillTable(TextTableModel& model, AnnotationType kind, const AnnotationStatisticsTool::StatisticsDetails& d,
               bool unitColumn)
{
    const QLocale locale;
    // Formats a value for the chosen layout: 5 mm becomes "5.000" with a unit column beside it, or
    // "5.000 mm" without one.
    auto number = [&](double v) {
        return unitColumn ? locale.toString(v, 'f', 3) : AnnotationStatisticsTool::valueText(v, kind, d.unit);
    };
    auto row = [&](const QString& label, const QString& value, const QString& unit, const QString& comment) {
        // The number of cells must match the model's columns, which exportSections sets by the
        // same flag: four with units, three without.
        model.appendRow(unitColumn ? QStringList{label, value, unit, comment} : QStringList{label, value, comment});
    };
    model.setHeader(unitColumn ? QStringList{tr("Name"), tr("Value"), tr("Unit"), tr("Comment")}
                               : QStringList{tr("Name"), tr("Value"), tr("Comment")});
    for (const auto& e : d.values)
        row(e.name, number(e.value), d.unit, e.comment);
    row(tr("Count:"), locale.toString(d.count), QString(), QString());
    row(tr("Minimum:"), number(d.minimum), d.unit, QString());
    row(tr("Average:"), number(d.average), d.unit, QString());
    row(tr("Maximum:"), number(d.maximum), d.unit, QString());
}

// Writes one heading and table per annotation type in the given order, then
// closes the file; on any failure the partial file is dropped.
template <class Exporter, class WriteSection>
bool exportSections(Exporter& exporter, const QString& path, const QList<AnnotationType>& order,
                    const AnnotationStatisticsTool::Statistics& figures, bool unitColumn, WriteSection writeSection)
{
    TextTableModel model(unitColumn ? 4 : 3);
    // ok carries the first failure through: after it no further section is written and close is
    // skipped. An empty order opens and closes the file without a section.
    bool ok = exporter.open(path);
    for (int i = 0; ok && i < order.size(); ++i) {
        const AnnotationType kind = order[i];
        fillTable(model, kind, figures.value(kind), unitColumn);
        ok = writeSection(kind, model);
        model.clear();
    }
    // A failing close is reported as well: the file is then not there.
    ok = ok && exporter.close();
    if (!ok)
        exporter.abort();
    return ok;
}

}  // namespace

// exportOutcome is sent in both cases, with an empty text on failure. It goes first: the panel
// answers requestErrorDisplay with a modal box, and that emit returns only once the box is closed.
void AnnotationStatisticsTool::reportExport(bool ok, const QString& error, const QString& path)
{
    emit exportOutcome(ok ? tr("Table saved as %1").arg(QDir::toNativeSeparators(path)) : QString());
    if (!ok)
        emit requestErrorDisplay(error);
}

bool AnnotationStatisticsTool::exportToCSV(QString destinationFilePath)
{
    TableToCSVExporter exporter(4);
    const bool ok = exportSections(exporter, destinationFilePath, order, figures, true,
                                   [&exporter](AnnotationType kind, TextTableModel& model) {
                                       return exporter.writeLine(AnnotationsTreeItem::kindName(kind)) &&
                                              exporter.exportTable(model) && exporter.writeLine(QString());
                                   });
    reportExport(ok, exporter.errorString(), destinationFilePath);
    return ok;
}

bool AnnotationStatisticsTool::exportToMarkdown(QString destinationFilePath)
{
    TableToMarkdownExporter exporter;
    const bool ok = exportSections(exporter, destinationFilePath, order, figures, false,
                                   [&exporter](AnnotationType kind, TextTableModel& model) {
                                       // A line of equals signs makes the line above it a
                                       // top-level Markdown heading. The empty line at the end
                                       // keeps the next kind's name from being read as part of
                                       // this table.
                                       return exporter.writeLine(AnnotationsTreeItem::kindName(kind)) &&
                                              exporter.writeLine(QStringLiteral("======")) &&
                                              exporter.exportTable(model) && exporter.writeLine(QString());
                                   });
    reportExport(ok, exporter.errorString(), destinationFilePath);
    return ok;
}

bool AnnotationStatisticsTool::exportToPDF(QString destinationFilePath)
{
    TableToPDFExporter exporter;
    const bool ok = exportSections(exporter, destinationFilePath, order, figures, false,
                                   [&exporter](AnnotationType kind, TextTableModel& model) {
                                       // The name is put into markup, so it is escaped: a "<" or
                                       // "&" in a translation would otherwise be read as HTML.
                                       return exporter.writeHtml(QStringLiteral("<h1>") +
                                                                 AnnotationsTreeItem::kindName(kind).toHtmlEscaped() +
                                                                 QStringLiteral("</h1>")) &&
                                              exporter.exportTable(model) &&
                                              exporter.writeHtml(QStringLiteral("<p></p>"));
                                   });
    reportExport(ok, exporter.errorString(), destinationFilePath);
    return ok;
}

#include "moc_AnnotationStatisticsTool.cpp"
