#include "dicom/browser/PacsUpload.h"

#include <QCoreApplication>

#include <memory>

#include "tasks/ThreadProgress.h"

namespace krv {

PacsUpload::PacsUpload(QObject* parent) : QObject(parent) {}

bool PacsUpload::run(PacsUploadScanner* scanner, const QStringList& files, const QString& progressText)
{
    if (!scanner || files.isEmpty() || m_inCall)
        return false;
    m_inCall = true;
    m_running = true;
    m_summary.clear();
    m_scanner = scanner;
    emit pacsTabsEnabled(false);
    emit controlsLocked(true);
    emit progressChanged(0);
    emit progressTextChanged(QCoreApplication::translate("DicomImportDialog", "Establishing Connection ..."));
    emit progressShown(true);
    if (!scanner->isConnected())
        scanner->establishConnection();
    // Released when the call returns: nothing reports to it afterwards.
    auto progress = std::make_unique<ThreadProgress>();
    connect(progress.get(), qOverload<int>(&ThreadProgress::progressUpdated), this, &PacsUpload::progressChanged);
    // A halt while connecting sends nothing.
    bool sent = false;
    if (m_running && scanner->isConnected()) {
        emit progressTextChanged(progressText);
        scanner->uploadFiles(files, progress.get());
        m_summary = scanner->lastUploadSummary();
        sent = true;
    }
    progress.reset();
    emit progressChanged(100);
    emit progressShown(false);
    emit controlsLocked(false);
    m_running = false;
    m_scanner = nullptr;
    m_inCall = false;
    emit pacsTabsEnabled(true);
    if (sent)
        emit uploadEnded(m_summary);
    return true;
}

void PacsUpload::stop()
{
    if (!m_running)
        return;
    m_scanner->stopUpload();
    m_running = false;
    emit pacsTabsEnabled(true);
}

}  // namespace krv
