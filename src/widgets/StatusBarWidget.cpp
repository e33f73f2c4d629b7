/*
 * Builds the bar and switches it between two areas in one row: the help line and the progress
 * area, with a timed outcome text beside them. Signals of the two managers hide one area and show
 * the other, and feed the progress bar. Help entries are kept in a map sorted by priority, and the
 * entries of the highest key are turned into a row of text and picture labels. After each rebuild,
 * and when the help area is resized or shown again, the labels are measured and the entries that
 * do not fit are hidden.
 */
#include "widgets/StatusBarWidget.h"

#include "widgets/ApplicationContext.h"
#include "tasks/TaskInterfaces.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
// Long enough to be read after a look back from elsewhere; the full text
// stays in the tool tip of a path cut to the width.
constexpr int outcomeMilliseconds = 30000;
// In pixels. Serves both as the label's maximum width and as the width the text is cut to, so the
// two must stay equal.
constexpr int outcomeWidth = 700;
}  // namespace

StatusBarWidget::StatusBarWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StatusBarWidget"));
    resize(1550, 25);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("StatusBarWidget"));

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);

    auto* spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("spacerWidget"));
    spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    spacer->setMinimumSize(0, 25);
    layout->addWidget(spacer);

    m_progressWidget = new QWidget(this);
    m_progressWidget->setObjectName(QStringLiteral("progressWidget"));
    m_progressWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_progressWidget->setMinimumSize(0, 25);
    auto* outerProgress = new QHBoxLayout(m_progressWidget);
    outerProgress->setObjectName(QStringLiteral("horizontalLayout_9"));
    outerProgress->setContentsMargins(0, 0, 0, 0);
    auto* progressRow = new QHBoxLayout;
    progressRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    const QMargins pm = progressRow->contentsMargins();
    progressRow->setContentsMargins(0, pm.top(), 0, pm.bottom());
    m_progressLabel = new QLabel(m_progressWidget);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressLabel->setText(QCoreApplication::translate("StatusBarWidget", "Loading..."));
    m_progressBar = new QProgressBar(m_progressWidget);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_progressBar->setValue(0);
    m_progressBar->setAlignment(Qt::AlignCenter);
    m_progressBar->setTextVisible(true);
    m_progressBar->setOrientation(Qt::Horizontal);
    m_cancelButton = new QToolButton(m_progressWidget);
    m_cancelButton->setObjectName(QStringLiteral("cancelAllTasksButton"));
    m_cancelButton->setMinimumSize(21, 21);
    m_cancelButton->setMaximumSize(25, 16777215);
    m_cancelButton->setIconSize(QSize(8, 8));
    m_cancelButton->setToolTip(QCoreApplication::translate("StatusBarWidget", "Cancel all running tasks"));
    progressRow->addWidget(m_progressLabel);
    progressRow->addWidget(m_progressBar);
    progressRow->addWidget(m_cancelButton);
    outerProgress->addLayout(progressRow);
    layout->addWidget(m_progressWidget);

    m_statusMessageWidget = new QWidget(this);
    m_statusMessageWidget->setObjectName(QStringLiteral("statusMessageWidget"));
    m_statusMessageWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* helpOuter = new QHBoxLayout(m_statusMessageWidget);
    helpOuter->setObjectName(QStringLiteral("horizontalLayout_19"));
    helpOuter->setSpacing(0);
    helpOuter->setContentsMargins(0, 0, 0, 0);
    m_statusMessage = new QWidget(m_statusMessageWidget);
    m_statusMessage->setObjectName(QStringLiteral("statusMessage"));
    m_statusMessage->setMinimumSize(10, 0);
    m_statusMessage->setLayoutDirection(Qt::LeftToRight);
    m_helpLayout = new QHBoxLayout(m_statusMessage);
    m_helpLayout->setObjectName(QStringLiteral("horizontalLayout_18"));
    m_helpLayout->setSpacing(4);
    m_helpLayout->setContentsMargins(0, 0, 0, 0);
    helpOuter->addWidget(m_statusMessage);
    // The layout takes ownership of the spacer; the pointer is kept because fitHelp needs its
    // width of 40.
    m_helpSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    helpOuter->addItem(m_helpSpacer);
    layout->addWidget(m_statusMessageWidget);
    // Lets eventFilter fit the help line again when this area gets a new width or comes back into
    // view.
    m_statusMessageWidget->installEventFilter(this);

    // Beside both the help line and the progress: a task started right after
    // an export does not hide what the export wrote.
    m_outcomeLabel = new QLabel(this);
    m_outcomeLabel->setObjectName(QStringLiteral("outcomeLabel"));
    m_outcomeLabel->setTextFormat(Qt::PlainText);
    m_outcomeLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_outcomeLabel->setMaximumWidth(outcomeWidth);
    m_outcomeLabel->hide();
    layout->addWidget(m_outcomeLabel);
    m_outcomeTimer = new QTimer(this);
    m_outcomeTimer->setSingleShot(true);
    m_outcomeTimer->setInterval(outcomeMilliseconds);
    connect(m_outcomeTimer, &QTimer::timeout, this, [this] { showOutcome(QString()); });

    m_cancelButton->hide();
    m_progressWidget->hide();
    m_statusMessageWidget->show();

    // Only stored: no labels are made here. They appear with refreshHelp, or with a setHelpEntries
    // call that changes the entries on show.
    m_helpEntries.insert(0, {HelpReady});
    // A stop may wait for work that cannot be broken off at once: the
    // button greys while it comes, telling the click was taken.
    connect(m_cancelButton, &QToolButton::clicked, this, [this] {
        // Disabled before the signal goes out, so a slot that handles events while it waits cannot
        // be reached by a second click. showCancelAllTasksButton and hideCancelAllTasksButton
        // enable the button again.
        m_cancelButton->setEnabled(false);
        emit cancelAllTasksButtonClicked();
    });
}

void StatusBarWidget::connectManagers(KRV_ResourceLoadingInterface* resources, KRV_TaskManagerInterface* tasks)
{
    // Either manager may be null and is then left out. Each call adds its connections anew, so the
    // same manager should be passed only once.
    if (resources) {
        connect(resources, &KRV_ResourceLoadingInterface::progressChanged, m_progressBar, &QProgressBar::setValue);
        // Slots run in the order they were connected: the area on show is hidden first, so the two
        // do not share the row in between.
        connect(resources, &KRV_ResourceLoadingInterface::loadingStarted, m_statusMessageWidget, &QWidget::hide);
        connect(resources, &KRV_ResourceLoadingInterface::loadingStarted, m_progressWidget, &QWidget::show);
        connect(resources, &KRV_ResourceLoadingInterface::loadingComplete, m_progressWidget, &QWidget::hide);
        connect(resources, &KRV_ResourceLoadingInterface::loadingComplete, m_statusMessageWidget, &QWidget::show);
    }
    if (tasks) {
        // The two overloads carry different scales: the int goes to the bar as it is, the double
        // is a fraction that setProgress turns into percent.
        connect(tasks, qOverload<int>(&KRV_TaskManagerInterface::progressUpdated), m_progressBar,
                &QProgressBar::setValue);
        connect(tasks, qOverload<double>(&KRV_TaskManagerInterface::progressUpdated), this,
                &StatusBarWidget::setProgress);
        connect(tasks, &KRV_TaskManagerInterface::taskStarted, this, &StatusBarWidget::taskStarted);
        connect(tasks, &KRV_TaskManagerInterface::taskHasFinished, this, &StatusBarWidget::taskFinished);
    }
}

namespace {
// The height of a row whichever of its parts are shown.
int rowHeight(std::initializer_list<const QWidget*> parts)
{
    int height = 0;
    // Hidden widgets still answer these calls, while a layout leaves them out of its own hint. The
    // progress area has a minimum height of 25, so the result in sizeHint is never below 25.
    for (const QWidget* w : parts)
        height = std::max({height, w->sizeHint().height(), w->minimumHeight()});
    return height;
}
}  // namespace

QSize StatusBarWidget::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setHeight(std::max(hint.height(), rowHeight({m_progressLabel, m_progressBar, m_cancelButton,
                                                      m_progressWidget, m_statusMessageWidget})));
    return hint;
}

QSize StatusBarWidget::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    // Without this a surrounding layout could press the bar down to the height of the area shown
    // at the moment, and the bar would change its height at the next switch.
    hint.setHeight(std::max(hint.height(), sizeHint().height()));
    return hint;
}

void StatusBarWidget::showCancelAllTasksButton()
{
    // An earlier click may have left the button grey, so it is enabled before it is shown for new
    // work.
    m_cancelButton->setEnabled(true);
    m_cancelButton->show();
}

void StatusBarWidget::hideCancelAllTasksButton()
{
    m_cancelButton->hide();
    m_cancelButton->setEnabled(true);
}

void StatusBarWidget::taskStarted(KRV_TaskInfo* task)
{
    if (!task)
        return;
    m_statusMessageWidget->hide();
    // The bar itself carries the task's name as its text, so the separate label would only take
    // room from it.
    m_progressLabel->hide();
    m_progressBar->show();
    m_progressWidget->show();
    m_progressBar->setTextVisible(true);
    // Asked at each task start, since the style sheet can differ from one task to the next. The
    // colour is set for all palette groups, so an inactive window shows the same light grey text.
    if (krv::widgets::currentStylesheetId() == 2) {
        QPalette palette = m_progressBar->palette();
        palette.setColor(QPalette::All, QPalette::Text, QColor(200, 200, 200));
        m_progressBar->setPalette(palette);
    }
    const QString name = task->getName();
    // The name takes the place of the percentage; a task without a name shows "%p%", which the bar
    // expands to a text such as "42%".
    m_progressBar->setFormat(name.isEmpty() ? QStringLiteral("%p%") : name);
}

void StatusBarWidget::taskFinished(KRV_TaskInfo*)
{
    // Goes back to the help line and resets the bar's text, so the name of the finished task does
    // not stay in the format. The argument is not read and may be null.
    m_statusMessageWidget->show();
    m_progressWidget->hide();
    m_progressBar->hide();
    m_progressBar->setTextVisible(false);
    m_progressBar->setFormat(QStringLiteral("%p%"));
}

void StatusBarWidget::setProgress(double value)
{
    // NaN compares false and becomes 0.
    const double clamped = value > 1.0 ? 1.0 : (value > 0.0 ? value : 0.0);
    // Rounds to the nearest percent: 0.256 gives floor(26.1) = 26, and 1.7 is first cut to 1.0 and
    // gives 100. This relies on the bar's default range of 0 to 100.
    m_progressBar->setValue(int(std::floor(100.0 * clamped + 0.5)));
}

void StatusBarWidget::showOutcome(const QString& text)
{
    m_outcome = text;
    // A timer still running for the text before would otherwise take the new one away too early.
    // The timeout itself comes back here with an empty text.
    m_outcomeTimer->stop();
    if (text.isEmpty()) {
        m_outcomeLabel->clear();
        m_outcomeLabel->setToolTip(QString());
        m_outcomeLabel->hide();
        return;
    }
    // Cut in the middle, so both the start of a path and the file name at its end stay readable.
    // m_outcome and the tool tip keep the full text.
    m_outcomeLabel->setText(m_outcomeLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, outcomeWidth));
    m_outcomeLabel->setToolTip(text);
    m_outcomeLabel->show();
    m_outcomeTimer->start();
}

void StatusBarWidget::setHelpEntries(int priority, const QList<StatusBarHelpId>& entries)
{
    bool changed = false;
    // Must be worked out before the map is altered. With keys 0 and 5, new entries for 3 are
    // stored without a redraw, while an empty list for 5 brings back those of 0. A missing key
    // compares as an empty list, so removing what is not there changes nothing.
    if (m_helpEntries.isEmpty() || priority >= m_helpEntries.lastKey())
        changed = m_helpEntries.value(priority) != entries;
    if (entries.isEmpty())
        m_helpEntries.remove(priority);
    else
        m_helpEntries.insert(priority, entries);
    if (changed) {
        // Needed for the case that the last priority was removed: the line is then left empty, as
        // showHelp does not run.
        clearHelp();
        if (!m_helpEntries.isEmpty())
            showHelp(m_helpEntries.last());
    }
}

void StatusBarWidget::refreshHelp()
{
    // Rebuilds even though the entries are the same: the labels hold the text, the pictures and
    // the enabled look that were current when they were made.
    clearHelp();
    if (!m_helpEntries.isEmpty())
        showHelp(m_helpEntries.last());
}

void StatusBarWidget::clearHelp()
{
    for (QWidget* w : qAsConst(m_helpWidgets)) {
        // Deleted at once and not later, so old labels do not take up room beside the new ones.
        // Both lists are emptied together because they share their index.
        m_helpLayout->removeWidget(w);
        delete w;
    }
    m_helpWidgets.clear();
    m_helpEntryOf.clear();
}

void StatusBarWidget::addHelpWidget(QWidget* widget, int entry)
{
    // Never squeezed below the width its text needs: fitHelp hides instead.
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_helpLayout->addWidget(widget);
    m_helpWidgets.append(widget);
    m_helpEntryOf.append(entry);
}

void StatusBarWidget::fitHelp()
{
    if (m_helpWidgets.isEmpty())
        return;
    // The spacer after the line keeps its own width as long as it can: the
    // layout shrinks both when the line and the spacer are too wide together.
    const int room = m_statusMessageWidget->contentsRect().width() - m_helpSpacer->sizeHint().width();
    const int spacing = m_helpLayout->spacing();
    // The last entry that ends within the room; the first shows even when it
    // alone is too wide.
    int fitting = m_helpEntryOf.first();
    // With an area 400 wide the room is 360. Entry 0 with labels of 100 and 20 uses 124 including
    // the spacing of 4; entry 1 with 150 and 20 brings it to 302. A next label of 100 would need
    // 406, so entries 0 and 1 are shown.
    int used = 0;
    for (int i = 0; i < m_helpWidgets.size(); ++i) {
        used += (i > 0 ? spacing : 0) + m_helpWidgets.at(i)->sizeHint().width();
        if (used > room)
            break;
        // An entry counts only once its last label fits, so a hint is not shown without its final
        // picture or words.
        const bool entryEnds = i + 1 == m_helpWidgets.size() || m_helpEntryOf.at(i + 1) != m_helpEntryOf.at(i);
        if (entryEnds)
            fitting = m_helpEntryOf.at(i);
    }
    for (int i = 0; i < m_helpWidgets.size(); ++i)
        m_helpWidgets.at(i)->setVisible(m_helpEntryOf.at(i) <= fitting);
}

void StatusBarWidget::layOutHelpNow()
{
    // The layouts' own turn comes with the event loop; a paint before it
    // (the window fills, a busy GUI thread repaints the bar) would draw the
    // new labels squeezed over each other into the old line's room.
    if (QLayout* outer = m_statusMessageWidget->layout())
        outer->activate();
    // Comes second because the outer layout sets the size of m_statusMessage, and this one places
    // the labels inside it.
    m_helpLayout->activate();
}

bool StatusBarWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_statusMessageWidget && event->type() == QEvent::Resize)
        fitHelp();
    // While the progress area is up the help line is hidden, and its width may be out of date when
    // entries change. So they are fitted anew on return.
    if (watched == m_statusMessageWidget && event->type() == QEvent::Show) {
        fitHelp();
        layOutHelpNow();
    }
    return QWidget::eventFilter(watched, event);
}

void StatusBarWidget::showHelp(const QList<StatusBarHelpId>& ids)
{
    clearHelp();
    ++m_rebuilds;
    const bool enabled = isEnabled();
    const int variant = krv::widgets::currentStylesheetId();
    const int language = krv::widgets::currentLanguage();
    QString rest;
    bool first = true;
    // Becomes 0 with the first id. Nothing is added under -1, because rest is still empty then.
    int entryIndex = -1;
    for (StatusBarHelpId id : ids) {
        // What is left of the entry before (text after its last picture)
        // closes that entry; the separator opens this one.
        if (!rest.isEmpty())
            addHelpWidget(new QLabel(rest, m_statusMessage), entryIndex);
        rest.clear();
        ++entryIndex;
        if (!first)
            rest += QStringLiteral(" | ");
        first = false;
        const StatusBarHelpEntry entry = statusBarHelpEntry(id);
        rest += entry.text;
        // "Zoom: %1%2%3" becomes the label "Zoom: " and three pictures, with no text left over.
        // Each search starts behind the placeholder found before, so a translation must keep them
        // in rising order. A picture whose placeholder is not found is left out.
        for (int k = 0; k < entry.icons.size(); ++k) {
            const QString placeholder = QLatin1Char('%') + QString::number(k + 1);
            const int p = rest.indexOf(placeholder);
            if (p < 0)
                continue;
            if (p > 0)
                addHelpWidget(new QLabel(rest.left(p), m_statusMessage), entryIndex);
            auto* picture = new QLabel(m_statusMessage);
            picture->setContentsMargins(0, 0, 0, 0);
            picture->setPixmap(QPixmap(statusBarHelpIconPath(entry.icons.at(k), enabled, variant, language)));
            addHelpWidget(picture, entryIndex);
            rest = rest.mid(p + placeholder.size());
        }
    }
    // Text behind the last picture of the last entry, such as " (3D)", has no following entry to
    // add it.
    if (!rest.isEmpty())
        addHelpWidget(new QLabel(rest, m_statusMessage), entryIndex);
    fitHelp();
    layOutHelpNow();
}

#include "moc_StatusBarWidget.cpp"
