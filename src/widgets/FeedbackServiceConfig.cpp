/*
 * Finds the deployment's settings file and reads the feedback service's address, account, time
 * limit and certificates from it. No step reports an error: whatever is missing or malformed keeps
 * its default, and an endpoint that stays empty is then turned down by isUsable(), which the
 * sender asks before posting.
 */
#include "widgets/FeedbackServiceConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

bool FeedbackServiceConfig::isUsable() const
{
    return endpoint.isValid() && endpoint.scheme() == QLatin1String("https") && !endpoint.host().isEmpty();
}

FeedbackServiceConfig FeedbackServiceConfig::fromFile(const QString& path)
{
    FeedbackServiceConfig config;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return config;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("service"));
    // Strict parsing leaves a malformed address invalid instead of repairing it, so isUsable()
    // rejects it.
    config.endpoint = QUrl(file.value(QStringLiteral("url")).toString().trimmed(), QUrl::StrictMode);
    config.user = file.value(QStringLiteral("user")).toString();
    config.password = file.value(QStringLiteral("password")).toString();
    bool ok = false;
    const int timeout = file.value(QStringLiteral("timeout_ms")).toString().toInt(&ok);
    // "0", "15s" and "130000" all keep the default of 15000, while "120000" is still accepted.
    if (ok && timeout > 0 && timeout <= 120000)
        config.timeoutMs = timeout;
    const QDir folder = QFileInfo(path).absoluteDir();
    // QSettings splits an INI value at its commas, so one name gives a list of one. Absolute names
    // pass through absoluteFilePath() unchanged.
    for (const QString& name : file.value(QStringLiteral("ca_files")).toStringList()) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            config.caCertificates += QSslCertificate::fromPath(folder.absoluteFilePath(trimmed), QSsl::Pem);
    }
    return config;
}

QString FeedbackServiceConfig::defaultPath()
{
    // The organisation and application names must be set before this runs, as they form the path.
    const QString name = QCoreApplication::organizationName() + QLatin1Char('/')
                         + QCoreApplication::applicationName() + QStringLiteral("-feedback.conf");
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, name);
}
