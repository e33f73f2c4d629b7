#pragma once

// The network page: how the program's own web traffic leaves the computer
// (directly, through an HTTP or a SOCKS5 proxy), kept enciphered in the user
// settings store, and a test of the values as shown against a web service
// before they are kept. GUI thread only.

#include "settingsui/SettingsFormBase.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QStringList>
#include <QUrl>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class ProxySettingsForm : public SettingsFormBase {
    Q_OBJECT
public:
    explicit ProxySettingsForm(QWidget* parent = nullptr);
    ~ProxySettingsForm() override;

    void setupConnections() override;
    QString title() const override;

    // Makes the proxy the one of every Qt request and socket of the program
    // that sets none of its own; type 2 (no proxy) switches proxying off.
    static void applyProxy(int type, const QString& hostName, quint16 port, const QString& user,
                           const QString& password);

    // The test's target, extra trusted roots and time limit (from the
    // installation's configuration; tests set their own).
    void setTestAddress(const QUrl& url) { m_testUrl = url; }
    void setTestCaCertificates(const QList<QSslCertificate>& certificates) { m_testCaCertificates = certificates; }
    void setTestTimeLimit(int ms) { m_testTimeLimitMs = ms; }
    // Requests the page has sent for tests.
    int testRequestCount() const { return m_testRequests; }
    const QStringList& testReport() const { return m_report; }
    QNetworkAccessManager* testNetwork() const { return m_network; }

public slots:
    void retranslateUi() override;
    void save() override;
    void restoreSettings() override;
    void checkConnectivity();
    void reactUponProxyTypeChanged(int cb_index);
    void managerNetworkAccessibleChanged(int accessible);
    void replyFinished();
    void slotError(QNetworkReply::NetworkError error);
    void slotSslErrors(QList<QSslError> errorList);

private:
    void buildForm();
    void fillTypeList();
    int shownType() const;
    static int validType(int type);

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_testUrl;
    QList<QSslCertificate> m_testCaCertificates;
    int m_testTimeLimitMs = 30000;
    int m_testRequests = 0;

    int m_type = 2;
    QString m_host;
    quint16 m_port = 0;
    QString m_user;
    QString m_password;
    int m_accessibility = 0;
    QStringList m_report;

    QLabel* m_heading = nullptr;
    QLabel* m_labels[5] = {};
    QComboBox* m_typeBox = nullptr;
    QLineEdit* m_hostEdit = nullptr;
    QSpinBox* m_portBox = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_testButton = nullptr;
    bool m_connected = false;
};
