/*
 * Brings up the process-wide parts of the program: the names settings are filed under, a
 * forwarding Qt message handler, the state and localisation objects and the icon, which the
 * constructor then hands to program::setParts. The destructor withdraws those parts before it
 * deletes anything. Proxy values pass through a replaceable reader, so setProxySettingReader has
 * to run before setUpProxy for its reader to count.
 */
#include "app/program/Application.h"

#include "app/ApplicationState.h"
#include "app/ProgramParts.h"
#include "app/services/BuildInfo.h"
#include "app/services/LocalizationControl.h"

#include <QNetworkProxy>
#include <QPixmap>
#include <QSettings>

#include <atomic>

namespace krv {

namespace {

// Atomic because Qt may call the message handler from another thread while it is being set or
// cleared.
std::atomic<QtMessageHandler> previousMessageHandler{nullptr};

Application::SettingReader& proxySettingReader()
{
    // Function-local, so a reader can be installed even during static initialisation.
    static Application::SettingReader reader;
    return reader;
}

QVariant readProxySetting(const QString& key, const QVariant& defaultValue)
{
    // An empty std::function tests false, so installing an empty reader brings back the plain
    // QSettings lookup.
    if (const auto& reader = proxySettingReader())
        return reader(key, defaultValue);
    return QSettings().value(key, defaultValue);
}

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // A default-constructed QSettings finds its store through these names, so they come before
    // anything that reads a setting.
    setOrganizationName(QStringLiteral("Harvelt"));
    setOrganizationDomain(QString::fromLatin1(buildinfo::organisationDomain));
    setApplicationName(QStringLiteral("Quorvane"));
    setApplicationVersion(QString::fromLatin1(buildinfo::version));

    previousMessageHandler = qInstallMessageHandler(&Application::messageHandler);

    m_applicationState = new ApplicationState(this);
    m_localizationControl = new LocalizationControl(this);

    // Each size scales the previous one, not the loaded picture.
    QPixmap pixmap(QStringLiteral(":/images/QuorvaneAppIcon.png"));
    for (int size = 1024; size >= 16; size /= 2) {
        pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_applicationIcon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    setWindowIcon(m_applicationIcon);
    // The folders below the program read these without the application object.
    program::setParts(m_applicationState, m_localizationControl, m_applicationIcon);
}

Application::~Application()
{
    program::clearParts();
    delete m_localizationControl;
    m_localizationControl = nullptr;
    m_directoryAccess.clear();
    // Hand the message chain back before the handler's owner goes.
    qInstallMessageHandler(previousMessageHandler.exchange(nullptr));
}

void Application::requestSandboxFileAccess(const QString& dirPath)
{
    // Paths are compared as text: a repeated path keeps its first record, while "/a" and "/a/"
    // count as two.
    if (m_directoryAccess.count(dirPath))
        return;
    m_directoryAccess.emplace(dirPath, std::make_shared<SandboxFileAccess>());
}

void Application::setProxySettingReader(SettingReader reader)
{
    proxySettingReader() = std::move(reader);
}

void Application::setUpProxy()
{
    // With no stored type the 2 matches neither accepted type, and the proxy stays as it was.
    const int type = readProxySetting(QStringLiteral("proxy/type"), 2).toInt();
    if (type != QNetworkProxy::Socks5Proxy && type != QNetworkProxy::HttpProxy)
        return;
    const QString hostName = readProxySetting(QStringLiteral("proxy/hostname"), QString()).toString();
    const int port = readProxySetting(QStringLiteral("proxy/port"), 0).toInt();
    // Keeps the low 16 bits, so 65536 becomes 0 and is refused below.
    const quint16 port16 = quint16(unsigned(port) & 0xffffu);
    if (hostName.isEmpty() || port16 == 0)
        return;
    const QString user = readProxySetting(QStringLiteral("proxy/user"), QString()).toString();
    const QString password = readProxySetting(QStringLiteral("proxy/password"), QString()).toString();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::ProxyType(type), hostName, port16, user, password));
}

void Application::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Null once the destructor has handed the chain back; a late message is then dropped.
    if (QtMessageHandler previous = previousMessageHandler.load())
        previous(type, context, message);
}

}  // namespace krv

#include "moc_Application.cpp"
