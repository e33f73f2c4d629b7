#pragma once

// The PACS page: the server, the program's own AE titles and receiving port,
// the library directory for received files and the TLS files with the
// private key's pass phrase (stored enciphered, never shown), with two tests
// of the values as shown: a TCP connection to the server and a C-ECHO, which
// the window hands to the PACS network module. GUI thread only.

#include "settingsui/PacsModuleLink.h"
#include "settingsui/SettingsFormBase.h"
#include "widgets/KRV_MessageBox.h"

#include <QAbstractSocket>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTcpSocket;

class PACSSettingsForm : public SettingsFormBase {
    Q_OBJECT
public:
    // Whether the computer has a network interface a test can use.
    using InterfaceCheck = std::function<bool()>;

    explicit PACSSettingsForm(QWidget* parent = nullptr);
    ~PACSSettingsForm() override;

    void setupConnections() override;
    QString title() const override;

    // Seams for tests: the interface check, and the server test's time limit (ms).
    void setInterfaceCheck(InterfaceCheck check) { m_interfaceCheck = std::move(check); }
    void setServerTestTimeLimit(int ms) { m_timeLimitMs = ms; }
    // The values the last C-ECHO request carries.
    const krv::settings::PacsEchoParameters& echoParameters() const { return m_echoParameters; }
    KRV_MessageBox* waitBox() const { return m_waitBox; }

    static bool anyUsableNetworkInterface();

signals:
    void cEchoRequested();
    void readConfigurationChanged();
    void setupChanged();

public slots:
    void browseForCertDir();
    void browseForPrivateKeyPath();
    void browseForOwnCertPath();
    void browseForStorageDir();
    void retranslateUi() override;
    void save() override;
    void restoreSettings() override;
    void finalizeTest(bool success);
    void closePleaseBePatient(bool success);
    void testConnection();
    void handleSuccessfulConnection();
    void handleConnectionError(QAbstractSocket::SocketError error);
    void handleTimeoutConnectionError();
    void testCEchoPreconditions();
    void requestCEcho();
    void updateStorageDirUsage(bool usePersistentStorage);

private:
    struct Stored {
        QString profile, certDir, privateKeyPath, ownCertPath, aetScu, aetPacs, aetScp, hostPacs, storageDir;
        int portPacs = 0, portScp = 0, informationModel = 0;
        bool secure = false, readOnly = false;
        // Whether a pass phrase of the key is stored; its text is never kept here.
        bool passphraseStored = false;
    };

    void buildForm();
    void showPassphraseState();
    QLabel* label(const char* sourceText);
    bool hasUsableNetworkInterface();
    void showConnectionFailure(const QString& detail);
    void setTestButtonsEnabled(bool enabled);
    // Stops watching the socket and closes it; the time limit ends with it.
    void endSocketTest();
    // Starts a TCP connection to the host and port shown; false (with the
    // failure shown) when there is no host to try.
    bool startSocketAttempt();

    Stored m_stored;
    krv::settings::PacsEchoParameters m_echoParameters;
    QTcpSocket* m_socket = nullptr;
    QTimer m_timeLimit;
    int m_timeLimitMs = 30000;
    QTimer m_echoDelay;
    QPointer<KRV_MessageBox> m_waitBox;
    InterfaceCheck m_interfaceCheck;
    std::vector<std::pair<QLabel*, const char*>> m_labels;

    QLineEdit* m_profile = nullptr;
    QPushButton* m_ping = nullptr;
    QPushButton* m_echo = nullptr;
    QLineEdit* m_pacsAet = nullptr;
    QLineEdit* m_pacsHost = nullptr;
    QSpinBox* m_pacsPort = nullptr;
    QCheckBox* m_readOnly = nullptr;
    QComboBox* m_informationModel = nullptr;
    QLineEdit* m_aetScu = nullptr;
    QLineEdit* m_aetScp = nullptr;
    QSpinBox* m_storePort = nullptr;
    QCheckBox* m_useStorageDir = nullptr;
    QLabel* m_storageDirLabel = nullptr;
    QLineEdit* m_storageDir = nullptr;
    QPushButton* m_browseStorageDir = nullptr;
    QCheckBox* m_secure = nullptr;
    QLineEdit* m_certDir = nullptr;
    QLineEdit* m_privateKey = nullptr;
    QLineEdit* m_ownCert = nullptr;
    QLineEdit* m_passphrase = nullptr;
    std::vector<QPushButton*> m_browseButtons;
};
