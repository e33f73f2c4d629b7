#include "mainwindow/MainWindow.h"

#include "app/Application.h"
#include "app/ApplicationState.h"
#include "dataset/ImageDataset.h"
#include "dicom/DicomProbe.h"
#include "io/ImporterFactory.h"
#include "io/RawImportDialog.h"
#include "mainwindow/FileOpenDispatcher.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/SliceViewContainer.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/ResourceServices.h"
#include "tools/framework/ToolInputValidator.h"
#include "tools/framework/ToolSet.h"
#include "tools/framework/ToolSideBar.h"
#include "views/View2D.h"
#include "widgets/AutomaticWindowLevel.h"
#include "widgets/FeedbackManager.h"
#include "widgets/StatusBarWidget.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenuBar>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTimer>

namespace {

const QString geometryKey = QStringLiteral("ui/main_window_geometry");

}  // namespace

// The main window's side of the file dispatcher.
class MainWindow::Loaders : public FileOpenLoaders {
public:
    explicit Loaders(MainWindow* window) : w(window) {}
    bool closeCase() override { return w->closeCase(); }
    DicomKind probe(const QString& fileName) override
    {
        const dcm::ProbeResult result = dcm::probeFile(fileName);
        return result.isProjectArchive() ? DicomKind::ProjectArchive
                                         : result.isDicom() ? DicomKind::Dicom : DicomKind::None;
    }
    QStringList datasetImporterSuffixes() override { return krv::resourceServices().datasetImporterSuffixes(); }
    QStringList meshImporterSuffixes() override
    {
        const auto& services = krv::resourceServices();
        return services.meshImporterSuffixes ? services.meshImporterSuffixes() : QStringList();
    }
    void openXmlProject(const QString& fileName) override { w->m_project->openXmlProject(fileName); }
    void openContainerProject(const QString& fileName) override { w->m_project->openContainerProject(fileName); }
    bool restoreBackup(const QString& fileName) override { return w->m_project->restoreBackup(fileName); }
    void openBackup(const QString& projectFile) override
    {
        w->m_project->openContainerProject(w->m_project->backups().backupFileName(), projectFile);
    }
    // Archives open once the DICOM archive import joins the window; until
    // then the user is told so and the window stays empty and usable.
    void openProjectArchive(const QString& fileName) override { projectLater(fileName); }
    void openDataset(const QString& fileName, const QString& fileType) override
    {
        w->openDataset(fileName, KrvResourceType::Image, fileType);
    }
    void importMeshes(const QStringList& fileNames, bool) override { w->importMeshes(fileNames); }
    void showFileError(const QString& text) override { w->reportFileError(text); }
    void showUnsupportedFormat() override
    {
        krv::MessageBoxRequest request;
        request.iconType = QStringLiteral("Critical");
        request.title = MainWindow::tr("Unsupported File Format");
        request.text = MainWindow::tr("The file could not be opened.");
        request.details = MainWindow::tr("The file format is not supported by this edition.");
        request.buttons = QDialogButtonBox::Ok;
        request.parent = w;
        emit w->fileErrorReported(request.text);
        krv::MessageBoxPresenter::show(request);
    }
    void addRecentFile(const QString& fileName) override { w->addRecentFile(fileName); }

private:
    void projectLater(const QString& fileName)
    {
        w->reportFileError(MainWindow::tr("Cannot open the project \"%1\": this version opens image volumes only.")
                               .arg(QFileInfo(fileName).fileName()));
    }
    MainWindow* w;
};

MainWindow::MainWindow()
    : QMainWindow(nullptr)
    , m_resourceManager(&m_taskManager, this)
    , m_caseRecordModule(new kernel::MedicalCaseRecordModule)
    , m_form(new MainWindowForm)
    , m_feedbackManager(new FeedbackManager(this))
{
    wireProgramServices();
    qRegisterMetaType<vorl::ImageDataset*>("vorl::ImageDataset*");
    m_form->setupUi(this);
    m_form->statusBarWidget->connectManagers(&m_resourceManager, &m_taskManager);
    // Load problems and questions of the resources reach the user as boxes.
    m_resourceManager.setAsker([this](const krv::MessageBoxRequest& request) {
        if (request.iconType == QLatin1String("Critical"))
            emit fileErrorReported(request.text);
        return krv::MessageBoxPresenter::show(request);
    });
    connect(&m_resourceManager, &KRV_ResourceManager::resourceAdded, this, &MainWindow::addResource);
    connect(m_form->viewContainer, &SliceViewContainer::windowLevelChanged, this,
            [this](double window, double level) {
                m_window = window;
                m_level = level;
            });
    createToolSideBar();
    m_lastDir = m_lastMaskDir = m_lastMeshDir = QDir::homePath();
    m_project = std::make_unique<MainWindowProject>(this);
    setMainWindowControlsEnabled(false, false);
    setAttribute(Qt::WA_MouseTracking);
    setViewContainerVisible(false);
}

MainWindow::~MainWindow()
{
    // Views first, while the data they show still exists; then the loads.
    if (m_form->viewContainer)
        m_form->viewContainer->setDataset(nullptr, 0, 0, false);
    delete m_form->centralwidget;
    m_form->centralwidget = nullptr;
    m_taskManager.cancelAllTasks();
    m_project.reset();
    m_resourceManager.clear();
    delete m_caseRecordModule;
}

void MainWindow::createToolSideBar()
{
    m_toolSet = new ToolSet(&m_taskManager, &m_resourceManager, this);
    connect(m_toolSet, &ToolSet::showErrorMessage, this, &MainWindow::showFileErrorDialog);
    m_toolSideBar = new krv::ToolSideBar(m_form->centralwidget);
    m_toolSideBar->setObjectName(QStringLiteral("rightControlPanel"));
    m_toolSideBar->setMinimumWidth(280);
    m_toolSideBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_form->gridLayout->addWidget(m_toolSideBar, 0, 2);
    // Masks, meshes and annotations have no selection to offer yet: only the
    // dataset decides which tools the inputs allow.
    krv::ToolInputValidator::InputProviders providers;
    providers.hasDataset = [this] { return m_currentDataset != nullptr; };
    providers.selectedMaskCount = [] { return 0; };
    providers.selectedMeshCount = [] { return 0; };
    providers.currentAnnotation = [](AnnotationType&, bool&) { return 0; };
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    const int styleId = application && application->applicationState()
                            ? application->applicationState()->stylesheetId()
                            : 0;
    m_toolSideBar->initialize(m_toolSet, styleId, providers);
}

SliceViewContainer* MainWindow::viewContainer() const
{
    return m_form->viewContainer;
}

void MainWindow::windowLevel(double& window, double& level) const
{
    window = m_window;
    level = m_level;
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        lateInit();
        restoreWindowGeometry();
        QTimer::singleShot(0, this, &MainWindow::afterFirstShow);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::lateInit()
{
    if (m_lateInitDone)
        return;
    m_lateInitDone = true;
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    ApplicationState* state = application ? application->applicationState() : nullptr;
    QSettings settings;
    if (state) {
        state->setVoxelInterpolation(settings.value(QStringLiteral("ui/viewport2d_interpolation"), 1).toInt());
        state->setDisplayWorldCoords(settings.value(QStringLiteral("ui/display_world_coordinates"), true).toBool());
        state->setProfileId(settings.value(QStringLiteral("ui/profile"), 0).toInt());
    }
    // Keep the splash out of the way of a feedback dialog.
    connect(m_feedbackManager, &FeedbackManager::feedbackDialogShown, this, &MainWindow::hideSplashScreen);
    connect(m_feedbackManager, &FeedbackManager::feedbackDialogHidden, this, &MainWindow::showSplashScreen);
    if (state)
        state->emitCurrentState();
    m_feedbackManager->notifyGuiStarted();
    // A load started before the window came up keeps the controls until it
    // has filled the window.
    if (!m_loading)
        setMainWindowControlsEnabled(true, false);
}

QRect MainWindow::fittedInto(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveLeft(qBound(area.left(), fitted.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(qBound(area.top(), fitted.top(), area.top() + area.height() - fitted.height()));
    return fitted;
}

void MainWindow::restoreWindowGeometry()
{
    QSettings settings;
    const QByteArray geometry = settings.value(geometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const bool useDefault = geometry.isEmpty() || width() < MinimumRestoredWindowSize.width()
        || height() < MinimumRestoredWindowSize.height();
    const QScreen* screen = useDefault ? nullptr : QGuiApplication::screenAt(frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (useDefault) {
        resize(1600, 900);
        QRect frame(QPoint(), frameGeometry().size());
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    // A geometry saved on a larger screen, or the default on a smaller one,
    // would reach past the screen the window opens on.
    const QRect frame = frameGeometry();
    const QRect fitted = fittedInto(frame, area);
    if (fitted != frame) {
        resize(size() - (frame.size() - fitted.size()));
        move(fitted.topLeft());
    }
    if (settings.value(QStringLiteral("ui/is_maximized"), false).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::afterFirstShow()
{
    if (!m_startedWithoutData)
        return;
    m_startedWithoutData = false;
    if (QSettings().value(QStringLiteral("ui/show_getting_started_dialog"), true).toBool())
        QMetaObject::invokeMethod(this, &MainWindow::openGettingStartedDialog, Qt::QueuedConnection);
}

void MainWindow::openGettingStartedDialog()
{
    // The getting-started dialog joins with the dialogs module.
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // No background tasks and no open case exist yet, so nothing can hold the window.
    event->accept();
    m_feedbackManager->notifyGuiIsShuttingDown();
}

bool MainWindow::reportUnreadable(const QStringList& filenames)
{
    for (const QString& name : filenames) {
        const QFileInfo info(name);
        if (!info.exists()) {
            reportFileError(tr("The file \"%1\" does not exist.").arg(name));
            return true;
        }
        if (info.isDir()) {
            reportFileError(tr("\"%1\" is a folder, not a file.").arg(name));
            return true;
        }
    }
    return false;
}

void MainWindow::openFile(QStringList filenames, OpenFileTypes openTypes)
{
    if (filenames.isEmpty() || !openTypes)
        return;
    // What is not there is reported as missing, whatever its name promises.
    if (reportUnreadable({filenames.first()}))
        return;
    Loaders loaders(this);
    fileopen::openFileList(loaders, filenames, int(openTypes));
}

void MainWindow::openFile(QString filename, QString filetype, bool addRecentFiles)
{
    Loaders loaders(this);
    fileopen::openFile(loaders, filename, filetype, addRecentFiles);
}

bool MainWindow::closeCase()
{
    if (m_loading) {
        reportFileError(tr("Please wait until the current file has been opened."));
        return false;
    }
    if (!m_project->mayCloseCase())
        return false;
    m_project->caseClosed();
    SetVoxelData(nullptr, false);
    setViewContainerVisible(false);
    m_resourceManager.clear();
    m_caseRecordModule->deleteCaseRecord();
    m_projectFileName.clear();
    return true;
}

bool MainWindow::refuseUnreadableDataset(const QString& fileName)
{
    // A series names its files joined with ";"; each must be readable.
    const QStringList parts = fileName.contains(';') && !QFileInfo::exists(fileName)
                                  ? fileName.split(';', Qt::SkipEmptyParts)
                                  : QStringList{fileName};
    if (reportUnreadable(parts))
        return true;
    for (const QString& part : parts)
        if (QFileInfo(part).size() == 0) {
            reportFileError(tr("The file \"%1\" is empty.").arg(part));
            return true;
        }
    return false;
}

void MainWindow::openDataset(QString filename, KrvResourceType type_hint, QString filetype)
{
    if (filename.isEmpty() || refuseUnreadableDataset(filename))
        return;
    const QString suffix = QFileInfo(filename).suffix().toLower();
    const QString key = suffix.isEmpty() ? filetype : suffix;
    if (key == QLatin1String("raw") || filetype == QLatin1String("raw")) {
        QString word;
        if (!krv::askRawImportOptions(filename, word, tr("Open RAW"), this))
            return;
        filetype = word;
    } else if (std::shared_ptr<krv::DatasetImporter> importer = krv::DatasetImporterFactory::createForSuffix(key)) {
        const krv::DatasetImporter::PrepareResult prepared =
            importer->prepare(filename, nullptr, tr("Open Image Stack"), this);
        if (!prepared.accepted)
            return;
        filetype = prepared.options.isEmpty() ? key : key + QLatin1Char(';') + prepared.options;
    }
    KRV_Resource* resource = m_resourceManager.createResourceForFile(filename, type_hint, filetype);
    if (!resource) {
        // Not silent: the user chose a file and should learn why nothing opens.
        reportFileError(tr("The file \"%1\" cannot be opened as an image volume.").arg(QFileInfo(filename).fileName()));
        return;
    }
    setMainWindowControlsEnabled(false, false);
    m_loading = true;
    auto* task = new KRV_ResourceLoadTask;
    task->setName(tr("Opening Dataset..."));
    task->addLoadNode(resource, filename, filetype);
    m_caseRecordModule->resetCaseRecord();
    connect(task, &KRV_ResourceLoadTask::resourceLoaded, this, &MainWindow::initFromImport);
    connect(task, &KRV_Task::taskFinished, this, &MainWindow::fillQvnmUi);
    m_resourceManager.trackTask(task);
}

void MainWindow::openDicomFiles(QStringList dicomFiles)
{
    if (dicomFiles.isEmpty() || !closeCase())
        return;
    if (dicomFiles.size() == 1 && dcm::probeFile(dicomFiles.first()).isProjectArchive()) {
        openFile(dicomFiles.first(), QString(), true);
        return;
    }
    const QString joined = dicomFiles.join(QLatin1Char(';'));
    openFile(joined, KRV_ResourceManager::isFileList(joined) ? QStringLiteral("dcm-seq") : QStringLiteral("dcm"),
             false);
}

void MainWindow::initFromImport(KRV_Resource* res)
{
    if (!res || !res->hasData || !m_caseRecordModule->hasCaseRecord() || res->typeId() != KrvResourceType::Image)
        return;
    m_caseRecordModule->setNewDataset(res->fileName());
}

void MainWindow::addResource(KRV_Resource* res)
{
    if (!res || res->typeId() != KrvResourceType::Image || m_currentDataset)
        return;
    if (auto* image = static_cast<KRV_ResourceImage*>(res); image->dataset()) {
        m_caseRecordModule->assignResourceIdToCaseRecord(res->id(), res->fileName());
        SetVoxelData(image->dataset(), false);
    }
}

void MainWindow::SetVoxelData(const vorl::ImageDataset* dataset, bool refreshOnly)
{
    if (refreshOnly && dataset == m_currentDataset) {
        m_form->viewContainer->renderAll();
        return;
    }
    m_currentDataset = dataset;
    if (!dataset) {
        m_form->viewContainer->setDataset(nullptr, 0, 0, false);
        return;
    }
    double window = 0, level = 0;
    bool modality = false;
    computeAutomaticWindowLevel(dataset, window, level, modality);
    m_form->viewContainer->setDataset(dataset, window, level, modality);
    m_form->viewContainer->view(0)->getWindowLevel(m_window, m_level);
}

void MainWindow::fillQvnmUi()
{
    m_loading = false;
    if (!m_currentDataset) {
        resetAfterEmptyLoad();
    } else {
        setViewContainerVisible(true);
        m_form->viewContainer->renderAll();
        // With or without a case record, the filled window gives the controls back.
        setMainWindowControlsEnabled(true, false);
    }
    emit windowFilled();
}

void MainWindow::resetAfterEmptyLoad()
{
    m_resourceManager.clear();
    m_projectFileName.clear();
    m_caseRecordModule->deleteCaseRecord();
    SetVoxelData(nullptr, false);
    setViewContainerVisible(false);
    setMainWindowControlsEnabled(true, false);
}

void MainWindow::reloadDataset()
{
    KRV_Resource* old = m_resourceManager.findResourceByData(m_currentDataset, KrvResourceType::Image);
    if (!old || m_loading)
        return;
    KRV_Resource* fresh = m_resourceManager.createResourceForFile(old->fileName(), KrvResourceType::Image, QString());
    if (!fresh)
        return;
    m_reloadingResourceId = old->id();
    m_reloadingResource = fresh;
    setMainWindowControlsEnabled(false, false);
    m_loading = true;
    auto* task = new KRV_ResourceLoadTask;
    task->setName(tr("Opening Dataset..."));
    task->addLoadNode(fresh, old->fileName(), QString());
    connect(&m_resourceManager, &KRV_ResourceManager::resourceAdded, this, &MainWindow::reloadFinished);
    // A reload that adds no resource must not lock the window for good.
    connect(task, &KRV_Task::taskFinished, this, [this]() {
        if (m_reloadingResourceId < 0)
            return;
        disconnect(&m_resourceManager, &KRV_ResourceManager::resourceAdded, this, &MainWindow::reloadFinished);
        m_reloadingResourceId = -1;
        m_reloadingResource = nullptr;
        m_loading = false;
        setMainWindowControlsEnabled(true, false);
    });
    m_resourceManager.trackTask(task);
}

void MainWindow::reloadFinished(KRV_Resource* res)
{
    // Only the reloaded resource completes the reload, not another one added meanwhile.
    if (!res || res != m_reloadingResource)
        return;
    m_reloadingResource = nullptr;
    disconnect(&m_resourceManager, &KRV_ResourceManager::resourceAdded, this, &MainWindow::reloadFinished);
    const int oldId = m_reloadingResourceId;
    m_reloadingResourceId = -1;
    m_loading = false;
    setMainWindowControlsEnabled(true, false);
    if (res->typeId() != KrvResourceType::Image)
        return;
    auto* image = static_cast<KRV_ResourceImage*>(res);
    if (KRV_Resource* old = m_resourceManager.getResource(oldId)) {
        if (image->dataset() && m_currentDataset)
            image->dataset()->worldEmbedding = m_currentDataset->worldEmbedding;
        res->setFileName(old->fileName());
    }
    SetVoxelData(image->dataset(), false);
    if (oldId >= 0)
        m_resourceManager.removeResource(oldId);
}

void MainWindow::setMainWindowControlsEnabled(bool enabled, bool)
{
    m_controlsEnabled = enabled;
    m_form->leftControlsPanel->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
    if (m_toolSideBar) {
        if (enabled)
            m_toolSideBar->validator()->checkToolInput();
        else
            m_toolSideBar->validator()->disableAllTools();
    }
}

void MainWindow::setViewContainerVisible(bool visible)
{
    m_form->viewContainer->setVisible(visible);
    m_form->widgetBackground->setVisible(!visible);
}

void MainWindow::setWindowLevel(double window, double level)
{
    m_form->viewContainer->setWindowLevel(window, level);
    m_form->viewContainer->view(0)->getWindowLevel(m_window, m_level);
}

void MainWindow::showFileErrorDialog(QString message)
{
    reportFileError(message);
}

void MainWindow::addRecentFile(const QString& fileName)
{
    m_recentFiles.removeAll(fileName);
    m_recentFiles.prepend(fileName);
    while (m_recentFiles.size() > 10)
        m_recentFiles.removeLast();
    m_lastDir = QFileInfo(fileName).absolutePath();
}

void MainWindow::importMasks(QStringList maskList)
{
    if (maskList.isEmpty() || reportUnreadable(maskList))
        return;
    reportFileError(tr("Cannot import the segmentation \"%1\" yet: no dataset is loaded.")
                        .arg(QFileInfo(maskList.first()).fileName()));
}

void MainWindow::importMeshes(QStringList filenames)
{
    if (filenames.isEmpty() || reportUnreadable(filenames))
        return;
    reportFileError(tr("Cannot import the mesh \"%1\" yet: this version has no mesh importer.")
                        .arg(QFileInfo(filenames.first()).fileName()));
}

void MainWindow::reportFileError(const QString& message)
{
    qWarning("%s", qUtf8Printable(message));
    // Not blocking: start-up goes on, and the box closes with the window.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("File Error"), message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    emit fileErrorReported(message);
}

void MainWindow::setMasksToImport(QStringList maskList)
{
    m_masksToImport = maskList;
}

void MainWindow::setMeshesToImport(QStringList fileNames)
{
    m_meshesToImport = fileNames;
}

void MainWindow::setStartedWithoutData(bool startedWithoutData)
{
    m_startedWithoutData = startedWithoutData;
}

void MainWindow::saveSettings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("ui/is_maximized"), isMaximized());
    settings.setValue(geometryKey, saveGeometry());
}

void MainWindow::saveRecentlyOpened()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("recentfiles"));
    settings.remove(QString());
    settings.setValue(QStringLiteral("dir"), m_lastDir);
    settings.setValue(QStringLiteral("maskDir"), m_lastMaskDir);
    settings.setValue(QStringLiteral("meshDir"), m_lastMeshDir);
    settings.setValue(QStringLiteral("files"), m_recentFiles);
    settings.endGroup();
}

void MainWindow::updateCategoryBarLayout()
{
    // The category bar arrives with the window shell; nothing to fit yet.
}
