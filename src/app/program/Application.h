#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class ApplicationState;

namespace krv {

class LocalizationControl;

// The program's QApplication: settings identity, icon, the application state
// and localisation, the network proxy and the directory-access records.
class Application : public QApplication {
    Q_OBJECT
public:
    // Keeps an access grant for a directory for the application's lifetime;
    // nothing to grant on this platform.
    class SandboxFileAccess {
    public:
        QString text;
    };

    // Reads one stored proxy value. The settings window stores these values
    // enciphered and installs its reader; the default reads them as stored.
    using SettingReader = std::function<QVariant(const QString& key, const QVariant& defaultValue)>;

    Application(int& argc, char** argv);
    ~Application() override;

    ApplicationState* applicationState() const { return m_applicationState; }
    LocalizationControl* localizationControl() const { return m_localizationControl; }
    QIcon getApplicationIcon() const { return m_applicationIcon; }

    void requestSandboxFileAccess(const QString& dirPath);
    std::size_t sandboxFileAccessCount() const { return m_directoryAccess.size(); }

    void setUpProxy();
    static void setProxySettingReader(SettingReader reader);

    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

private:
    ApplicationState* m_applicationState = nullptr;
    LocalizationControl* m_localizationControl = nullptr;
    QIcon m_applicationIcon;
    std::map<QString, std::shared_ptr<SandboxFileAccess>> m_directoryAccess;
};

}  // namespace krv
