/*
 * Copies the files of selected series into one folder per series below a directory the user
 * chooses. exportSelectionToDirectory leads the way: it collects the files, lets
 * differingExportTargets look for existing files with other content, asks once about replacing
 * them, and then has exportSeriesFolders copy. The search and the copying derive folders and file
 * names through the same helpers, exportFolderName and targetNames, and must go on doing so, or
 * the question would name other files than those replaced.
 */
#include "dicom/browser/SeriesFolderExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>

#include <ostream>
#include <vector>

#include "app/services/MessageBoxPresenter.h"
#include "core/AtomicFileWrite.h"
#include "dicom/browser/DicomBrowser.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/ReplaceFilesQuestion.h"

namespace krv {

namespace {

const char* const lastExportPathKey = "dicom/lastExportPath";

QString exportText(const char* text)
{
    return QCoreApplication::translate("DicomImportDialog", text);
}

bool isInside(const QString& canonicalChild, const QString& canonicalParent)
{
    // The slash makes this a test of whole path parts: "/data/out2" is not inside "/data/out". The
    // root already ends in one. A directory does not count as inside itself.
    const QString prefix = canonicalParent.endsWith(QLatin1Char('/')) ? canonicalParent : canonicalParent + QLatin1Char('/');
    return canonicalChild.startsWith(prefix);
}

bool sameContent(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    // The sizes settle most differences without reading. A file that cannot be opened counts as
    // different, so it is never reported as already there.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(chunk);
        // An empty read before the end means a read error, which must not pass for equality or
        // keep the loop going.
        if (x.isEmpty() || x != fb.read(chunk))
            return false;
    }
    return true;
}

// Through the program's atomic write: a failed copy leaves the old file whole.
bool replaceFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return vorl::AtomicFileWrite::writeStream(QFile::encodeName(target).toStdString(), [&in](std::ostream& out) {
        std::vector<char> chunk(std::size_t(1) << 20);
        for (;;) {
            const qint64 n = in.read(chunk.data(), qint64(chunk.size()));
            // A read error has to fail the whole write; taken for the end of the file, it would
            // put a shortened copy in place of the old file.
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!out.write(chunk.data(), std::streamsize(n)))
                return false;
        }
    });
}

// The name each file of one series gets in its folder. Files of a series can
// lie in several folders under the same name; a later one with other bytes
// gets a numbered name, so that it neither replaces the first nor is taken
// for a file that was there before. One with the same bytes (the same file
// reached twice) keeps the name: its copy is there already. A file lying in
// `folder` itself is its own copy and keeps its name.
QStringList targetNames(const QStringList& files, const QString& folder)
{
    // Every original name is reserved up front, so a numbered name cannot take one that a later
    // file brings. For differing files a/x.dcm, b/x.dcm and c/x_2.dcm, the second becomes x_3.dcm
    // and the third keeps its name.
    QSet<QString> used;
    for (const QString& file : files)
        used.insert(QFileInfo(file).fileName());
    QHash<QString, QStringList> sourcesByName;
    QStringList names;
    names.reserve(files.size());
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString name = info.fileName();
        // `folder` must be a canonical path for this comparison to hold, as it is from both
        // callers.
        if (info.canonicalPath() == folder) {
            names << name;
            continue;
        }
        QStringList& earlier = sourcesByName[name];
        if (earlier.isEmpty()) {
            earlier << file;
            names << name;
            continue;
        }
        bool same = false;
        // The path is compared first, so a file listed twice is not read, and once a match is
        // found no further contents are compared.
        for (const QString& other : earlier)
            same = same || QFileInfo(other).absoluteFilePath() == info.absoluteFilePath() || sameContent(other, file);
        earlier << file;
        if (same) {
            names << name;
            continue;
        }
        // Split at the last dot, so the number goes before the final suffix: "a.b.dcm" becomes
        // "a.b_2.dcm".
        const QString base = info.completeBaseName();
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        QString numbered;
        for (int n = 2;; ++n) {
            numbered = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(suffix);
            if (!used.contains(numbered))
                break;
        }
        used.insert(numbered);
        names << numbered;
    }
    return names;
}

}  // namespace

// Colons and slashes are dropped and other characters outside the plain set become underscores:
// "1.2:3/4 a" gives "1.234_a". The result is a single path part, never a path.
QString exportFolderName(const QString& seriesKey)
{
    QString name;
    name.reserve(seriesKey.size());
    for (const QChar c : seriesKey) {
        if (c == QLatin1Char(':') || c == QLatin1Char('/'))
            continue;
        const ushort u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
                          || u == '_' || u == '-';
        name += kept ? c : QLatin1Char('_');
    }
    // The dot names would mean the export directory itself or its parent, and a key made only of
    // dropped characters leaves nothing.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("series");
    return name;
}

// Sorts each file that has a target into exported, unchanged or kept, or clears allCopied when it
// could not be written. A failure skips only that file or series and the rest is still exported.
// Files kept at the user's wish do not clear allCopied.
SeriesExportResult exportSeriesFolders(const QMap<QString, QStringList>& filesBySeries, const QString& targetDirectory,
                                       bool replaceDiffering)
{
    SeriesExportResult result;
    const QString base = QFileInfo(targetDirectory).canonicalFilePath();
    for (auto it = filesBySeries.cbegin(); it != filesBySeries.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QString name = exportFolderName(it.key());
        QDir dir(base);
        // The return value is not used, as mkdir also returns false for a folder that exists
        // already; the checks below decide whether the folder can be used.
        dir.mkdir(name);
        // The canonical path resolves links, so a series folder that is a link leading out of the
        // export directory fails isInside.
        const QString folder = QFileInfo(dir.filePath(name)).canonicalFilePath();
        if (base.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir() || !isInside(folder, base)) {
            result.allCopied = false;
            continue;
        }
        const QStringList names = targetNames(it.value(), folder);
        for (int i = 0; i < it.value().size(); ++i) {
            const QString& file = it.value().at(i);
            const QString& fileName = names.at(i);
            if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
                result.allCopied = false;
                continue;
            }
            const QString target = QDir(folder).filePath(fileName);
            const QFileInfo existing(target);
            // exists() follows links and is false for one whose target is gone; the second test
            // keeps such a link from being taken for a free name.
            if (!existing.exists() && !existing.isSymLink()) {
                // QFile::copy does not overwrite, so a file that appeared since the test makes the
                // copy fail instead of being lost.
                if (QFile::copy(file, target))
                    result.exported << target;
                else
                    result.allCopied = false;
                continue;
            }
            // Only a plain file is compared or replaced: a link or folder
            // standing there is never written through.
            if (existing.isSymLink() || !existing.isFile() || !QFileInfo(file).isFile()) {
                result.allCopied = false;
                continue;
            }
            // This also catches a file already lying in the folder and a second file with the same
            // bytes, whose first copy was made earlier in this loop.
            if (sameContent(file, target)) {
                result.unchanged << target;
            } else if (!replaceDiffering) {
                result.kept << target;
            } else if (replaceFile(file, target)) {
                result.exported << target;
            } else {
                result.allCopied = false;
            }
        }
    }
    return result;
}

// A trial run of exportSeriesFolders that writes nothing: it lists the existing plain files whose
// content the export would change. Its conditions mirror the ones there and have to be changed
// with them.
QStringList differingExportTargets(const QMap<QString, QStringList>& filesBySeries, const QString& targetDirectory)
{
    QStringList differing;
    const QString base = QFileInfo(targetDirectory).canonicalFilePath();
    if (base.isEmpty())
        return differing;
    for (auto it = filesBySeries.cbegin(); it != filesBySeries.cend(); ++it) {
        // Only what the export would write: a folder leading outside is refused there.
        const QString folder = QFileInfo(QDir(base).filePath(exportFolderName(it.key()))).canonicalFilePath();
        // A folder that does not exist yet has an empty canonical path and holds nothing that
        // could differ.
        if (folder.isEmpty() || !isInside(folder, base))
            continue;
        const QStringList names = targetNames(it.value(), folder);
        for (int i = 0; i < it.value().size(); ++i) {
            const QString& file = it.value().at(i);
            const QString target = QDir(folder).filePath(names.at(i));
            const QFileInfo existing(target);
            if (existing.isFile() && !existing.isSymLink() && QFileInfo(file).isFile() && !sameContent(file, target))
                differing << target;
        }
    }
    return differing;
}

QString exportSummary(const SeriesExportResult& result, const QString& targetDirectory)
{
    // The count is filled in before the path, so a directory name that contains "%1" is not itself
    // filled in.
    QString text =
        exportText("%1 files exported to %2.").arg(result.exported.size()).arg(QDir::toNativeSeparators(targetDirectory));
    if (!result.unchanged.isEmpty())
        text += QLatin1Char(' ') + exportText("%1 files were there already.").arg(result.unchanged.size());
    if (!result.kept.isEmpty())
        text += QLatin1Char(' ') + exportText("%1 files that differ were kept as they were.").arg(result.kept.size());
    return text;
}

// Returns only the files newly written or replaced, so the list is empty after a cancelled dialog
// and also when everything was there already.
QStringList exportSelectionToDirectory(DicomBrowser* browser, bool forPatient, QWidget* parent)
{
    QSettings settings;
    const QString start = settings.value(lastExportPathKey, browser->directory().absolutePath()).toString();
    const QString chosen = KRV_FileDialog::getExistingDirectory(parent, exportText("Select Export Directory"), start);
    // Leaving before the setting is written keeps the last directory when the dialog is cancelled.
    if (chosen.isEmpty())
        return {};
    settings.setValue(lastExportPathKey, chosen);

    QMap<QString, QStringList> filesBySeries;
    if (forPatient) {
        filesBySeries = browser->filesOfSelectedPatientsBySeries();
    } else {
        const auto selection = browser->selectedSeries(false);
        // Keyed by the series, so one that occurs twice in the selection is exported once.
        for (auto it = selection.cbegin(); it != selection.cend(); ++it)
            filesBySeries.insert(it.value(), browser->filesOfSeries(it.value()));
    }
    const QString title = exportText("Export");
    const QStringList differing = differingExportTargets(filesBySeries, chosen);
    // The user is asked only if something differs, and once for all files. Declining does not stop
    // the export: new files are still copied and the differing ones end up in `kept`.
    const bool replace = !differing.isEmpty() && askReplaceFiles(parent, title, differing);
    const SeriesExportResult result = exportSeriesFolders(filesBySeries, chosen, replace);
    // Done before the outcome is looked at, so the files that did arrive are added to the store
    // even when others failed.
    browser->addFilesToStore(result.exported);
    if (result.allCopied) {
        MessageBoxRequest done;
        done.title = title;
        done.text = exportSummary(result, chosen);
        done.iconType = QStringLiteral("Info");
        done.parent = parent;
        MessageBoxPresenter::show(done);
    } else {
        KRV_MessageBox warning(parent);
        warning.setModal(true);
        warning.setTitle(exportText("Export"));
        warning.setText(forPatient ? exportText("Not all files related to the selected patient could be exported.")
                                   : exportText("Not all files related to the selected series could be exported."));
        warning.setIconType(QStringLiteral("Warning"));
        warning.setStandardButtons(QDialogButtonBox::Ok);
        warning.exec();
    }
    return result.exported;
}

}  // namespace krv
