// Segmentations and 3D models from files into the open project: the file
// dialogs, the per-file questions and the run of an import control.
#include "mainwindow/MainWindow.h"

#include "app/services/MessageBoxPresenter.h"
#include "dataset/ImageDataset.h"
#include "importui/MaskImportControl.h"
#include "importui/MeshImportControl.h"
#include "io/ImporterFactory.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "project/MedicalCaseRecordModule.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/RawImportDialog.h"
#include "widgets/StatusBarWidget.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QToolButton>

QModelIndex MainWindow::importParent(int category) const
{
    if (!m_treeWrapper)
        return QModelIndex();
    if (QItemSelectionModel* selection = m_treeWrapper->selectionModel(category)) {
        const QModelIndexList rows = selection->selectedRows(0);
        if (!rows.isEmpty())
            return rows.first();
    }
    return m_treeWrapper->rootIndex(category);
}

QStringList MainWindow::importableFiles(const QStringList& files, const QString& what)
{
    // What is not there stops the call, as for opening.
    if (reportUnreadable(files))
        return {};
    // Structures join a project: without one there is nowhere to put them.
    if (!m_caseRecordModule->hasCaseRecord()) {
        reportFileError(tr("Cannot import the %1 \"%2\": open a dataset or project first.")
                            .arg(what, QFileInfo(files.first()).fileName()));
        return {};
    }
    QStringList kept;
    for (const QString& file : files) {
        if (QFileInfo(file).size() == 0)
            reportFileError(tr("The file \"%1\" is empty.").arg(file));
        else
            kept << file;
    }
    return kept;
}

void MainWindow::importMasks()
{
    QStringList filters{tr("All Files (*)"), tr("RAW (*.raw)"), tr("MetaIO (*.mhd)"), tr("DICOM (*.dcm)")};
    filters << krv::DatasetImporterFactory::allFilters();
    importMasks(KRV_FileDialog::getOpenFileNames(this, tr("Import Segmentation"), m_lastMaskDir,
                                                 filters.join(QStringLiteral(";;"))));
}

void MainWindow::importMasks(QStringList maskList)
{
    if (maskList.isEmpty())
        return;
    const QStringList files = importableFiles(maskList, tr("segmentation"));
    QList<QPair<QString, QString>> list;
    for (const QString& file : files) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        QString type;
        if (suffix == QLatin1String("dcm") || suffix == QLatin1String("mhd")) {
            // Read by the mask resource as they are.
        } else if (std::shared_ptr<krv::DatasetImporter> importer =
                       suffix.isEmpty() ? nullptr : krv::DatasetImporterFactory::createForSuffix(suffix)) {
            // A stack question cancelled drops the whole call: the user
            // stopped the import, not only this file.
            const krv::DatasetImporter::PrepareResult prepared =
                importer->prepare(file, m_currentDataset, tr("Import Image Stack"), this);
            if (!prepared.accepted)
                return;
            type = prepared.options.isEmpty() ? suffix : suffix + QLatin1Char(';') + prepared.options;
        } else if (!krv::askRawImportOptions(file, type, m_currentDataset, tr("Import RAW"), this)) {
            continue;
        }
        list.append({file, type});
    }
    if (list.isEmpty())
        return;
    m_lastMaskDir = QFileInfo(maskList.first()).absolutePath();
    krv::MaskImportControl importer(m_treeWrapper, [this] { return m_caseRecordModule->caseRecord(); },
                                    &m_resourceManager, m_textureDatabase, this);
    importer.setReferenceDataset(const_cast<vorl::ImageDataset*>(m_currentDataset));
    structureImport(importer, list, importParent(TreeWidgetItem::Mask));
    setToolsEnabled(true);
    showAllStructures();
}

void MainWindow::importMeshes()
{
    openFile(getOpenFilenames(OpenMeshFiles), OpenMeshFiles);
}

void MainWindow::importMeshes(QStringList filenames)
{
    if (filenames.isEmpty())
        return;
    QList<QPair<QString, QString>> list;
    QStringList unknown;
    for (const QString& file : importableFiles(filenames, tr("mesh"))) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (!suffix.isEmpty() && krv::MeshImporterFactory::supportsSuffix(suffix))
            list.append({file, suffix});
        else
            unknown << QFileInfo(file).fileName();
    }
    // Not dropped in silence: the user chose these files.
    if (!unknown.isEmpty())
        reportFileError(tr("Not a 3D model format this program reads: %1").arg(unknown.join(QStringLiteral(", "))));
    if (list.isEmpty())
        return;
    m_lastMeshDir = QFileInfo(filenames.first()).absolutePath();
    krv::MeshImportControl importer(m_treeWrapper, [this] { return m_caseRecordModule->caseRecord(); },
                                    &m_resourceManager, m_textureDatabase, this);
    importer.setCenterProvider([this](double* centre) {
        double box[6];
        if (!m_currentDataset || !datasetWorldBounds(box))
            return;
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] = 0.5 * (box[2 * axis] + box[2 * axis + 1]);
    });
    structureImport(importer, list, importParent(TreeWidgetItem::Mesh));
    setToolsEnabled(true);
    m_form->volumeRendererMeshesButton->setChecked(true);
    showAllStructures();
}

void MainWindow::importStructures()
{
    const QObject* button = sender();
    if (!button)
        return;
    if (button->objectName() == QLatin1String("structureControlsImportStructures"))
        importMasks();
    else if (button->objectName() == QLatin1String("meshControlsImportStructures"))
        importMeshes();
}

void MainWindow::convertStructures()
{
    const QObject* button = sender();
    if (!button || !m_structureCommands)
        return;
    if (button->objectName() == QLatin1String("structureControlsConvertStructures"))
        m_structureCommands->convertStructures(TreeWidgetItem::Mask);
    else if (button->objectName() == QLatin1String("meshControlsConvertStructures"))
        m_structureCommands->convertStructures(TreeWidgetItem::Mesh);
}

bool MainWindow::datasetWorldBounds(double box[6]) const
{
    if (!m_currentDataset)
        return false;
    const std::size_t* d = m_currentDataset->dimensions();
    const vorl::WorldCoordinates a = m_currentDataset->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    const vorl::WorldCoordinates b = m_currentDataset->worldEmbedding.voxelToWorld(
        vorl::DatasetCoordinates(int(d[0]) - 1, int(d[1]) - 1, int(d[2]) - 1, 0, 0));
    for (int axis = 0; axis < 3; ++axis) {
        box[2 * axis] = std::min(a[axis], b[axis]);
        box[2 * axis + 1] = std::max(a[axis], b[axis]);
    }
    return true;
}

bool MainWindow::structureImport(krv::StructureImporter& importer, const QList<QPair<QString, QString>>& files,
                                 const QModelIndex& parent)
{
    if (files.isEmpty())
        return false;
    setMainWindowControlsEnabled(false, false);
    connect(&importer, &krv::StructureImporter::errorOccured, this,
            [this](const QString& icon, const QString& title, const QString& message, const QString& details) {
                if (icon == QLatin1String("Critical"))
                    emit fileErrorReported(message);
                krv::MessageBoxRequest request;
                request.iconType = icon;
                request.title = title;
                request.text = message;
                request.details = details;
                request.buttons = QDialogButtonBox::Ok;
                request.parent = this;
                krv::MessageBoxPresenter::show(request);
            });
    // The files are read as a task that the status bar follows and can
    // cancel; meanwhile the window paints and the case cannot be closed.
    importer.setTaskManager(&m_taskManager);
    StatusBarWidget* status = m_form->statusBarWidget;
    status->showCancelAllTasksButton();
    // Once read, nothing is left to cancel: the naming questions follow.
    const QMetaObject::Connection read = connect(&m_taskManager, &KRV_TaskManagerInterface::tasksFinished, status,
                                                 &StatusBarWidget::hideCancelAllTasksButton);
    const bool wasLoading = m_loading;
    m_loading = true;
    const bool imported = importer.importFiles(files, parent);
    m_loading = wasLoading;
    disconnect(read);
    status->hideCancelAllTasksButton();
    if (imported)
        m_structureCommands->consistency().run();
    setMainWindowControlsEnabled(true, false);
    return imported;
}
