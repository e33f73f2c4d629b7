// Segmentations and 3D models into the open project, as the menus, the
// side panels' buttons and the command line reach them; the open
// controller imports them.
#include "mainwindow/MainWindow.h"

#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/OpenController.h"
#include "trees/TreeWidgetItem.h"

void MainWindow::importMasks()
{
    m_opening->importMasks();
}

void MainWindow::importMasks(QStringList maskList)
{
    m_opening->importMasks(maskList);
}

void MainWindow::importMeshes()
{
    openFile(getOpenFilenames(OpenMeshFiles), OpenMeshFiles);
}

void MainWindow::importMeshes(QStringList filenames)
{
    m_opening->importMeshes(filenames);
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
