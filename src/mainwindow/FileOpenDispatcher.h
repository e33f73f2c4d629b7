#pragma once

#include <QString>
#include <QStringList>

#include "io/FileKind.h"

// What the kind of a file depends on besides its name, as the program finds
// it: the DICOM layer's probe and the registered importers.
class ProgramFileKindLookup : public krv::FileKindLookup {
public:
    krv::DicomLook lookAt(const QString& fileName) override;
};

// The loaders and questions the file dispatcher chooses between; the main
// window serves them, tests give fakes.
class FileOpenLoaders : public ProgramFileKindLookup {
public:
    // False when the user keeps the open case (or saving it failed).
    virtual bool closeCase() = 0;
    // True when the file cannot be opened as the kind it was found to be;
    // the user has been told why and the open case stays.
    virtual bool refuseBeforeClose(const QString& fileName, krv::FileKind kind)
    {
        (void)fileName;
        (void)kind;
        return false;
    }
    virtual void openXmlProject(const QString& fileName) = 0;
    virtual void openContainerProject(const QString& fileName) = 0;
    virtual void openProjectArchive(const QString& fileName) = 0;
    // One of the volume kinds (krv::isVolumeKind).
    virtual void openDataset(const QString& fileName, krv::FileKind kind) = 0;
    // Meshes into the open project (closeFirst: as a new project).
    virtual void importMeshes(const QStringList& fileNames, bool closeFirst) = 0;
    virtual void showFileError(const QString& text) = 0;
    virtual void showUnsupportedFormat() = 0;
    virtual void addRecentFile(const QString& fileName) = 0;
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

// One file whose kind is known.
void openFileOfKind(FileOpenLoaders& loaders, const QString& fileName, krv::FileKind kind, bool addRecentFiles);

}  // namespace fileopen
