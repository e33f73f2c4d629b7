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
    if (fileName.isEmpty() || !loaders.closeCase())
        return;
    const QString suffix = lowerSuffix(fileName);
    if (suffix == QLatin1String("qvnm") && fileType != QLatin1String("raw")) {
        loaders.openXmlProject(fileName);
    } else if (suffix == QLatin1String("qvn")) {
        loaders.openContainerProject(fileName);
    } else if (suffix == QLatin1String("dcm") && loaders.probe(fileName) == DicomKind::ProjectArchive) {
        loaders.openProjectArchive(fileName);
    } else if (isDatasetSuffix(suffix, loaders.datasetImporterSuffixes())) {
        loaders.openDataset(fileName, fileType == QLatin1String("raw") ? QString() : fileType);
    } else if (fileType == QLatin1String("dcm") || fileType == QLatin1String("dcm-seq")
               || fileType == QLatin1String("raw")) {
        loaders.openDataset(fileName, fileType);
    } else {
        loaders.showUnsupportedFormat();
    }
    if (addRecentFiles)
        loaders.addRecentFile(fileName.section(QLatin1Char(';'), 0, 0));
}

}  // namespace fileopen
