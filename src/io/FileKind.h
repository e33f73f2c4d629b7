#pragma once

#include <QString>
#include <QStringList>

namespace krv {

// What a file chosen to open is. Decided once, where the open starts, from
// the file's name, its first bytes and the type word it came with; the open
// path then branches on this value only.
enum class FileKind {
    Unsupported,       // nothing this program opens
    XmlProject,        // ".qvnm"
    ContainerProject,  // ".qvn"
    ProjectArchive,    // a ".dcm" file that holds a whole project
    Dicom,             // a DICOM file; the files of its series come with it
    DicomSeries,       // DICOM files whose names are joined with ";" in one text
    MetaImage,         // ".mhd" header with its voxel file
    Raw,               // raw voxels, described by the user
    ImporterVolume,    // a volume format of a registered dataset importer
    Mesh,              // a mesh format of a registered mesh importer
};

// What a look inside a file tells about DICOM.
enum class DicomLook { None, Dicom, ProjectArchive };

// The facts the decision needs that lie outside the file name. The look
// inside a file is the program's (the DICOM layer's probe); the suffixes
// default to the registered importer factories. Tests give fakes.
class FileKindLookup {
public:
    virtual ~FileKindLookup();
    virtual DicomLook lookAt(const QString& fileName) = 0;
    // Lower-case suffixes without the dot.
    virtual bool isDatasetImporterSuffix(const QString& suffix);
    virtual bool isMeshImporterSuffix(const QString& suffix);
};

// The kind of one file to open. typeWord is what the caller already knows:
// empty (decide by suffix), "raw", "dcm", "dcm-seq" or "qvnm". A dataset
// suffix decides over "raw" (the user said "not DICOM", not "ask me"), and
// "raw" keeps a ".qvnm" file from the project branch; "dcm" and "dcm-seq"
// decide over a dataset suffix.
FileKind detectFileKind(const QString& fileName, const QString& typeWord, FileKindLookup& lookup);

// The kind of the first file of a list picked in a file dialog; meshes only
// when the dialog offered them. A ".dcm" or suffix-less file is looked into:
// DICOM, else raw.
FileKind detectPickedFileKind(const QString& fileName, bool meshesOffered, FileKindLookup& lookup);

// The kind of a file taken from the recent-files list, whose type word was
// not kept: DICOM content decides over a dataset suffix, and a file of no
// known kind is offered as raw voxels.
FileKind detectRememberedFileKind(const QString& fileName, FileKindLookup& lookup);

// True for the kinds that open as one image volume.
bool isVolumeKind(FileKind kind);

// The format word the image resource reads a volume of this kind with
// ("dcm", "dcm-seq", "mhd", "raw"; the suffix for an importer volume), empty
// for kinds that are not volumes. Options follow the word after ";".
QString volumeFormatWord(FileKind kind, const QString& fileName);

// The word a mesh importer reads a file with: its lower-case suffix when the
// name is of the mesh kind, else empty.
QString meshFormatWord(const QString& fileName, FileKindLookup& lookup);

// The format of an image resource's format word: its kind, and for raw and
// importer volumes the options after the first ";" (the importer suffix is
// the word before it). "dcm-single" reads one DICOM file without its series,
// "dcm+tif" a DICOM file with its TIFF voxels.
struct VolumeFormat {
    FileKind kind = FileKind::Unsupported;
    QString word;     // the word before ";", lower case but for an importer's
    QString options;  // the text after the first ";"
    bool singleFile = false;  // "dcm-single"

    static VolumeFormat parse(const QString& formatWord);
};

// The format an image resource reads a file with when no word is given:
// a series for a ";"-joined name that is no file, an importer's suffix,
// MetaImage, else DICOM.
VolumeFormat detectVolumeFormat(const QString& fileName, const QStringList& importerSuffixes);

// True when a file name stands for several files joined with ";" (no file
// of exactly that name exists).
bool isJoinedFileList(const QString& fileName);
// The files such a name stands for, in order (empty entries kept), or the
// name alone.
QStringList joinedFiles(const QString& fileName);

// The lower-case suffix of a file name, without the dot; empty for none.
QString lowerSuffix(const QString& fileName);

}  // namespace krv
