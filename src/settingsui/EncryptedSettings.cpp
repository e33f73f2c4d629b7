/*
 * Turns settings into enciphered text on the way to the default QSettings store and back into
 * plain values on the way out, and reads an installation's own configuration file. The typed reads
 * and writes end in encryptSettingValue() or decryptSettingValue(), so numbers and text share one
 * stored form. The cipher pair is state of SettingsCipher, shared by these functions: fromFile()
 * collects a pair and applyCipherPair() hands it over. That has to come before the first read or
 * write, because a value enciphered under one pair does not decipher under another.
 */
#include "settingsui/EncryptedSettings.h"

#include "project/HashStreams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace krv::settings {

using encryption::SettingsCipher;

QString encryptSettingValue(const QString& plain)
{
    return SettingsCipher::encryptValue(plain);
}

QString decryptSettingValue(const QString& stored)
{
    return SettingsCipher::decryptValue(stored);
}

void writeEncryptedSetting(const QString& key, const QString& value)
{
    QSettings().setValue(key, encryptSettingValue(value));
}

void writeEncryptedSetting(const QString& key, int value)
{
    writeEncryptedSetting(key, QString::number(value, 10));
}

void readEncryptedSetting(const QString& key, QString& value)
{
    // An absent key yields the enciphered default, so both cases take the same way through the
    // decipher step below.
    const QString stored = QSettings().value(key, encryptSettingValue(value)).toString();
    value = decryptSettingValue(stored);
}

void readEncryptedSetting(const QString& key, int& value)
{
    QString text = QString::number(value, 10);
    readEncryptedSetting(key, text);
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    // Empty text from a failed decipher makes toInt() report failure, so the caller's default
    // stays untouched.
    if (ok)
        value = parsed;
}

QVariant readEncryptedProxySetting(const QString& key, const QVariant& defaultValue)
{
    // The default's type chooses the reader: an Int default of 8080 gives an int back, anything
    // else is read and returned as text.
    if (defaultValue.type() == QVariant::Int) {
        int value = defaultValue.toInt();
        readEncryptedSetting(key, value);
        return value;
    }
    QString value = defaultValue.toString();
    readEncryptedSetting(key, value);
    return value;
}

QString readEncryptedSecretSetting(const QString& key)
{
    const QVariant stored = QSettings().value(key);
    return stored.isValid() ? decryptSettingValue(stored.toString()) : QString();
}

void restrictSettingsFileToUser()
{
    const QString path = QSettings().fileName();
    if (QFileInfo::exists(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

namespace {

bool isAlphanumericAscii(const QString& text, int length)
{
    if (text.size() != length)
        return false;
    // isLetterOrNumber() also accepts letters outside ASCII, such as the one with code 228, so the
    // limit of 127 is needed: it makes one character one byte, and 32 characters become 32 key
    // bytes.
    for (QChar c : text)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

}  // namespace

InstallationConfig InstallationConfig::fromFile(const QString& path)
{
    InstallationConfig config;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return config;
    QSettings file(path, QSettings::IniFormat);
    const QString key = file.value(QStringLiteral("settings_cipher/key")).toString();
    const QString iv = file.value(QStringLiteral("settings_cipher/iv")).toString();
    // Both empty means that no pair was asked for, which is no problem; one without the other
    // fails the length check and sets the problem text.
    if (!key.isEmpty() || !iv.isEmpty()) {
        if (isAlphanumericAscii(key, 32) && isAlphanumericAscii(iv, 16)) {
            config.cipherKey = key;
            config.cipherIv = iv;
        } else {
            config.problem = QStringLiteral("The settings cipher of %1 needs a key of 32 and an initialisation "
                                            "vector of 16 letters or digits; the reference pair is used.")
                                 .arg(QDir::toNativeSeparators(path));
        }
    }
    const QUrl url(file.value(QStringLiteral("proxy_test/url")).toString());
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        config.proxyTestUrl = url;
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString& name : file.value(QStringLiteral("proxy_test/ca_files")).toStringList()) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            config.proxyTestCaCertificates += QSslCertificate::fromPath(folder.absoluteFilePath(trimmed), QSsl::Pem);
    }
    return config;
}

QString InstallationConfig::defaultPath()
{
    const QString named = qEnvironmentVariable("QUORVANE_INSTALLATION_CONFIG");
    // Returned unchecked: if the named file does not exist, fromFile() gives the defaults and the
    // later places are not tried.
    if (!named.isEmpty())
        return named;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvane-installation.conf"));
    if (QFileInfo(beside).isFile())
        return beside;
    const QString relative = QStringLiteral("Harvelt/Quorvane-installation.conf");
    // System folders only: the user's own folder is not the installation's.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Qt lists the user's writable folder first, hence the start at 1; the first folder that has
    // the file wins.
    for (int i = 1; i < folders.size(); ++i) {
        const QString candidate = QDir(folders.at(i)).filePath(relative);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

void InstallationConfig::applyCipherPair() const
{
    if (!cipherKey.isEmpty() && !cipherIv.isEmpty())
        SettingsCipher::setKeyAndIv(cipherKey.toStdString(), cipherIv.toStdString());
}

QUrl defaultProxyTestUrl()
{
    return QUrl(QStringLiteral("https://www.example.org/"));
}

}  // namespace krv::settings
