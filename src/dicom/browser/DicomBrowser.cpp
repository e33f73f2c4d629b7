/*
 * Builds the browser for DICOM files on disk, with patients above series on the left and the
 * preview on the right, and ties it to a directory scanner. Listing, import, preview pass and
 * cache writing are background runs whose finished signals lead to the next step on the GUI
 * thread; the end of the cache write marks the chain as over. The models are filled from the
 * scanner's store, and the store can be reloaded from the scan cache, which is why functions that
 * touch the cache first wait for a write in progress. Deleting and adding files both end in such a
 * reload.
 */
#include "dicom/browser/DicomBrowser.h"

#include <QFrame>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/QTreeViewWithMouseSignals.h"

namespace {

// Each splitter is stored as the size of its first part and of the whole; restoreSplitterSizes()
// derives the second part from the two.
const char* const keyHorizontalFirst = "patientmanagement/dicom_horizontal_firstsplitsize";
const char* const keyHorizontalTotal = "patientmanagement/dicom_horizontal_total_splitsize";
const char* const keyVerticalFirst = "patientmanagement/dicom_vertical_firstsplitsize";
const char* const keyVerticalTotal = "patientmanagement/dicom_vertical_total_splitsize";

// The "Type" property is what the application's style sheet matches, so a button made without it
// would look different.
QPushButton* dicomButton(const QString& objectName, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setProperty("Type", QStringLiteral("DICOM"));
    return b;
}

QFrame* spacer(const QString& objectName, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(objectName);
    f->setFixedHeight(1);
    f->setProperty("Type", QStringLiteral("DICOMBackground"));
    return f;
}

// Sizes from the settings are outside input: a negative, zero or absurd
// value (another screen, an edited file) falls back to the default.
int sizeSetting(const QSettings& settings, const char* key, int fallback, int upper)
{
    // With an upper limit of 100000, a stored 250 is taken, while "abc", 0, -5 and 200000 all give
    // the fallback.
    bool ok = false;
    const int v = settings.value(QLatin1String(key), fallback).toInt(&ok);
    return ok && v > 0 && v <= upper ? v : fallback;
}

}  // namespace

DicomBrowser::DicomBrowser(QWidget* parent, Qt::WindowFlags flags)
    : DicomPreviewBrowser(parent, flags), directoryScanner(std::make_shared<krv::DcmDirectoryScanner>())
{
    // The form comes first, since the lines below use its buttons, trees and preview widgets.
    buildForm();
    // The upload buttons stay hidden until setUploadButtonsVisible() shows them.
    pushButtonUploadPatient->hide();
    pushButtonUploadSeries->hide();
    // Only the plain pointer is passed on; the shared pointer held as a member keeps the scanner
    // alive.
    setupBrowser(directoryScanner.get(), patientTree, seriesTree);
    setupPreview(gvPreview, textBrowserInfo, seriesTree);
    connect(this, &DicomBrowser::cancelRequested, this, &DicomBrowser::haltScan);
    connect(this, &DicomBrowserBase::selectionChanged, this, &DicomBrowser::updateSeriesButtonAvailability);
    connect(this, &DicomBrowserBase::patientSelectionChanged, this, &DicomBrowser::updatePatientButtonAvailability);
    connect(pushButtonDeletePatient, &QPushButton::clicked, this, [this]() { deleteSelected(true); });
    connect(pushButtonDeleteSeries, &QPushButton::clicked, this, [this]() { deleteSelected(false); });
    connect(pushButtonExportPatient, &QPushButton::clicked, this, &DicomBrowser::patientExportRequested);
    connect(pushButtonExportSeries, &QPushButton::clicked, this, &DicomBrowser::seriesExportRequested);
    // The lister is released before the scan goes on, so a non-null `lister` means a listing that
    // may still need interrupting, as the destructor assumes.
    connect(&listingRun, &BackgroundRun::finished, this, [this]() {
        lister.reset();
        continueScan(listedFiles);
    });
    connect(&importRun, &BackgroundRun::finished, this, &DicomBrowser::continueImport);
    connect(&previewPass, &BackgroundRun::finished, this, &DicomBrowser::finalUpdateModel);
    // The last link of the chain: only when the cache is written does the browser stop counting
    // the chain as active.
    connect(&cacheWrite, &BackgroundRun::finished, this, [this]() { chainActive = false; });
    // Nothing is selected yet, so these two calls start the buttons off disabled.
    updatePatientButtonAvailability();
    updateSeriesButtonAvailability();
}

DicomBrowser::~DicomBrowser()
{
    // Sent while the connection to haltScan() still stands, so the scan is told to stop before the
    // waiting below begins; otherwise closing could take as long as the whole scan.
    emit cancelRequested();
    if (lister)
        lister->requestInterruption();
    // The workers read the store, the flags and the lister: wait for them
    // while those are whole.
    for (BackgroundRun* run : {&listingRun, &importRun, &previewPass, &cacheWrite}) {
        // Disconnected before the wait, because a finished signal would call back into an object
        // being destroyed and could start the next run of the chain.
        disconnect(run, nullptr, this, nullptr);
        run->waitForFinished();
    }
    disconnectViews();
}

// Creates the widgets under parents that own them, so nothing here is deleted by hand. A widget
// created with a splitter as its parent becomes a pane of it without addWidget(), so the order of
// creation is the order of the panes: patients before series, and both before the preview frame.
void DicomBrowser::buildForm()
{
    setObjectName(QStringLiteral("DicomBrowser"));
    resize(871, 730);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    splitterDicomBrowser = new QSplitter(Qt::Horizontal, this);
    splitterDicomBrowser->setObjectName(QStringLiteral("splitterDicomBrowser"));
    splitterDicomBrowser->setHandleWidth(2);
    verticalLayout->addWidget(splitterDicomBrowser);
    splitterPatientSeries = new QSplitter(Qt::Vertical, splitterDicomBrowser);
    splitterPatientSeries->setObjectName(QStringLiteral("splitterPatientSeries"));
    splitterPatientSeries->setHandleWidth(2);

    framePatient = new QFrame(splitterPatientSeries);
    framePatient->setObjectName(QStringLiteral("framePatient"));
    framePatient->setFrameShape(QFrame::StyledPanel);
    framePatient->setFrameShadow(QFrame::Raised);
    framePatient->setProperty("Type", QStringLiteral("DICOM"));
    auto* patientLayout = new QVBoxLayout(framePatient);
    patientLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    patientLayout->setSpacing(0);
    patientLayout->setContentsMargins(0, 0, 0, 0);
    patientTree = new QTreeView(framePatient);
    patientTree->setObjectName(QStringLiteral("patientView"));
    patientTree->setFocusPolicy(Qt::WheelFocus);
    patientTree->setAlternatingRowColors(true);
    // One patient at a time, as the series list holds the series of a single patient; the series
    // tree below allows several rows.
    patientTree->setSelectionMode(QAbstractItemView::SingleSelection);
    patientTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    patientTree->setRootIsDecorated(false);
    patientTree->setProperty("Type", QStringLiteral("DICOM"));
    // The raw "%1" is only a placeholder until refreshListNumbers() sets the real text.
    labelNoOfPatients = new QLabel(QStringLiteral("%1 patient(s)"), framePatient);
    labelNoOfPatients->setObjectName(QStringLiteral("labelNoOfPatients"));
    labelNoOfPatients->setToolTip(tr("Number of Patients"));
    framePatientButtons = new QFrame(framePatient);
    framePatientButtons->setObjectName(QStringLiteral("framePatientButtons"));
    framePatientButtons->setProperty("Type", QStringLiteral("DICOM"));
    auto* patientButtons = new QHBoxLayout(framePatientButtons);
    patientButtons->setObjectName(QStringLiteral("horizontalLayout_3"));
    pushButtonExportPatient = dicomButton(QStringLiteral("pushButtonExportPatient"), framePatientButtons);
    pushButtonExportPatient->setText(tr("Export Patient"));
    pushButtonUploadPatient = dicomButton(QStringLiteral("pushButtonUploadPatient"), framePatientButtons);
    pushButtonUploadPatient->setText(tr("Upload Patient to PACS"));
    pushButtonDeletePatient = dicomButton(QStringLiteral("pushButtonDeletePatient"), framePatientButtons);
    pushButtonDeletePatient->setText(tr("Delete Patient"));
    for (QPushButton* b : {pushButtonExportPatient, pushButtonUploadPatient, pushButtonDeletePatient})
        patientButtons->addWidget(b);
    patientLayout->addWidget(patientTree);
    patientLayout->addWidget(labelNoOfPatients);
    patientLayout->addWidget(spacer(QStringLiteral("framePatientSpacer"), framePatient));
    patientLayout->addWidget(framePatientButtons);

    frameSeries = new QFrame(splitterPatientSeries);
    frameSeries->setObjectName(QStringLiteral("frameSeries"));
    frameSeries->setFrameShape(QFrame::StyledPanel);
    frameSeries->setFrameShadow(QFrame::Raised);
    frameSeries->setProperty("Type", QStringLiteral("DICOM"));
    auto* seriesLayout = new QVBoxLayout(frameSeries);
    seriesLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    seriesLayout->setSpacing(0);
    seriesLayout->setContentsMargins(0, 0, 0, 0);
    seriesTree = new QTreeViewWithMouseSignals(frameSeries);
    seriesTree->setObjectName(QStringLiteral("seriesView"));
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHorizontalStretch(4);
    seriesTree->setSizePolicy(expanding);
    seriesTree->setAlternatingRowColors(true);
    seriesTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    seriesTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    seriesTree->setRootIsDecorated(false);
    seriesTree->setProperty("Type", QStringLiteral("DICOM"));
    labelNoOfSeries = new QLabel(QStringLiteral("%1 serie(s)"), frameSeries);
    labelNoOfSeries->setObjectName(QStringLiteral("labelNoOfSeries"));
    labelNoOfSeries->setToolTip(tr("Number of Series"));
    frameSeriesButtons = new QFrame(frameSeries);
    frameSeriesButtons->setObjectName(QStringLiteral("frameSeriesButtons"));
    frameSeriesButtons->setProperty("Type", QStringLiteral("DICOM"));
    auto* seriesButtons = new QHBoxLayout(frameSeriesButtons);
    seriesButtons->setObjectName(QStringLiteral("horizontalLayout_4"));
    pushButtonExportSeries = dicomButton(QStringLiteral("pushButtonExportSeries"), frameSeriesButtons);
    pushButtonExportSeries->setText(tr("Export Series"));
    pushButtonUploadSeries = dicomButton(QStringLiteral("pushButtonUploadSeries"), frameSeriesButtons);
    pushButtonUploadSeries->setText(tr("Upload Series to PACS"));
    pushButtonDeleteSeries = dicomButton(QStringLiteral("pushButtonDeleteSeries"), frameSeriesButtons);
    pushButtonDeleteSeries->setText(tr("Delete Series"));
    for (QPushButton* b : {pushButtonExportSeries, pushButtonUploadSeries, pushButtonDeleteSeries})
        seriesButtons->addWidget(b);
    seriesLayout->addWidget(seriesTree);
    seriesLayout->addWidget(labelNoOfSeries);
    seriesLayout->addWidget(spacer(QStringLiteral("frameSeriesSpacer"), frameSeries));
    seriesLayout->addWidget(frameSeriesButtons);

    auto* frame = new QFrame(splitterDicomBrowser);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setLineWidth(0);
    frame->setProperty("LayoutType", QStringLiteral("Background"));
    auto* previewLayout = new QHBoxLayout(frame);
    previewLayout->setObjectName(QStringLiteral("horizontalLayout"));
    previewLayout->setContentsMargins(0, 0, 0, 0);
    gvPreview = new QGraphicsView(frame);
    gvPreview->setObjectName(QStringLiteral("gvPreview"));
    // Without tracking, the view would get mouse moves only while a button is held down.
    gvPreview->setMouseTracking(true);
    gvPreview->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    gvPreview->setProperty("Type", QStringLiteral("DICOM"));
    textBrowserInfo = new QTextBrowser(frame);
    textBrowserInfo->setObjectName(QStringLiteral("textBrowserInfo"));
    textBrowserInfo->setProperty("Type", QStringLiteral("DICOM"));
    previewLayout->addWidget(gvPreview);
    previewLayout->addWidget(textBrowserInfo);

    // Every move of a handle by the user is saved at once. Restoring uses setSizes(), which does
    // not send this signal, so it does not write the settings back.
    connect(splitterDicomBrowser, &QSplitter::splitterMoved, this, &DicomBrowser::saveSettings);
    connect(splitterPatientSeries, &QSplitter::splitterMoved, this, &DicomBrowser::saveSettings);
}

void DicomBrowser::setTaskManager(KRV_TaskManager* manager)
{
    taskManager = manager;
    updatePatientButtonAvailability();
    updateSeriesButtonAvailability();
    restoreSplitterSizes();
}

bool DicomBrowser::hasPatients() const
{
    return patientModel && patientModel->rowCount() > 0;
}

QDir DicomBrowser::directory() const
{
    return directoryScanner->directory();
}

void DicomBrowser::setDirectory(const QDir& dir)
{
    // The canonical path has links and ".." resolved, so a directory reached in two ways is known
    // by one path.
    directoryScanner->setDirectory(QDir(dir.canonicalPath()));
}

// The patient model only appends, so patients that no longer match would stay if the rows were not
// removed before the refill. The series list is emptied too, because the patient it belonged to
// has lost its row and selection.
void DicomBrowser::setSearchText(const QString& text)
{
    directoryScanner->setFilter(text);
    patientModel->removeAllRows();
    patientModel->updateFromScanner(scanner);
    studyModel->clear();
    resortPatients();
}

void DicomBrowser::setPreviewsShown(bool shown)
{
    // Column 0 of the series list is the preview column.
    previewsShown = shown;
    seriesTree->setColumnHidden(0, !shown);
}

void DicomBrowser::setUploadAvailable(bool available)
{
    // Disconnected first in either case: a second call with true would otherwise connect twice,
    // and one click would request the upload twice.
    disconnect(pushButtonUploadPatient, &QPushButton::clicked, this, &DicomBrowser::uploadPatientToPACSRequested);
    disconnect(pushButtonUploadSeries, &QPushButton::clicked, this, &DicomBrowser::uploadSeriesToPACSRequested);
    if (available) {
        connect(pushButtonUploadPatient, &QPushButton::clicked, this, &DicomBrowser::uploadPatientToPACSRequested);
        connect(pushButtonUploadSeries, &QPushButton::clicked, this, &DicomBrowser::uploadSeriesToPACSRequested);
    }
}

void DicomBrowser::setUploadButtonsVisible(bool visible)
{
    pushButtonUploadPatient->setVisible(visible);
    pushButtonUploadSeries->setVisible(visible);
    // Showing the buttons needs their frames visible as well. Hiding them leaves the frames alone,
    // since the export and delete buttons sit in the same frames.
    if (visible) {
        framePatientButtons->show();
        frameSeriesButtons->show();
    }
}

// Replaces the store's content with the cache's and tells whether that brought any scanned files.
// Unlike refreshFromCache() it does not call updatePatients(), so that step is left to the caller.
bool DicomBrowser::loadFromScanCache()
{
    // A cache still being written is read (or, below, updated) once it is
    // in place.
    cacheWrite.waitForFinished();
    clearModel(true);
    krv::DcmScanCache::load(*directoryScanner);
    updatePatientButtonAvailability();
    updateSeriesButtonAvailability();
    return !directoryScanner->scannedFiles().isEmpty();
}

void DicomBrowser::refreshFromCache()
{
    cacheWrite.waitForFinished();
    // The old content goes before the load, so what is shown afterwards comes from the cache
    // alone.
    clearModel(true);
    krv::DcmScanCache::load(*directoryScanner);
    updatePatientButtonAvailability();
    updateSeriesButtonAvailability();
    updatePatients();
}

void DicomBrowser::addFilesToStore(const QStringList& files)
{
    cacheWrite.waitForFinished();
    // The scan is a static call that knows nothing of this browser's scanner; its result arrives
    // here through the cache, so the refresh has to come after it.
    krv::DcmDirectoryScanner::scanFiles(files);
    refreshFromCache();
}

void DicomBrowser::updatePatientButtonAvailability()
{
    const bool enabled = !selectedPatients().isEmpty();
    for (QPushButton* b : {pushButtonExportPatient, pushButtonDeletePatient, pushButtonUploadPatient})
        b->setEnabled(enabled);
}

void DicomBrowser::updateSeriesButtonAvailability()
{
    // The series selection is checked separately from the patient's, so a selected patient alone
    // enables only the patient buttons.
    const bool enabled = !selectedSeries(false).isEmpty();
    for (QPushButton* b : {pushButtonExportSeries, pushButtonDeleteSeries, pushButtonUploadSeries})
        b->setEnabled(enabled);
}

void DicomBrowser::disablePatientAndSeriesButtons()
{
    for (QPushButton* b : {pushButtonExportPatient, pushButtonDeletePatient, pushButtonUploadPatient,
                           pushButtonExportSeries, pushButtonDeleteSeries, pushButtonUploadSeries})
        b->setEnabled(false);
}

// The flags are asked of the view's own model, to which the index belongs. A series that cannot be
// loaded has no selectable flag, so a double click on it confirms nothing.
void DicomBrowser::seriesViewDoubleClicked(const QModelIndex& idx)
{
    if (seriesView && seriesView->model() && (seriesView->model()->flags(idx) & Qt::ItemIsSelectable))
        emit selectionConfirmed();
}

void DicomBrowser::refreshListNumbers()
{
    if (patientView && patientView->selectionModel()) {
        // selectedRows(0) gives one index per fully selected row, where counting selected cells
        // would multiply by the number of columns.
        const int n = patientView->selectionModel()->selectedRows(0).size();
        const int total = patientModel->rowCount();
        // tr() fills in %n with the total and arg() then fills %1 with the selection: 2 of 7 gives
        // "2 of 7 patient(s) selected", and no selection gives "7 patient(s)". The total is taken
        // from the model itself, not from the sorted view.
        labelNoOfPatients->setText(n <= 0 ? tr("%n patient(s)", nullptr, total)
                                          : tr("%1 of %n patient(s) selected", nullptr, total).arg(n));
    }
    if (seriesView && seriesView->selectionModel()) {
        const int n = seriesView->selectionModel()->selectedRows(0).size();
        const int total = studyModel->rowCount();
        labelNoOfSeries->setText(n <= 0 ? tr("%n serie(s)", nullptr, total)
                                        : tr("%1 of %n serie(s) selected", nullptr, total).arg(n));
    }
}

// Deletes the files of the selected patient or series after a question, then reloads the lists
// from the cache and warns if something remained.
void DicomBrowser::deleteSelected(bool forPatient)
{
    // Files a scan is still reading or adding are not deleted under it; a
    // click that comes after the selection went asks about nothing.
    if (isBusy() || (forPatient ? selectedPatients().isEmpty() : selectedSeries(false).isEmpty()))
        return;
    KRV_MessageBox question(this);
    question.setModal(true);
    question.setTitle(forPatient ? tr("Delete Patient") : tr("Delete Series"));
    question.setText(forPatient ? tr("Do you want to delete all files related to the selected patient?")
                                : tr("Do you want to delete all files related to the selected series?"));
    question.setIconType(QStringLiteral("Question"));
    question.setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    // Only an explicit Yes goes on; No or closing the box leaves everything as it is.
    if (question.exec() != QDialogButtonBox::Yes)
        return;
    // In the loops below the deletion stands to the left of `&& ok`, so it runs even after an
    // earlier failure. If the second of three series fails, the third is still deleted and `ok`
    // ends up false.
    bool ok = true;
    if (forPatient) {
        for (const QString& key : selectedPatients())
            ok = directoryScanner->deletePatientFiles(key) && ok;
    } else {
        // The keys are collected once before the first deletion, so changes to the selection
        // during the loop do not matter.
        for (const QString& key : selectedSeries(false).values())
            ok = directoryScanner->deleteSeriesFiles(key) && ok;
    }
    // Reloaded after a failure as well, and before the warning, so the lists already reflect the
    // new state when the message appears.
    refreshFromCache();
    // What was deleted is neither shown nor offered any more.
    clearSelection();
    updatePatientButtonAvailability();
    updateSeriesButtonAvailability();
    if (!ok) {
        KRV_MessageBox warning(this);
        warning.setModal(true);
        warning.setTitle(forPatient ? tr("Delete Patient") : tr("Delete Series"));
        warning.setText(forPatient ? tr("Not all files related to the selected patient could be deleted.")
                                   : tr("Not all files related to the selected series could be deleted."));
        warning.setIconType(QStringLiteral("Warning"));
        warning.setStandardButtons(QDialogButtonBox::Ok);
        warning.exec();
    }
}

// Both splitters are written whichever of them moved. The total is stored with the first size
// because the pair is needed to rebuild the proportions in a window of another size.
void DicomBrowser::saveSettings()
{
    QSettings settings;
    settings.setValue(QLatin1String(keyHorizontalFirst), splitterDicomBrowser->sizes().value(0));
    settings.setValue(QLatin1String(keyHorizontalTotal), splitterDicomBrowser->width());
    settings.setValue(QLatin1String(keyVerticalFirst), splitterPatientSeries->sizes().value(0));
    settings.setValue(QLatin1String(keyVerticalTotal), splitterPatientSeries->height());
}

// With nothing stored, the width is 1180 and the left part 1180 - 440 = 740, which leaves 438 for
// the preview after the 2 pixel handle. The height is 580 with 250 for the patients and 328 for
// the series.
void DicomBrowser::restoreSplitterSizes()
{
    const QSettings settings;
    constexpr int upper = 100000;
    const int hTotal = sizeSetting(settings, keyHorizontalTotal, 1180, upper);
    int hFirst = sizeSetting(settings, keyHorizontalFirst, hTotal - 440, upper);
    // The two values are checked one by one above, so they may still contradict each other. A
    // first part of 950 in a total of 900 becomes 460; with a total of 400 the lower limit of 1
    // applies.
    if (hFirst >= hTotal)
        hFirst = std::max(1, hTotal - 440);
    splitterDicomBrowser->setSizes({hFirst, std::max(0, hTotal - hFirst - splitterDicomBrowser->handleWidth())});
    const int vTotal = sizeSetting(settings, keyVerticalTotal, 580, upper);
    int vFirst = sizeSetting(settings, keyVerticalFirst, 250, upper);
    // The same check for the height: a first part of 400 in a total of 300 becomes half the total,
    // 150, while in a total of 580 or less but at least 500 it becomes the default of 250.
    if (vFirst >= vTotal)
        vFirst = std::min(250, std::max(1, vTotal / 2));
    splitterPatientSeries->setSizes({vFirst, std::max(0, vTotal - vFirst - splitterPatientSeries->handleWidth())});
}

// Brings new patients in first, then the series of the current one. Both updates add or overwrite
// rows without a reset, so it can run repeatedly during a scan without losing the selection. With
// no current patient the series list is left untouched.
void DicomBrowser::updateModel()
{
    patientModel->updateFromScanner(scanner);
    const QString key = currentPatientKey();
    if (!key.isEmpty())
        studyModel->updateFromScanner(scanner, key);
}
