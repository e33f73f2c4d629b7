// The main window's file dialogs and recent files, its side of the open
// controller, new empty datasets and the order of the mask overlays.
#include "mainwindow/MainWindow.h"

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "dataset/ImageDataset.h"
#include "io/ImporterFactory.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/InformationTreeNode.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MaterialItemView.h"
#include "mainwindow/OpenController.h"
#include "mainwindow/MainWindowOpenHost.h"
#include "projectui/NewDatasetCreator.h"
#include "projectui/ProjectScrollTable.h"
#include "mainwindow/RecentFilesMenu.h"
#include "structuretrees/TreeWidgetView.h"
#include "viewport/KRVViewport.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/VolumeSourceText.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/StatusBarWidget.h"
#include "widgets/WindowLevelWidget.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QSettings>
#include <QToolButton>

#include <algorithm>

// The host is built first because the controller takes a pointer to it. The pointers are read as
// they stand at this call, so the form must exist and the other members must already be set; one
// assigned later would not reach the controller. The openFile, openDataset and openRecentFile
// calls go through m_opening without a check, so this has to run before them.
void MainWindow::createOpenController()
{
    m_openHost = std::make_unique<OpenHost>(this);
    krv::OpenController::Parts parts;
    parts.host = m_openHost.get();
    parts.window = this;
    parts.caseLayer = m_caseLayer.get();
    parts.resources = &m_resourceManager;
    parts.tasks = &m_taskManager;
    parts.caseRecords = m_caseRecordModule;
    parts.project = m_project.get();
    parts.trees = m_treeWrapper;
    parts.textures = m_textureDatabase;
    parts.pacs = m_pacsModule;
    parts.status = m_form->statusBarWidget;
    m_opening = std::make_unique<krv::OpenController>(parts);
}

void MainWindow::openFile(QStringList filenames, OpenFileTypes openTypes)
{
    m_opening->openFile(filenames, int(openTypes));
}

void MainWindow::openFile(QString filename, QString filetype, bool addRecentFiles)
{
    m_opening->openFile(filename, filetype, addRecentFiles);
}

void MainWindow::openDataset(QString filename, KrvResourceType type_hint, QString filetype)
{
    m_opening->openDataset(filename, type_hint, filetype);
}

void MainWindow::setDicomImportDialog(krv::DicomImportDialog dialog)
{
    m_opening->setDicomImportDialog(std::move(dialog));
}

// Each member's present value serves as the default, so a key absent from the settings leaves that
// folder unchanged. The keys must match those written by saveRecentlyOpened.
void MainWindow::loadLastDirectories()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("recentfiles"));
    m_lastDir = settings.value(QStringLiteral("dir"), m_lastDir).toString();
    m_lastMaskDir = settings.value(QStringLiteral("maskDir"), m_lastMaskDir).toString();
    m_lastMeshDir = settings.value(QStringLiteral("meshDir"), m_lastMeshDir).toString();
    settings.endGroup();
    m_recentFilesMenu->loadRecentFiles();
}

QStringList MainWindow::recentFiles() const
{
    return m_recentFilesMenu->recentFiles();
}

void MainWindow::addRecentFile(const QString& fileName)
{
    // A series is remembered by its first file.
    const QString path = krv::VolumeSourceText::files(fileName).value(0);
    // The folder of the same path becomes the start of the next open dialog: /data/a/1.dcm sets
    // m_lastDir to /data/a.
    m_recentFilesMenu->addRecentFile(path);
    m_lastDir = QFileInfo(path).absolutePath();
}

// The order matters: the group is cleared, then the folders are written, and the menu stores its
// list last. Clearing any later would wipe values just saved.
void MainWindow::saveRecentlyOpened()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("recentfiles"));
    // The group holds the three folders and the list, nothing left over.
    settings.remove(QString());
    settings.setValue(QStringLiteral("dir"), m_lastDir);
    settings.setValue(QStringLiteral("maskDir"), m_lastMaskDir);
    settings.setValue(QStringLiteral("meshDir"), m_lastMeshDir);
    settings.endGroup();
    m_recentFilesMenu->saveRecentFiles();
}

QStringList MainWindow::projectFilters()
{
    // This lambda hides the window's own tr, so the texts are looked up in the KRV_FileDialog
    // translation context instead of the MainWindow one.
    auto tr = [](const char* text) { return QCoreApplication::translate("KRV_FileDialog", text); };
    return {tr("Quorvane Projects (*.qvn)"), tr("Quorvane Projects (*.qvnm)"),
            tr("Quorvane DICOM Project Archives (*.dcm)")};
}

QStringList MainWindow::imageFilters()
{
    auto tr = [](const char* text) { return QCoreApplication::translate("KRV_FileDialog", text); };
    QStringList filters{tr("RAW (*.raw)"), tr("MetaIO (*.mhd)"), tr("DICOM / DICOM-TIFF (*.dcm)")};
    // Formats handled by importers add their own filters, so a newly registered factory shows up
    // in the dialog without a change here.
    for (const auto* factory : krv::DatasetImporterFactory::factories())
        filters << factory->filters();
    return filters;
}

QStringList MainWindow::meshFilters()
{
    QStringList filters{QCoreApplication::translate("KRV_FileDialog", "Polygon Files (*.obj *.stl *.vtp)")};
    for (const auto* factory : krv::MeshImporterFactory::factories())
        filters << factory->filters();
    return filters;
}

QStringList MainWindow::fileFilters(OpenFileTypes typeMask)
{
    // This entry is present for every mask, so a list of size one means that no known type flag
    // was set; getOpenFilenames relies on that.
    QStringList filters{QCoreApplication::translate("KRV_FileDialog", "All Files (*)")};
    if (typeMask & OpenProjectFiles)
        filters << projectFilters();
    if (typeMask & OpenImageFiles)
        filters << imageFilters();
    if (typeMask & OpenMeshFiles)
        filters << meshFilters();
    return filters;
}

// Only a mask of exactly OpenMeshFiles allows several files and starts in the mesh folder. Any
// mix, such as the three flags openProject combines, picks a single file starting from m_lastDir.
QStringList MainWindow::getOpenFilenames(OpenFileTypes typeMask)
{
    const QStringList filters = fileFilters(typeMask);
    if (!typeMask || filters.size() <= 1)
        return {};
    // Qt file dialogs expect the filters as one string separated by double semicolons.
    const QString filter = filters.join(QStringLiteral(";;"));
    if (typeMask == OpenMeshFiles)
        return KRV_FileDialog::getOpenFileNames(this, tr("Import 3D Model"), m_lastMeshDir, filter);
    const QString file = KRV_FileDialog::getOpenFileName(this, tr("Open File"), m_lastDir, filter);
    // A cancelled dialog gives an empty name; it becomes an empty list, not a list holding one
    // empty name.
    return file.isEmpty() ? QStringList() : QStringList{file};
}

void MainWindow::openProject()
{
    const OpenFileTypes all = OpenProjectFiles | OpenImageFiles | OpenMeshFiles;
    openFile(getOpenFilenames(all), all);
}

void MainWindow::openImage()
{
    openFile(getOpenFilenames(OpenImageFiles), OpenImageFiles);
}

void MainWindow::openRecentFile(QString fileName)
{
    m_opening->openRecentFile(fileName);
}

// The open case is closed before the dialog appears, so cancelling the dialog does not bring it
// back. If closeCase refuses, nothing is asked or created.
void MainWindow::newDataset()
{
    if (!closeCase())
        return;
    const NewDatasetResult result = NewDatasetCreator(this).createNewDataset();
    if (!result.dataset || result.name.isEmpty())
        return;
    // Materials arrive with their module; until then the new project holds
    // the dataset alone.
    const QString failed = m_caseLayer->newCase(result.dataset, result.name);
    // newCase answers with an error text, and an empty one means success.
    if (!failed.isEmpty()) {
        reportFileError(failed);
        return;
    }
    // The new project has no file yet; a path kept from the previous project would wrongly belong
    // to this one. It is cleared before the window is filled.
    m_projectFileName.clear();
    fillQvnmUi();
}

// Gathers mask ids in order, turns them into datasets and hands the same list to each existing
// viewport. An order source, when set, decides alone; otherwise ascending ids stand for the order
// of creation, so 7, 3, 5 becomes 3, 5, 7.
void MainWindow::reloadMaskOrder()
{
    QList<int> ids;
    if (m_maskOrderSource) {
        ids = m_maskOrderSource();
    } else {
        // No mask tree to reorder them yet: the order in which they were made.
        for (const KRV_ResourceManager::ResourcePtr& mask : m_resourceManager.getResources(KrvResourceType::Mask))
            ids << mask->id();
        std::sort(ids.begin(), ids.end());
    }
    QVector<const vorl::ImageDataset*> order;
    for (int id : ids) {
        // A mask whose resource is gone has no overlay; the others keep their order.
        const KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resourceOfId(&m_resourceManager, id);
        // The type check is what makes the static_cast valid, since an id alone does not tell the
        // kind of resource. With ids 3, 5, 7 and no mask behind 5, the order holds the datasets of
        // 3 and 7.
        if (resource && resource->typeId() == KrvResourceType::Mask)
            if (const vorl::ImageDataset* dataset = static_cast<KRV_ResourceMask*>(resource.get())->dataset())
                order << dataset;
    }
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->setOverlayOrder(order);
}
