// Exporting the whole project as a legacy XML project and the current
// image dataset in one of the dataset writers' formats.
#include "mainwindow/MainWindow.h"

#include "datasetsui/DatasetsControlsPanel.h"
#include "datasetops/Predicates.h"
#include "export/DatasetExporter.h"
#include "export/MaskExporter.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/MainMenuBar.h"
#include "resources/KRV_ResourceSaveTask.h"
#include "tasks/KRV_TaskManager.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/StatusBarWidget.h"

#include <QAction>
#include <QFileInfo>

#include <memory>

void MainWindow::connectFileExports()
{
    connect(m_mainMenuBar->projectMenu()->exportAction(), &QAction::triggered, this, &MainWindow::exportCase);
    connect(m_form->datasetsControlsPanel, &DatasetsControlsPanel::requestExportDataset, this, &MainWindow::exportDataset);
    connect(&DatasetExporter::instance(), &DatasetExporter::errorOccured, this, &MainWindow::showFileErrorDialog,
            Qt::UniqueConnection);
    connect(&DatasetExporter::instance(), &DatasetExporter::exportOutcome, m_form->statusBarWidget,
            &StatusBarWidget::showOutcome, Qt::UniqueConnection);
    connect(&m_taskManager, &KRV_TaskManagerInterface::taskStarted, this, &MainWindow::followExportTask,
            Qt::UniqueConnection);
}

void MainWindow::followExportTask(KRV_TaskInfo* info)
{
    // Project saves are not cancelable; the exporters' saves are.
    auto* save = dynamic_cast<KRV_ResourceSaveTask*>(info);
    if (!save || !save->isCancelable())
        return;
    StatusBarWidget* status = m_form->statusBarWidget;
    status->showCancelAllTasksButton();
    connect(save, &KRV_Task::taskFinished, status, &StatusBarWidget::hideCancelAllTasksButton);
    connect(save, &KRV_Task::taskTerminated, status, &StatusBarWidget::hideCancelAllTasksButton);
}

bool MainWindow::exportCase()
{
    // Refused before the user picks a file for nothing.
    if (!m_project->mayStartSave(true))
        return false;
    // The proposal is the project's own name with the export's suffix: the
    // project file itself is no export target (the writer refuses its suffix).
    QString proposed = m_projectFileName;
    if (!proposed.isEmpty()) {
        const QFileInfo project(proposed);
        proposed = project.dir().filePath(project.completeBaseName() + QStringLiteral(".qvnm"));
    }
    QString file = KRV_FileDialog::getSaveFileName(this, tr("Export Project"), proposed,
                                                   tr("Release 2016 Project (*.qvnm)"));
    if (file.isEmpty())
        return false;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".qvnm");
    // Only a file written joins the recent files: the export ends later,
    // and one that fails leaves no file to open.
    auto ended = std::make_shared<QMetaObject::Connection>();
    *ended = connect(m_project.get(), &MainWindowProject::saveEnded, this, [this, file, ended](bool success) {
        disconnect(*ended);
        if (success)
            addRecentFile(file);
    });
    // The project writer refuses any other suffix.
    const bool started = m_project->saveCaseAsync(file, QStringLiteral("qvnm_legacy"));
    if (started)
        m_lastDir = QFileInfo(file).absolutePath();
    else
        disconnect(*ended);
    return started;
}

bool MainWindow::exportDataset()
{
    if (!m_currentDataset) {
        reportFileError(tr("There is no dataset to export."));
        return false;
    }
    const QString dicomStack = tr("DICOM Slice Stack (*.dcm)");
    const QStringList filters{tr("MetaIO / RAW (*.mhd)"),       tr("VTK Image Data (*.vti)"),
                              tr("BMP Image Stack (*.bmp)"),    tr("PNG Image Stack (*.png)"),
                              tr("JPG Image Stack (*.jpg)"),    tr("TIF Image Stack (*.tif)"),
                              tr("Portable Bitmap Stack (*.pbm)"), tr("Portable Graymap Stack (*.pgm)"),
                              tr("Portable Pixmap Stack (*.ppm)"), tr("WebP Stack (*.webp)"),
                              tr("X11 Bitmap Stack (*.xbm)"),   tr("X11 Pixmap Stack (*.xpm)"),
                              tr("3D DICOM (*.dcm)"),           dicomStack};
    QString selected;
    const QString file = KRV_FileDialog::getSaveFileName(this, tr("Export Dataset"), m_lastDir,
                                                         filters.join(QStringLiteral(";;")), &selected);
    if (file.isEmpty())
        return false;
    QString format = QFileInfo(file).suffix().toLower();
    if (format == QLatin1String("vti") && !MaskExporter::askAboutRotation(this, m_currentDataset))
        return false;
    if (format == QLatin1String("dcm") && selected == dicomStack)
        format = QStringLiteral("dicomstack");
    // The exporter outlives windows: it takes this window's tasks now.
    DatasetExporter::instance().setTaskManager(&m_taskManager);
    return DatasetExporter::instance().exportDataset(m_currentDataset, &m_resourceManager, file, nullptr, nullptr,
                                                     format);
}
