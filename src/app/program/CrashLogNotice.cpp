/*
 * Finds the newest crash log at start-up and turns it into a message box request. takeUnreported
 * compares the log's name with a stored setting, and request formats the result; a report with an
 * empty path has nothing to format.
 */
#include "app/program/CrashLogNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace krv {

namespace {
const QString reportedKey = QStringLiteral("crash/last_reported_log");
}

CrashLogNotice::Report CrashLogNotice::takeUnreported(const QString& folder, const QString& applicationName)
{
    Report report;
    const QStringList logs = QDir(folder).entryList({applicationName + QStringLiteral("-crash-*.log")},
                                                    QDir::Files | QDir::Readable, QDir::Name);
    if (logs.isEmpty())
        return report;
    const QString newest = logs.last();
    QSettings settings;
    // Names compare as text: "-crash-2024-05-10-" follows "-crash-2024-05-09-". With no setting
    // stored, the empty string is below every name.
    if (newest <= settings.value(reportedKey).toString())
        return report;
    // Stored before the file is opened, so a log that cannot be read is not tried again at each
    // start.
    settings.setValue(reportedKey, newest);

    QFile file(QDir(folder).filePath(newest));
    if (!file.open(QIODevice::ReadOnly))
        return report;
    report.path = file.fileName();
    // The extra byte tells a log of exactly 262144 bytes from a longer one: reading 262145 means
    // there is more.
    const QByteArray bytes = file.read(maxShownBytes + 1);
    report.truncated = bytes.size() > maxShownBytes;
    report.text = QString::fromUtf8(bytes.left(int(maxShownBytes)));
    return report;
}

MessageBoxRequest CrashLogNotice::request(const Report& report)
{
    MessageBoxRequest request;
    request.title = QCoreApplication::translate("Startup", "Crash report");
    request.text = QCoreApplication::translate(
                       "Startup", "The program ended unexpectedly last time. A crash log was saved to\n%1")
                       .arg(QDir::toNativeSeparators(report.path));
    request.details = report.text;
    if (report.truncated)
        request.details += QStringLiteral("\n[...]");
    request.iconType = QStringLiteral("Warning");
    return request;
}

}  // namespace krv
