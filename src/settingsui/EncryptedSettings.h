#pragma once

// The proxy values and other secrets of the user settings store, kept
// enciphered: AES-256-CBC under the installation's key and initialisation
// vector, as Base64 text. Each read and write opens the default store. GUI
// thread only, but for readEncryptedSecretSetting.

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace krv::settings {

// Plain text (up to its first zero character) to the stored form; empty when the cipher fails.
QString encryptSettingValue(const QString& plain);
// The stored form back to plain text; empty when it does not decipher.
QString decryptSettingValue(const QString& stored);

void writeEncryptedSetting(const QString& key, const QString& value);
void writeEncryptedSetting(const QString& key, int value);
// In-out: the default on entry, the value read on return. An absent key keeps
// the default; a value that does not decipher reads as empty text, and an
// integer that does not parse keeps the default.
void readEncryptedSetting(const QString& key, QString& value);
void readEncryptedSetting(const QString& key, int& value);

// Start-up's reader of one stored proxy value, deciphering; the default
// comes back as given when the key is absent, and for a number that does
// not decipher or parse.
QVariant readEncryptedProxySetting(const QString& key, const QVariant& defaultValue);

// Start-up's reader of one stored secret (the PACS key's pass phrase) for the
// layers that know no cipher: empty when absent or when it does not
// decipher, so a value stored in the clear is never handed on. Any thread.
QString readEncryptedSecretSetting(const QString& key);

// Makes the user settings file readable and writable by its user only: it
// holds the proxy password and the key's pass phrase.
void restrictSettingsFileToUser();

// Values of the installation, not of the user: the settings cipher's pair and
// the proxy test's address. Read from the file QUORVANE_INSTALLATION_CONFIG
// names, else "quorvane-installation.conf" beside the program, else
// "Harvelt/Quorvane-installation.conf" in the system's configuration folders:
//
//   [settings_cipher]
//   key=<32 letters or digits>
//   iv=<16 letters or digits>
//   [proxy_test]
//   url=https://...
//   ca_files=ca.pem            ; relative to the file's folder
//
// A missing file, or a key or IV of the wrong form, leaves the reference pair.
struct InstallationConfig {
    QString cipherKey;
    QString cipherIv;
    QUrl proxyTestUrl;
    QList<QSslCertificate> proxyTestCaCertificates;
    // Why a cipher value was refused; empty when none was.
    QString problem;

    static InstallationConfig fromFile(const QString& path);
    static QString defaultPath();
    static InstallationConfig load() { return fromFile(defaultPath()); }
    // Hands the cipher pair (when one was given and valid) to the settings cipher.
    void applyCipherPair() const;
};

// The reference proxy test address, used when the installation names none.
QUrl defaultProxyTestUrl();

}  // namespace krv::settings
