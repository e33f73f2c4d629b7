// The DICOM Collection: the window's one way into the DICOM import dialog,
// built over the window's task manager and its PACS network module, and the
// opening of what the user chose there.
#include "mainwindow/MainWindow.h"

#include <QDialog>
#include <QTimer>

#include "dicom/browser/DicomImportDialog.h"

QStringList MainWindow::getDicomFiles(krv::Tribool showPacsTab, bool importDicom, const QString& startFolder)
{
    if (m_dicomImportDialog)
        return m_dicomImportDialog(showPacsTab, importDicom, startFolder);
    DicomImportDialog dialog(&m_taskManager, this);
    dialog.setPACSNetworkModule(m_pacsModule);
    dialog.loadSettings();
    dialog.setImportDicom(importDicom);
    dialog.setInitialDirPath(startFolder);
    // Undecided keeps the tab the settings restored.
    if (importDicom || showPacsTab == krv::Tribool::False || !startFolder.isEmpty())
        dialog.setCurrentTab(0);
    else if (showPacsTab == krv::Tribool::True)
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
    if (closing)
        QTimer::singleShot(0, this, &QWidget::close);
    return files;
}

void MainWindow::openPatientCollection(krv::Tribool showPacsTab, bool importDicom)
{
    openDicomFiles(getDicomFiles(showPacsTab, importDicom, QString()));
}

void MainWindow::openDiskWithPatientCollection(QDir diskDrive)
{
    openDicomFiles(getDicomFiles(krv::Tribool::False, false, diskDrive.absolutePath()));
}
