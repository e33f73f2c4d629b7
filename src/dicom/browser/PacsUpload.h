#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class ThreadProgress;

namespace krv {

// What an upload needs of the PACS scanner of the query browser. The upload
// runs as one piece of work handed to runInBackground; the connection and
// uploadFiles are called from inside it and block its thread until the
// upload has ended or was stopped. stopUpload comes from the GUI thread
// (the halt button) while the work runs.
class PacsUploadScanner {
public:
    virtual ~PacsUploadScanner() = default;
    // As PacsQueryScanner's: `work` off the GUI thread, then `done` on it;
    // false when refused.
    virtual bool runInBackground(std::function<void()> work, std::function<void()> done)
    {
        work();
        done();
        return true;
    }
    // For a caller being destroyed: stops the work it started and waits for
    // it, handling no event; its `done` is dropped.
    virtual void abandonRun() {}
    virtual bool isConnected() = 0;
    virtual void establishConnection() = 0;
    virtual void uploadFiles(const QStringList& files, ThreadProgress* progress) = 0;
    virtual void stopUpload() = 0;
    // What the last upload came to (how many of how many files were stored,
    // refused or not sent), for the user; empty when nothing was sent.
    virtual QString lastUploadSummary() { return QString(); }
};

// The import dialog's upload of local files to the PACS: locks the dialog's
// controls for the time of the upload, connects, sends with progress and
// unlocks. One upload at a time: a request while one runs is refused, so
// quick repeated clicks start one.
class PacsUpload : public QObject {
    Q_OBJECT
public:
    explicit PacsUpload(QObject* parent = nullptr);
    // An upload still running is stopped and waited for.
    ~PacsUpload() override;

    // False when nothing was started: no scanner, no files, an upload
    // already running or the scanner refusing the run. Starts the upload
    // and returns; its end (the controls unlocked, uploadEnded) follows on
    // the GUI thread.
    bool run(PacsUploadScanner* scanner, const QStringList& files, const QString& progressText);
    // Until a halt or the end.
    bool isRunning() const { return m_running; }
    // Until the end has arrived, also after a halt.
    bool isActive() const { return m_inCall; }
    // The scanner's summary of the last upload that ran, the halt before
    // sending, or empty.
    QString lastSummary() const { return m_summary; }

public slots:
    // From the halt button: the instance in transfer is completed, then the
    // upload ends; the PACS tabs come back at once.
    void stop();

signals:
    // The dialog disables (true) or restores (false) its other controls.
    void controlsLocked(bool locked);
    void pacsTabsEnabled(bool enabled);
    void progressShown(bool shown);
    void progressTextChanged(const QString& text);
    void progressChanged(int value);
    // At the end of an upload that sent anything or was halted before it
    // could, with `lastSummary()`. `shown`: the PACS module has already
    // shown that summary to the user (it does for whatever it sent); the
    // halt before sending is for the window to tell.
    void uploadEnded(const QString& summary, bool shown);

private:
    PacsUploadScanner* m_scanner = nullptr;
    bool m_running = false;
    // The run has not ended yet, also after a stop.
    bool m_inCall = false;
    // Set by a halt on the GUI thread, read by the run.
    std::atomic<bool> m_stopRequested{false};
    // Written by the run, read after it.
    bool m_sent = false;
    std::unique_ptr<ThreadProgress> m_progress;
    QString m_summary;
};

}  // namespace krv
