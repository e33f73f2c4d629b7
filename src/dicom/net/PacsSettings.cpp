/*
 * Loads the stored network settings into a plain value, checks AE titles and ports, and offers
 * small helpers for logging, sockets and a refusal condition. The private key's passphrase does
 * not come from QSettings here but through a function installed with setSecretReader, which must
 * happen before read() for that field to be filled. The two checks return an empty string when
 * nothing is wrong, otherwise a sentence naming the problem.
 */
#include "dicom/net/PacsSettings.h"

#include <QSettings>

#include <cstdlib>
#include <mutex>

#include "app/services/DebugLogFile.h"

namespace krv {

namespace {

std::mutex secretReaderMutex;
PacsSettings::SecretReader& secretReader()
{
    static PacsSettings::SecretReader reader;
    return reader;
}

QString readSecret(const QString& key)
{
    PacsSettings::SecretReader reader;
    {
        const std::lock_guard<std::mutex> lock(secretReaderMutex);
        // Copied under the lock and called outside it, so that a slow reader holds up nobody, and
        // one that calls setSecretReader does not deadlock.
        reader = secretReader();
    }
    return reader ? reader(key) : QString();
}

}  // namespace

void PacsSettings::setSecretReader(SecretReader reader)
{
    const std::lock_guard<std::mutex> lock(secretReaderMutex);
    secretReader() = std::move(reader);
}

PacsSettings PacsSettings::read()
{
    const QSettings settings;
    PacsSettings s;
    s.aetScu = settings.value("pacs/aetScu").toString();
    s.aetPacs = settings.value("pacs/aetPacs").toString();
    s.hostPacs = settings.value("pacs/hostPacs").toString();
    // A missing or non-numeric port becomes 0, which portProblem rejects.
    s.portPacs = settings.value("pacs/portPacs", 0).toInt();
    s.aetScp = settings.value("pacs/aetScp").toString();
    s.portScp = settings.value("pacs/portScp", 0).toInt();
    s.informationModel = settings.value("pacs/informationModel", 0).toInt();
    s.secure = settings.value("pacs/secure", false).toBool();
    s.certDir = settings.value("pacs/certDir").toString();
    s.privateKeyPath = settings.value("pacs/privateKeyPath").toString();
    s.ownCertPath = settings.value("pacs/ownCertPath").toString();
    s.privateKeyPassphrase = readSecret(QStringLiteral("pacs/privateKeyPassphrase"));
    // Zero or less would mean "wait for ever".
    s.acseTimeout = qMax(1, settings.value("pacs/acseTimeout", 30).toInt());
    // The default applies only when the key is missing: a stored 0 or -5 becomes 1, not 60.
    s.dimseTimeout = qMax(1, settings.value("pacs/dimseTimeout", 60).toInt());
    s.maxQueryMatches = qMax(1, settings.value("pacs/maxQueryMatches", 5000).toInt());
    s.queryTimeLimit = qMax(1, settings.value("pacs/queryTimeLimit", 300).toInt());
    s.retrieveTimeLimit = qMax(1, settings.value("pacs/retrieveTimeLimit", 3600).toInt());
    // Here zero is a permitted value, and only negative ones are raised to it.
    s.minFreeDiskMB = qMax(0, settings.value("pacs/minFreeDiskMB", 256).toInt());
    s.maxInstanceMB = qMax(0, settings.value("pacs/maxInstanceMB", 4096).toInt());
    return s;
}

QString aeTitleProblem(const QString& title, const QString& what)
{
    // Trimming serves this test alone. The length below counts spaces too, so 15 letters with a
    // space at either end make 17 and are refused.
    if (title.trimmed().isEmpty())
        return QString("The AE title of %1 is empty.").arg(what);
    if (title.size() > 16)
        return QString("The AE title \"%1\" of %2 is longer than 16 characters.").arg(title, what);
    // Printable ASCII passes, from space (0x20) to tilde (0x7e), except the backslash, which
    // separates values in DICOM. A tab (0x09) or an accented letter fails.
    for (const QChar c : title)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == '\\')
            return QString("The AE title \"%1\" of %2 holds a character DICOM does not allow.").arg(title, what);
    return QString();
}

QString portProblem(int port, const QString& what)
{
    if (port < 1 || port > 65535)
        return QString("The port %1 of %2 is not between 1 and 65535.").arg(port).arg(what);
    return QString();
}

void netLog(const QString& line) { debugLogWriteLine(line.toUtf8()); }

void netLog(const QString& prefix, const OFCondition& condition)
{
    netLog(prefix + QString::fromUtf8(condition.text()));
}

void useUndelayedSockets()
{
    static std::once_flag once;
    // The last argument 0 keeps a value already present in the environment. The setting holds for
    // the whole process, hence once is enough.
    std::call_once(once, [] { ::setenv("TCP_NODELAY", "1", 0); });
}

OFCondition peerRefusedCondition(const QString& text)
{
    // OF_error makes bad() true for the caller, and text() gives the message back, as netLog uses
    // it.
    return makeOFCondition(OFM_dcmnet, 1950, OF_error, text.toUtf8().constData());
}

}  // namespace krv
