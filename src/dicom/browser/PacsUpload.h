#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class ThreadProgress;

namespace krv {

// What an upload needs of the PACS scanner of the query browser. uploadFiles
// blocks until the upload has ended or was stopped, keeping GUI events
// flowing meanwhile, so stopUpload can arrive from the halt button.
class PacsUploadScanner {
public:
    virtual ~PacsUploadScanner() = default;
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

    // False when nothing was started: no scanner, no files or an upload
    // already running. Returns when the upload has ended.
    bool run(PacsUploadScanner* scanner, const QStringList& files, const QString& progressText);
    bool isRunning() const { return m_running; }
    // The scanner's summary of the last upload that ran, or empty.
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
    // At the end of an upload that sent anything, with `lastSummary()`.
    void uploadEnded(const QString& summary);

private:
    PacsUploadScanner* m_scanner = nullptr;
    bool m_running = false;
    // The call is still inside run(), also after a stop.
    bool m_inCall = false;
    QString m_summary;
};

}  // namespace krv
