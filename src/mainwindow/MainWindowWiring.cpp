// Connections of the late initialisation that reach the window's dialogs
// and its control locks.
#include "mainwindow/MainWindow.h"

#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "materials/MaterialsController.h"

void MainWindow::wireDialogsAndLocks()
{
    // An exporter at work holds the controls first, then the tools; when it
    // is done the controls come back before the tools.
    for (StructureExporter* exporter :
         {static_cast<StructureExporter*>(m_maskExporter), static_cast<StructureExporter*>(m_meshExporter)}) {
        connect(exporter, &StructureExporter::busy, this, [this] { setToolsEnabled(false); });
        connect(exporter, &StructureExporter::done, this, [this] { setToolsEnabled(true); });
    }
    connect(m_materialsController, &MaterialsController::requestOverwriteConfirm, this,
            &MainWindow::showOverwriteMaterialDialog);
}
