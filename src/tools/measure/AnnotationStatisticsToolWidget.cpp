/*
 * Builds the panel that shows the figures of the statistics tool and starts their export. The
 * constructor lays out an empty panel with the export button disabled; the tool's
 * statisticsAvailable signal then runs setAnnotationData, which adds one section per kind. A click
 * on the export button opens a save dialog, and the suffix of the chosen path decides which
 * request signal goes to the tool. Errors from the tool and a refused suffix end in the same
 * message box. Labels are found again by object name, so the names in rowNames tie building,
 * translating and filling together.
 */
#include "tools/measure/AnnotationStatisticsToolWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "annotations/AnnotationsTreeItem.h"
#include "tools/measure/MeasuringForm.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

namespace {

QString widgetText(const char* text) { return QCoreApplication::translate("AnnotationStatisticsToolWidget", text); }
// Section captions have a translation context of their own; a text moved between section and panel
// needs its translation moved as well.
QString categoryText(const char* text)
{
    return QCoreApplication::translate("AnnotationStatisticsCategoryWidget", text);
}

// The form's separators: a styled panel one pixel high.
QFrame* line(const char* name, QWidget* parent)
{
    QFrame* f = measuringform::separatorLine(name, parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// Each row holds the object name of the caption label, the object name of the value label and the
// caption to translate. newSection builds the form in this order, and setAnnotationData finds the
// value labels by the names in the second column, so both places must agree.
const char* const rowNames[][3] = {{"labelCountTitle", "labelCountValue", "Count:"},
                                   {"labelMinimumTitle", "labelMinimumValue", "Minimum:"},
                                   {"labelAverageTitle", "labelAverageValue", "Average:"},
                                   {"labelMaximumTitle", "labelMaximumValue", "Maximum:"}};

// Works on sections built by newSection, since it relies on finding the labels by name. It sets
// captions and leaves the values alone, so it can run again after a language change.
void translateSection(QWidget* section, AnnotationType kind)
{
    section->findChild<QLabel*>(QStringLiteral("labelCategory"))->setText(AnnotationsTreeItem::kindName(kind));
    for (const auto& row : rowNames)
        section->findChild<QLabel*>(QLatin1String(row[0]))->setText(categoryText(row[2]));
}

// Builds the bare section: captions and values stay empty until translateSection and
// setAnnotationData fill them. The labels are children of the section and are deleted with it.
QWidget* newSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("AnnotationStatisticsCategoryWidget"));
    section->resize(400, 107);
    auto* column = new QVBoxLayout(section);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 6);
    QLabel* category = measuringform::label("labelCategory", section);
    QFont font = category->font();
    font.setWeight(75);
    category->setFont(font);
    category->setIndent(-1);
    column->addWidget(category);
    auto* form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    for (const auto& row : rowNames)
        form->addRow(measuringform::label(row[0], section), measuringform::label(row[1], section));
    column->addLayout(form);
    column->addWidget(line("frameLine2", section));
    return section;
}

}  // namespace

AnnotationStatisticsToolWidget::AnnotationStatisticsToolWidget(AnnotationStatisticsTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), statisticsTool(tool)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AnnotationStatisticsToolWidget"));
    resize(400, 157);
    setWindowTitle(QStringLiteral("Form"));
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    // Sections go into this inner layout, which keeps them above the buttons however many are
    // added later.
    contentLayout = new QVBoxLayout;
    contentLayout->setObjectName(QStringLiteral("contentLayout"));
    contentLayout->setSpacing(0);
    verticalLayout->addLayout(contentLayout);
    widgetNoAnnotationsForAnalysis = new QWidget(this);
    widgetNoAnnotationsForAnalysis->setObjectName(QStringLiteral("widgetNoAnnotationsForAnalysis"));
    auto* noData = new QVBoxLayout(widgetNoAnnotationsForAnalysis);
    noData->setObjectName(QStringLiteral("verticalLayout_2"));
    noData->setContentsMargins(0, 0, 0, 6);
    labelNoData = measuringform::label("labelNoData", widgetNoAnnotationsForAnalysis);
    labelNoData->setWordWrap(true);
    noData->addWidget(labelNoData);
    noData->addWidget(line("frameLine2", widgetNoAnnotationsForAnalysis));
    contentLayout->addWidget(widgetNoAnnotationsForAnalysis);
    auto* buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout_3"));
    buttons->setSpacing(6);
    pushButtonExport = measuringform::button("pushButtonExport", this);
    buttons->addWidget(pushButtonExport);
    buttons->addWidget(line("frameLine2_2", this));
    pushButtonClose = measuringform::button("pushButtonClose", this);
    buttons->addWidget(pushButtonClose);
    verticalLayout->addLayout(buttons);

    widgetNoAnnotationsForAnalysis->show();
    pushButtonExport->setEnabled(false);
    // Both calls come last because they use the labels and buttons made above. Though virtual,
    // they run this class's version here, not one from a derived class.
    retranslateButtons();
    connectToTool();
}

AnnotationStatisticsToolWidget::~AnnotationStatisticsToolWidget() = default;

// Exports are requested by signal, and the tool reports failures back through requestErrorDisplay.
// A second call would double the connections, and one click would then open the save dialog twice.
void AnnotationStatisticsToolWidget::connectToTool()
{
    ToolWidget::connectToTool();
    connect(pushButtonClose, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    connect(pushButtonExport, &QPushButton::clicked, this, &AnnotationStatisticsToolWidget::initExport);
    connect(this, &AnnotationStatisticsToolWidget::csvExportRequested, statisticsTool,
            &AnnotationStatisticsTool::exportToCSV);
    connect(this, &AnnotationStatisticsToolWidget::markdownExportRequested, statisticsTool,
            &AnnotationStatisticsTool::exportToMarkdown);
    connect(this, &AnnotationStatisticsToolWidget::pdfExportRequested, statisticsTool,
            &AnnotationStatisticsTool::exportToPDF);
    connect(statisticsTool, &AnnotationStatisticsTool::statisticsAvailable, this,
            &AnnotationStatisticsToolWidget::setAnnotationData);
    connect(statisticsTool, &AnnotationStatisticsTool::requestErrorDisplay, this,
            &AnnotationStatisticsToolWidget::displayError);
}

void AnnotationStatisticsToolWidget::retranslateButtons()
{
    labelNoData->setText(widgetText("There are no annotations in the input group that are suitable for analysis."));
    pushButtonExport->setText(widgetText("Export Table"));
    pushButtonClose->setText(widgetText("Close"));
    for (auto it = categoryForms.cbegin(); it != categoryForms.cend(); ++it)
        translateSection(it.value(), it.key());
}

void AnnotationStatisticsToolWidget::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed. The event still goes on
    // to the base class afterwards.
    if (event->type() == QEvent::LanguageChange)
        retranslateButtons();
    ToolWidget::changeEvent(event);
}

// Adds the sections in the sequence of typeOrder, as the map itself is sorted by its key. The
// texts come from valueText, so the panel shows a value in the same form as the Markdown and PDF
// tables.
void AnnotationStatisticsToolWidget::setAnnotationData(QList<AnnotationType> typeOrder,
                                                       AnnotationStatisticsTool::Statistics statistics)
{
    if (statistics.isEmpty()) {
        widgetNoAnnotationsForAnalysis->show();
        pushButtonExport->setEnabled(false);
        return;
    }
    widgetNoAnnotationsForAnalysis->hide();
    pushButtonExport->setEnabled(true);
    const QLocale locale;
    for (AnnotationType kind : typeOrder) {
        const AnnotationStatisticsTool::StatisticsDetails d = statistics.value(kind);
        QWidget* section = newSection(this);
        translateSection(section, kind);
        auto value = [&](const char* name) { return section->findChild<QLabel*>(QLatin1String(name)); };
        value("labelCountValue")->setText(locale.toString(d.count));
        value("labelMinimumValue")->setText(AnnotationStatisticsTool::valueText(d.minimum, kind, d.unit));
        value("labelAverageValue")->setText(AnnotationStatisticsTool::valueText(d.average, kind, d.unit));
        value("labelMaximumValue")->setText(AnnotationStatisticsTool::valueText(d.maximum, kind, d.unit));
        contentLayout->addWidget(section);
        categoryForms.insert(kind, section);
    }
}

// The suffix of the returned path picks the format, not the filter chosen in the dialog. An empty
// path means the dialog was cancelled.
void AnnotationStatisticsToolWidget::initExport()
{
    const auto filter = [](const char* text, const char* suffix) {
        return QCoreApplication::translate("KRV_FileDialog", text).arg(QLatin1String(suffix));
    };
    const QString filters = QStringList{filter("Text file (*.%1)", "txt"), filter("Markdown file (*.%1)", "md"),
                                        filter("CSV file (*.%1)", "csv"), filter("PDF file (*.%1)", "pdf")}
                                .join(QLatin1String(";;"));
    const QString path = KRV_FileDialog::getSaveFileName(this, widgetText("Data Export"), QString(), filters);
    if (path.isEmpty())
        return;
    // A dot counts only within the file name: in "/a.b/table" the last dot is at 2 and a slash
    // follows at 4, so the suffix is empty and the path is refused below.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // "TABLE.CSV" is a CSV file too.
    const QString suffix =
        dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0 ? QString() : path.mid(dot + 1).toLower();
    // A "txt" file gets the Markdown form too.
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("md"))
        emit markdownExportRequested(path);
    else if (suffix == QLatin1String("csv"))
        emit csvExportRequested(path);
    else if (suffix == QLatin1String("pdf"))
        emit pdfExportRequested(path);
    else
        displayError(widgetText("The table was not exported: \"%1\" is no name of a text, Markdown, CSV or PDF "
                                "file.")
                         .arg(QFileInfo(path).fileName()));
}

// Modal: exec returns once the box is closed, so a failed export returns to its caller only then.
void AnnotationStatisticsToolWidget::displayError(QString errorMessage)
{
    KRV_MessageBox box(this);
    box.setIconType(KRV_MessageBox::criticalType());
    box.setTitle(widgetText("Error"));
    box.setText(errorMessage);
    box.setStandardButtons(QDialogButtonBox::Ok);
    box.exec();
}

#include "moc_AnnotationStatisticsToolWidget.cpp"
