#include "mainwindow/OpenController.h"

#include "app/services/MessageBoxPresenter.h"
#include "app/services/UnshownErrorMessages.h"
#include "caselayer/CaseLayer.h"
#include "dataset/ImageDataset.h"
#include "dicom/DicomProbe.h"
#include "dicom/browser/DicomImportDialog.h"
#include "importui/MaskImportControl.h"
#include "importui/MeshImportControl.h"
#include "io/ImporterFactory.h"
#include "mainwindow/FileCheckProgress.h"
#include "mainwindow/FileOpenDispatcher.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/OpenCheck.h"
#include "mainwindow/OpenControllerHost.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/VolumeSourceText.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tasks/KRV_TaskManager.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/RawImportDialog.h"
#include "widgets/StatusBarWidget.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace krv {

OpenControllerHost::~OpenControllerHost() = default;

namespace {

// The window's texts keep the window's translation context.
QString windowText(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

}  // namespace

// The controller's side of the file dispatcher.
class OpenController::Loaders : public FileOpenLoaders {
public:
    explicit Loaders(OpenController* controller)
        : FileOpenLoaders(controller->m_parts.probe)
        , c(controller)
        , project(controller->m_parts.project)
    {
    }
    // A recent file the open did not take along is dropped: that open was
    // refused before it started.
    ~Loaders() override { c->m_recentOnceOpened.clear(); }
    bool closeCase() override { return c->m_host->closeCase(); }
    bool refuseBeforeClose(VolumeSource& source) override { return c->refuseUnopenable(source, *this); }
    bool askOptionsBeforeClose(VolumeSource& source) override { return c->askVolumeOptions(source); }
    // Without the window's project part only volumes open.
    void openXmlProject(const QString& fileName) override
    {
        c->openProject([&] { return project->openXmlProject(fileName); });
    }
    void openContainerProject(const QString& fileName) override
    {
        c->openProject([&] { return project->openContainerProject(fileName); });
    }
    bool restoreBackup(const QString& fileName) override { return project && project->restoreBackup(fileName); }
    void openBackup(const QString& projectFile) override
    {
        c->openProject(
            [&] { return project->openContainerProject(project->backups().backupFileName(), projectFile); });
    }
    void openProjectArchive(const QString& fileName) override
    {
        c->openProject([&] { return project->openDicomArchive(fileName); });
    }
    void openDataset(const VolumeSource& source) override { c->openVolume(source); }
    void importMeshes(const QStringList& fileNames, bool) override { c->importMeshes(fileNames); }
    void showFileError(const QString& text) override { c->reportFileError(text); }
    void showUnsupportedFormat() override { c->m_host->showUnsupportedFormat(); }
    void addRecentFileOnceOpened(const QString& fileName) override { c->m_recentOnceOpened = fileName; }

private:
    OpenController* c;
    MainWindowProject* project;
};

OpenController::OpenController(const Parts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_host(parts.host)
{
    // A check that takes long shows its progress and can be cancelled.
    if (!m_parts.probe)
        m_parts.probe = [window = m_parts.window](const QString& file) {
            FileCheckProgress progress(window, file);
            return dcm::probeFile(file, dcm::TiffCompanion::Checked, std::ref(progress));
        };
}

OpenController::~OpenController() = default;

void OpenController::reportFileError(const QString& text)
{
    m_host->reportFileError(text, QString());
}

bool OpenController::reportUnreadable(const QStringList& fileNames)
{
    for (const QString& name : fileNames) {
        const QFileInfo info(name);
        if (!info.exists()) {
            reportFileError(windowText("The file \"%1\" does not exist.").arg(name));
            return true;
        }
        if (info.isDir()) {
            reportFileError(windowText("\"%1\" is a folder, not a file.").arg(name));
            return true;
        }
    }
    return false;
}

void OpenController::openFile(const QStringList& fileNames, int types)
{
    if (fileNames.isEmpty() || !types)
        return;
    // What is not there is reported as missing, whatever its name promises.
    if (reportUnreadable({fileNames.first()}))
        return;
    Loaders loaders(this);
    fileopen::openFileList(loaders, fileNames, types);
}

void OpenController::openFile(const QString& fileName, const QString& fileType, bool addRecentFiles)
{
    Loaders loaders(this);
    fileopen::openFile(loaders, fileName, fileType, addRecentFiles);
}

void OpenController::openRecentFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    Loaders loaders(this);
    fileopen::openFileOfKind(loaders, fileName, detectRememberedFileKind(fileName, loaders), true);
}

bool OpenController::refuseUnreadableDataset(const QStringList& files)
{
    // Each file of a series must be readable.
    if (reportUnreadable(files))
        return true;
    for (const QString& file : files)
        if (QFileInfo(file).size() == 0) {
            reportFileError(windowText("The file \"%1\" is empty.").arg(file));
            return true;
        }
    return false;
}

bool OpenController::refuseUnopenable(VolumeSource& source, ProgramFileKindLookup& lookup)
{
    if (refuseUnreadableDataset(VolumeSourceText::presentFiles(source)))
        return true;
    const FileKind kind = source.kind;
    const QString first = source.firstFile();
    const bool dicom = kind == FileKind::Dicom || kind == FileKind::DicomSeries || kind == FileKind::ProjectArchive;
    if (dicom && !source.probe)
        source.probe = lookup.probe(first);
    // A check the user stopped opens nothing and has nothing to tell.
    if (dicom && source.probe->refused == dcm::CheckStopped)
        return true;
    // The probe has opened a DICOM file already; it is opened again only to
    // learn why it could not be.
    if (!dicom || !source.probe->opened) {
        QFile file(first);
        if (!file.open(QIODevice::ReadOnly)) {
            reportFileError(windowText("The file \"%1\" cannot be read: %2.").arg(first, file.errorString()));
            return true;
        }
        file.close();
    }
    opencheck::Problem problem;
    switch (kind) {
    case FileKind::ContainerProject: problem = opencheck::containerProblem(first); break;
    case FileKind::XmlProject: problem = opencheck::xmlProjectProblem(first); break;
    case FileKind::MetaImage: problem = opencheck::metaImageProblem(first); break;
    case FileKind::ImporterVolume:
        problem = opencheck::importedVolumeProblem(first, VolumeSourceText::formatWord(source));
        break;
    case FileKind::Dicom:
    case FileKind::DicomSeries:
    case FileKind::ProjectArchive: problem = opencheck::dicomImageProblem(first, *source.probe); break;
    default: break;
    }
    // The series reader refuses the whole series for any one file it cannot
    // read; that is told now, while the open case is still there.
    if (!problem.found() && kind == FileKind::DicomSeries && !source.probe->hasTiffCompanion) {
        // Each file's header is loaded: a long series shows its progress.
        FileCheckProgress progress(m_parts.window, first);
        problem = opencheck::dicomSeriesProblem(VolumeSourceText::presentFiles(source), std::ref(progress));
    }
    if (problem.stopped)
        return true;
    if (!problem.found())
        return false;
    m_host->reportFileError(problem.text, problem.details);
    return true;
}

void OpenController::openDataset(const QString& fileName, KrvResourceType typeHint, const QString& fileType)
{
    if (fileName.isEmpty())
        return;
    // A complete format word (options after ";") is read as it is.
    if (VolumeSourceText::isCompleteFormatWord(fileType)) {
        const VolumeSource source = VolumeSourceText::fromFormatWord(fileName, fileType);
        if (!refuseUnreadableDataset(VolumeSourceText::presentFiles(source)))
            loadDataset(source, typeHint);
        return;
    }
    Loaders loaders(this);
    VolumeSource source = VolumeSourceText::fromFileName(fileName, detectFileKind(fileName, fileType, loaders));
    source.probe = loaders.probed(source.firstFile());
    openVolume(std::move(source), typeHint);
}

bool OpenController::askVolumeOptions(VolumeSource& source)
{
    // Asked once: options answered before the case closed stand.
    if (!source.options.isEmpty())
        return true;
    const QString fileName = VolumeSourceText::fileName(source);
    if (source.kind == FileKind::Raw) {
        QString word;
        if (!askRawImportOptions(fileName, word, windowText("Open RAW"), m_parts.window))
            return false;
        VolumeSourceText::takeRawWord(source, word);
    } else if (source.kind == FileKind::ImporterVolume) {
        if (std::shared_ptr<DatasetImporter> importer =
                DatasetImporterFactory::createForSuffix(VolumeSourceText::formatWord(source))) {
            const DatasetImporter::PrepareResult prepared =
                importer->prepare(fileName, nullptr, windowText("Open Image Stack"), m_parts.window);
            if (!prepared.accepted)
                return false;
            source.options = prepared.options;
        }
    }
    return true;
}

void OpenController::openVolume(VolumeSource source, KrvResourceType typeHint)
{
    const QString fileName = VolumeSourceText::fileName(source);
    if (fileName.isEmpty() || refuseUnreadableDataset(VolumeSourceText::presentFiles(source)))
        return;
    // The user stopped the check of its kind: nothing to open, nothing to tell.
    if (source.probe && source.probe->refused == dcm::CheckStopped)
        return;
    if (!isVolumeKind(source.kind)) {
        // Not silent: the user chose a file and should learn why nothing opens.
        reportFileError(
            windowText("The file \"%1\" cannot be opened as an image volume.").arg(QFileInfo(fileName).fileName()));
        return;
    }
    if (!askVolumeOptions(source))
        return;
    loadDataset(source, typeHint);
}

void OpenController::openProject(const std::function<bool()>& open)
{
    // Without the window's project part only volumes open.
    MainWindowProject* project = m_parts.project;
    const QString recent = std::exchange(m_recentOnceOpened, QString());
    if (!project)
        return;
    if (recent.isEmpty()) {
        open();
        return;
    }
    // The end may come before open returns (a project folder without
    // resources to read): connected first, dropped when nothing started.
    auto ended = std::make_shared<QMetaObject::Connection>();
    *ended = connect(project, &MainWindowProject::openEnded, this, [this, recent, ended](bool opened) {
        disconnect(*ended);
        if (opened)
            m_host->addRecentFile(recent);
    });
    if (!open())
        disconnect(*ended);
}

void OpenController::loadDataset(const VolumeSource& source, KrvResourceType typeHint)
{
    const QString recent = std::exchange(m_recentOnceOpened, QString());
    const CaseLayer::VolumeLoad load = m_parts.caseLayer->openVolume(source, typeHint);
    if (!load.task) {
        reportFileError(load.text);
        return;
    }
    m_host->holdControls(true);
    m_host->setLoading(true);
    KRV_ResourceLoadTask* task = load.task;
    // Stopped, nothing of the load stays (the task and the case layer see
    // to it) and the window is left empty and unlocked, without a message
    // for what the user chose.
    offerStopInStatusBar(m_parts.status, task, this);
    // The resource manager has shown this load's errors as it met them; the
    // fill must not show them a second time. A stopped load has nothing to
    // say.
    auto fill = [this] {
        takeUnshownErrorMessages();
        m_host->fillWindow();
    };
    // Only a volume the window now shows joins the recent files: a load
    // that failed leaves the window empty, a stopped one adds nothing.
    connect(task, &KRV_Task::taskFinished, this, [this, fill, recent] {
        fill();
        if (!recent.isEmpty() && m_host->currentDataset())
            m_host->addRecentFile(recent);
    });
    connect(task, &KRV_Task::taskTerminated, this, fill);
    m_parts.resources->trackTask(task);
}

void OpenController::openDicomFiles(const QStringList& dicomFiles)
{
    // The dispatcher closes the open case, once it has looked at the files;
    // the one look at the first file serves the whole open.
    if (dicomFiles.isEmpty())
        return;
    Loaders loaders(this);
    if (dicomFiles.size() == 1 && loaders.lookAt(dicomFiles.first()) == DicomLook::ProjectArchive) {
        fileopen::openFile(loaders, dicomFiles.first(), QString(), true);
        return;
    }
    fileopen::openSource(loaders, VolumeSourceText::dicomFiles(dicomFiles), false);
}

// --- The DICOM Collection: the window's one way into the DICOM import
// dialog, built over the task manager and the PACS network module.

QStringList OpenController::getDicomFiles(Tribool showPacsTab, bool importDicom, const QString& startFolder)
{
    if (m_dicomImportDialog)
        return m_dicomImportDialog(showPacsTab, importDicom, startFolder);
    ::DicomImportDialog dialog(m_parts.tasks, m_parts.window);
    dialog.setPACSNetworkModule(m_parts.pacs);
    dialog.loadSettings();
    dialog.setImportDicom(importDicom);
    dialog.setInitialDirPath(startFolder);
    // Undecided keeps the tab the settings restored.
    if (importDicom || showPacsTab == Tribool::False || !startFolder.isEmpty())
        dialog.setCurrentTab(0);
    else if (showPacsTab == Tribool::True)
        dialog.setCurrentTab(1);
    m_dicomCollection = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_dicomCollection = nullptr;
    const bool closing = m_closeAfterDicomCollection;
    m_closeAfterDicomCollection = false;
    const QStringList files = accepted && !closing ? dialog.dicomFiles() : QStringList();
    dialog.saveSettings();
    // A close asked for while the dialog's work ran comes now that the PACS
    // client is no longer in use; it may still be refused (the save question).
    if (closing && m_parts.window)
        QTimer::singleShot(0, m_parts.window, &QWidget::close);
    return files;
}

bool OpenController::closeDicomCollection()
{
    if (!m_dicomCollection)
        return false;
    m_closeAfterDicomCollection = true;
    m_dicomCollection->done(QDialog::Rejected);
    return true;
}

void OpenController::openPatientCollection(Tribool showPacsTab, bool importDicom)
{
    openDicomFiles(getDicomFiles(showPacsTab, importDicom, QString()));
}

void OpenController::openDiskWithPatientCollection(const QDir& diskDrive)
{
    openDicomFiles(getDicomFiles(Tribool::False, false, diskDrive.absolutePath()));
}

// --- Segmentations and 3D models from files into the open project: the
// file dialog, the per-file questions and the run of an import control.

QModelIndex OpenController::importParent(int category) const
{
    TreeWidgetWrapper* trees = m_parts.trees;
    if (!trees)
        return QModelIndex();
    if (QItemSelectionModel* selection = trees->selectionModel(category)) {
        const QModelIndexList rows = selection->selectedRows(0);
        if (!rows.isEmpty())
            return rows.first();
    }
    return trees->rootIndex(category);
}

QStringList OpenController::importableFiles(const QStringList& files, const QString& what)
{
    // What is not there stops the call, as for opening.
    if (reportUnreadable(files))
        return {};
    // Structures join a project: without one there is nowhere to put them.
    if (!m_parts.caseRecords->hasCaseRecord()) {
        reportFileError(windowText("Cannot import the %1 \"%2\": open a dataset or project first.")
                            .arg(what, QFileInfo(files.first()).fileName()));
        return {};
    }
    QStringList kept;
    for (const QString& file : files) {
        if (QFileInfo(file).size() == 0)
            reportFileError(windowText("The file \"%1\" is empty.").arg(file));
        else
            kept << file;
    }
    return kept;
}

void OpenController::importMasks()
{
    QStringList filters{windowText("All Files (*)"), windowText("RAW (*.raw)"), windowText("MetaIO (*.mhd)"),
                        windowText("DICOM (*.dcm)")};
    filters << DatasetImporterFactory::allFilters();
    importMasks(KRV_FileDialog::getOpenFileNames(m_parts.window, windowText("Import Segmentation"),
                                                 m_host->folder(OpenControllerHost::Folder::Masks),
                                                 filters.join(QStringLiteral(";;"))));
}

void OpenController::importMasks(const QStringList& maskList)
{
    if (maskList.isEmpty())
        return;
    const vorl::ImageDataset* current = m_host->currentDataset();
    const QStringList files = importableFiles(maskList, windowText("segmentation"));
    QList<QPair<QString, QString>> list;
    for (const QString& file : files) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        QString type;
        if (suffix == QLatin1String("dcm") || suffix == QLatin1String("mhd")) {
            // Read by the mask resource as they are.
        } else if (std::shared_ptr<DatasetImporter> importer =
                       suffix.isEmpty() ? nullptr : DatasetImporterFactory::createForSuffix(suffix)) {
            // A stack question cancelled drops the whole call: the user
            // stopped the import, not only this file.
            const DatasetImporter::PrepareResult prepared =
                importer->prepare(file, current, windowText("Import Image Stack"), m_parts.window);
            if (!prepared.accepted)
                return;
            type = prepared.options.isEmpty() ? suffix : suffix + QLatin1Char(';') + prepared.options;
        } else if (!askRawImportOptions(file, type, current, windowText("Import RAW"), m_parts.window)) {
            continue;
        }
        list.append({file, type});
    }
    if (list.isEmpty())
        return;
    m_host->setFolder(OpenControllerHost::Folder::Masks, QFileInfo(maskList.first()).absolutePath());
    kernel::MedicalCaseRecordModule* records = m_parts.caseRecords;
    MaskImportControl importer(m_parts.trees, [records] { return records->caseRecord(); }, m_parts.resources,
                               m_parts.textures, m_parts.window);
    importer.setReferenceDataset(const_cast<vorl::ImageDataset*>(current));
    structureImport(importer, list, importParent(TreeWidgetItem::Mask));
    m_host->structuresImported(TreeWidgetItem::Mask);
}

void OpenController::importMeshes(const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return;
    QList<QPair<QString, QString>> list;
    QStringList unknown;
    for (const QString& file : importableFiles(fileNames, windowText("mesh"))) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (!suffix.isEmpty() && MeshImporterFactory::supportsSuffix(suffix))
            list.append({file, suffix});
        else
            unknown << QFileInfo(file).fileName();
    }
    // Not dropped in silence: the user chose these files.
    if (!unknown.isEmpty())
        reportFileError(
            windowText("Not a 3D model format this program reads: %1").arg(unknown.join(QStringLiteral(", "))));
    if (list.isEmpty())
        return;
    m_host->setFolder(OpenControllerHost::Folder::Meshes, QFileInfo(fileNames.first()).absolutePath());
    kernel::MedicalCaseRecordModule* records = m_parts.caseRecords;
    MeshImportControl importer(m_parts.trees, [records] { return records->caseRecord(); }, m_parts.resources,
                               m_parts.textures, m_parts.window);
    importer.setCenterProvider([this](double* centre) {
        double box[6];
        if (!datasetWorldBounds(box))
            return;
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] = 0.5 * (box[2 * axis] + box[2 * axis + 1]);
    });
    structureImport(importer, list, importParent(TreeWidgetItem::Mesh));
    m_host->structuresImported(TreeWidgetItem::Mesh);
}

bool OpenController::datasetWorldBounds(double box[6]) const
{
    const vorl::ImageDataset* current = m_host->currentDataset();
    if (!current)
        return false;
    const std::size_t* d = current->dimensions();
    const vorl::WorldCoordinates a = current->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    const vorl::WorldCoordinates b = current->worldEmbedding.voxelToWorld(
        vorl::DatasetCoordinates(int(d[0]) - 1, int(d[1]) - 1, int(d[2]) - 1, 0, 0));
    for (int axis = 0; axis < 3; ++axis) {
        box[2 * axis] = std::min(a[axis], b[axis]);
        box[2 * axis + 1] = std::max(a[axis], b[axis]);
    }
    return true;
}

bool OpenController::structureImport(StructureImporter& importer, const QList<QPair<QString, QString>>& files,
                                     const QModelIndex& parent)
{
    if (files.isEmpty())
        return false;
    m_host->holdControls(true);
    QWidget* window = m_parts.window;
    connect(&importer, &StructureImporter::errorOccured, this,
            [this, window](const QString& icon, const QString& title, const QString& message, const QString& details) {
                if (icon == QLatin1String("Critical"))
                    m_host->fileErrorShown(message);
                MessageBoxRequest request;
                request.iconType = icon;
                request.title = title;
                request.text = message;
                request.details = details;
                request.buttons = QDialogButtonBox::Ok;
                request.parent = window;
                MessageBoxPresenter::show(request);
            });
    // The files are read as a task that the status bar follows and can
    // cancel; meanwhile the window paints and the case cannot be closed.
    importer.setTaskManager(m_parts.tasks);
    StatusBarWidget* status = m_parts.status;
    QMetaObject::Connection read;
    if (status) {
        status->showCancelAllTasksButton();
        // Once read, nothing is left to cancel: the naming questions follow.
        read = connect(m_parts.tasks, &KRV_TaskManagerInterface::tasksFinished, status,
                       &StatusBarWidget::hideCancelAllTasksButton);
    }
    const bool wasLoading = m_host->loading();
    m_host->setLoading(true);
    const bool imported = importer.importFiles(files, parent);
    m_host->setLoading(wasLoading);
    if (status) {
        disconnect(read);
        status->hideCancelAllTasksButton();
    }
    if (imported)
        m_host->checkConsistency();
    m_host->holdControls(false);
    return imported;
}

void offerStopInStatusBar(StatusBarWidget* status, KRV_Task* task, QObject* context)
{
    if (!status || !task)
        return;
    status->showCancelAllTasksButton();
    const QMetaObject::Connection stop =
        QObject::connect(status, &StatusBarWidget::cancelAllTasksButtonClicked, task, &KRV_Task::requestCancel);
    QPointer<StatusBarWidget> bar = status;
    auto ended = [bar, stop] {
        QObject::disconnect(stop);
        if (bar)
            bar->hideCancelAllTasksButton();
    };
    QObject::connect(task, &KRV_Task::taskFinished, context, ended);
    QObject::connect(task, &KRV_Task::taskTerminated, context, ended);
}

}  // namespace krv
