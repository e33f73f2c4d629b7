/*
 * Carries one upload from locking the dialog to unlocking it again. run sets the state and hands
 * two closures to the scanner: one connects and sends off the GUI thread, the other restores the
 * dialog and reports. A halt travels to the work through m_stopRequested and to a transfer through
 * stopUpload.
 */
#include "dicom/browser/PacsUpload.h"

#include <QCoreApplication>

#include <memory>

#include "tasks/ThreadProgress.h"

namespace krv {

PacsUpload::PacsUpload(QObject* parent) : QObject(parent) {}

PacsUpload::~PacsUpload()
{
    // The work captures this object, so it must have ended before the members go; abandonRun waits
    // for that and drops `finish`.
    if (m_inCall && m_scanner) {
        m_stopRequested = true;
        m_scanner->abandonRun();
    }
}

bool PacsUpload::run(PacsUploadScanner* scanner, const QStringList& files, const QString& progressText)
{
    // m_inCall is tested and not m_running, which a halt clears while the old work may still be
    // going on.
    if (!scanner || files.isEmpty() || m_inCall)
        return false;
    m_inCall = true;
    m_running = true;
    m_stopRequested = false;
    m_sent = false;
    m_summary.clear();
    m_scanner = scanner;
    emit pacsTabsEnabled(false);
    emit controlsLocked(true);
    emit progressChanged(0);
    emit progressTextChanged(QCoreApplication::translate("DicomImportDialog", "Establishing Connection ..."));
    emit progressShown(true);
    // Released at the end: nothing reports to it afterwards. Its reports
    // from the run's thread are queued here.
    m_progress = std::make_unique<ThreadProgress>();
    connect(m_progress.get(), qOverload<int>(&ThreadProgress::progressUpdated), this, &PacsUpload::progressChanged);
    ThreadProgress* progress = m_progress.get();
    auto work = [this, scanner, files, progressText, progress] {
        if (!scanner->isConnected())
            scanner->establishConnection();
        // A halt while connecting sends nothing.
        if (m_stopRequested || !scanner->isConnected())
            return;
        // The work is not on the GUI thread, so the signal is emitted by way of this object's own
        // thread.
        QMetaObject::invokeMethod(this, [this, progressText] { emit progressTextChanged(progressText); });
        scanner->uploadFiles(files, progress);
        m_sent = true;
    };
    auto finish = [this] {
        const bool haltedBeforeSending = !m_sent && m_stopRequested;
        if (m_sent)
            m_summary = m_scanner->lastUploadSummary();
        else if (haltedBeforeSending)
            m_summary = QCoreApplication::translate("DicomImportDialog",
                                                    "No file was sent to the PACS: the upload was stopped before "
                                                    "it began.");
        m_progress.reset();
        emit progressChanged(100);
        emit progressShown(false);
        emit controlsLocked(false);
        m_running = false;
        m_scanner = nullptr;
        // Cleared before uploadEnded is emitted, so m_inCall no longer makes run refuse a request
        // from one of its slots.
        m_inCall = false;
        emit pacsTabsEnabled(true);
        // What the PACS module sent it has told the user itself.
        if (m_sent || haltedBeforeSending)
            emit uploadEnded(m_summary, m_sent);
    };
    // A refused run never calls `finish`, so it is called here to undo the locking done above.
    if (!scanner->runInBackground(work, finish)) {
        m_sent = false;
        finish();
        return false;
    }
    return true;
}

void PacsUpload::stop()
{
    if (!m_running)
        return;
    // The flag covers a halt while still connecting. The other controls stay locked until
    // `finish`; only the tabs come back now.
    m_stopRequested = true;
    m_scanner->stopUpload();
    m_running = false;
    emit pacsTabsEnabled(true);
}

}  // namespace krv
