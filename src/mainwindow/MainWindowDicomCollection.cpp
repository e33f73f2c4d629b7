// The DICOM Collection, as menus and the start centre reach it.
#include "mainwindow/MainWindow.h"

#include "mainwindow/OpenController.h"

void MainWindow::openPatientCollection(krv::Tribool showPacsTab, bool importDicom)
{
    m_opening->openPatientCollection(showPacsTab, importDicom);
}

void MainWindow::openDiskWithPatientCollection(QDir diskDrive)
{
    m_opening->openDiskWithPatientCollection(diskDrive);
}
