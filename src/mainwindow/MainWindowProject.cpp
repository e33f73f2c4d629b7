#include "mainwindow/MainWindowProject.h"

#include <QDir>
#include "snapshots/SnapshotManager.h"
#include "widgets/StatusBarWidget.h"

#include "materials/MaterialsController.h"

#include "app/services/MessageBoxPresenter.h"
#include "app/services/UnshownErrorMessages.h"
#include "dicom/DcmDirectoryScanner.h"
#include "caselayer/CaseEntryIds.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/OpenController.h"
#include "projectui/ProjectScrollTable.h"
#include "mainwindow/ProjectMenu.h"
#include "project/CaseRecordFreeze.h"
#include "project/CaseRecordQueries.h"
#include "project/ContainerExportTask.h"
#include "project/ContainerProject.h"
#include "project/KRV_QvnDcmExportWrapper.h"
#include "project/ProjectDirectoryScanner.h"
#include "project/KRV_QvnDcmImportTask.h"
#include "dicom/DcmHeader.h"
#include "resources/KRV_ResourceImage.h"
#include "snapshots/SnapshotExportRecorder.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/ProjectSeams.h"
#include "project/ShadowFileSave.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "tools/framework/ToolInputValidator.h"
#include "mainwindow/RightControlPanel.h"
#include "widgets/KRV_FileDialog.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <exception>
#include <iostream>

namespace {

// Whether the record shows the mesh of that file name in the 3D view: the
// first mesh of a structure that is stored visible.
bool shownMeshFile(kernel::MedicalCaseRecord* record, const QString& name)
{
    if (!record)
        return false;
    struct Find final : kernel::InformationTreeNode::TraversalAction {
        std::string bare;
        bool shown = false;
        void enterNode(kernel::InformationTreeNode* node) override
        {
            auto* structure = dynamic_cast<kernel::CRSegmentedStructure*>(node);
            kernel::InformationTreeNode* entry = structure ? krv::CaseEntryIds::meshEntry(structure) : nullptr;
            kernel::InformationTreeAttribute* file = entry ? entry->findByPath("Filename") : nullptr;
            if (file && QFileInfo(QString::fromStdString(file->toString())).fileName().toStdString() == bare &&
                MainWindow::storedVisible(structure))
                shown = true;
        }
    } find;
    find.bare = QFileInfo(name).fileName().toStdString();
    record->traverse(find, true);
    return find.shown;
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    krv::MessageBoxRequest request;
    request.iconType = QStringLiteral("Question");
    request.title = title;
    request.text = text;
    request.buttons = QDialogButtonBox::Yes | QDialogButtonBox::No;
    request.parent = parent;
    return krv::MessageBoxPresenter::show(request) == QDialogButtonBox::Yes;
}

}  // namespace

MainWindowProject::MainWindowProject(MainWindow* window)
    : QObject(nullptr),
      w(window),
      m_windowState(window->projectState()),
      m_resources(*window->resourceManager()),
      m_backups([window](const QString& title, const QString& text) { return askYesNo(window, title, text); }),
      m_saver(*this, &m_backups)
{
    m_saver.lastDirectory = m_windowState.lastDirectory;
    m_saver.saveEnded = [this](bool success, kernel::ProjectSaver::Written written, const QString& file) {
        using Written = kernel::ProjectSaver::Written;
        m_backupWriting = false;
        if (written == Written::Backup)
            return;
        // A Save As names the window's project only once its file is in
        // place; an export's copy never does.
        if (written == Written::Project) {
            m_windowState.projectFileName = m_saver.projectFileName;
            m_windowState.lastDirectory = m_saver.lastDirectory;
        }
        updateWindowTitle();
        w->form()->projectsPanel->updateProjectLabel();
        // What was written, never the open project for a copy. A failure has
        // had its box; the line then shows no earlier success.
        const QString shown = QDir::toNativeSeparators(file);
        w->form()->statusBarWidget->showOutcome(
            !success                   ? QString()
            : written == Written::Copy ? tr("Project exported as %1").arg(shown)
                                       : tr("Project saved as %1").arg(shown));
        emit saveEnded(success);
    };
    connect(&m_backups, &kernel::BackupModule::caseBackupTriggered, this, &MainWindowProject::qvnExport);
    // Every fill after a load starts the project unmodified; a restored
    // backup counts as unsaved work.
    connect(w, &MainWindow::windowFilled, this, [this] {
        const bool restored = m_restoringBackup;
        m_restoringBackup = false;
        setProjectModified(restored);
    });
    // New data in a filled window is an edit of the project.
    connect(w->resourceManager(), &KRV_ResourceManager::resourceAdded, this, [this] {
        if (!m_windowState.loading && hasCaseRecord())
            projectChanged();
    });
    // A project's load can be stopped from the status bar, as an opening of
    // a dataset can.
    m_resources.setLoadWatcher([this](KRV_Task* task) { offerStop(task); });
    createActions();
    updateWindowTitle();
}

// Exports' snapshots are never saved; the manager keeps the one of a
// running recording, which restores the user's view when it ends.
void MainWindowProject::deleteInternalSnapshots()
{
    if (krv::SnapshotManager* snapshots = w->snapshotManager())
        snapshots->deleteAllSnapshots(krv::SnapshotManager::Internal);
}

// The DICOM scan caches and the project index caches of the folders above
// a saved project list it.
void MainWindowProject::rescanSavedFile(const QString& target)
{
    krv::DcmDirectoryScanner::scanFiles({target});
    kernel::ProjectDirectoryScanner().updateIndexCaches(target);
}

MainWindowProject::~MainWindowProject()
{
    // A running export reads the resources through this object's adapter:
    // it ends before the adapter goes.
    if (m_runningExport)
        for (KRV_TaskNode* node : m_runningExport->getNodes())
            if (node->getThread())
                node->getThread()->wait();
}

void MainWindowProject::createActions()
{
    // The project menu's save items.
    krv::ProjectMenu* menu = w->mainMenuBar()->projectMenu();
    m_saveAction = menu->saveAction();
    connect(m_saveAction, &QAction::triggered, this, &MainWindowProject::saveCase);
    m_saveAsAction = menu->saveAsAction();
    connect(m_saveAsAction, &QAction::triggered, this, &MainWindowProject::saveCaseAs);
}

// ------------------------------------------------------------------ saving

template <class F>
bool MainWindowProject::withWindowState(F run)
{
    m_saver.projectFileName = m_windowState.projectFileName;
    m_saver.lastDirectory = m_windowState.lastDirectory;
    const bool started = run();
    m_windowState.projectFileName = m_saver.projectFileName;
    m_windowState.lastDirectory = m_saver.lastDirectory;
    updateWindowTitle();
    return started;
}

bool MainWindowProject::saveCase()
{
    if (!mayStartSave(false))
        return false;
    return withWindowState([this] { return m_saver.saveCase(); });
}

bool MainWindowProject::saveCaseAs()
{
    if (!mayStartSave(false))
        return false;
    return withWindowState([this] { return m_saver.saveCaseAs(); });
}

bool MainWindowProject::mayStartSave(bool exporting)
{
    // Not while a project loads or the controls are locked for other work;
    // a refusal is told, as the menu item or shortcut seemed to work.
    QString why;
    if (m_windowState.loading)
        why = tr("the project is still opening. Please try again once it has opened.");
    else if (!hasCaseRecord())
        why = tr("no project is open.");
    else if (m_saver.saveRunning())
        why = tr("another save is still running. Please try again once it has ended.");
    else if (!w->mainWindowControlsEnabled())
        why = tr("the window is busy with other work (an open tool or a running task). Close the tool or wait "
                 "until the work has ended, then try again.");
    if (why.isEmpty())
        return true;
    showFileErrorDialog((exporting ? tr("The project was not exported: %1") : tr("The project was not saved: %1"))
                            .arg(why));
    return false;
}

bool MainWindowProject::saveCaseAsync(const QString& filename, const QString& filetype)
{
    const bool exporting = QFileInfo(filename).absoluteFilePath() !=
                           QFileInfo(m_windowState.projectFileName).absoluteFilePath();
    if (!mayStartSave(exporting))
        return false;
    return withWindowState([&] { return m_saver.saveCaseAsync(filename, filetype); });
}

bool MainWindowProject::qvnExport(const QString& filename)
{
    // A backup runs beside the user's work: it changes no name or folder.
    return m_saver.qvnExport(filename);
}

void MainWindowProject::projectChanged()
{
    setProjectModified(true);
    m_saver.projectChanged();
}

void MainWindowProject::showFileErrorDialog(const QString& text)
{
    w->showFileErrorDialog(text);
}

void MainWindowProject::setProjectModified(bool modified)
{
    // Without a case nothing is unsaved: a change that arrives after the
    // close (a deferred job, a late preview) marks nothing.
    if (!hasCaseRecord())
        modified = false;
    const bool changed = modified != m_modified;
    m_modified = modified;
    // One modified state: the project panel's entry, which Close asks, follows.
    ProjectScrollTable* panel = w->form() ? w->form()->projectsPanel : nullptr;
    if (panel && panel->isProjectModified() != modified)
        panel->setProjectModified(modified);
    m_backups.projectModificationChanged(modified);
    updateWindowTitle();
    w->setWindowModified(modified);
    if (changed)
        emit modifiedChanged(modified);
}

void MainWindowProject::updateWindowTitle()
{
    // "[*]" shows the modified mark.
    const QString file = QFileInfo(m_windowState.projectFileName).fileName();
    w->setWindowTitle(file.isEmpty() ? QStringLiteral("Quorvane[*]") : file + QStringLiteral("[*] - Quorvane"));
    // Exports start beside the project, or for a new case beside its data.
    KRV_FileDialog::setStartFolder(file.isEmpty() ? m_windowState.lastDirectory
                                                  : QFileInfo(m_windowState.projectFileName).absolutePath());
}

QString MainWindowProject::askSaveFileName(const QString& caption, const QString& proposed, const QString& filters)
{
    return KRV_FileDialog::getSaveFileName(w, caption, proposed, filters);
}

void MainWindowProject::addRecentFile(const QString& fileName)
{
    m_windowState.addRecentFile(fileName);
}

void MainWindowProject::setControlsEnabled(bool enabled)
{
    w->setMainWindowControlsEnabled(enabled, false);
    m_saveAction->setEnabled(enabled);
    m_saveAsAction->setEnabled(enabled);
}

void MainWindowProject::checkToolInput()
{
    if (w->mainWindowControlsEnabled() && w->toolSideBar())
        w->toolSideBar()->validator()->checkToolInput();
}

bool MainWindowProject::hasCaseRecord() const
{
    return w->caseRecordModule()->hasCaseRecord();
}

bool MainWindowProject::tasksRunning() const
{
    return w->taskManager()->hasTasks();
}

std::uint64_t MainWindowProject::estimatedSaveBytes() const
{
    return w->resourceManager()->totalSizeEstimate() + w->caseRecordModule()->estimateByteSize();
}

std::function<void()> MainWindowProject::stampProjectDateTime()
{
    kernel::MedicalCaseRecord* record = w->caseRecordModule()->caseRecord();
    std::function<void()> unstamp;
    try {
        unstamp = kernel::stampProjectDateTimeUndoably(record);
    } catch (const std::exception& e) {
        // Without a local clock the project keeps its old date; it still saves.
        std::cerr << "MainWindowProject: " << e.what() << std::endl;
        return {};
    }
    // Only into the project that was stamped, never into one opened since.
    return [this, record, unstamp] {
        if (w->caseRecordModule()->caseRecord() == record)
            unstamp();
    };
}

QString MainWindowProject::projectDisplayName() const
{
    kernel::MedicalCaseRecord* record = w->caseRecordModule()->caseRecord();
    return record ? kernel::projectDisplayName(record) : QString();
}

void MainWindowProject::setProjectName(const QString& name)
{
    if (kernel::MedicalCaseRecord* record = w->caseRecordModule()->caseRecord())
        kernel::getProjectName(record->getProjectData())->setValue(name.toUtf8().toStdString());
}

bool MainWindowProject::startXmlWriter(const QString& shadowFile, bool)
{
    kernel::MedicalCaseRecord* record = w->caseRecordModule()->caseRecord();
    if (!record)
        return false;
    // The previous freeze has ended: only one save runs at a time.
    m_runningFreeze = std::make_unique<CaseRecordFreeze>(record, shadowFile, &m_resources);
    CaseRecordFreeze* freeze = m_runningFreeze.get();
    connect(freeze, &CaseRecordFreeze::errorOccured, this, [this](const QString& e) { m_saver.writerError(e); });
    connect(freeze, &CaseRecordFreeze::savingComplete, this, [this] { m_saver.writerSucceeded(); });
    connect(freeze, &CaseRecordFreeze::savingFailed, this, [this] { m_saver.writerFailed(); });
    freeze->save();
    return true;
}

bool MainWindowProject::startContainerWriter(const QString& shadowFile, const QString& projectName, bool backup)
{
    kernel::MedicalCaseRecord* record = w->caseRecordModule()->caseRecord();
    if (!record)
        return false;
    // Names are given here, on the GUI thread, before the task copies the
    // case record; the export thread then only reads them.
    m_resources.prepareFileNames(2);
    auto* task = new KRV_QvnCryptoExportTask(&m_resources, record, shadowFile, projectName);
    task->setName(backup ? tr("Creating Project Backup ...") : tr("Save Project ..."));
    connect(task, &KRV_QvnCryptoExportTask::errorOccured, this, [this](const QString& e) { m_saver.writerError(e); });
    connect(task, &KRV_QvnCryptoExportTask::exportedProject, this, [this] { m_saver.writerSucceeded(); });
    connect(task, &KRV_Task::taskFailed, this, [this] { m_saver.writerFailed(); });
    // A cancelled export (the window closing) ends the save as failed.
    connect(task, &KRV_Task::taskTerminated, this, [this] { m_saver.writerFailed(); });
    m_backupWriting = backup;
    m_runningExport = task;
    w->taskManager()->addTask(task, true);
    return true;
}

bool MainWindowProject::startDicomArchiveWriter(const QString& shadowFile, const QString& projectName)
{
    kernel::MedicalCaseRecord* record = w->caseRecordModule()->caseRecord();
    if (!record)
        return false;
    // The archive keeps the patient and study of a DICOM-loaded image.
    std::shared_ptr<const DcmItem> header;
    if (w->currentDataset())
        if (const KRV_ResourceManager::ResourcePtr resource = w->resourceManager()->findResourceByData(
                w->currentDataset(), KrvResourceType::Image))
            if (const auto& dicom = static_cast<KRV_ResourceImage*>(resource.get())->dicomHeader)
                header = dicom->dataset();
    m_resources.prepareFileNames(2);
    auto* wrapper = new kernel::KRV_QvnDcmExportWrapper(&m_resources, w->taskManager(), record, header, shadowFile,
                                                        projectName, this);
    connect(wrapper, &kernel::KRV_QvnDcmExportWrapper::exportFinished, this,
            [this](const QStringList& errors) { m_saver.writerFinished(errors); });
    connect(wrapper, &kernel::KRV_QvnDcmExportWrapper::exportFinished, wrapper, &QObject::deleteLater);
    // The pictures come from the snapshots as the picture export takes them.
    auto* recorder = new krv::SnapshotExportRecorder(w->snapshotManager(), wrapper);
    wrapper->exportProject(recorder);
    return true;
}

// ----------------------------------------------------------------- opening

bool MainWindowProject::restoreBackup(const QString& fileName)
{
    return m_backups.checkForBackup(fileName);
}

bool MainWindowProject::openXmlProject(const QString& fileName)
{
    // A save killed while it swapped the data folders is finished or undone
    // before the project is read.
    kernel::ShadowFileSave::recoverInterruptedSave(QFileInfo(fileName).absoluteFilePath());
    kernel::MedicalCaseRecordModule* module = w->caseRecordModule();
    if (!module->openCaseRecord(fileName))
        return false;  // the module has told the reason
    m_windowState.projectFileName = fileName;
    m_saver.projectOrigin = kernel::ProjectSaver::XmlProject;
    m_saver.openedIncomplete = false;
    w->setMainWindowControlsEnabled(false, false);
    m_windowState.loading = true;
    const QFileInfo info(fileName);
    const QString folder = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".data"));
    const auto ended = [this](bool complete) {
        if (complete)
            projectLoaded();
        else
            projectLoadStopped();
    };
    // The record is open: the meshes it shows are prepared with the load.
    if (w->meshesVisible())
        m_resources.setMeshPreparation(
            [module](const QString& name) { return shownMeshFile(module->caseRecord(), name); }, nullptr);
    const bool started = module->loadResources(&m_resources, folder, ended);
    m_resources.setMeshPreparation({}, nullptr);
    if (!started)
        projectLoaded();
    return true;
}

bool MainWindowProject::openContainerProject(const QString& fileName, const QString& projectFile)
{
    kernel::MedicalCaseRecordModule* module = w->caseRecordModule();
    if (fileName.isEmpty() || !module)
        return false;
    module->resetCaseRecord();
    m_restoringBackup = kernel::BackupModule::isBackupFile(fileName);
    m_windowState.projectFileName = projectFile;
    m_saver.projectOrigin = kernel::ProjectSaver::ContainerOrArchive;
    m_saver.openedIncomplete = false;
    w->setMainWindowControlsEnabled(false, false);
    m_windowState.loading = true;
    MainWindowProjectResources* resources = &m_resources;
    const bool meshesShown = w->meshesVisible();
    auto* task = new KRV_TaskSingle(
        [this, resources, module, fileName, meshesShown](ThreadProgress* progress) {
            // The case record is read before the resources: the meshes it
            // shows are known as they arrive. Hidden ones are left to the
            // view, which computes them when they are shown.
            if (meshesShown)
                resources->setMeshPreparation(
                    [module](const QString& name) { return shownMeshFile(module->caseRecord(), name); }, progress);
            kernel::KRV_QvnCryptoImporter importer(resources);
            QObject::connect(&importer, &kernel::KRV_QvnCryptoImporter::progressUpdated,
                             [progress](double value) { progress->update(value); });
            importer.setStopCheck([progress] { return progress->canceled(); });
            importer.importFromFile(fileName, module);
            resources->setMeshPreparation({}, nullptr);
            const QString error = importer.errorText();
            if (!error.isEmpty() && !progress->canceled())
                QMetaObject::invokeMethod(this, [this, error] { showOpenProblems(error); }, Qt::QueuedConnection);
        },
        1);
    task->setName(tr("opening project"));
    offerStop(task);
    connect(task, &KRV_Task::taskFinished, this, &MainWindowProject::projectLoaded);
    // The resources the import added reach the window queued: the stop is
    // handled after them, so none arrives once the case is gone.
    connect(task, &KRV_Task::taskTerminated, this, &MainWindowProject::projectLoadStopped, Qt::QueuedConnection);
    w->taskManager()->addTask(task, true);
    return true;
}

bool MainWindowProject::openDicomArchive(const QString& fileName)
{
    kernel::MedicalCaseRecordModule* module = w->caseRecordModule();
    if (fileName.isEmpty() || !module)
        return false;
    module->resetCaseRecord();
    m_restoringBackup = false;
    m_windowState.projectFileName = fileName;
    m_saver.projectOrigin = kernel::ProjectSaver::ContainerOrArchive;
    m_saver.openedIncomplete = false;
    w->setMainWindowControlsEnabled(false, false);
    m_windowState.loading = true;
    auto* task = new KRV_QvnDcmImportTask(&m_resources, module, fileName);
    task->setName(tr("Opening Project ..."));
    // Set before the task starts and cleared once it has ended: its worker
    // asks it while the import runs, and a Cancel stops a mesh's preparation.
    if (w->meshesVisible()) {
        m_resources.setMeshPreparation(
            [module](const QString& name) { return shownMeshFile(module->caseRecord(), name); },
            task->importProgress());
        const auto cleared = [this] { m_resources.setMeshPreparation({}, nullptr); };
        connect(task, &KRV_Task::taskFinished, this, cleared);
        connect(task, &KRV_Task::taskTerminated, this, cleared);
    }
    connect(task, &KRV_QvnDcmImportTask::failed, this, &MainWindowProject::showOpenProblems, Qt::QueuedConnection);
    connect(task, &KRV_QvnDcmImportTask::warned, this, &MainWindowProject::showOpenProblems, Qt::QueuedConnection);
    offerStop(task);
    connect(task, &KRV_Task::taskFinished, this, &MainWindowProject::projectLoaded);
    // Queued behind the resources the import added, as for a container.
    connect(task, &KRV_Task::taskTerminated, this, &MainWindowProject::projectLoadStopped, Qt::QueuedConnection);
    w->taskManager()->addTask(task, true);
    return true;
}

void MainWindowProject::assignResourceIds()
{
    // Loaded resources have new ids; the case record finds them by file
    // name, as the project folder (XML) or the container (bare) names them.
    kernel::MedicalCaseRecordModule* module = w->caseRecordModule();
    for (KrvResourceType type : {KrvResourceType::Image, KrvResourceType::Mask, KrvResourceType::Mesh,
                                 KrvResourceType::Thumbnail, KrvResourceType::Picture, KrvResourceType::Texture})
        for (const KRV_ResourceManager::ResourcePtr& r : w->resourceManager()->getResources(type)) {
            module->assignResourceIdToCaseRecord(r->id(), r->fileName());
            module->assignResourceIdToCaseRecord(r->id(), QFileInfo(r->fileName()).fileName());
        }
}

void MainWindowProject::projectLoaded()
{
    if (m_windowGoing)
        return;
    kernel::MedicalCaseRecordModule* module = w->caseRecordModule();
    assignResourceIds();
    if (w->currentDataset())
        module->updateCaseRecord(&m_resources);
    showKeptMessages();
    // A project brings its own materials: no presets are added to them.
    w->materialsController()->setImportPresets(false);
    w->fillQvnmUi();
    w->materialsController()->setImportPresets(true);
    // A project that brought nothing to show leaves the window empty.
    emit openEnded(module->hasCaseRecord() && w->currentDataset());
}

void MainWindowProject::offerStop(KRV_Task* task)
{
    m_openingTask = task;
    krv::offerStopInStatusBar(w->form()->statusBarWidget, task, this);
}

void MainWindowProject::stopOpening()
{
    m_windowGoing = true;
    if (m_openingTask)
        m_openingTask->cancel();
}

void MainWindowProject::projectLoadStopped()
{
    if (m_windowGoing)
        return;
    // The user chose to stop: nothing of the project stays, nothing is said
    // about the part read, and the window ends empty and unlocked, as after
    // a stopped opening of a dataset. The fill takes the resources that
    // arrived with the rest of the case.
    kernel::seams::takeKeptUnshownMessages();
    takeUnshownErrorMessages();
    w->caseRecordModule()->deleteCaseRecord();
    w->fillQvnmUi();
    emit openEnded(false);
}

void MainWindowProject::showKeptMessages()
{
    const QStringList messages = kernel::seams::takeKeptUnshownMessages();
    if (!messages.isEmpty())
        showOpenProblems(messages.join(QLatin1Char('\n')));
}

void MainWindowProject::showOpenProblems(const QString& text)
{
    // What the open told of may be missing from the case: Save no longer
    // writes over the file without asking.
    m_saver.openedIncomplete = true;
    showFileErrorDialog(text);
}

// ----------------------------------------------------------------- closing

bool MainWindowProject::mayCloseCase()
{
    if (!m_saver.saveRunning())
        return true;
    showFileErrorDialog(tr("Please wait until the project has been saved."));
    return false;
}

void MainWindowProject::caseClosed(bool changesDiscarded)
{
    // No backup starts for a closed project. A project closed with unsaved
    // changes keeps its last backup unless the user chose to discard them.
    const bool keepBackup = m_modified && !changesDiscarded;
    m_backups.setProjectPath(QString());
    setProjectModified(false);
    if (!keepBackup && !m_backups.projectBasePath().isEmpty())
        m_backups.projectSavedOrClosed();
    m_saver.projectOrigin = kernel::ProjectSaver::NoOrigin;
    m_saver.openedIncomplete = false;
    m_restoringBackup = false;
    // What the last save wrote was of the closed case.
    if (w->form() && w->form()->statusBarWidget)
        w->form()->statusBarWidget->showOutcome(QString());
}

#include "moc_MainWindowProject.cpp"
