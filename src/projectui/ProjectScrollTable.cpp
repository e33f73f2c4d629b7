/*
 * Shows the open project as a single entry of five text lines and tracks whether it has unsaved
 * changes. projectOpened() asks the host for the case and replaces the entry when the case is a
 * different one; setProjectModified() and saveProject() change its flag and announce it with
 * projectModified(). Changes of content or size run into updateProjectLabel(), which gathers the
 * lines, shortens them to the width and sets label and tool tip. m_entry is null while no project
 * is shown, and the methods that use it check for that first.
 */
#include "projectui/ProjectScrollTable.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "widgets/ApplicationContext.h"

namespace {

// The entry widget's own margins, inside the panel layout's.
constexpr int entryMargin = 4;
constexpr int panelMargin = 7;
constexpr int formHeight = 96;

}  // namespace

QProjectWidget::QProjectWidget(ProjectScrollTable* table, QWidget* parent) : QWidget(parent), m_table(table)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("projectEntryLabel"));
    // Ignoring the text's own width keeps a long line from widening the entry. The text is cut to
    // the entry's width, so the width must not depend on the text in turn.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_label);
}

void QProjectWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Spontaneous events come from the window system; the resizes that a layout causes are not
    // spontaneous, and those change the room for the text.
    if (!event->spontaneous())
        m_table->updateProjectLabel();
}

void QProjectWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_table->updateProjectLabel();
}

ProjectScrollTable::ProjectScrollTable(QWidget* parent, ProjectPanelHost* host) : QScrollArea(parent), m_host(host)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setProperty("LayoutType", QStringLiteral("Content2"));
    // Makes the content follow the width of the area. That resize reaches the entry widget, whose
    // resizeEvent() has the lines shortened anew.
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("projectsPanelContent"));
    m_content->setProperty("LayoutType", QStringLiteral("Content2"));
    m_content->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(m_content);
    m_layout = new QGridLayout(m_content);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->setContentsMargins(panelMargin, panelMargin, panelMargin, panelMargin);
}

ProjectScrollTable::~ProjectScrollTable()
{
    // Has to come first, as it uses m_layout, which belongs to the content widget deleted on the
    // next line. takeWidget() hands that widget to the caller, hence the explicit delete.
    removeProjectEntry();
    delete takeWidget();
}

// Covers the empty area around the entry; the entry's own connection is made in
// showProjectEntry(). To be called once, since a second connection would open the menu a second
// time.
void ProjectScrollTable::initContextMenu()
{
    connect(m_content, &QWidget::customContextMenuRequested, this, &ProjectScrollTable::showContextMenu);
}

void ProjectScrollTable::projectOpened()
{
    // Without an image dataset the panel stays as it is, including an entry already shown.
    if (!m_host || !m_host->hasCurrentImageDataset())
        return;
    kernel::MedicalCaseRecord* caseRecord = m_host->panelCaseRecord();
    // A load that ends in the case shown (the files given with it, a further
    // dataset) keeps its entry and what is unsaved in it.
    if (m_entry && m_entry->caseRecord == caseRecord) {
        updateProjectLabel();
        return;
    }
    showProjectEntry(caseRecord);
}

void ProjectScrollTable::showProjectEntry(kernel::MedicalCaseRecord* caseRecord)
{
    removeProjectEntry();
    m_entry = new ProjectEntry;
    m_entry->caseRecord = caseRecord;
    // Set before the signal below goes out, so that a slot which calls back into this table finds
    // a complete entry. The parent given here is temporary: addWidget() moves the widget into the
    // content widget.
    m_entry->widget = new QProjectWidget(this, this);
    m_entry->widget->setProperty("LayoutType", QStringLiteral("ContentEntry"));
    m_entry->widget->setContextMenuPolicy(Qt::CustomContextMenu);
    m_entry->widget->setContentsMargins(entryMargin, entryMargin, entryMargin, entryMargin);
    emit projectModified(false);
    m_entry->widget->setProperty("LayoutType", QStringLiteral("SelectedEntry"));
    // A style sheet that selects by a dynamic property is not evaluated again when the property
    // changes; taking the style off and putting it back forces that.
    m_entry->widget->style()->unpolish(m_entry->widget);
    m_entry->widget->style()->polish(m_entry->widget);
    connect(m_entry->widget, &QWidget::customContextMenuRequested, this, &ProjectScrollTable::showContextMenu);
    // The widget is not laid out yet, so this text is cut to a provisional width. The resize that
    // follows from the layout corrects it.
    updateProjectLabel();
    m_layout->addWidget(m_entry->widget);
}

void ProjectScrollTable::removeProjectEntry()
{
    if (!m_entry)
        return;
    m_layout->removeWidget(m_entry->widget);
    m_entry->widget->hide();
    // Deferred, so that a handler or signal of this widget that is still running can finish.
    // Events that reach it until then do no harm to the label code, because m_entry is already
    // null.
    m_entry->widget->deleteLater();
    delete m_entry;
    m_entry = nullptr;
}

void ProjectScrollTable::setProjectModified(bool modified)
{
    if (!m_entry)
        return;
    // Set before the signal, so that a slot asking isProjectModified() gets the new state. The
    // signal is sent even if the flag had that value already.
    m_entry->modified = modified;
    emit projectModified(modified);
    updateProjectLabel();
}

void ProjectScrollTable::resetModifiedFlag()
{
    setProjectModified(false);
}

bool ProjectScrollTable::isProjectModified() const
{
    return m_entry && m_entry->modified;
}

void ProjectScrollTable::saveProject()
{
    // The save runs even when no entry is shown. The entry is checked only afterwards, and a
    // failed or cancelled save leaves the flag set.
    if (!m_host || !m_host->saveCase() || !m_entry)
        return;
    m_entry->modified = false;
    emit projectModified(false);
    updateProjectLabel();
}

void ProjectScrollTable::updateProjectLabel()
{
    if (!m_entry)
        return;
    // Every change of the project asks (an animation sixty times a
    // second), and eliding the lines is the costly part: done again only
    // when the lines, the width or the font changed, or the label shows
    // something else.
    QLabel* label = m_entry->widget->label();
    const QStringList lines = projectEntryLines();
    // entryMargin takes 4 pixels on either side, 8 of these 10: an entry 210 wide cuts its lines
    // at 200. projectEntryText() repeats the number and has to change with it.
    const int width = m_entry->widget->width() - 10;
    ProjectEntry::Shown& shown = m_entry->shown;
    if (shown.known && shown.lines == lines && shown.width == width && shown.font == label->font()
        && label->text() == shown.text && label->toolTip() == shown.text)
        return;
    const QString text = elidedLines(lines, label->font(), width);
    label->setText(text);
    label->setToolTip(text);
    shown = {true, lines, width, label->font(), text};
}

// Room for the five lines of projectEntryLines() plus margins, but at least formHeight. With a
// line spacing of 16 and no frame that is 80 + 2 * (7 + 4) = 102; with 14 it would be 92, so 96 is
// returned. A sixth line would need the factor raised.
int ProjectScrollTable::fittingHeight() const
{
    const int text = QFontMetrics(m_content->font()).lineSpacing() * 5;
    return std::max(formHeight, text + 2 * (panelMargin + entryMargin) + 2 * frameWidth());
}

QProjectWidget* ProjectScrollTable::entryWidget() const
{
    return m_entry ? m_entry->widget : nullptr;
}

QString ProjectScrollTable::projectLabelText() const
{
    return m_entry ? m_entry->widget->label()->text() : QString();
}

// Works the text out from the record as it is now, whereas projectLabelText() returns what the
// label last received.
QString ProjectScrollTable::projectEntryText() const
{
    if (!m_entry || !m_entry->caseRecord)
        return QString();
    return elidedLines(projectEntryLines(), m_entry->widget->label()->font(), m_entry->widget->width() - 10);
}

QString ProjectScrollTable::elidedLines(const QStringList& lines, const QFont& font, int width)
{
    if (lines.isEmpty())
        return QString();
    const QFontMetrics metrics(font);
    QStringList elided;
    // Cut line by line, because a joined text would lose everything after the first overlong line.
    // Empty lines stay in, so each value keeps its place.
    for (const QString& line : lines)
        elided << metrics.elidedText(line, Qt::ElideRight, width);
    return elided.join(QLatin1Char('\n'));
}

QStringList ProjectScrollTable::projectEntryLines() const
{
    if (!m_entry || !m_entry->caseRecord)
        return QStringList();
    kernel::MedicalCaseRecord* record = m_entry->caseRecord;
    kernel::CRProjectData* data = record->getProjectData();
    const std::string language = krv::widgets::currentLanguageCode().toStdString();
    auto value = [](kernel::ITStringAttribute* attribute) {
        return attribute ? QString::fromStdString(attribute->getValue()) : QString();
    };
    kernel::CRShortDescription* abstract = kernel::getProjectAbstract(data);
    QString abstractText = abstract ? QString::fromStdString(abstract->getDescription(language)) : QString();
    // A line break inside the abstract would add a row and push the date, author and organisation
    // down: "Knee\nleft" becomes "Knee left".
    abstractText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return {kernel::projectDisplayName(record), abstractText, kernel::projectDateTimeText(record),
            value(kernel::getProjectAuthor(data)), value(kernel::getProjectOrganisation(data))};
}

void ProjectScrollTable::mouseDoubleClickEvent(QMouseEvent*)
{
    emit openProperties();
}

// The caller owns the menu returned. The actions and the recent files submenu remain the host's,
// as adding them does not pass on ownership.
QMenu* ProjectScrollTable::buildContextMenu(const ProjectPanelHost::ProjectMenuEntries& e)
{
    auto* menu = new QMenu;
    auto add = [menu](QAction* action) {
        if (action)
            menu->addAction(action);
    };
    add(e.projectCollection);
    // Separators are added without looking at what surrounds them: by default QMenu hides those
    // that come first, last or next to another, so groups left out leave no stray lines.
    menu->addSeparator();
    add(e.open);
    if (e.recentFiles)
        menu->addMenu(e.recentFiles);
    menu->addSeparator();
    add(e.save);
    add(e.saveAs);
    add(e.exportProject);
    menu->addSeparator();
    add(e.properties);
    menu->addSeparator();
    add(e.close);
    return menu;
}

void ProjectScrollTable::showContextMenu(QPoint pos)
{
    if (!m_host)
        return;
    // The position is relative to the widget that was clicked, either the content or the entry, so
    // it must be mapped by the sender; mapping by the table would shift the menu by the entry's
    // offset.
    auto* source = qobject_cast<QWidget*>(sender());
    const QPoint global = source ? source->mapToGlobal(pos) : mapToGlobal(pos);
    QMenu* menu = buildContextMenu(m_host->projectMenuEntries());
    // Blocks until the menu is closed, which is why it can be deleted right after.
    menu->exec(global);
    delete menu;
}

#include "moc_ProjectScrollTable.cpp"
