/*
 * Finds out what kind of file was chosen and takes it through the steps of opening it. The entry
 * points in fileopen narrow down to openSource(), which puts the questions and refusals before the
 * open case closes and then picks one loader. ProgramFileKindLookup keeps the last probe result,
 * so finding the kind and opening the file can share it.
 */
#include "mainwindow/FileOpenDispatcher.h"

#include <QCoreApplication>

#include "dicom/DicomProbe.h"
#include "resources/VolumeSourceText.h"

ProgramFileKindLookup::ProgramFileKindLookup(Probe probe)
    : m_probe(std::move(probe))
{
}

ProgramFileKindLookup::~ProgramFileKindLookup() = default;

std::shared_ptr<const dcm::ProbeResult> ProgramFileKindLookup::probe(const QString& fileName)
{
    if (m_probed && m_probedFile == fileName)
        return m_probed;
    m_probedFile = fileName;
    // The result is shared, so a caller that holds it keeps it after a probe of another file has
    // replaced it here.
    m_probed = std::make_shared<const dcm::ProbeResult>(m_probe ? m_probe(fileName) : dcm::probeFile(fileName));
    return m_probed;
}

std::shared_ptr<const dcm::ProbeResult> ProgramFileKindLookup::probed(const QString& fileName) const
{
    // Does no probing itself, so asking costs no file access.
    return m_probed && m_probedFile == fileName ? m_probed : nullptr;
}

krv::DicomLook ProgramFileKindLookup::lookAt(const QString& fileName)
{
    const std::shared_ptr<const dcm::ProbeResult> result = probe(fileName);
    // The archive test comes first: a result that answers yes to both counts as a project archive.
    return result->isProjectArchive() ? krv::DicomLook::ProjectArchive
                                      : result->isDicom() ? krv::DicomLook::Dicom : krv::DicomLook::None;
}

namespace fileopen {

void openFileList(FileOpenLoaders& loaders, const QStringList& fileNames, int types)
{
    if (types == 0 || fileNames.isEmpty())
        return;
    const QString& first = fileNames.first();
    // The first file alone decides the kind for the whole list.
    const krv::FileKind kind = krv::detectPickedFileKind(first, (types & MeshFiles) != 0, loaders);
    if (kind == krv::FileKind::Mesh) {
        // With project and mesh files allowed (1 + 4 = 5) the meshes open as a new project; with
        // mesh files alone (4) they join the open one.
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
    openSource(loaders, krv::VolumeSourceText::fromFileName(fileName, kind), addRecentFiles);
}

void openSource(FileOpenLoaders& loaders, krv::VolumeSource source, bool addRecentFiles)
{
    using krv::FileKind;
    const QString fileName = krv::VolumeSourceText::fileName(source);
    if (fileName.isEmpty())
        return;
    const FileKind kind = source.kind;
    // Takes over only a look already made at the first file; the probe stays null if there was
    // none.
    if (!source.probe)
        source.probe = loaders.probed(source.firstFile());
    const bool project =
        kind == FileKind::XmlProject || kind == FileKind::ContainerProject || kind == FileKind::ProjectArchive;
    // A file that cannot open, of a kind or in a state, never costs the user
    // the open case: both are told before it closes.
    if (!project && !krv::isVolumeKind(kind)) {
        loaders.showUnsupportedFormat();
        return;
    }
    if (loaders.refuseBeforeClose(source))
        return;
    // A cancelled question keeps the open case and opens nothing.
    if (!loaders.askOptionsBeforeClose(source))
        return;
    if (!loaders.closeCase())
        return;
    // Comes after the last step that can end the open early, so a cancelled close announces no
    // file.
    if (addRecentFiles)
        loaders.addRecentFileOnceOpened(source.firstFile());
    // The backup question goes before the choice by kind, since it applies to projects and
    // datasets alike.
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
        loaders.openDataset(source);
    }
}

}  // namespace fileopen
