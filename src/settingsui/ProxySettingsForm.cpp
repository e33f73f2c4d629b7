#include "settingsui/ProxySettingsForm.h"

#include "app/services/UnshownErrorMessages.h"
#include "settingsui/EncryptedSettings.h"
#include "widgets/WebSslConfiguration.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace s = krv::settings;

namespace {

constexpr const char* proxyContext = "ProxySettingsForm";
constexpr int proxyOkButton = 0x400;

QString proxyTr(const char* sourceText)
{
    return QCoreApplication::translate(proxyContext, sourceText);
}

}  // namespace

ProxySettingsForm::ProxySettingsForm(QWidget* parent) : SettingsFormBase(parent)
{
    buildForm();
    m_network = new QNetworkAccessManager(this);
    const s::InstallationConfig installation = s::InstallationConfig::load();
    m_testUrl = installation.proxyTestUrl.isValid() ? installation.proxyTestUrl : s::defaultProxyTestUrl();
    m_testCaCertificates = installation.proxyTestCaCertificates;
    retranslateUi();
    restoreSettings();
}

ProxySettingsForm::~ProxySettingsForm()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void ProxySettingsForm::buildForm()
{
    setObjectName(QStringLiteral("ProxySettingsForm"));
    resize(319, 275);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("frameProxy"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    layout->addWidget(frame);
    auto* box = new QVBoxLayout(frame);
    box->setSpacing(5);
    box->setContentsMargins(5, 5, 9, 9);
    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("labelProxySettings"));
    QFont bold = m_heading->font();
    bold.setWeight(75);
    m_heading->setFont(bold);
    box->addWidget(m_heading);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout_Proxy"));
    grid->setContentsMargins(9, 0, 0, 0);
    box->addLayout(grid);

    m_typeBox = new QComboBox;
    m_typeBox->setObjectName(QStringLiteral("comboBoxProxyType"));
    m_hostEdit = new QLineEdit;
    m_hostEdit->setObjectName(QStringLiteral("lineEditProxyHost"));
    m_portBox = new QSpinBox;
    m_portBox->setObjectName(QStringLiteral("spinBoxProxyPort"));
    m_portBox->setRange(0, 65535);
    m_portBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_portBox->setProperty("Type", QStringLiteral("DialogSpin"));
    m_userEdit = new QLineEdit;
    m_userEdit->setObjectName(QStringLiteral("lineEditProxyUser"));
    m_passwordEdit = new QLineEdit;
    m_passwordEdit->setObjectName(QStringLiteral("lineEditProxyPassword"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    QWidget* fields[] = {m_typeBox, m_hostEdit, m_portBox, m_userEdit, m_passwordEdit};
    for (int row = 0; row < 5; ++row) {
        m_labels[row] = new QLabel;
        grid->addWidget(m_labels[row], row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    m_testButton = new QPushButton;
    m_testButton->setObjectName(QStringLiteral("pushButtonTestConnectivity"));
    box->addWidget(m_testButton);
    box->addStretch(1);
    for (int i = 0; i + 1 < 5; ++i)
        setTabOrder(fields[i], fields[i + 1]);
}

void ProxySettingsForm::fillTypeList()
{
    const QSignalBlocker quiet(m_typeBox);
    m_typeBox->clear();
    m_typeBox->addItem(proxyTr("QNetworkProxy::NoProxy"), QStringLiteral("2"));
    m_typeBox->addItem(proxyTr("QNetworkProxy::HttpProxy"), QStringLiteral("3"));
    m_typeBox->addItem(proxyTr("QNetworkProxy::Socks5Proxy"), QStringLiteral("1"));
    m_typeBox->setCurrentIndex(0);
}

void ProxySettingsForm::setupConnections()
{
    if (m_connected)
        return;
    m_connected = true;
    connect(m_testButton, &QPushButton::clicked, this, &ProxySettingsForm::checkConnectivity);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(m_network, &QNetworkAccessManager::networkAccessibleChanged, this,
            [this](QNetworkAccessManager::NetworkAccessibility state) { managerNetworkAccessibleChanged(int(state)); });
    QT_WARNING_POP
    connect(m_typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProxySettingsForm::reactUponProxyTypeChanged);
}

QString ProxySettingsForm::title() const
{
    return proxyTr("###ProxySettingsPageTitle");
}

void ProxySettingsForm::retranslateUi()
{
    m_heading->setText(proxyTr("Proxy Settings"));
    const char* sources[] = {"Proxy Type", "Hostname", "Port", "User", "Password"};
    for (int row = 0; row < 5; ++row)
        m_labels[row]->setText(proxyTr(sources[row]));
    m_testButton->setText(proxyTr("Test Connectivity"));
    fillTypeList();
    reactUponProxyTypeChanged(-1);
}

int ProxySettingsForm::validType(int type)
{
    return type == QNetworkProxy::Socks5Proxy || type == QNetworkProxy::HttpProxy ? type : QNetworkProxy::NoProxy;
}

int ProxySettingsForm::shownType() const
{
    return m_typeBox->currentData().toString().toInt();
}

void ProxySettingsForm::restoreSettings()
{
    int type = QNetworkProxy::NoProxy;
    s::readEncryptedSetting(QStringLiteral("proxy/type"), type);
    m_type = validType(type);
    const int row = m_typeBox->findData(QString::number(m_type));
    if (row >= 0)
        m_typeBox->setCurrentIndex(row);
    m_host.clear();
    s::readEncryptedSetting(QStringLiteral("proxy/hostname"), m_host);
    m_hostEdit->setText(m_host);
    int port = 0;
    s::readEncryptedSetting(QStringLiteral("proxy/port"), port);
    m_port = quint16(unsigned(port) & 0xffffu);
    m_portBox->setValue(m_port);
    m_user.clear();
    s::readEncryptedSetting(QStringLiteral("proxy/user"), m_user);
    m_userEdit->setText(m_user);
    m_password.clear();
    s::readEncryptedSetting(QStringLiteral("proxy/password"), m_password);
    m_passwordEdit->setText(m_password);
    reactUponProxyTypeChanged(-1);
}

void ProxySettingsForm::reactUponProxyTypeChanged(int cb_index)
{
    const int row = cb_index < 0 ? m_typeBox->currentIndex() : cb_index;
    const int type = m_typeBox->itemData(row).toString().toInt();
    const bool on = type != QNetworkProxy::NoProxy;
    for (QWidget* w : {static_cast<QWidget*>(m_hostEdit), static_cast<QWidget*>(m_portBox),
                       static_cast<QWidget*>(m_userEdit), static_cast<QWidget*>(m_passwordEdit),
                       static_cast<QWidget*>(m_testButton)})
        w->setEnabled(on && (w != m_testButton || !m_reply));
}

void ProxySettingsForm::save()
{
    bool changed = false;
    auto take = [&changed](auto& stored, const auto& shown) {
        if (stored != shown) {
            stored = shown;
            changed = true;
        }
    };
    if (const int type = shownType(); type != 0)
        take(m_type, type);
    take(m_host, m_hostEdit->text());
    take(m_port, quint16(m_portBox->value()));
    take(m_user, m_userEdit->text());
    take(m_password, m_passwordEdit->text());
    if (!changed)
        return;
    s::writeEncryptedSetting(QStringLiteral("proxy/type"), m_type);
    s::writeEncryptedSetting(QStringLiteral("proxy/hostname"), m_host);
    s::writeEncryptedSetting(QStringLiteral("proxy/port"), int(m_port));
    s::writeEncryptedSetting(QStringLiteral("proxy/user"), m_user);
    s::writeEncryptedSetting(QStringLiteral("proxy/password"), m_password);
    // The file holds the password now: readable by its user only, also
    // before the window's flush creates or rewrites it.
    QSettings().sync();
    s::restrictSettingsFileToUser();
    // As at start-up: a proxy without host or port is none. Applied anyway it
    // would cut the program off until the next start, which then ignores it.
    if (m_type != QNetworkProxy::NoProxy && (m_host.trimmed().isEmpty() || m_port == 0)) {
        applyProxy(QNetworkProxy::NoProxy, QString(), 0, QString(), QString());
        showMessageBox(proxyTr("An HTTP or SOCKS5 proxy needs a host and a port. Until both are given, the program "
                               "connects directly."),
                       proxyTr("Proxy Incomplete"), QStringLiteral("Warning"), QString(), proxyOkButton, this);
        return;
    }
    applyProxy(m_type, m_host, m_port, m_user, m_password);
}

void ProxySettingsForm::applyProxy(int type, const QString& hostName, quint16 port, const QString& user,
                                   const QString& password)
{
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::ProxyType(type), hostName, port, user, password));
}

void ProxySettingsForm::checkConnectivity()
{
    if (m_reply)
        return;
    // The values on the page go on the test's own requests only: the rest of
    // the program keeps the stored proxy.
    const int type = validType(shownType());
    m_network->setProxy(QNetworkProxy(QNetworkProxy::ProxyType(type), m_hostEdit->text(),
                                      quint16(m_portBox->value()), m_userEdit->text(), m_passwordEdit->text()));
    // A connection may not be reused across different proxy values.
    m_network->clearConnectionCache();
    m_network->clearAccessCache();
    m_testButton->setEnabled(false);
    QNetworkRequest request(m_testUrl);
    request.setSslConfiguration(webSslConfiguration(m_testCaCertificates));
    request.setTransferTimeout(m_testTimeLimitMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_network->get(request);
    ++m_testRequests;
    connect(m_reply, &QNetworkReply::finished, this, &ProxySettingsForm::replyFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &ProxySettingsForm::slotError);
    connect(m_reply, &QNetworkReply::sslErrors, this, &ProxySettingsForm::slotSslErrors);
}

void ProxySettingsForm::managerNetworkAccessibleChanged(int accessible)
{
    if (accessible == m_accessibility)
        return;
    m_report << proxyTr("Access#1 QNetworkAccessManager::NetworkAccessibility ") + proxyTr("Access#2 changed from '") +
                    QString::number(m_accessibility) + proxyTr("Access#3 ' to '") + QString::number(accessible) +
                    proxyTr("Access#4 '.");
    m_accessibility = accessible;
}

void ProxySettingsForm::slotError(QNetworkReply::NetworkError error)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    m_report << proxyTr("NetworkErr#1 Connection check failed with status") + proxyTr("NetworkErr#2 QNetworkReply::NetworkError '") +
                    QString::number(int(error)) + proxyTr("NetworkErr#3 '; Description '") + reply->errorString() +
                    proxyTr("NetworkErr#4 '.");
}

void ProxySettingsForm::slotSslErrors(QList<QSslError> errorList)
{
    if (!qobject_cast<QNetworkReply*>(sender()))
        return;
    m_report << proxyTr("Connection check failed with this QSslError-List:");
    int number = 1;
    for (const QSslError& e : errorList)
        m_report << proxyTr("SslErr#1 Error #") + QString::number(number++) + proxyTr("SslErr#2 : Type '") +
                        QString::number(int(e.error())) + proxyTr("SslErr#3 '; Decription '") + e.errorString() +
                        proxyTr("SslErr#4 '.");
}

void ProxySettingsForm::replyFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    reply->disconnect(this);
    if (reply->error() != QNetworkReply::NoError) {
        showMessageBox(proxyTr("The proxy test resulted in errors."), proxyTr("Errors occured"), QStringLiteral("Critical"),
                       m_report.join(QLatin1Char('\n')), proxyOkButton, this);
    } else {
        showMessageBox(proxyTr("The proxy test was OK."), proxyTr("Connection Check OK"), QStringLiteral("Info"), QString(),
                       proxyOkButton, this);
    }
    m_report.clear();
    reply->deleteLater();
    m_reply = nullptr;
    reactUponProxyTypeChanged(-1);
}
