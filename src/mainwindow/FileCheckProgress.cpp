/*
 * Tells the user how far a file check has come and lets them stop it. The clock starts with the
 * object, and each call either returns at once, while the delay lasts, or updates the dialog and
 * handles waiting events.
 */
#include "mainwindow/FileCheckProgress.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace krv {

FileCheckProgress::FileCheckProgress(QWidget* parent, const QString& fileName, int delayMs)
    : m_parent(parent), m_fileName(fileName), m_delayMs(delayMs)
{
    m_clock.start();
}

// Defined here, where QProgressDialog is a complete type, as the unique_ptr needs for deleting it.
FileCheckProgress::~FileCheckProgress() = default;

bool FileCheckProgress::operator()(double share)
{
    constexpr int steps = 1000;
    if (!m_dialog) {
        if (m_clock.elapsed() < m_delayMs)
            return true;
        m_dialog = std::make_unique<QProgressDialog>(
            QCoreApplication::translate("MainWindow", "Checking \"%1\" before it opens ...")
                .arg(QFileInfo(m_fileName).fileName()),
            QCoreApplication::translate("MainWindow", "Cancel"), 0, steps, m_parent);
        m_dialog->setWindowTitle(QCoreApplication::translate("MainWindow", "Open"));
        // Nothing else of the window is used while the open waits for it.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // The delay has already passed, so the dialog adds none of its own.
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    }
    // A share of 0.25 gives 250; 1.0 gives 1000 and is held at 999, below the end value.
    m_dialog->setValue(std::clamp(int(share * steps), 0, steps - 1));
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

}  // namespace krv
