#include "widgets/KRV_FileDialog.h"

#include "widgets/KRV_MessageBox.h"

#include "app/services/ProgramTemporaryFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Qt's own save dialog reads a typed name holding double quotes as a list of
// quoted names and takes the first: "a "b" c.qvn" would be written as b.qvn,
// beside or over another file, and the overwrite question asked of that one.
// Such a name is refused here and the dialog stays open for another; no name
// it lets through is read as anything but what was typed.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // The native dialogs have no such line edit and take names as they are.
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit && edit->text().contains(QLatin1Char('"'))) {
            KRV_MessageBox box(2, KRV_FileDialog::tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "Invalid file name")),
                               KRV_FileDialog::tr(QT_TRANSLATE_NOOP("KRV_FileDialog",
                                                                    "\"%1\" cannot be used: a file name here cannot "
                                                                    "hold double quotes (\"). Please choose another "
                                                                    "name."))
                                   .arg(edit->text()),
                               QDialogButtonBox::Ok, this);
            box.exec();
            return;
        }
        QFileDialog::accept();
    }
};

QStringList runQtDialog(const KRV_FileDialog::Request& r)
{
    const QString filter = KRV_FileDialog::usableFilter(r.filter);
    // The selected filter goes through the same cleaning in both directions.
    QString selected = r.selectedFilter ? KRV_FileDialog::usableFilter(*r.selectedFilter) : QString();
    QString* selectedPtr = r.selectedFilter ? &selected : nullptr;
    QStringList result;
    switch (r.kind) {
    case KRV_FileDialog::Kind::ExistingDirectory: {
        const QString dir = QFileDialog::getExistingDirectory(r.parent, r.caption, r.directory, r.options);
        if (!dir.isEmpty())
            result << dir;
        break;
    }
    case KRV_FileDialog::Kind::OpenFileName: {
        const QString file = QFileDialog::getOpenFileName(r.parent, r.caption, r.directory, filter, selectedPtr,
                                                          r.options);
        if (!file.isEmpty())
            result << file;
        break;
    }
    case KRV_FileDialog::Kind::OpenFileNames:
        result = QFileDialog::getOpenFileNames(r.parent, r.caption, r.directory, filter, selectedPtr, r.options);
        break;
    case KRV_FileDialog::Kind::SaveFileName: {
        // The dialog's own default suffix, so that the overwrite question is
        // asked of the name that will be written.
        SaveDialog dialog(r.parent, r.caption, r.directory, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(r.options);
        if (!selected.isEmpty())
            dialog.selectNameFilter(selected);
        const auto followFilter = [&dialog](const QString& chosen) {
            const QString file = KRV_FileDialog::withFilterSuffix(QStringLiteral("x"), chosen);
            dialog.setDefaultSuffix(file.size() > 2 ? file.mid(2) : QString());
        };
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            result << dialog.selectedFiles().first();
            if (selectedPtr)
                selected = dialog.selectedNameFilter();
        }
        break;
    }
    }
    if (r.selectedFilter && !selected.isEmpty()) {
        // Hand back the caller's own text of the chosen filter.
        const QStringList callerFilters = r.filter.split(QStringLiteral(";;"));
        for (const QString& f : callerFilters)
            if (KRV_FileDialog::usableFilter(f) == selected)
                selected = f;
        *r.selectedFilter = selected;
    }
    return result;
}

QMutex backendMutex;
KRV_FileDialog::Backend& installedBackend()
{
    static KRV_FileDialog::Backend backend;
    return backend;
}

QStringList run(const KRV_FileDialog::Request& request)
{
    KRV_FileDialog::Backend backend;
    {
        QMutexLocker lock(&backendMutex);
        backend = installedBackend();
    }
    return backend ? backend(request) : runQtDialog(request);
}

// Guarded by backendMutex, as the backend: questions may be asked from any thread.
QString& startFolder()
{
    static QString folder;
    return folder;
}
QHash<QString, QString>& answeredFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

QString first(const QStringList& list)
{
    return list.isEmpty() ? QString() : list.first();
}

}  // namespace

KRV_FileDialog::Backend KRV_FileDialog::setBackend(Backend backend)
{
    QMutexLocker lock(&backendMutex);
    Backend previous = std::move(installedBackend());
    installedBackend() = std::move(backend);
    return previous;
}

QString KRV_FileDialog::allFilesFilter()
{
    return tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "All files (*.*)"));
}

QStringList KRV_FileDialog::imageFilters()
{
    return {tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "PNG (*.png)")),
            tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "BMP (*.bmp)")),
            tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "JPG (*.jpg, *.jpeg)")),
            tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "GIF (*.gif)")),
            tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "TIF (*.tif, *.tiff)"))};
}

QString KRV_FileDialog::usableFilter(const QString& filter)
{
    // Only commas inside the parentheses of a pattern list are removed.
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)"));
    QString out;
    int last = 0;
    auto it = patterns.globalMatch(filter);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += filter.mid(last, m.capturedStart(1) - last);
        QString inner = m.captured(1);
        inner.replace(QLatin1Char(','), QLatin1Char(' '));
        out += inner.simplified();
        last = m.capturedEnd(1);
    }
    out += filter.mid(last);
    return out;
}

QString KRV_FileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                             QFileDialog::Options options)
{
    return first(run({Kind::ExistingDirectory, parent, caption, dir, QString(), nullptr,
                      options | QFileDialog::ShowDirsOnly}));
}

QString KRV_FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    return first(run({Kind::OpenFileName, parent, caption, dir, filter, selectedFilter, options}));
}

QStringList KRV_FileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                             const QString& filter, QString* selectedFilter,
                                             QFileDialog::Options options)
{
    return run({Kind::OpenFileNames, parent, caption, dir, filter, selectedFilter, options});
}

void KRV_FileDialog::setStartFolder(const QString& folder)
{
    QMutexLocker lock(&backendMutex);
    startFolder() = folder;
}

QString KRV_FileDialog::startFolderFor(const QString& caption)
{
    QMutexLocker lock(&backendMutex);
    const QString answered = answeredFolders().value(caption);
    return answered.isEmpty() || !QFileInfo(answered).isDir() ? startFolder() : answered;
}

QString KRV_FileDialog::saveLocation(const QString& proposed, const QString& documentsFolder)
{
    if (documentsFolder.isEmpty() || proposed.isEmpty())
        return proposed;
    const QFileInfo info(proposed);
    // A user's folder below the temporary folder is as good as any other;
    // the program's own go away with it, and a folder that cannot take the
    // file is no proposal either.
    const QFileInfo folder(info.isDir() ? proposed : info.absolutePath());
    if (!krv::isInProgramTemporaryFolder(proposed) && (!folder.isDir() || folder.isWritable()))
        return proposed;
    QString result = documentsFolder;
    if (!info.isDir())
        result += QLatin1Char('/') + info.completeBaseName();
    return result;
}

namespace {

// The fixed suffixes of a filter list ("Projects (*.qvn);;Archives (*.dcm)"),
// without their dots, in order; patterns with wildcards after "*." give none.
QStringList filterSuffixes(const QString& filters)
{
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)"));
    static const QRegularExpression wildcard(QStringLiteral("[*?\\[\\]]"));
    QStringList suffixes;
    auto it = patterns.globalMatch(filters);
    while (it.hasNext()) {
        const QString inner = it.next().captured(1);
        for (const QString& pattern : inner.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
            if (!pattern.startsWith(QLatin1String("*.")))
                continue;
            const QString suffix = pattern.mid(2);
            if (!suffix.isEmpty() && !suffix.contains(wildcard))
                suffixes << suffix;
        }
    }
    return suffixes;
}

// Whether the text after the name's last dot was typed as its type: one the
// dialog offers, or a file type known at all (the caller refuses it with its
// reason). Anything else ("case1.saved1") is part of the name.
bool hasTypedSuffix(const QString& file, const QString& filters)
{
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.isEmpty())
        return false;
    for (const QString& known : filterSuffixes(filters))
        if (file.endsWith(QLatin1Char('.') + known, Qt::CaseInsensitive))
            return true;
    // Digits alone are a number in the name ("scan.2"), whatever manual
    // pages are called.
    if (!suffix.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        return false;
    static const QMimeDatabase types;
    return !types.mimeTypesForFileName(QStringLiteral("x.") + suffix).isEmpty();
}

}  // namespace

QString KRV_FileDialog::withFilterSuffix(const QString& file, const QString& filter, const QString& otherFilters)
{
    if (file.isEmpty() || file.endsWith(QLatin1Char('/')) ||
        hasTypedSuffix(file, filter + QStringLiteral(";;") + otherFilters))
        return file;
    const QStringList suffixes = filterSuffixes(filter.section(QStringLiteral(";;"), 0, 0));
    return suffixes.isEmpty() ? file : file + QLatin1Char('.') + suffixes.first();
}

QString KRV_FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be named but missing; the home folder serves then.
    if (!documents.isEmpty() && !QDir(documents).exists() && !QDir().mkpath(documents))
        documents = QDir::homePath();
    // The chosen filter is needed for its suffix even where the caller does
    // not ask which one it was.
    QString chosen = selectedFilter ? *selectedFilter : QString();
    const QString start = dir.isEmpty() ? startFolderFor(caption) : dir;
    const QString file =
        first(run({Kind::SaveFileName, parent, caption, saveLocation(start, documents), filter, &chosen, options}));
    if (selectedFilter)
        *selectedFilter = chosen;
    if (chosen.isEmpty())
        chosen = filter.section(QStringLiteral(";;"), 0, 0);
    if (!file.isEmpty() && dir.isEmpty()) {
        QMutexLocker lock(&backendMutex);
        answeredFolders().insert(caption, QFileInfo(file).absolutePath());
    }
    return withFilterSuffix(file, chosen, filter);
}

std::pair<QString, QImage> KRV_FileDialog::getOpenImage(QWidget* parent)
{
    const QString filters = (QStringList{allFilesFilter()} + imageFilters()).join(QStringLiteral(";;"));
    const QString path =
        getOpenFileName(parent, tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "Open image file")), QString(), filters);
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image;
    // Read the size first: a small file can claim a picture of gigabytes.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() <= maxImagePixels)
        image = reader.read();
    if (image.isNull()) {
        KRV_MessageBox box(0, tr(QT_TRANSLATE_NOOP("KRV_FileDialog", "Invalid image")),
                           tr(QT_TRANSLATE_NOOP("KRV_FileDialog",
                                                "The loaded file is invalid, not an image or could not be loaded.")),
                           QDialogButtonBox::Ok, nullptr);
        box.exec();
        return {};
    }
    return {path, image};
}

#include "moc_KRV_FileDialog.cpp"
