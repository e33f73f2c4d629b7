#include "mainwindow/FileOpenDispatcher.h"

#include <QCoreApplication>

#include "dicom/DicomProbe.h"

krv::DicomLook ProgramFileKindLookup::lookAt(const QString& fileName)
{
    const dcm::ProbeResult result = dcm::probeFile(fileName);
    return result.isProjectArchive() ? krv::DicomLook::ProjectArchive
                                     : result.isDicom() ? krv::DicomLook::Dicom : krv::DicomLook::None;
}

namespace fileopen {

void openFileList(FileOpenLoaders& loaders, const QStringList& fileNames, int types)
{
    if (types == 0 || fileNames.isEmpty())
        return;
    const QString& first = fileNames.first();
    const krv::FileKind kind = krv::detectPickedFileKind(first, (types & MeshFiles) != 0, loaders);
    if (kind == krv::FileKind::Mesh) {
        loaders.importMeshes(fileNames, (types & ProjectFiles) != 0);
        return;
    }
    if (types & (ProjectFiles | ImageFiles)) {
        openFileOfKind(loaders, first, kind, true);
        return;
    }
    loaders.showFileError(QCoreApplication::translate("MainWindow", "This file type is not supported."));
}

void openFile(FileOpenLoaders& loaders, const QString& fileName, const QString& fileType, bool addRecentFiles)
{
    if (fileName.isEmpty())
        return;
    openFileOfKind(loaders, fileName, krv::detectFileKind(fileName, fileType, loaders), addRecentFiles);
}

void openFileOfKind(FileOpenLoaders& loaders, const QString& fileName, krv::FileKind kind, bool addRecentFiles)
{
    using krv::FileKind;
    if (fileName.isEmpty())
        return;
    const bool project =
        kind == FileKind::XmlProject || kind == FileKind::ContainerProject || kind == FileKind::ProjectArchive;
    // A file that cannot open, of a kind or in a state, never costs the user
    // the open case: both are told before it closes.
    if (!project && !krv::isVolumeKind(kind)) {
        loaders.showUnsupportedFormat();
        return;
    }
    if (loaders.refuseBeforeClose(fileName, kind) || !loaders.closeCase())
        return;
    if (loaders.restoreBackup(fileName)) {
        // The backup opens as a container in place of whatever was chosen.
        loaders.openBackup(project ? fileName : QString());
    } else if (kind == FileKind::XmlProject) {
        loaders.openXmlProject(fileName);
    } else if (kind == FileKind::ContainerProject) {
        loaders.openContainerProject(fileName);
    } else if (kind == FileKind::ProjectArchive) {
        loaders.openProjectArchive(fileName);
    } else {
        loaders.openDataset(fileName, kind);
    }
    if (addRecentFiles)
        loaders.addRecentFile(fileName.section(QLatin1Char(';'), 0, 0));
}

}  // namespace fileopen
