#include "mainwindow/FileOpenDispatcher.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace fileopen {

namespace {

QString lowerSuffix(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

}  // namespace

bool isDatasetSuffix(const QString& suffix, const QStringList& importerSuffixes)
{
    return suffix == QLatin1String("dcm") || suffix == QLatin1String("mhd") || suffix == QLatin1String("raw")
           || importerSuffixes.contains(suffix, Qt::CaseInsensitive);
}

void openFileList(FileOpenLoaders& loaders, const QStringList& fileNames, int types)
{
    if (types == 0 || fileNames.isEmpty())
        return;
    const QString& first = fileNames.first();
    const QString suffix = lowerSuffix(first);
    if ((types & MeshFiles) && !suffix.isEmpty()
        && (suffix == QLatin1String("obj") || suffix == QLatin1String("stl") || suffix == QLatin1String("vtp")
            || loaders.meshImporterSuffixes().contains(suffix, Qt::CaseInsensitive))) {
        loaders.importMeshes(fileNames, (types & ProjectFiles) != 0);
        return;
    }
    if (types & (ProjectFiles | ImageFiles)) {
        QString type;
        if (suffix == QLatin1String("dcm") || suffix.isEmpty())
            type = loaders.probe(first) != DicomKind::None ? QStringLiteral("dcm") : QStringLiteral("raw");
        openFile(loaders, first, type, true);
        return;
    }
    loaders.showFileError(QCoreApplication::translate("MainWindow", "This file type is not supported."));
}

void openFile(FileOpenLoaders& loaders, const QString& fileName, const QString& fileType, bool addRecentFiles)
{
    // A file that cannot open never costs the user the open case.
    if (fileName.isEmpty() || loaders.refuseBeforeClose(fileName, fileType) || !loaders.closeCase())
        return;
    const QString suffix = lowerSuffix(fileName);
    const bool xml = suffix == QLatin1String("qvnm") && fileType != QLatin1String("raw");
    const bool container = !xml && suffix == QLatin1String("qvn");
    const bool archive =
        !xml && !container && suffix == QLatin1String("dcm") && loaders.probe(fileName) == DicomKind::ProjectArchive;
    const bool byProject = xml || container || archive;
    const bool bySuffix = !byProject && isDatasetSuffix(suffix, loaders.datasetImporterSuffixes());
    const bool byType = !byProject && !bySuffix
                        && (fileType == QLatin1String("dcm") || fileType == QLatin1String("dcm-seq")
                            || fileType == QLatin1String("raw"));
    if (!byProject && !bySuffix && !byType) {
        loaders.showUnsupportedFormat();
    } else if (loaders.restoreBackup(fileName)) {
        // The backup opens as a container in place of whatever was chosen.
        loaders.openBackup(byProject ? fileName : QString());
    } else if (xml) {
        loaders.openXmlProject(fileName);
    } else if (container) {
        loaders.openContainerProject(fileName);
    } else if (archive) {
        loaders.openProjectArchive(fileName);
    } else {
        loaders.openDataset(fileName, bySuffix && fileType == QLatin1String("raw") ? QString() : fileType);
    }
    if (addRecentFiles)
        loaders.addRecentFile(fileName.section(QLatin1Char(';'), 0, 0));
}

}  // namespace fileopen
