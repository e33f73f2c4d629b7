#pragma once

#include <QString>
#include <QStringList>

// What a file looks like to the opener: DICOM, a project stored as a DICOM
// archive, or neither.
enum class DicomKind { None, Dicom, ProjectArchive };

// The loaders and questions the file dispatcher chooses between; the main
// window serves them, tests give fakes.
class FileOpenLoaders {
public:
    virtual ~FileOpenLoaders() = default;
    // False when the user keeps the open case (or saving it failed).
    virtual bool closeCase() = 0;
    // True when the file cannot be opened as what it was chosen for; the
    // user has been told why and the open case stays.
    virtual bool refuseBeforeClose(const QString& fileName, const QString& fileType)
    {
        (void)fileName;
        (void)fileType;
        return false;
    }
    virtual DicomKind probe(const QString& fileName) = 0;
    virtual QStringList datasetImporterSuffixes() = 0;
    virtual QStringList meshImporterSuffixes() = 0;
    virtual void openXmlProject(const QString& fileName) = 0;
    virtual void openContainerProject(const QString& fileName) = 0;
    virtual void openProjectArchive(const QString& fileName) = 0;
    virtual void openDataset(const QString& fileName, const QString& fileType) = 0;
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
// first file with its type guessed from its suffix and content.
void openFileList(FileOpenLoaders& loaders, const QStringList& fileNames, int types);

// One file with an optional type word ("raw", "dcm", "dcm-seq", "qvnm").
void openFile(FileOpenLoaders& loaders, const QString& fileName, const QString& fileType, bool addRecentFiles);

// Whether a lower-case suffix names an image dataset.
bool isDatasetSuffix(const QString& suffix, const QStringList& importerSuffixes);

}  // namespace fileopen
