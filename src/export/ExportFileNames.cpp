/*
 * Turns structure names into paths that stay directly inside a chosen folder, finds files that a
 * save would replace, and keeps one set of targets being written for the whole process. An
 * exporter makes a key with targetKey, tests and claims it before its save starts, and releases
 * the same key when the save has ended.
 */
#include "export/ExportFileNames.h"

#include "widgets/ReplaceFilesQuestion.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace krv::exportnames {

QString safeStem(const QString& name)
{
    QString stem;
    stem.reserve(name.size());
    for (const QChar c : name)
        stem += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
                    ? QLatin1Char('_')
                    : c;
    if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String(".."))
        return QStringLiteral("_");
    // A leading dot would hide the file from the user who exported it.
    if (stem.startsWith(QLatin1Char('.')))
        stem[0] = QLatin1Char('_');
    return stem;
}

QString targetInFolder(const QString& folder, const QString& name, const QString& suffix)
{
    const QString stem = safeStem(name);
    const QString path = QDir::toNativeSeparators(folder + QLatin1Char('/') + stem + suffix);
    // Checked on the finished path, so a separator in the suffix is caught too. For "/data/out",
    // "a/b" and ".stl" the path is "/data/out/a_b.stl", whose folder matches; a suffix "/x.stl"
    // would end one folder deeper and give an empty text.
    const QString expected = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != expected)
        return QString();
    return path;
}

QString targetKey(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A file that does not exist has no canonical path, so its folder is resolved alone: with
    // "/link" pointing to "/data", "/link/new.mhd" gives "/data/new.mhd", the key the file also
    // has once written.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

bool existingCompanions(const QStringList& files, const QString& chosen, QStringList& existing,
                        QString& notRegular)
{
    existing.clear();
    for (const QString& file : files) {
        const QFileInfo info(file);
        // exists() follows links and is false for one that points nowhere, hence the separate link
        // test.
        if (file == chosen || (!info.isSymLink() && !info.exists()))
            continue;
        if (!info.isSymLink() && !info.isFile()) {
            notRegular = file;
            return false;
        }
        existing << file;
    }
    return true;
}

bool askReplace(QWidget* parent, const QString& title, const QStringList& files)
{
    return askReplaceFiles(parent, title, files);
}

namespace {

QSet<QString>& claimed()
{
    static QSet<QString> targets;
    return targets;
}

}  // namespace

bool claimTarget(const QString& key)
{
    if (claimed().contains(key))
        return false;
    claimed().insert(key);
    return true;
}

void releaseTarget(const QString& key)
{
    claimed().remove(key);
}

bool isTargetClaimed(const QString& key)
{
    return claimed().contains(key);
}

}  // namespace krv::exportnames
