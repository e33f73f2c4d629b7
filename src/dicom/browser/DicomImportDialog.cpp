/*
 * Lets the user pick one DICOM series from a local folder, a PACS query or a PACS receive browser,
 * and hands its files to the caller. exec prepares the browsers, queues the first scan or import,
 * runs the modal loop and fills resultFiles after an accepted end. browsingMode, which follows the
 * current tab, decides which browser Open and the result refer to. Scans, imports, queries,
 * receives and uploads share one progress row and one halt button, so flags and stored connection
 * lists record whose work the button stops. The PACS tabs and their connections exist while a
 * module and a profile are set.
 */
#include "dicom/browser/DicomImportDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dicom/DcmScanCache.h"
#include "dicom/browser/DicomBrowser.h"
#include "dicom/browser/DcmPACSScannerLink.h"
#include "dicom/browser/PACSBrowser.h"
#include "dicom/browser/PACSBrowserPassive.h"
#include "dicom/browser/PacsUpload.h"
#include "dicom/browser/SeriesFolderExport.h"
#include "app/services/MessageBoxPresenter.h"
#include "dicom/net/PACSNetworkModule.h"
#include "tasks/KRV_Task.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

namespace {

QFrame* panel(const QString& name, QWidget* parent, bool dicomType)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    if (dicomType)
        f->setProperty("Type", QStringLiteral("DICOM"));
    return f;
}

QToolButton* toolButton(const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setIconSize(QSize(40, 28));
    return b;
}

// Window sizes from the settings are outside input.
int sizeSetting(const QSettings& settings, const char* key, int fallback)
{
    bool ok = false;
    const int v = settings.value(QLatin1String(key), fallback).toInt(&ok);
    // Accepts 100 to 20000 inclusive. A stored 99, a 20001 or a text that is no number gives the
    // fallback, so a damaged entry cannot produce an unusable window.
    return ok && v >= 100 && v <= 20000 ? v : fallback;
}

}  // namespace

DicomImportDialog::DicomImportDialog(KRV_TaskManager* manager, QWidget* parent)
    : KRV_Dialog(parent), taskManager(manager), upload(new krv::PacsUpload(this))
{
    // The form comes first: the lines below, retranslate included, use the widgets it creates
    // without checking them.
    buildForm();
    retranslate();
    setModal(true);
    // The dialog has to survive its own closing: exec still reads the browsers and members after
    // the modal loop has ended.
    setAttribute(Qt::WA_DeleteOnClose, false);
    progressBar->hide();
    haltScanButton->hide();
    recentPathsMenu = new QMenu(this);
    recentDirectoriesButton->setMenu(recentPathsMenu);
    recentDirectoriesButton->setPopupMode(QToolButton::InstantPopup);
    recentDirectoriesButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // Only the starting state. The setDirectory call near the end of the constructor runs
    // updateStartScanButtonState, which enables scan and import, and changeImportAvailability,
    // which decides about Open.
    startScanButton->setEnabled(false);
    toolButtonImportDicomCollection->setEnabled(false);
    openButton->setEnabled(false);
    seachLineEdit->setFocus();

    connect(pathLineEdit, &QLineEdit::textEdited, this, &DicomImportDialog::updateDirectoryFromLineEdit);
    connect(changePathButton, &QToolButton::clicked, this, &DicomImportDialog::openPathSelectionDialog);
    // Not checkable: a click always runs an update scan.
    connect(startScanButton, &QToolButton::clicked, this, [this](bool checked) { startScan(checked); });
    connect(toolButtonImportDicomCollection, &QToolButton::clicked, this, &DicomImportDialog::importDirectory);
    connect(dicomBrowser, &DicomBrowser::taskStarted, this, &DicomImportDialog::setProgressTask);
    // The preview stage of a scan emits this from a pool thread. The default connection type then
    // queues the call to the progress bar's own thread; a direct connection would touch the widget
    // from the wrong one.
    connect(dicomBrowser, qOverload<int>(&DicomBrowser::progressChanged), progressBar, &QProgressBar::setValue);
    // Qt calls slots in the order they were connected: the scan buttons are updated, then the
    // progress row is hidden, then scanFinished unhooks the halt button and saves the settings.
    // Halting during the prescan can bring endOfTask twice, from haltScan and again from
    // finalUpdateModel, so these three slots must stand being repeated.
    connect(dicomBrowser, &DicomBrowser::endOfTask, this, &DicomImportDialog::updateStartScanButtonState);
    connect(dicomBrowser, &DicomBrowser::endOfTask, this, &DicomImportDialog::hideProgress);
    connect(dicomBrowser, &DicomBrowser::endOfTask, this, &DicomImportDialog::scanFinished);
    connect(dicomBrowser, &DicomBrowser::progressTextChanged, this, &DicomImportDialog::setProgressText);
    // Connected before updateSelectSeries, so one click first asks the local browser to cancel its
    // work and only then deals with the selected series.
    connect(openButton, &QPushButton::clicked, dicomBrowser, &DicomBrowser::cancelRequested);
    connect(openButton, &QPushButton::clicked, this, &DicomImportDialog::updateSelectSeries);
    connect(cancelButton, &QPushButton::clicked, this, &DicomImportDialog::reject);
    connect(dicomBrowser, &DicomBrowserBase::selectionChanged, this, &DicomImportDialog::changeImportAvailability);
    connect(dicomBrowser, &DicomBrowserBase::patientSelectionChanged, this,
            &DicomImportDialog::changeImportAvailability);
    connect(dicomBrowser, &DicomBrowser::patientExportRequested, this, [this]() { exportToDirectory(true); });
    connect(dicomBrowser, &DicomBrowser::seriesExportRequested, this, [this]() { exportToDirectory(false); });
    connect(dicomBrowser, &DicomBrowserBase::selectionConfirmed, this, &DicomImportDialog::accept);
    connect(dicomBrowser, &DicomBrowserBase::closeRequested, this, &DicomImportDialog::close);
    connect(seachLineEdit, &QLineEdit::textEdited, this, &DicomImportDialog::updateSearch);
    // This connection is permanent, while those for scans, queries and receives come and go.
    // stopUpload does nothing when no upload is running, so a click meant for other work passes
    // through it without effect.
    connect(haltScanButton, &QPushButton::clicked, this, &DicomImportDialog::stopUpload);
    connect(upload, &krv::PacsUpload::controlsLocked, this, [this](bool locked) {
        // Stored before anything else, because changeImportAvailability, called below when the
        // lock ends, returns at once while importBlocked is set.
        importBlocked = locked;
        tabLocal->setEnabled(!locked);
        // Afterwards Open stands for the selection again.
        if (locked)
            openButton->setEnabled(false);
        else
            changeImportAvailability();
    });
    connect(upload, &krv::PacsUpload::pacsTabsEnabled, this, &DicomImportDialog::setPACSTabsEnabled);
    connect(upload, &krv::PacsUpload::progressShown, this, [this](bool shown) { shown ? showProgress() : hideProgress(); });
    connect(upload, &krv::PacsUpload::progressTextChanged, this, &DicomImportDialog::setProgressText);
    connect(upload, &krv::PacsUpload::progressChanged, progressBar, &QProgressBar::setValue);
    // Every upload ends with what it sent; the network module shows the
    // summary of whatever went out, the window the halt before that.
    connect(upload, &krv::PacsUpload::uploadEnded, this, [this](const QString& summary, bool shown) {
        if (shown || summary.isEmpty())
            return;
        krv::MessageBoxRequest request;
        request.title = tr("Upload Stopped");
        request.text = summary;
        request.iconType = QStringLiteral("Info");
        // A stopped upload can report its end after done has closed the window; a hidden dialog is
        // then not used as the parent of the message.
        request.parent = isVisible() ? this : nullptr;
        krv::MessageBoxPresenter::show(request);
    });
    setSizeGripEnabled(true);

    dicomBrowser->setDirectory(QDir::home());
    // The line is still empty at this point, and QDir takes an empty path as the working
    // directory. setDirectory therefore writes that folder's absolute path into the line, until
    // loadSettings or the user replaces it.
    setDirectory(QDir(pathLineEdit->text()));
    // Without a profile only the local tab exists.
    setPACSNetworkModule(nullptr);
}

DicomImportDialog::~DicomImportDialog()
{
    // An upload still running uses a browser's PACS link: it lets go of it
    // now, while the browsers that own the links still exist.
    delete upload;
    upload = nullptr;
    // The browsers are child widgets and are destroyed later, in the base class destructor, when
    // this object is no longer a DicomImportDialog. Cutting their signals here keeps anything they
    // emit until then from reaching slots that use members already gone.
    disconnect(dicomBrowser, nullptr, this, nullptr);
    if (queryBrowser)
        disconnect(queryBrowser, nullptr, this, nullptr);
    if (receiveBrowser)
        disconnect(receiveBrowser, nullptr, this, nullptr);
}

// Creates the widgets and their layout without visible texts: tab titles, labels and buttons get
// theirs from retranslate. The two PACS pages receive only empty frames with a layout, which
// setPACSNetworkModule fills once a profile exists.
void DicomImportDialog::buildForm()
{
    contentWidget->setObjectName(QStringLiteral("DicomImportDialog"));
    // No minimum beyond what the tabs' contents need: the dialog has to fit
    // a laptop's screen.
    resize(1000, 601);
    verticalLayout = new QVBoxLayout(contentWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    tabWidget = new QTabWidget(contentWidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setProperty("Type", QStringLiteral("DICOM"));
    verticalLayout->addWidget(tabWidget);

    // Created without a parent, as the tab widget takes ownership of a page in addTab. The two
    // PACS pages are handled in the same way.
    tabLocal = new QWidget;
    tabLocal->setObjectName(QStringLiteral("tabLocal"));
    auto* layout5 = new QVBoxLayout(tabLocal);
    layout5->setObjectName(QStringLiteral("verticalLayout_5"));
    QFrame* frameLocal = panel(QStringLiteral("frameLocalBrowser"), tabLocal, false);
    frameLocal->setProperty("LayoutType", QStringLiteral("background"));
    layout5->addWidget(frameLocal);
    auto* layout3 = new QVBoxLayout(frameLocal);
    layout3->setObjectName(QStringLiteral("verticalLayout_3"));
    layout3->setSpacing(2);
    QFrame* frame = panel(QStringLiteral("frame"), frameLocal, true);
    auto* row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    auto* pathLabel = new QLabel(frame);
    // No member keeps this label: retranslate finds it by this object name, as it does seachLabel.
    // A name changed in one place only leaves the label without its text.
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    pathLabel->setMinimumSize(90, 23);
    pathLineEdit = new QLineEdit(frame);
    pathLineEdit->setObjectName(QStringLiteral("pathLineEdit"));
    pathLineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    changePathButton = toolButton(QStringLiteral("changePathButton"), frame);
    changePathButton->setProperty("Type", QStringLiteral("DICOM"));
    changePathButton->setPopupMode(QToolButton::InstantPopup);
    recentDirectoriesButton = toolButton(QStringLiteral("recentDirectoriesButton"), frame);
    startScanButton = toolButton(QStringLiteral("startScanButton"), frame);
    toolButtonImportDicomCollection = toolButton(QStringLiteral("toolButtonImportDicomCollection"), frame);
    row->addWidget(pathLabel);
    row->addWidget(pathLineEdit);
    for (QToolButton* b : {changePathButton, recentDirectoriesButton, startScanButton, toolButtonImportDicomCollection})
        row->addWidget(b);
    QFrame* frame1 = panel(QStringLiteral("frame1"), frameLocal, true);
    auto* row1 = new QHBoxLayout(frame1);
    row1->setObjectName(QStringLiteral("horizontalLayout1"));
    auto* seachLabel = new QLabel(frame1);
    seachLabel->setObjectName(QStringLiteral("seachLabel"));
    seachLabel->setMinimumWidth(90);
    seachLineEdit = new QLineEdit(frame1);
    seachLineEdit->setObjectName(QStringLiteral("seachLineEdit"));
    seachLineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row1->addWidget(seachLabel);
    row1->addWidget(seachLineEdit);
    dicomBrowser = new DicomBrowser(frameLocal);
    dicomBrowser->setObjectName(QStringLiteral("dicomBrowser"));
    // Expanding, not minimum-expanding: its size hint (lists, preview and
    // info side by side) is more than a laptop's screen leaves the dialog.
    dicomBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout3->addWidget(frame);
    layout3->addWidget(frame1);
    layout3->addWidget(dicomBrowser);
    tabWidget->addTab(tabLocal, QString());

    tabPACS = new QWidget;
    tabPACS->setObjectName(QStringLiteral("tabPACS"));
    auto* layout4 = new QVBoxLayout(tabPACS);
    layout4->setObjectName(QStringLiteral("verticalLayout_4"));
    framePACSBrowser = panel(QStringLiteral("framePACSBrowser"), tabPACS, false);
    framePACSBrowser->setMinimumHeight(100);
    layout4->addWidget(framePACSBrowser);
    // Kept as a member because the query browser is added to it later, on the first
    // setPACSNetworkModule call with a module and a profile. verticalLayout_7 has the same role
    // for the receive browser.
    verticalLayout_2 = new QVBoxLayout(framePACSBrowser);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    tabWidget->addTab(tabPACS, QString());

    tabPACSPassive = new QWidget;
    tabPACSPassive->setObjectName(QStringLiteral("tabPACSPassive"));
    auto* layout6 = new QVBoxLayout(tabPACSPassive);
    layout6->setObjectName(QStringLiteral("verticalLayout_6"));
    framePACSBrowserPassive = panel(QStringLiteral("framePACSBrowserPassive"), tabPACSPassive, false);
    layout6->addWidget(framePACSBrowserPassive);
    verticalLayout_7 = new QVBoxLayout(framePACSBrowserPassive);
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    tabWidget->addTab(tabPACSPassive, QString());
    tabWidget->setCurrentIndex(0);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
    bottom->setSpacing(6);
    // While no progress is shown, this expanding spacer fills the row and keeps the buttons at its
    // end. showProgress takes its stretch away, so the bar gets the width, and hideProgress gives
    // it back.
    progressSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    bottom->addItem(progressSpacer);
    progressBar = new QProgressBar(contentWidget);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    progressBar->setAlignment(Qt::AlignCenter);
    bottom->addWidget(progressBar);
    haltScanButton = new QPushButton(contentWidget);
    haltScanButton->setObjectName(QStringLiteral("haltScanButton"));
    haltScanButton->setFixedSize(21, 21);
    haltScanButton->setProperty("ButtonType", QStringLiteral("CancelProgress"));
    bottom->addWidget(haltScanButton);
    bottom->addItem(new QSpacerItem(6, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // The Open role keeps the button where the platform puts an opening
    // button; it accepts through updateSelectSeries only.
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, contentWidget);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setProperty("Type", QStringLiteral("ButtonBox"));
    bottom->addWidget(buttonBox);
    verticalLayout->addLayout(bottom);
    openButton = buttonBox->button(QDialogButtonBox::Open);
    cancelButton = buttonBox->button(QDialogButtonBox::Cancel);
}

void DicomImportDialog::retranslate()
{
    KRV_Dialog::retranslate();
    setTitle(tr("DICOM Collection"));
    setWindowTitle(tr("DICOM Collection"));
    if (queryBrowser)
        queryBrowser->retranslate();
    if (receiveBrowser)
        receiveBrowser->retranslate();
    const QString profile = QSettings().value(QStringLiteral("pacs/profile")).toString();
    // A page taken out for lack of a profile has the index -1 and is skipped. It loses nothing by
    // that, as setPACSNetworkModule sets the title again when it puts the page back.
    const int queryIndex = tabWidget->indexOf(tabPACS);
    if (queryIndex >= 0)
        tabWidget->setTabText(queryIndex, tr("Query (%1)").arg(profile));
    const int receiveIndex = tabWidget->indexOf(tabPACSPassive);
    if (receiveIndex >= 0)
        tabWidget->setTabText(receiveIndex, tr("Receive (%1)").arg(profile));
    tabWidget->setTabText(tabWidget->indexOf(tabLocal), tr("File System"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("pathLabel")))
        l->setText(tr("Directory:"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("seachLabel")))
        l->setText(tr("Filter:"));
    pathLineEdit->setToolTip(tr("Path to Scan for DICOM Files"));
    changePathButton->setText(tr("Select ..."));
    changePathButton->setToolTip(tr("Select ..."));
    recentDirectoriesButton->setText(tr("Recent Directories"));
    recentDirectoriesButton->setToolTip(tr("Recent Directories"));
    startScanButton->setText(tr("Scan"));
    toolButtonImportDicomCollection->setText(tr("Import DICOMs from Directory ..."));
    toolButtonImportDicomCollection->setToolTip(tr("Import DICOMs from Directory ..."));
    progressBar->setFormat(tr("Uploading ..."));
    openButton->setText(tr("Open"));
    cancelButton->setText(tr("Cancel"));
}

void DicomImportDialog::showPacsNotice(const krv::PacsNotice& notice)
{
    krv::MessageBoxPresenter::show(notice.request());
}

// Brings the PACS part of the dialog in line with the module and the stored profile, and can be
// called again after either changes. Without a module or a profile both PACS tabs go and the
// connections are dropped. Otherwise the tabs are put back, the browsers are created on first need
// and reused afterwards, and every connection is made anew.
void DicomImportDialog::setPACSNetworkModule(PACSNetworkModule* module)
{
    pacsModule = module;
    const QString profile = QSettings().value(QStringLiteral("pacs/profile")).toString();
    const bool hasProfile = module && !profile.isEmpty();
    // The former connections go first in every case. Without this a second call would connect each
    // signal once more, and a single processStarted or selectionConfirmed would run its slot
    // twice.
    for (const QMetaObject::Connection& c : pacsConnections)
        disconnect(c);
    pacsConnections.clear();
    if (!hasProfile) {
        for (QWidget* page : {tabPACS, tabPACSPassive}) {
            const int index = tabWidget->indexOf(page);
            // removeTab takes the page out of the tabs but does not delete it, so the page and any
            // browser inside it can be inserted again later.
            if (index >= 0)
                tabWidget->removeTab(index);
        }
        updateUploadButtons();
        return;
    }
    // Removed tabs come back in their order: query, then receive.
    if (tabWidget->indexOf(tabPACS) < 0)
        tabWidget->insertTab(tabWidget->indexOf(tabLocal) + 1, tabPACS, QString());
    // With the local tab at 0 and the query tab at 1, this gives 2. The query tab has to be in
    // place first, because its index is the base here.
    if (tabWidget->indexOf(tabPACSPassive) < 0)
        tabWidget->insertTab(tabWidget->indexOf(tabPACS) + 1, tabPACSPassive, QString());
    tabWidget->setTabText(tabWidget->indexOf(tabPACS), tr("Query (%1)").arg(profile));
    tabWidget->setTabText(tabWidget->indexOf(tabPACSPassive), tr("Receive (%1)").arg(profile));
    if (!queryBrowser) {
        queryBrowser = new PACSBrowser(module, this);
        verticalLayout_2->addWidget(queryBrowser);
    }
    if (!receiveBrowser) {
        receiveBrowser = new PACSBrowserPassive(module, this);
        verticalLayout_7->addWidget(receiveBrowser);
    }
    // Has to follow the creation of the query browser: with no scanner set through
    // setUploadScanner, the upload goes over that browser's link, and before it exists uploading
    // would count as unavailable.
    updateUploadButtons();
    PACSBrowser* q = queryBrowser;
    // The module shows nothing itself: what its operations for the two
    // browsers and the upload have to tell the user, the dialog shows.
    pacsConnections
        << connect(module, &PACSNetworkModule::noticeRaised, this, &DicomImportDialog::showPacsNotice)
        << connect(module, &PACSNetworkModule::pacsSetupChanged, q, &PACSBrowserBase::updateFromSettings)
        << connect(module, &PACSNetworkModule::pacsReadConfigurationChanged, q, &PACSBrowserBase::updateFromSettings)
        << connect(q, &DicomBrowserBase::selectionChanged, this, &DicomImportDialog::changeImportAvailability)
        << connect(q, &DicomBrowserBase::selectionConfirmed, this, &DicomImportDialog::accept)
        << connect(q, &PACSBrowserBase::processStarted, this, &DicomImportDialog::showProgress)
        << connect(q, &PACSBrowserBase::processFinished, this, &DicomImportDialog::hideProgress)
        << connect(q, &PACSBrowserBase::newProgressTextAvailable, this, &DicomImportDialog::setProgressText)
        << connect(q, &PACSBrowserBase::progressChanged, progressBar, &QProgressBar::setValue)
        << connect(q, &PACSBrowserBase::processCancelable, this, &DicomImportDialog::makePACSDownloadCancelable)
        << connect(q, &PACSBrowser::retrievalFinished, this, &DicomImportDialog::openRetrievedSeries);
    PACSBrowserPassive* r = receiveBrowser;
    pacsConnections
        << connect(r, &DicomBrowserBase::selectionChanged, this, &DicomImportDialog::changeImportAvailability)
        << connect(r, &DicomBrowserBase::selectionConfirmed, this, &DicomImportDialog::accept)
        << connect(r, &PACSBrowserBase::processStarted, this, &DicomImportDialog::showProgress)
        << connect(r, &PACSBrowserBase::processFinished, this, &DicomImportDialog::hideProgress)
        << connect(r, &PACSBrowserPassive::taskStarted, this, &DicomImportDialog::setProgressTask)
        << connect(r, &PACSBrowserBase::newProgressTextAvailable, this, &DicomImportDialog::setProgressText)
        << connect(r, &PACSBrowserBase::progressChanged, progressBar, &QProgressBar::setValue)
        << connect(r, &PACSBrowserBase::processCancelable, this, &DicomImportDialog::makePACSPassiveCancelable)
        << connect(r, &PACSBrowserPassive::storageIsInCMoveMode, this,
                   &DicomImportDialog::blockTabsWhileInFileReceiveMode)
        << connect(openButton, &QPushButton::clicked, r, &PACSBrowserPassive::cancelRequested)
        << connect(tabWidget, &QTabWidget::currentChanged, this, &DicomImportDialog::switchBrowsingMode)
        << connect(tabWidget, &QTabWidget::currentChanged, dicomBrowser, &DicomPreviewBrowser::clearSelection)
        << connect(tabWidget, &QTabWidget::currentChanged, q, &DicomPreviewBrowser::clearSelection)
        << connect(tabWidget, &QTabWidget::currentChanged, r, &DicomPreviewBrowser::clearSelection)
        << connect(dicomBrowser, &DicomBrowser::uploadPatientToPACSRequested, this,
                   &DicomImportDialog::uploadPatientToPACS)
        << connect(dicomBrowser, &DicomBrowser::uploadSeriesToPACSRequested, this,
                   &DicomImportDialog::uploadSeriesToPACS);
}

// A scanner set here takes precedence over the query browser's link, and null returns to that
// link. The dialog only stores the pointer and never deletes it, so the caller has to keep the
// scanner alive while it is set.
void DicomImportDialog::setUploadScanner(krv::PacsUploadScanner* scanner)
{
    uploadScanner = scanner;
    updateUploadButtons();
}

krv::PacsUploadScanner* DicomImportDialog::activeUploadScanner() const
{
    if (uploadScanner)
        return uploadScanner;
    return queryBrowser ? queryBrowser->scannerLink() : nullptr;
}

// Separates being able to upload from showing the buttons. With a profile, a scanner and
// pacs/readOnly set to true, the browser is told that upload is available while its upload buttons
// stay hidden; without a profile or a scanner both are off.
void DicomImportDialog::updateUploadButtons()
{
    QSettings settings;
    const bool hasProfile = pacsModule && !settings.value(QStringLiteral("pacs/profile")).toString().isEmpty();
    const bool canUpload = hasProfile && activeUploadScanner();
    dicomBrowser->setUploadAvailable(canUpload);
    dicomBrowser->setUploadButtonsVisible(canUpload &&
                                          !settings.value(QStringLiteral("pacs/readOnly"), false).toBool());
}

void DicomImportDialog::loadSettings()
{
    QSettings settings;
    QDir dir(settings.value(QStringLiteral("patientmanagement/path"), QDir::homePath()).toString());
    // A stored folder can be gone, for example on a removed drive. The home folder then takes its
    // place, and setDirectory gets a folder that exists.
    if (!dir.exists())
        dir = QDir::home();
    pathLineEdit->setText(dir.absolutePath());
    setDirectory(dir);
    resize(sizeSetting(settings, "patientmanagement/width", 1000), sizeSetting(settings, "patientmanagement/height", 600));
    bool ok = false;
    const int tab = settings.value(QStringLiteral("patientmanagement/selected_tab"), 0).toInt(&ok);
    // The stored index may belong to a tab that is absent now. A saved 2, the receive tab, with
    // only the local tab present is out of range in setCurrentTab and leaves the current tab as it
    // is.
    if (ok)
        setCurrentTab(tab);
    dicomBrowser->setPreviewsShown(settings.value(QStringLiteral("ui/show_dicom_preview"), false).toBool());
    loadRecentPaths();
}

void DicomImportDialog::saveSettings()
{
    QSettings settings;
    // Stores the line as it was typed, not the cleaned folder of the browser. A half-typed path
    // can be saved this way; loadSettings checks that the folder exists before it uses it.
    settings.setValue(QStringLiteral("patientmanagement/path"), pathLineEdit->text());
    settings.setValue(QStringLiteral("patientmanagement/width"), width());
    settings.setValue(QStringLiteral("patientmanagement/height"), height());
    settings.setValue(QStringLiteral("patientmanagement/selected_tab"), tabWidget->currentIndex());
    recent.save(settings);
    settings.sync();
}

void DicomImportDialog::loadRecentPaths()
{
    QSettings settings;
    // Starting from a fresh object drops what was entered in memory before, such as the folder
    // that setDirectory has just added during loadSettings. Afterwards the list is what the
    // settings hold.
    recent = krv::RecentDicomDirectories();
    recent.load(settings);
    updateMenuWithRecentPathsList();
}

void DicomImportDialog::updateMenuWithRecentPathsList()
{
    recent.fillMenu(recentPathsMenu, recentDirectoriesButton, [this](const QString& path) {
        // setText does not emit textEdited, which is the signal that normally leads to
        // updateDirectoryFromLineEdit, so the next line has to call it. openPathSelectionDialog
        // does the same for a chosen folder.
        pathLineEdit->setText(path);
        updateDirectoryFromLineEdit();
        startScan(false);
    });
}

// The path is a folder. The menu is filled from the list rather than bound to it, so each addition
// has to be followed by filling it again.
void DicomImportDialog::addRecentFile(const QString& path)
{
    recent.add(path);
    updateMenuWithRecentPathsList();
}

void DicomImportDialog::setCurrentTab(int index)
{
    if (index >= 0 && index < tabWidget->count())
        tabWidget->setCurrentIndex(index);
}

// Runs one selection and returns the dialog code. resultFiles is emptied at the start and filled
// only after an accepted end, so a cancelled run leaves no files from an earlier one. The start
// follows the first case that applies: an import if importDicom is set, a full scan if
// initialDirPath is given, or an automatic update when the local tab is current.
int DicomImportDialog::exec()
{
    if (queryBrowser)
        queryBrowser->clearSelection();
    resultFiles.clear();
    dicomBrowser->clearSelection();
    if (!importDicom && !initialDirPath.isEmpty())
        updateFromCacheIfPossible();
    updateStartScanButtonState();
    fitIntoScreen();
    show();
    // Scan and import both refuse to start without a task manager, so the browser must have it
    // before any of the starts below.
    if (!dicomBrowser->hasTaskManager())
        dicomBrowser->setTaskManager(taskManager);
    if (queryBrowser && !queryBrowser->isInitialized())
        queryBrowser->initializeBrowser();
    if (receiveBrowser && !receiveBrowser->isInitialized())
        receiveBrowser->initialize(taskManager);
    if (importDicom) {
        // Queued, so that the folder choice opens from the running event loop of KRV_Dialog::exec
        // and not in front of it. The full scan below is queued in the same way.
        QMetaObject::invokeMethod(this, &DicomImportDialog::importDirectory, Qt::QueuedConnection);
    } else if (!initialDirPath.isEmpty()) {
        setDirectory(QDir(initialDirPath));
        QMetaObject::invokeMethod(this, [this]() { startScan(true); }, Qt::QueuedConnection);
    } else if (browsingMode == 0) {
        autoUpdateCollection();
    }
    const int result = KRV_Dialog::exec();
    saveSettings();
    if (result != QDialog::Accepted)
        return result;
    if (DicomBrowserBase* browser = browserOfMode())
        resultFiles = browser->filesOfSelectedSeries(true);
    return result;
}

// Works on each axis by itself. For a wanted 1000 x 601, a minimum of 700 x 500 and a screen of
// 900 x 480, the width becomes 900, but the height stops at 500, the minimum, although the screen
// has only 480. The minimum is itself capped by the wanted size, so the result never exceeds what
// was asked for: a minimum of 1200 with a wanted width of 1000 still gives 1000.
QSize DicomImportDialog::sizeWithin(const QSize& wanted, const QSize& minimum, const QRect& available)
{
    if (!available.isValid())
        return wanted;
    // Below the contents' own minimum the layout would overlap them; the
    // screen wins only down to that.
    const int w = std::max(std::min(wanted.width(), available.width()), std::min(minimum.width(), wanted.width()));
    const int h =
        std::max(std::min(wanted.height(), available.height()), std::min(minimum.height(), wanted.height()));
    return {w, h};
}

void DicomImportDialog::fitIntoScreen()
{
    // exec calls this before showing the dialog, so the owner's screen is the one to go by.
    // Without an owner the primary screen counts, and without any screen the size stays as it is.
    QScreen* screen = nullptr;
    if (QWidget* owner = parentWidget())
        screen = owner->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize fitted = sizeWithin(size(), minimumSizeHint(), available);
    if (fitted != size())
        resize(fitted);
}

void DicomImportDialog::done(int r)
{
    // Whatever runs for this dialog stops with it: the local scan, the
    // receive browser's evaluation and an upload (after the instance in
    // transfer), never other tasks of the manager. A query or retrieval ends
    // after its current network operation, so the store holds only complete
    // answers; it is told first, as the local browser's halt hides the
    // progress row it is known by. The upload is stopped before the local
    // browser's halt, which reloads the collection meanwhile: every moment
    // in between would send further files.
    if (queryProcessRunning && queryBrowser)
        queryBrowser->abortRetrieveQuery();
    stopUpload();
    emit dicomBrowser->cancelRequested();
    KRV_Dialog::done(r);
}

void DicomImportDialog::reject()
{
    // Escape while the query browser works stops that work, as the halt
    // button does; the dialog stays to show how it ended.
    if (queryProcessRunning) {
        // While progressCancelable is false, the request is swallowed: neither the query nor the
        // dialog ends. The plain way out through the base class is open again once hideProgress
        // has cleared queryProcessRunning.
        if (queryBrowser && progressCancelable)
            queryBrowser->abortRetrieveQuery();
        return;
    }
    KRV_Dialog::reject();
}

// The complete change of folder, for a path that is settled: it rewrites the line with the
// absolute path, enters the folder in the recent list and tells the query browser. Typing goes
// through updateDirectoryFromLineEdit instead, which does none of these three.
void DicomImportDialog::setDirectory(const QDir& dir)
{
    const QString path = dir.absolutePath();
    pathLineEdit->setText(path);
    // Has to come before updateStartScanButtonState, which reads the folder from the browser and
    // not from the line.
    dicomBrowser->setDirectory(dir);
    addRecentFile(path);
    if (queryBrowser)
        queryBrowser->setLocalDirectory(dir);
    updateStartScanButtonState();
    changeImportAvailability();
}

void DicomImportDialog::openPathSelectionDialog()
{
    const QString chosen = KRV_FileDialog::getExistingDirectory(this, tr("Select"), dicomBrowser->directory().absolutePath(),
                                                                QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    pathLineEdit->setText(chosen);
    updateDirectoryFromLineEdit();
    startScan(false);
}

// Does more than its buttons: when the browser's folder differs from the one whose lists are
// shown, it loads the new folder's cache, or empties the lists if that fails. While the browser is
// busy, the lists are left alone and shownDirectory keeps its old value, so a later call can still
// make the change.
void DicomImportDialog::updateStartScanButtonState()
{
    const QString path = dicomBrowser->directory().absolutePath();
    if (shownDirectory != path && !dicomBrowser->isBusy()) {
        // Remembered before the cache is tried, so a folder without a usable cache is not tried
        // again on each call for the same path.
        shownDirectory = path;
        resultFiles.clear();
        if (dicomBrowser->loadFromScanCache())
            dicomBrowser->updatePatients();
        else
            dicomBrowser->clearModel(true);
    }
    startScanButton->setEnabled(true);
    toolButtonImportDicomCollection->setEnabled(true);
    startScanButton->setToolTip(dicomBrowser->hasPatients() ? tr("Scan") : tr("Update"));
}

void DicomImportDialog::updateDirectoryFromLineEdit()
{
    // A scan or import works on the browser's folder: the folder changes
    // once it has ended.
    if (dicomBrowser->isBusy())
        return;
    // The line keeps what is typed: shown cleaned, a slash just typed at
    // its end would vanish. A folder enters the recent list when it is
    // scanned, not each prefix on the way to it.
    dicomBrowser->setDirectory(QDir(pathLineEdit->text()));
    updateStartScanButtonState();
    changeImportAvailability();
}

void DicomImportDialog::updateSearch() { dicomBrowser->setSearchText(seachLineEdit->text()); }

// Passing true twice does not double the reaction to a click, because the stored connections are
// dropped first. haltConnections also takes the receive browser's connection from showProgress, so
// that one is removed here as well.
void DicomImportDialog::connectHaltToScan(bool connectIt)
{
    for (const QMetaObject::Connection& c : haltConnections)
        disconnect(c);
    haltConnections.clear();
    if (!connectIt)
        return;
    haltConnections << connect(haltScanButton, &QPushButton::clicked, this,
                               &DicomImportDialog::updateFromCacheIfPossible)
                    << connect(haltScanButton, &QPushButton::clicked, dicomBrowser, &DicomBrowser::cancelRequested);
}

// With fullScan the stored results are discarded and every file is read anew: startScan(true)
// becomes scanDirectory(1, false), whose second argument means only changed files.
// startScan(false) keeps what is known, drops files that are gone and looks at changed ones. The 1
// includes subfolders.
void DicomImportDialog::startScan(bool fullScan)
{
    // Quick repeated clicks start one scan.
    if (dicomBrowser->isBusy())
        return;
    addRecentFile(dicomBrowser->directory().absolutePath());
    showProgress();
    connectHaltToScan(true);
    progressBar->setFormat(tr("Preparing search for DICOMs ..."));
    progressBar->setValue(0);
    resultFiles.clear();
    // Passing false asks for the lists to be emptied without the scanner's data, which an update
    // scan builds on.
    dicomBrowser->clearModel(false);
    // The controls are locked only after a successful start, so a refusal has just the halt
    // connections and the progress row to undo. After a start, endOfTask leads to the slots that
    // unlock them.
    if (!dicomBrowser->scanDirectory(1, !fullScan)) {
        connectHaltToScan(false);
        hideProgress();
        return;
    }
    startScanButton->setEnabled(false);
    toolButtonImportDicomCollection->setEnabled(false);
    changePathButton->setEnabled(false);
    setPACSTabsEnabled(false);
    dicomBrowser->disablePatientAndSeriesButtons();
    recentDirectoriesButton->setEnabled(!recent.paths().isEmpty());
}

// The chosen folder is the source. The browser copies its DICOM files into a new, time-stamped
// subfolder of the current directory and then scans the copies, so the current directory itself
// stays the same.
void DicomImportDialog::importDirectory()
{
    if (dicomBrowser->isBusy())
        return;
    QSettings settings;
    const QString start =
        settings.value(QStringLiteral("dicom/lastImportPath"), dicomBrowser->directory().absolutePath()).toString();
    const QString chosen = KRV_FileDialog::getExistingDirectory(this, tr("Select"), start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    // Remembered as soon as a folder is chosen, whether or not the import then starts; the next
    // choice opens there.
    settings.setValue(QStringLiteral("dicom/lastImportPath"), chosen);
    connectHaltToScan(true);
    progressBar->setFormat(tr("Importing DICOMs ..."));
    progressBar->setValue(0);
    showProgress();
    resultFiles.clear();
    dicomBrowser->clearModel(false);
    if (!dicomBrowser->startImport(QDir(chosen))) {
        connectHaltToScan(false);
        hideProgress();
        return;
    }
    for (QToolButton* b : {startScanButton, toolButtonImportDicomCollection, changePathButton, recentDirectoriesButton})
        b->setEnabled(false);
    setPACSTabsEnabled(false);
    dicomBrowser->disablePatientAndSeriesButtons();
}

// Undoes the locking by startScan and importDirectory, also after a halt. The scan and import
// buttons are missing here because updateStartScanButtonState, connected to the same signal,
// enables them.
void DicomImportDialog::scanFinished()
{
    connectHaltToScan(false);
    setPACSTabsEnabled(true);
    changeImportAvailability();
    changePathButton->setEnabled(true);
    recentDirectoriesButton->setEnabled(!recent.paths().isEmpty());
    saveSettings();
}

void DicomImportDialog::setPACSTabsEnabled(bool enabled)
{
    for (QWidget* page : {tabPACS, tabPACSPassive}) {
        const int index = tabWidget->indexOf(page);
        if (index >= 0) {
            tabWidget->setTabEnabled(index, enabled);
            page->setEnabled(enabled);
        }
    }
}

void DicomImportDialog::autoUpdateCollection()
{
    // Without a setting the update is on, but it needs an existing scan cache: a folder that was
    // never scanned is not searched unasked.
    if (QSettings().value(QStringLiteral("ui/auto_update_collections"), true).toBool() &&
        krv::DcmScanCache::exists(dicomBrowser->directory())) {
        showProgress();
        startScan(false);
    }
    // Set even when nothing was started, so that later switches to the local tab do not ask again.
    autoUpdateChecked = true;
}

// Shows the row and gives the halt button to the work that runs. The two running flags are set by
// makePACSDownloadCancelable and makePACSPassiveCancelable, so a browser's processCancelable must
// arrive before its processStarted; otherwise the button is not connected to it. A query also
// locks the other two tabs, so the mode cannot change under it.
void DicomImportDialog::showProgress()
{
    progressSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    progressBar->show();
    if (queryProcessRunning && queryBrowser) {
        for (const QMetaObject::Connection& c : queryHaltConnections)
            disconnect(c);
        queryHaltConnections.clear();
        queryHaltConnections << connect(haltScanButton, &QPushButton::clicked, queryBrowser,
                                        &PACSBrowser::abortRetrieveQuery)
                             << connect(haltScanButton, &QPushButton::clicked, this,
                                        &DicomImportDialog::updateFromCacheIfPossible);
        for (QWidget* page : {tabLocal, tabPACSPassive}) {
            const int index = tabWidget->indexOf(page);
            if (index >= 0) {
                tabWidget->setTabEnabled(index, false);
                page->setEnabled(false);
            }
        }
        // Open and Cancel are both unavailable during a query. Escape still reaches reject, which
        // stops the query instead of closing the dialog.
        buttonBox->setEnabled(false);
    }
    if (receiveProcessRunning && receiveBrowser)
        haltConnections << connect(haltScanButton, &QPushButton::clicked, receiveBrowser,
                                   &PACSBrowserPassive::cancelRequested);
    haltScanButton->setVisible(progressCancelable);
    // A spacer already in a layout takes on its new size only after the layout has been
    // invalidated.
    verticalLayout->invalidate();
}

void DicomImportDialog::hideProgress()
{
    // This also runs at the end of local scans, receives and uploads, so the tabs and buttons are
    // given back only if a query had locked them.
    if (queryProcessRunning) {
        for (const QMetaObject::Connection& c : queryHaltConnections)
            disconnect(c);
        queryHaltConnections.clear();
        queryProcessRunning = false;
        for (QWidget* page : {tabLocal, tabPACSPassive}) {
            const int index = tabWidget->indexOf(page);
            if (index >= 0) {
                tabWidget->setTabEnabled(index, true);
                page->setEnabled(true);
            }
        }
        buttonBox->setEnabled(true);
    }
    receiveProcessRunning = false;
    // Back to the default for the next user of the row: a local scan or an upload never sets this
    // flag and relies on finding it true, or its halt button would stay hidden.
    progressCancelable = true;
    progressSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    progressBar->hide();
    haltScanButton->hide();
    verticalLayout->invalidate();
}

void DicomImportDialog::setProgressText(const QString& text) { progressBar->setFormat(text); }

void DicomImportDialog::setProgressTask(KRV_Task* task)
{
    const QString name = task ? task->getName() : QString();
    // Without a task or a task name the bar falls back to %p%, the placeholder QProgressBar
    // replaces with the percentage.
    progressBar->setFormat(name.isEmpty() ? QStringLiteral("%p%") : name);
}

void DicomImportDialog::updateFromCacheIfPossible()
{
    if (dicomBrowser->isBusy())
        return;
    setDirectory(QDir(pathLineEdit->text()));
    if (krv::DcmScanCache::exists(dicomBrowser->directory())) {
        // setDirectory loads the cache only when the path has changed. Loading it here as well
        // brings in what another browser has written for the same folder in the meantime.
        dicomBrowser->loadFromScanCache();
        dicomBrowser->updatePatients();
    } else {
        resultFiles.clear();
        dicomBrowser->clearSelection();
        dicomBrowser->clearModel(true);
    }
}

// The value tells only whether the halt button may stop the query. Even false marks the query as
// running, since the signal itself announces the work; hideProgress resets both flags.
void DicomImportDialog::makePACSDownloadCancelable(bool value)
{
    progressCancelable = value;
    queryProcessRunning = true;
}

void DicomImportDialog::makePACSPassiveCancelable(bool value)
{
    progressCancelable = value;
    receiveProcessRunning = true;
}

void DicomImportDialog::stopUpload()
{
    if (upload->isRunning())
        upload->stop();
}

void DicomImportDialog::switchBrowsingMode(int index)
{
    // Goes by the page and not by the index, because the position of a tab depends on which PACS
    // pages are present.
    QWidget* page = tabWidget->widget(index);
    if (page == tabLocal) {
        browsingMode = 0;
        if (!autoUpdateChecked)
            autoUpdateCollection();
        // The PACS browsers can change the local folder's contents. If one reports that, the lists
        // are reloaded from the cache, unless the automatic update above has just started a scan:
        // then the call returns at once, as the browser is busy.
        if ((queryBrowser && queryBrowser->needsRefresh()) || (receiveBrowser && receiveBrowser->hasLocalChanges()))
            updateFromCacheIfPossible();
        seachLineEdit->setFocus();
    } else if (page == tabPACS) {
        browsingMode = 1;
        if (queryBrowser)
            queryBrowser->focusPatientName();
    } else if (page == tabPACSPassive) {
        browsingMode = 2;
        if (receiveBrowser)
            receiveBrowser->clearLocalChanges();
    }
    changeImportAvailability();
}

void DicomImportDialog::blockTabsWhileInFileReceiveMode(bool lookingForFiles)
{
    for (int i = 0; i < tabWidget->count(); ++i) {
        QWidget* page = tabWidget->widget(i);
        if (page == tabPACSPassive)
            continue;
        tabWidget->setTabEnabled(i, !lookingForFiles);
        page->setEnabled(!lookingForFiles);
    }
}

void DicomImportDialog::changeImportAvailability()
{
    if (importBlocked)
        return;
    DicomBrowserBase* browser = browserOfMode();
    // Exactly one series has to be selected. The selection has one entry per series row, so two
    // series of the same study count as two and switch Open off.
    openButton->setEnabled(browser && browser->selectedSeries(false).size() == 1);
}

void DicomImportDialog::updateSelectSeries()
{
    // Open stands for one series; a click that reaches here without one
    // (the selection changed meanwhile) does nothing.
    DicomBrowserBase* browser = browserOfMode();
    // Unlike the button's own state, this accepts the previous selection, because the cancel
    // request sent by the same click can already have emptied the live one.
    if (!browser || browser->selectedSeries(true).size() != 1)
        return;
    if (browsingMode == 1 && queryBrowser && !queryBrowser->getSelectedWasRetrieved(false)) {
        // A second click while the retrieval runs is refused by the browser.
        if (queryBrowser->isBusy())
            return;
        // The series opens when its retrieval has ended.
        openAfterRetrieval = queryBrowser->retrieveSelectedSeries(false);
        return;
    }
    accept();
}

void DicomImportDialog::openRetrievedSeries(krv::RetrievalState state)
{
    if (!openAfterRetrieval)
        return;
    // Cleared before the outcome is handled, so one click opens at most once. The warning below
    // runs its own event loop, in which a further retrievalFinished could arrive.
    openAfterRetrieval = false;
    switch (state) {
    case krv::RetrievalState::RetrievalComplete:
        accept();
        return;
    // More series came than the one asked for, so the choice goes back to the user: the dialog
    // warns and stays open. An incomplete retrieval leaves it open too, without a message from
    // here.
    case krv::RetrievalState::RetrievalAddedSeries: {
        KRV_MessageBox box;
        box.setModal(true);
        box.setTitle(tr("Warning"));
        box.setText(tr("Several series with similar characteristics were found!"));
        box.setIconType(QStringLiteral("Warning"));
        box.setStandardButtons(QDialogButtonBox::Ok);
        box.exec();
        return;
    }
    case krv::RetrievalState::RetrievalIncomplete:
        return;
    }
}

// Can give null, as the two PACS browsers do not exist before a profile has been set. Every caller
// has to check the result.
DicomBrowserBase* DicomImportDialog::browserOfMode() const
{
    switch (browsingMode) {
    case 0:
        return dicomBrowser;
    case 1:
        return queryBrowser;
    case 2:
        return receiveBrowser;
    default:
        return nullptr;
    }
}

QStringList DicomImportDialog::exportToDirectory(bool forPatient)
{
    return krv::exportSelectionToDirectory(dicomBrowser, forPatient, this);
}

void DicomImportDialog::uploadFilesToPACS(const QStringList& files, const QString& progressText)
{
    upload->run(activeUploadScanner(), files, progressText);
}

void DicomImportDialog::uploadPatientToPACS()
{
    uploadFilesToPACS(dicomBrowser->filesOfSelectedPatients(), tr("Uploading Patient ..."));
}

void DicomImportDialog::uploadSeriesToPACS()
{
    // Takes the live selection only, without the fallback that Open uses, so a selection that has
    // been cleared does not send its series.
    uploadFilesToPACS(dicomBrowser->filesOfSelectedSeries(false), tr("Uploading Series ..."));
}
