/*
 * Builds the dialog and wires its three flows. Entries found by the scanner go into the model and
 * through the sort proxy to the tree view. Selecting or hovering a row sets m_currentEntry, a
 * Loader reads its images, and finishedImageLoading puts them into m_images and marks the entry as
 * m_loadedEntry. Both entry members are bare pointers, so code that changes the folder or restarts
 * the scan first detaches the loader, clears the preview and the model and stops the scanner. exec
 * reads the stored settings before the dialog runs and writes them afterwards.
 */
#include "projectui/ProjectBrowser.h"

#include "project/ProjectDirectoryScanner.h"
#include "project/ProjectListEntry.h"
#include "projectui/ProjectListModel.h"
#include "tasks/BackgroundRun.h"
#include "widgets/CustomizableSortFilterProxyModel.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/QGraphicsSceneWithMouseSignals.h"
#include "widgets/QTreeViewWithMouseSignals.h"

#include <QDialogButtonBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using kernel::ProjectDirectoryScanner;
using kernel::ProjectListEntry;

// Reads one entry's preview images on a worker; the entry is shared with
// the scanner's cache so it outlives whatever the cache does meanwhile.
class ProjectBrowser::Loader : public QObject {
    Q_OBJECT
public:
    explicit Loader(ProjectDirectoryScanner::EntryPtr entry) : m_entry(std::move(entry))
    {
        connect(&m_run, &BackgroundRun::finished, this, &Loader::finished);
    }
    // The worker writes m_images through this object, so destruction has to wait until it has
    // ended.
    ~Loader() override { m_run.waitForFinished(); }
    void start()
    {
        ProjectListEntry* entry = m_entry.data();
        // The bare pointer is enough here because m_entry keeps the entry alive for as long as the
        // loader exists. A null entry leaves the image list empty.
        m_run.start([this, entry] {
            if (entry)
                m_images = entry->loadPreviewImages();
        });
    }
    bool isRunning() const { return m_run.isRunning(); }
    void wait() { m_run.waitForFinished(); }
    ProjectListEntry* entry() const { return m_entry.data(); }
    // Valid only after the run has ended: the worker assigns m_images without a lock.
    // finishedImageLoading therefore tests isRunning first.
    QList<QImage> images() const { return m_images; }

signals:
    void finished();

private:
    ProjectDirectoryScanner::EntryPtr m_entry;
    QList<QImage> m_images;
    BackgroundRun m_run;
};

namespace {

// Makes a raised panel owned by its parent. A null type leaves the "Type" property unset, as the
// progress frame needs.
QFrame* frame(const char* name, QWidget* parent, const char* type = "DICOM")
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    if (type)
        f->setProperty("Type", QLatin1String(type));
    return f;
}

}  // namespace

ProjectBrowser::ProjectBrowser(QWidget* parent, Qt::WindowFlags flags)
    : KRV_Dialog(parent, flags), m_folder(QDir::home())
{
    initialize();
}

ProjectBrowser::~ProjectBrowser()
{
    // cleanUp empties the model, and without this its signals would still call
    // updateProjectCountLabel during destruction.
    disconnect(m_model, nullptr, this, nullptr);
    cleanUp();
    // Has to follow cleanUp, which moves a current loader to the detached list; after this wait no
    // worker is still reading when the members go.
    waitForLoaders();
}

// Creates the widgets, then the model and proxy, then the scene, and only then the scanner and the
// connections. The closing calls to retranslate and restoreSettings rely on all of these being
// present. The stored path is only put into the field here; its folder is not opened until exec
// calls updateCurrentDir.
void ProjectBrowser::initialize()
{
    setObjectName(QStringLiteral("ProjectCollection"));
    m_form = new QWidget(contentWidget);
    m_form->setObjectName(QStringLiteral("ProjectBrowser"));
    m_form->resize(1000, 554);
    m_form->setMinimumWidth(1000);
    contentLayout->addWidget(m_form);
    auto* outer = new QVBoxLayout(m_form);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto* main = new QWidget(m_form);
    main->setObjectName(QStringLiteral("mainFrame"));
    main->setProperty("Type", QStringLiteral("DICOMBackground"));
    outer->addWidget(main);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    mainLayout->setSpacing(2);
    mainLayout->setContentsMargins(2, 2, 2, 2);

    QFrame* pathFrame = frame("framePath", main);
    auto* pathLayout = new QHBoxLayout(pathFrame);
    pathLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pathLabel = new QLabel(pathFrame);
    m_pathLabel->setObjectName(QStringLiteral("labelPath"));
    m_pathLabel->setMinimumSize(90, 23);
    m_path = new QLineEdit(pathFrame);
    m_path->setObjectName(QStringLiteral("lineEditPath"));
    m_changePath = new QPushButton(pathFrame);
    m_changePath->setObjectName(QStringLiteral("pushButtonChangePath"));
    m_changePath->setProperty("Type", QStringLiteral("DICOM"));
    m_scan = new QPushButton(pathFrame);
    m_scan->setObjectName(QStringLiteral("pushButtonScan"));
    m_scan->setProperty("Type", QStringLiteral("DICOM"));
    pathLayout->addWidget(m_pathLabel);
    pathLayout->addWidget(m_path);
    pathLayout->addWidget(m_changePath);
    pathLayout->addWidget(m_scan);
    mainLayout->addWidget(pathFrame);

    QFrame* searchFrame = frame("frameSearch", main);
    auto* searchLayout = new QHBoxLayout(searchFrame);
    searchLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_searchLabel = new QLabel(searchFrame);
    m_searchLabel->setObjectName(QStringLiteral("labelSearch"));
    m_searchLabel->setMinimumSize(90, 23);
    m_search = new QLineEdit(searchFrame);
    m_search->setObjectName(QStringLiteral("lineEditSearch"));
    searchLayout->addWidget(m_searchLabel);
    searchLayout->addWidget(m_search);
    mainLayout->addWidget(searchFrame);

    QFrame* browserFrame = frame("frameBrowser", main);
    browserFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    browserFrame->setMinimumSize(900, 350);
    auto* browserLayout = new QHBoxLayout(browserFrame);
    browserLayout->setObjectName(QStringLiteral("layoutBrowser"));
    browserLayout->setSpacing(0);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, browserFrame);
    m_splitter->setObjectName(QStringLiteral("splitterProjectBrowser"));
    browserLayout->addWidget(m_splitter);
    auto* viewFrame = new QFrame(m_splitter);
    viewFrame->setObjectName(QStringLiteral("frameProjectView"));
    viewFrame->setFrameShape(QFrame::NoFrame);
    viewFrame->setFrameShadow(QFrame::Plain);
    viewFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* viewLayout = new QVBoxLayout(viewFrame);
    viewLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    viewLayout->setSpacing(0);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTreeViewWithMouseSignals(viewFrame);
    m_view->setObjectName(QStringLiteral("projectView"));
    m_view->setAlternatingRowColors(true);
    m_view->setProperty("Type", QStringLiteral("DICOM"));
    m_view->setRootIsDecorated(false);
    m_view->setMouseTracking(true);
    m_count = new QLabel(viewFrame);
    m_count->setObjectName(QStringLiteral("labelNoOfProjects"));
    m_count->setIndent(4);
    viewLayout->addWidget(m_view);
    viewLayout->addWidget(m_count);
    m_preview = new QGraphicsView(m_splitter);
    m_preview->setObjectName(QStringLiteral("previewView"));
    m_preview->setProperty("Type", QStringLiteral("DICOM"));
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainLayout->addWidget(browserFrame);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_3"));
    bottom->setContentsMargins(0, 4, 0, 0);
    m_progressFrame = frame("frameProgress", m_form, nullptr);
    m_progressFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* progressLayout = new QHBoxLayout(m_progressFrame);
    progressLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(m_progressFrame);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_cancelProgress = new QToolButton(m_progressFrame);
    m_cancelProgress->setObjectName(QStringLiteral("toolButtonCancel"));
    m_cancelProgress->setFixedSize(21, 21);
    m_cancelProgress->setProperty("ButtonType", QStringLiteral("CancelProgress"));
    progressLayout->addWidget(m_progress);
    progressLayout->addWidget(m_cancelProgress);
    bottom->addWidget(m_progressFrame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_form);
    buttons->setObjectName(QStringLiteral("buttonBoxDialog"));
    buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    bottom->addWidget(buttons);
    outer->addLayout(bottom);
    setModal(true);

    m_model = new ProjectListModel(this);
    m_proxy = ProjectListModel::createProjectSortProxy(m_model);
    // Setting the model gives the view a new selection model, so the selectionChanged connection
    // further down must come after this line.
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(2, Qt::AscendingOrder);
    m_view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The first width is a placeholder: column 0 sizes itself to its contents and the loop starts
    // at column 1.
    const int widths[] = {0, 120, 120, 160, 80, 80};
    for (int c = 1; c < 6; ++c)
        m_view->setColumnWidth(c, widths[c]);
    m_view->header()->setStretchLastSection(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setAllColumnsShowFocus(true);

    m_import = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    // Stays disabled until updateImportAvailability finds a selected row with a loadable entry.
    m_import->setEnabled(false);

    m_scene = new QGraphicsSceneWithMouseSignals(this);
    m_preview->setScene(m_scene);
    m_scene->setView(m_preview);
    m_scene->setSceneRect(0, 0, 500, 500);
    m_pixmapItem = m_scene->addPixmap(QPixmap());
    auto* loading = new QLabel;
    loading->setMinimumSize(32, 32);
    loading->setAttribute(Qt::WA_NoSystemBackground);
    loading->setText(QStringLiteral("\u2026"));
    // The scene wraps the label in a proxy item that belongs to it; showLoadingImage and
    // updatePreviewPixmap switch between this item and the pixmap item.
    m_loadingItem = m_scene->addWidget(loading);
    m_loadingItem->hide();
    m_splitter->setSizes({650, 350});
    m_progressFrame->hide();

    m_scanner = new ProjectDirectoryScanner(this);
    connect(m_import, &QPushButton::clicked, this, &ProjectBrowser::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ProjectBrowser::reject);
    connect(m_path, &QLineEdit::textEdited, this, &ProjectBrowser::updateCurrentDir);
    connect(m_changePath, &QPushButton::clicked, this, &ProjectBrowser::openPathSelection);
    connect(m_scan, &QPushButton::clicked, this, &ProjectBrowser::startScan);
    connect(m_cancelProgress, &QToolButton::clicked, this, &ProjectBrowser::stopScan);
    connect(m_search, &QLineEdit::textEdited, m_model, &ProjectListModel::setFilter);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateImportAvailability();
        updatePreview(false);
        updateProjectCountLabel();
    });
    connect(m_view, &QTreeViewWithMouseSignals::mousePositionChanged, this, &ProjectBrowser::updatePreviewForMouse);
    connect(m_splitter, &QSplitter::splitterMoved, this, &ProjectBrowser::updatePreviewPixmap);
    // Passing true lets the hovered entry stand in when no row is selected. QDialog::accept is
    // called directly because the override in this class would emit importRequested a second time.
    connect(m_view, &QTreeView::doubleClicked, this, [this] {
        stopImageLoading();
        stopScanner();
        emit importRequested(selectedFilePath(true));
        QDialog::accept();
    });
    connect(m_scene, &QGraphicsSceneWithMouseSignals::wheelDeltaChanged, this, &ProjectBrowser::sliceThroughPreview);
    connect(m_scene, &QGraphicsSceneWithMouseSignals::mousePressed, this, &ProjectBrowser::mousePressInPreview);
    connect(m_scene, &QGraphicsSceneWithMouseSignals::mouseMoved, this, &ProjectBrowser::mouseMoveInPreview);
    connect(m_scene, &QGraphicsSceneWithMouseSignals::mouseReleased, this, &ProjectBrowser::mouseReleaseInPreview);
    // Connected before updateSorting so that the new row is already in the model when the view
    // sorts again. cleanUp restores the connections in the same order.
    connect(m_scanner, &ProjectDirectoryScanner::entryFound, m_model, &ProjectListModel::addItem);
    connect(m_scanner, &ProjectDirectoryScanner::entryFound, this, &ProjectBrowser::updateSorting);
    connect(m_scanner, &ProjectDirectoryScanner::progressUpdated, this, &ProjectBrowser::updateProgress);
    connect(m_scanner, &ProjectDirectoryScanner::scanFinished, this, &ProjectBrowser::scanFinished);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ProjectBrowser::updateProjectCountLabel);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ProjectBrowser::updateProjectCountLabel);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ProjectBrowser::updateProjectCountLabel);
    retranslate();
    restoreSettings();
    updateProjectCountLabel();
}

void ProjectBrowser::retranslate()
{
    setTitle(tr("Project Collection"));
    if (m_import)
        m_import->setText(tr("Open"));
    if (m_cancel)
        m_cancel->setText(tr("Cancel"));
    m_pathLabel->setText(tr("Directory:"));
    m_changePath->setText(tr("Select ..."));
    m_searchLabel->setText(tr("Filter:"));
    m_count->setToolTip(tr("Number of Projects"));
    updateScanButtonText();
    updateProjectCountLabel();
}

bool ProjectBrowser::scanRunning() const
{
    return m_scanner->isRunning();
}

// Asks the scanner to end and blocks until it has. Signals it queued before that can still be
// delivered afterwards, which is why cleanUp also removes posted events.
void ProjectBrowser::stopScanner()
{
    m_scanner->stop();
    m_scanner->wait();
}

void ProjectBrowser::restoreSettings()
{
    QSettings settings;
    m_path->setText(settings.value(QStringLiteral("projectmanagement/path"), QDir::homePath()).toString());
    // Sizes from the settings file are kept within what a screen can show.
    auto bounded = [&](const char* key, int fallback, int low, int high) {
        bool ok = false;
        const int v = settings.value(QLatin1String(key), fallback).toInt(&ok);
        return ok ? std::clamp(v, low, high) : fallback;
    };
    resize(bounded("projectmanagement/width", 1000, 400, 16384), bounded("projectmanagement/height", 600, 300, 16384));
    const int first = bounded("projectmanagement/firstsplitsize", 600, 0, 16384);
    const int total = bounded("projectmanagement/total_splitsize", 1000, 0, 16384);
    // The second pane gets what the first pane and the handle leave over: 1000 in total, 600 for
    // the first and a handle of 5 give 395. A first size larger than the total gives 0, not a
    // negative size.
    m_splitter->setSizes({first, std::max(0, total - first - m_splitter->handleWidth())});
}

void ProjectBrowser::saveSettings()
{
    QSettings settings;
    // A folder that cannot be read is not stored, so the last usable path stays in the settings.
    if (m_folder.isReadable())
        settings.setValue(QStringLiteral("projectmanagement/path"), m_path->text());
    settings.setValue(QStringLiteral("projectmanagement/width"), width());
    settings.setValue(QStringLiteral("projectmanagement/height"), height());
    settings.setValue(QStringLiteral("projectmanagement/total_splitsize"), m_splitter->width());
    settings.setValue(QStringLiteral("projectmanagement/firstsplitsize"), m_splitter->sizes().value(0));
}

// Opens the folder, shows the dialog with its stored geometry and runs it modally. The settings
// are saved once the event loop returns, whether the user accepted or cancelled.
int ProjectBrowser::exec()
{
    updateCurrentDir();
    updatePreview(true);
    show();
    restoreSettings();
    // The folder field may have changed with the settings.
    updateCurrentDir();
    const int result = QDialog::exec();
    saveSettings();
    return result;
}

// Detaches the loader and ends the scan before announcing the file, so directly connected
// receivers run with the scanner stopped. They also run before the dialog closes, because the
// signal precedes QDialog::accept.
void ProjectBrowser::accept()
{
    stopImageLoading();
    stopScanner();
    emit importRequested(selectedFilePath(sender() == m_view));
    QDialog::accept();
}

void ProjectBrowser::reject()
{
    stopImageLoading();
    stopScanner();
    QDialog::reject();
}

// Ends the scan and the preview loading and empties the table. The scanner is disconnected first
// so that nothing it emits while stopping is acted on, and it is connected again afterwards so
// that the dialog can be used for another scan.
void ProjectBrowser::cleanUp()
{
    disconnect(m_scanner, &ProjectDirectoryScanner::scanFinished, this, &ProjectBrowser::scanFinished);
    disconnect(m_scanner, &ProjectDirectoryScanner::entryFound, m_model, &ProjectListModel::addItem);
    disconnect(m_scanner, &ProjectDirectoryScanner::entryFound, this, &ProjectBrowser::updateSorting);
    disconnect(m_scanner, &ProjectDirectoryScanner::progressUpdated, this, &ProjectBrowser::updateProgress);
    stopScanner();
    // Queued entries of the ended scan must not reach the model.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    QCoreApplication::removePostedEvents(m_model, QEvent::MetaCall);
    connect(m_scanner, &ProjectDirectoryScanner::entryFound, m_model, &ProjectListModel::addItem);
    connect(m_scanner, &ProjectDirectoryScanner::entryFound, this, &ProjectBrowser::updateSorting);
    connect(m_scanner, &ProjectDirectoryScanner::progressUpdated, this, &ProjectBrowser::updateProgress);
    connect(m_scanner, &ProjectDirectoryScanner::scanFinished, this, &ProjectBrowser::scanFinished);
    stopImageLoading();
    m_model->clear();
}

// The selected row decides when there is one. Without a selection the result is empty, unless
// fromView is true: then the entry last previewed, for example by hovering, is used. The path is
// also empty when no entry is found.
QString ProjectBrowser::selectedFilePath(bool fromView) const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty() && !fromView)
        return QString();
    ProjectListEntry* entry = m_currentEntry;
    if (!rows.isEmpty()) {
        // The view's rows are in the proxy's sorted order, while entryAt expects an index of the
        // source model.
        const QModelIndex source = m_proxy->mapToSource(rows.first());
        if (source.isValid())
            entry = m_model->entryAt(source);
    }
    return entry ? entry->filePath() : QString();
}

void ProjectBrowser::showProgress()
{
    m_progress->setValue(0);
    m_progressFrame->show();
}

void ProjectBrowser::hideProgress()
{
    m_progressFrame->hide();
}

void ProjectBrowser::updateProgress(double progress, const QString& text)
{
    // progress is a fraction of the bar's maximum: with the default maximum of 100, 0.375 gives
    // 37, since the cast cuts off the rest. The text replaces the percentage format.
    m_progress->setValue(int(m_progress->maximum() * progress));
    m_progress->setFormat(text);
}

// Sorts again by the column and direction the header shows now, so that a sort order chosen by the
// user survives new rows and a reloaded list.
void ProjectBrowser::resort()
{
    m_view->sortByColumn(m_view->header()->sortIndicatorSection(), m_view->header()->sortIndicatorOrder());
}

void ProjectBrowser::updateSorting()
{
    resort();
}

// Takes the folder from the path field and, if it can be read, replaces the table with the cached
// entries of that folder. With an unreadable or empty path only the buttons are updated and the
// former rows stay, so a half-typed path does not empty the table.
void ProjectBrowser::updateCurrentDir()
{
    m_folder = QDir(m_path->text());
    const bool readable = !m_path->text().isEmpty() && m_folder.exists() && m_folder.isReadable();
    m_scan->setEnabled(readable);
    if (readable) {
        // The entries are let go of in this order before the scanner changes folder: first the
        // running loader is detached, so that its result cannot refill the preview, then the
        // preview and the rows go. clearPreview resets only m_loadedEntry, hence the separate line
        // for m_currentEntry.
        stopImageLoading();
        clearPreview();
        m_currentEntry = nullptr;
        m_model->clear();
        stopScanner();
        m_scanner->setDirectory(m_folder);
        m_scanner->loadCache();
        updateScanButtonText();
        resort();
    }
    updateImportAvailability();
}

// Reloads the cached list for m_folder as it stands. Unlike updateCurrentDir it neither reads the
// path field nor tests whether the folder is readable.
void ProjectBrowser::loadCache()
{
    stopImageLoading();
    clearPreview();
    m_currentEntry = nullptr;
    m_model->clear();
    stopScanner();
    m_scanner->setDirectory(m_folder);
    m_scanner->loadCache();
    updateScanButtonText();
    resort();
}

void ProjectBrowser::openPathSelection()
{
    const QString folder = KRV_FileDialog::getExistingDirectory(this, tr("Select Directory"), m_folder.absolutePath());
    if (folder.isEmpty())
        return;
    m_path->setText(folder);
    // setText does not emit textEdited, so the new folder has to be applied by hand.
    updateCurrentDir();
}

// Starts a recursive scan of m_folder with an empty table. An earlier scan is stopped and waited
// for before the scanner gets its new settings.
void ProjectBrowser::startScan()
{
    showProgress();
    stopImageLoading();
    clearPreview();
    m_currentEntry = nullptr;
    m_model->clear();
    // The path and filter controls stay locked while the scan runs, since editing the path would
    // stop the scanner and load another folder. scanFinished unlocks them.
    for (QWidget* w : {static_cast<QWidget*>(m_path), static_cast<QWidget*>(m_changePath),
                       static_cast<QWidget*>(m_scan), static_cast<QWidget*>(m_search)})
        w->setEnabled(false);
    updateImportAvailability();
    stopScanner();
    m_scanner->setDirectory(m_folder);
    m_scanner->setRecursive(true);
    m_scanner->start();
}

// Only requests the end and returns at once, so the GUI thread does not block as it would in
// stopScanner. The controls are unlocked later, in scanFinished.
void ProjectBrowser::stopScan()
{
    m_scanner->stop();
}

void ProjectBrowser::scanFinished()
{
    hideProgress();
    for (QWidget* w : {static_cast<QWidget*>(m_path), static_cast<QWidget*>(m_changePath),
                       static_cast<QWidget*>(m_scan), static_cast<QWidget*>(m_search)})
        w->setEnabled(true);
    updateImportAvailability();
    // startImageLoading refuses to work while the scanner runs, so a row selected during the scan
    // gets another chance at its preview here.
    updatePreview(false);
    updateScanButtonText();
}

void ProjectBrowser::updateScanButtonText()
{
    m_scan->setText(m_model->rowCount() == 0 ? tr("Browse") : tr("Update"));
}

void ProjectBrowser::updateImportAvailability()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    ProjectListEntry* entry = rows.isEmpty() ? nullptr : m_model->entryAt(m_proxy->mapToSource(rows.first()));
    // Both conditions matter: without a selected row, or with an index that yields no entry, the
    // pointer is null and the button goes off.
    m_import->setEnabled(entry && entry->isLoadable());
}

void ProjectBrowser::updateProjectCountLabel()
{
    const int n = m_model->rowCount();
    const int selected = m_view->selectionModel() ? m_view->selectionModel()->selectedRows().size() : 0;
    // Singular or plural follows the total, not the selection: 1 of 1 gives "1 of 1 project
    // selected", 1 of 12 gives "1 of 12 projects selected".
    if (selected == 0)
        m_count->setText(n == 1 ? tr("%1 project").arg(n) : tr("%1 projects").arg(n));
    else
        m_count->setText(n == 1 ? tr("%1 of %2 project selected").arg(selected).arg(n)
                                : tr("%1 of %2 projects selected").arg(selected).arg(n));
}

// ---------------------------------------------------------------- previews

void ProjectBrowser::updatePreviewForMouse(QMouseEvent* event)
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // A selected row takes precedence over the row under the mouse. Once a project is selected,
    // moving the mouse across the table only changes which of its images is shown.
    const QModelIndex index = rows.isEmpty() ? m_view->indexAt(event->pos()) : rows.first();
    updatePreview(index, event->pos().x(), false);
}

// Refreshes the preview for the selected row at the last known mouse position. With no selection
// the index is invalid and the preview is cleared.
void ProjectBrowser::updatePreview(bool force)
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    updatePreview(rows.isEmpty() ? QModelIndex() : rows.first(), m_mouseX, force);
}

// Makes the entry at the index the wanted one and picks the cheapest way to show it: reuse the
// loaded images, wait for the loader already reading this entry, or ask for a new load. force
// skips the first two.
void ProjectBrowser::updatePreview(const QModelIndex& index, int posX, bool force)
{
    if (!index.isValid()) {
        clearPreview();
        return;
    }
    m_currentEntry = m_model->entryAt(m_proxy->mapToSource(index));
    m_mouseX = posX;
    if (!force && m_currentEntry == m_loadedEntry) {
        showImageForMouse();
        return;
    }
    if (!force && m_loader && m_loader->entry() == m_currentEntry)
        return;  // its images are on their way
    // Does nothing while another loader is active. finishedImageLoading then compares the entries
    // and loads the latest one: moving from row A over B to C while A is being read loads C next
    // and skips B.
    startImageLoading();
}

void ProjectBrowser::showImageForMouse()
{
    if (m_images.isEmpty()) {
        m_imageIndex = -1;
        m_pixmap = QPixmap();
        updatePreviewPixmap();
        return;
    }
    const int width = std::max(1, m_view->viewport()->width());
    const int count = m_images.size();
    // Maps the horizontal position to an image: at x = 150 in a viewport 300 wide, 10 images give
    // index 5. The initial position of -1 counts as 0, and the clamp keeps positions past the
    // right edge on the last image.
    showImage(std::clamp(int(double(std::max(0, m_mouseX)) / width * count), 0, count - 1));
}

void ProjectBrowser::showImage(int index)
{
    m_imageIndex = index;
    m_pixmap = QPixmap::fromImage(m_images.value(index));
    updatePreviewPixmap();
}

void ProjectBrowser::startImageLoading()
{
    // A running loader or scan, or the lack of a wanted entry, makes this a no-op. The calls in
    // finishedImageLoading and scanFinished try again later.
    if (m_loader || m_scanner->isRunning() || !m_currentEntry)
        return;
    ProjectDirectoryScanner::EntryPtr entry = m_scanner->sharedEntry(m_currentEntry);
    if (!entry)
        return;
    // deleteLater instead of a plain delete, because the last reference may be dropped in a slot
    // of the loader's own finished signal.
    m_loader = QSharedPointer<Loader>(new Loader(entry), &QObject::deleteLater);
    // Connected before start, so that even a very short run cannot finish unnoticed.
    connect(m_loader.data(), &Loader::finished, this, &ProjectBrowser::finishedImageLoading);
    showLoadingImage();
    m_loader->start();
}

void ProjectBrowser::finishedImageLoading()
{
    if (m_loader) {
        if (m_loader->isRunning())
            return;
        m_images = m_loader->images();
        m_loadedEntry = m_loader->entry();
        m_loader.reset();
    }
    // The user may have moved to another row during the load. The images just read are then not
    // shown, and the wanted entry is loaded instead.
    if (m_currentEntry != m_loadedEntry) {
        startImageLoading();
        return;
    }
    showImageForMouse();
}

void ProjectBrowser::showLoadingImage()
{
    m_pixmapItem->hide();
    m_loadingItem->show();
    // Centres the label. The scene rectangle has the size of the viewport, so scene units can be
    // treated as pixels.
    m_loadingItem->setPos((m_preview->width() - m_loadingItem->size().width()) / 2,
                          (m_preview->height() - m_loadingItem->size().height()) / 2);
    m_preview->viewport()->update();
}

// Gives up the current loader without blocking. Its result no longer reaches the preview, and
// since m_loader is empty afterwards a new load can start while the old one is still reading.
void ProjectBrowser::stopImageLoading()
{
    if (!m_loader)
        return;
    // The loader reads on; it is kept (with its entry) until it has ended.
    disconnect(m_loader.data(), &Loader::finished, this, &ProjectBrowser::finishedImageLoading);
    QSharedPointer<Loader> loader = m_loader;
    m_detached << loader;
    // The lambda captures the bare pointer: a shared one stored in the loader's own connection
    // would keep the loader alive. It serves only to find the list element.
    connect(loader.data(), &Loader::finished, this, [this, raw = loader.data()] {
        for (int i = 0; i < m_detached.size(); ++i)
            if (m_detached[i].data() == raw) {
                m_detached.removeAt(i);  // deleted later: it is still emitting
                break;
            }
    });
    m_loader.reset();
}

void ProjectBrowser::waitForLoaders()
{
    if (m_loader)
        m_loader->wait();
    for (const QSharedPointer<Loader>& loader : qAsConst(m_detached))
        loader->wait();
}

// Forgets the images and the entry they came from, so that previewing the same entry again reloads
// it. A running loader is not touched; callers that drop entries call stopImageLoading first, or
// its result would fill the preview again.
void ProjectBrowser::clearPreview()
{
    m_images.clear();
    m_loadedEntry = nullptr;
    m_imageIndex = -1;
    m_pixmap = QPixmap();
    updatePreviewPixmap();
}

// Fits the current image to the viewport and replaces the loading label with it. m_pixmap keeps
// the full resolution, so repeated splitter moves scale from the original each time.
void ProjectBrowser::updatePreviewPixmap()
{
    m_loadingItem->hide();
    m_pixmapItem->show();
    const int w = m_preview->viewport()->width(), h = m_preview->viewport()->height();
    m_scene->setSceneRect(0, 0, w, h);
    const QPixmap shown =
        m_pixmap.isNull() ? QPixmap() : m_pixmap.scaled(w, h, Qt::KeepAspectRatio, Qt::FastTransformation);
    m_pixmapItem->setPixmap(shown);
    // Left-aligned and centred vertically: a square image in a viewport of 350 x 500 becomes 350 x
    // 350 and starts at y = 75.
    m_pixmapItem->setPos(0, (h - shown.height()) * 0.5);
    m_preview->viewport()->update();
}

void ProjectBrowser::sliceThroughPreview(int delta)
{
    if (m_loader || m_images.isEmpty())
        return;
    // Only the sign of the delta counts, so one wheel event moves one image however large its
    // delta. The clamp stops at the first and last image without wrapping round.
    const int next = m_imageIndex + (delta < 0 ? -1 : delta > 0 ? 1 : 0);
    showImage(std::clamp(next, 0, int(m_images.size()) - 1));
}

void ProjectBrowser::mousePressInPreview(QGraphicsSceneMouseEvent* event)
{
    m_lastMouseY = m_preview->mapFromScene(event->scenePos()).y();
    // Only the middle button starts slicing; pressing another button ends it.
    m_slicing = event->button() == Qt::MiddleButton;
}

void ProjectBrowser::mouseReleaseInPreview(QGraphicsSceneMouseEvent* event)
{
    m_lastMouseY = m_preview->mapFromScene(event->scenePos()).y();
    m_slicing = false;
}

// While slicing, the height in the view selects the image directly instead of counting steps from
// where the drag began: y = 250 in a viewport 500 high with 20 images gives index 10. Purely
// horizontal moves change nothing, and a drag beyond the view stays on the first or last image.
void ProjectBrowser::mouseMoveInPreview(QGraphicsSceneMouseEvent* event)
{
    const int y = m_preview->mapFromScene(event->scenePos()).y();
    if (m_slicing && !m_loader && !m_images.isEmpty() && y != m_lastMouseY) {
        const int height = std::max(1, m_preview->viewport()->height());
        const int count = m_images.size();
        showImage(std::clamp(int(double(y) / height * count), 0, count - 1));
    }
    m_lastMouseY = y;
}

#include "ProjectBrowser.moc"
