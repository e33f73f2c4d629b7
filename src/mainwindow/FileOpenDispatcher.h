#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "io/FileKind.h"
#include "resources/VolumeSource.h"

namespace dcm {
class ProbeResult;
}

// What the kind of a file depends on besides its name, as the program finds
// it: the DICOM layer's probe and the registered importers. The probe of
// the last file looked into is kept, so that one open looks into its first
// file once, however many steps ask.
class ProgramFileKindLookup : public krv::FileKindLookup {
public:
    using Probe = std::function<dcm::ProbeResult(const QString& fileName)>;
    // probe: the DICOM layer's dcm::probeFile when none is given.
    explicit ProgramFileKindLookup(Probe probe = {});
    ~ProgramFileKindLookup() override;

    krv::DicomLook lookAt(const QString& fileName) override;
    // The look at the file, taken now unless it was taken already.
    std::shared_ptr<const dcm::ProbeResult> probe(const QString& fileName);
    // The look taken already at the file, or null.
    std::shared_ptr<const dcm::ProbeResult> probed(const QString& fileName) const;

private:
    Probe m_probe;
    QString m_probedFile;
    std::shared_ptr<const dcm::ProbeResult> m_probed;
};

// The loaders and questions the file dispatcher chooses between; the open
// controller serves them, tests give fakes.
class FileOpenLoaders : public ProgramFileKindLookup {
public:
    using ProgramFileKindLookup::ProgramFileKindLookup;

    // False when the user keeps the open case (or saving it failed).
    virtual bool closeCase() = 0;
    // True when the source cannot be opened as the kind it was found to be;
    // the user has been told why and the open case stays. A check that
    // looks into the first file leaves its look in the source.
    virtual bool refuseBeforeClose(krv::VolumeSource& source)
    {
        (void)source;
        return false;
    }
    // False when the user cancelled the source's reading options (a raw
    // layout, a picture stack's range): nothing opens and the open case
    // stays. Answered options are left in the source.
    virtual bool askOptionsBeforeClose(krv::VolumeSource& source)
    {
        (void)source;
        return true;
    }
    virtual void openXmlProject(const QString& fileName) = 0;
    virtual void openContainerProject(const QString& fileName) = 0;
    virtual void openProjectArchive(const QString& fileName) = 0;
    // One of the volume kinds (krv::isVolumeKind).
    virtual void openDataset(const krv::VolumeSource& source) = 0;
    // Meshes into the open project (closeFirst: as a new project).
    virtual void importMeshes(const QStringList& fileNames, bool closeFirst) = 0;
    virtual void showFileError(const QString& text) = 0;
    virtual void showUnsupportedFormat() = 0;
    // Asked right before the open of the file starts: the file joins the
    // recent files once that open has opened it; one that is refused,
    // fails or is stopped adds nothing.
    virtual void addRecentFileOnceOpened(const QString& fileName) = 0;
    // True when a backup of the file exists and the user wants it instead.
    virtual bool restoreBackup(const QString&) { return false; }
    // Opens that backup; projectFile is the project it stands for (empty
    // when the chosen file was a dataset).
    virtual void openBackup(const QString& projectFile) { (void)projectFile; }
};

namespace fileopen {

enum Types { ProjectFiles = 1, ImageFiles = 2, MeshFiles = 4 };

// A list chosen in a file dialog: meshes go as a list, anything else is the
// first file with its kind found from its suffix and content.
void openFileList(FileOpenLoaders& loaders, const QStringList& fileNames, int types);

// One file with an optional type word ("raw", "dcm", "dcm-seq", "qvnm").
void openFile(FileOpenLoaders& loaders, const QString& fileName, const QString& fileType, bool addRecentFiles);

// One file (or a joined series name) whose kind is known.
void openFileOfKind(FileOpenLoaders& loaders, const QString& fileName, krv::FileKind kind, bool addRecentFiles);

// A source whose kind and files are known; its first file's look, when the
// loaders took one, goes with it.
void openSource(FileOpenLoaders& loaders, krv::VolumeSource source, bool addRecentFiles);

}  // namespace fileopen
