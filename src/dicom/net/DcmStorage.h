#pragma once

#include <QDir>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>

#include "dicom/net/KRV_SCP.h"
#include "dicom/net/PacsSettings.h"

namespace krv {

// Owns the storage server: applies the "pacs/" settings and the association
// configuration, keeps the received files in a private folder of this
// process (mode 0700, removed at the end), and runs the server's serving
// loops from the thread it lives in (which joins them). The folder holds a lock file locked while this object
// lives, so that what a killed process left is known for its own and
// removed at the next start.
class DcmStorage : public QObject {
    Q_OBJECT
public:
    DcmStorage();
    ~DcmStorage() override;

    ReceivedFiles getRecentlyReceivedFiles() { return m_server.getRecentlyReceivedFiles(); }
    void setConnectionTimeout(int seconds) { m_connectionTimeout = seconds; }
    QDir storageDirectory() const { return m_storageDirectory; }
    int storageMode() const { return m_storageMode; }
    void setStorageMode(int mode);
    bool isStarted() const { return m_started; }
    bool isRunning() const { return m_running; }
    bool isConfigured() const { return m_configured; }
    OFString lastError() const;
    KRV_SCP& server() { return m_server; }

    // The association configuration files looked for, in order.
    static QStringList configurationCandidates();

    // Removes the private folders below `tempFolder` that a process of ours
    // left when it ended without cleaning up: folders of this user, mode
    // 0700, no link, whose lock file nobody holds. Others' folders, links and
    // folders of a living process stay. The number removed. Run once per
    // process by the first construction.
    static int removeLeftovers(const QString& tempFolder);
    // The name of the lock file in each private folder.
    static QString lockFileName() { return QStringLiteral(".owner.lock"); }

signals:
    void serverStopped();

public slots:
    void startServer(bool temporary = false);
    void startServerTemporarily() { startServer(true); }
    void stopServer();
    void updateSettings();

private:
    void updateServerParams();
    void updateAuthenticationSettings();
    void updateConfigSetting();
    void updateTempDirSetting();
    void updateCallers();
    void doCleanup();
    void setLastError(const OFString& text);

    KRV_SCP m_server;
    QDir m_storageDirectory;
    QList<QDir> m_directoriesToClean;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_started{false};
    mutable std::mutex m_errorMutex;
    OFString m_lastError;
    int m_connectionTimeout = 1;
    bool m_configured = false;
    int m_storageMode = 0;
    PacsSettings m_settings;
    // The private folder the two storage directories sit in, and the lock
    // held on its lock file.
    std::unique_ptr<QTemporaryDir> m_privateRoot;
    int m_lockFile = -1;
};

}  // namespace krv
