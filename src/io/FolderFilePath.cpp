/*
 * Checks paths before files are opened, and words the message when a write fails. Names taken from
 * other files go through a test of the text first, then of the file on disk, and last of its real
 * location with links resolved. Each step relies on the one before it. The checks look at the disk
 * at the time of the call and hold nothing open.
 */
#include "io/FolderFilePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace krv {

bool isSafeRelativeName(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    // Both separators count: a header written elsewhere may use either.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return false;
    // "C:data" is no absolute path to Qt on Unix, so drive letters are matched separately.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return false;
    // Only whole components are compared: "a/../b" is refused, "a..b" passes.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString& part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

bool resolveFileInFolder(const QString& folder, const QString& name, QString& path, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!isSafeRelativeName(name))
        return fail(QStringLiteral("the name must be relative to the folder of the file that names it"));
    QString joined;
    if (folder.isEmpty() || folder == QLatin1String("."))
        joined = name;
    else if (folder.endsWith(QDir::separator()))
        joined = folder + name;
    else
        joined = folder + QDir::separator() + name;

    struct stat info {};
    // stat follows links, so a link to a regular file gets past this point; where it leads is
    // judged below.
    if (::stat(QFile::encodeName(joined).constData(), &info) != 0)
        return fail(QStringLiteral("no such file"));
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a regular file"));
    // A link inside the folder must not lead out of it.
    const QString realFolder = QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).canonicalFilePath();
    const QString realFile = QFileInfo(joined).canonicalFilePath();
    // The slash closes the folder name: without it "/data/ab/x" would pass as lying in "/data/a".
    // The root folder already ends with one.
    if (realFolder.isEmpty() || realFile.isEmpty()
        || !realFile.startsWith(realFolder.endsWith(QLatin1Char('/')) ? realFolder : realFolder + QLatin1Char('/')))
        return fail(QStringLiteral("the file lies outside the folder of the file that names it"));
    path = joined;
    return true;
}

bool isBareFileNameInFolder(const QString& folder, const QString& name)
{
    if (!isSafeRelativeName(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QString joined = folder.isEmpty() ? name : QDir(folder).filePath(name);
    struct stat entry {};
    // lstat sees the link itself, so a dangling link counts as existing and then fails in
    // resolveFileInFolder. An error other than ENOENT, such as a folder that may not be searched,
    // refuses the name.
    if (::lstat(QFile::encodeName(joined).constData(), &entry) != 0)
        return errno == ENOENT;
    QString path;
    return resolveFileInFolder(folder, name, path);
}

}  // namespace krv

namespace krv {

bool isRegularFileToRead(const QString& path, QString* reason)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    const char* why = nullptr;
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        why = "no such file";
    else if (S_ISDIR(st.st_mode))
        why = "a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file (a pipe or device)";
    if (why && reason)
        *reason = QString::fromLatin1(why);
    return why == nullptr;
}

}  // namespace krv

namespace krv {

QString fileWriteFailure(const QString& path, int error)
{
    if (error == EISDIR)
        return QCoreApplication::translate("krv::FileWrite", "%1 is a folder").arg(path);
    if (error == EINVAL)
        return QCoreApplication::translate("krv::FileWrite", "%1 is not a regular file").arg(path);
    // Both texts go in with one arg call, so a "%2" inside the path is not taken for a place to
    // fill.
    return QCoreApplication::translate("krv::FileWrite", "Cannot write %1: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace krv
