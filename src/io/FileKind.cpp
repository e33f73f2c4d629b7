/*
 * Sorts a file to open into one FileKind and turns kinds into format words and back. Three
 * detectors serve three ways in: a name with a type word, a pick from a dialog, and a remembered
 * file. They share the suffix tables, but differ in when they look inside the file and in what an
 * unknown suffix becomes. What lies outside the name comes through the FileKindLookup passed in.
 * For an open volume, volumeFormatWord gives the word and VolumeFormat::parse reads it back, so
 * the two must know the same words.
 */
#include "io/FileKind.h"

#include <QFileInfo>

#include "io/ImporterFactory.h"

namespace krv {

FileKindLookup::~FileKindLookup() = default;

bool FileKindLookup::isDatasetImporterSuffix(const QString& suffix)
{
    return DatasetImporterFactory::supportsSuffix(suffix);
}

bool FileKindLookup::isMeshImporterSuffix(const QString& suffix)
{
    return MeshImporterFactory::supportsSuffix(suffix);
}

QString lowerSuffix(const QString& fileName)
{
    // Only the text after the last dot counts: "scan.nii.GZ" gives "gz". For a joined name such as
    // "a.dcm;b.DCM" this is the suffix of the last file.
    return QFileInfo(fileName).suffix().toLower();
}

bool isJoinedFileList(const QString& fileName)
{
    // The disk is asked only for names with a ";", and a single file that really has one in its
    // name stays one file.
    return fileName.contains(QLatin1Char(';')) && !QFileInfo::exists(fileName);
}

QStringList joinedFiles(const QString& fileName)
{
    // "a;;b" gives three entries with an empty one in the middle, so callers must expect empty
    // names.
    return isJoinedFileList(fileName) ? fileName.split(QLatin1Char(';'), Qt::KeepEmptyParts) : QStringList{fileName};
}

namespace {

bool isMeshSuffix(const QString& suffix, FileKindLookup& lookup)
{
    // The three fixed suffixes count as meshes whatever importers are registered. An empty suffix
    // is refused before the lookup is asked.
    return !suffix.isEmpty() && (suffix == QLatin1String("obj") || suffix == QLatin1String("stl") ||
                                 suffix == QLatin1String("vtp") || lookup.isMeshImporterSuffix(suffix));
}

// The kind a dataset suffix names on its own.
FileKind volumeKindOfSuffix(const QString& suffix, FileKindLookup& lookup)
{
    // The fixed suffixes come before the lookup, so a registered importer that also claims "mhd"
    // or "raw" does not take those files over.
    if (suffix == QLatin1String("dcm"))
        return FileKind::Dicom;
    if (suffix == QLatin1String("mhd"))
        return FileKind::MetaImage;
    if (suffix == QLatin1String("raw"))
        return FileKind::Raw;
    if (!suffix.isEmpty() && lookup.isDatasetImporterSuffix(suffix))
        return FileKind::ImporterVolume;
    return FileKind::Unsupported;
}

}  // namespace

FileKind detectFileKind(const QString& fileName, const QString& typeWord, FileKindLookup& lookup)
{
    if (fileName.isEmpty())
        return FileKind::Unsupported;
    const QString suffix = lowerSuffix(fileName);
    const bool raw = typeWord == QLatin1String("raw");
    if (suffix == QLatin1String("qvnm") && !raw)
        return FileKind::XmlProject;
    if (suffix == QLatin1String("qvn"))
        return FileKind::ContainerProject;
    // Tested before the type words, so a project archive is found even when the caller says "dcm"
    // or "dcm-seq". The suffix test comes first and keeps other files from being probed.
    if (suffix == QLatin1String("dcm") && lookup.lookAt(fileName) == DicomLook::ProjectArchive)
        return FileKind::ProjectArchive;
    if (typeWord == QLatin1String("dcm-seq"))
        return FileKind::DicomSeries;
    if (typeWord == QLatin1String("dcm"))
        return FileKind::Dicom;
    const FileKind bySuffix = volumeKindOfSuffix(suffix, lookup);
    if (bySuffix != FileKind::Unsupported)
        return bySuffix;
    // "raw" decides only here, after the suffix: "a.mhd" with "raw" is MetaImage, while "a.dat"
    // with "raw", if no importer claims "dat", is Raw.
    return raw ? FileKind::Raw : FileKind::Unsupported;
}

FileKind detectPickedFileKind(const QString& fileName, bool meshesOffered, FileKindLookup& lookup)
{
    const QString suffix = lowerSuffix(fileName);
    if (meshesOffered && isMeshSuffix(suffix, lookup))
        return FileKind::Mesh;
    if (suffix.isEmpty())
        return lookup.lookAt(fileName) != DicomLook::None ? FileKind::Dicom : FileKind::Raw;
    if (suffix == QLatin1String("dcm"))
        // Not DICOM inside: still read as DICOM, whose reader says why it fails.
        return lookup.lookAt(fileName) == DicomLook::ProjectArchive ? FileKind::ProjectArchive : FileKind::Dicom;
    // Files without a suffix and ".dcm" files have returned by now, so the call below does not
    // probe the file a second time.
    return detectFileKind(fileName, QString(), lookup);
}

FileKind detectRememberedFileKind(const QString& fileName, FileKindLookup& lookup)
{
    const QString suffix = lowerSuffix(fileName);
    if (suffix == QLatin1String("raw"))
        return FileKind::Raw;
    if (suffix == QLatin1String("qvnm"))
        return FileKind::XmlProject;
    if (suffix == QLatin1String("qvn"))
        return FileKind::ContainerProject;
    // One probe serves both tests below; the three suffixes above return without it. Archive
    // content counts as a project only under ".dcm"; under another suffix it is opened as Dicom.
    const DicomLook look = lookup.lookAt(fileName);
    if (suffix == QLatin1String("dcm"))
        return look == DicomLook::ProjectArchive ? FileKind::ProjectArchive : FileKind::Dicom;
    if (look != DicomLook::None)
        return FileKind::Dicom;
    const FileKind bySuffix = volumeKindOfSuffix(suffix, lookup);
    // Unlike the other two detectors, this one never answers Unsupported.
    return bySuffix != FileKind::Unsupported ? bySuffix : FileKind::Raw;
}

QString meshFormatWord(const QString& fileName, FileKindLookup& lookup)
{
    const QString suffix = lowerSuffix(fileName);
    return isMeshSuffix(suffix, lookup) ? suffix : QString();
}

bool isVolumeKind(FileKind kind)
{
    // These are the kinds volumeFormatWord has a word for. A new volume kind must be added to both
    // switches, since the default branch takes it silently.
    switch (kind) {
    case FileKind::Dicom:
    case FileKind::DicomSeries:
    case FileKind::MetaImage:
    case FileKind::Raw:
    case FileKind::ImporterVolume: return true;
    default: return false;
    }
}

QString volumeFormatWord(FileKind kind, const QString& fileName)
{
    switch (kind) {
    case FileKind::Dicom: return QStringLiteral("dcm");
    case FileKind::DicomSeries: return QStringLiteral("dcm-seq");
    case FileKind::MetaImage: return QStringLiteral("mhd");
    case FileKind::Raw: return QStringLiteral("raw");
    case FileKind::ImporterVolume: return lowerSuffix(fileName);
    default: return QString();
    }
}

VolumeFormat VolumeFormat::parse(const QString& formatWord)
{
    VolumeFormat format;
    // The fixed words are matched without regard to case on a lowered copy, so options for raw
    // come out in lower case too. Options after a DICOM or "mhd" word are dropped.
    const QString lower = formatWord.toLower();
    QString word, options;
    splitFormatWord(lower, word, options);
    format.word = word;
    if (word.isEmpty())
        return format;
    if (word == QLatin1String("dcm") || word == QLatin1String("dcm+tif")) {
        format.kind = FileKind::Dicom;
    } else if (word == QLatin1String("dcm-single")) {
        format.kind = FileKind::Dicom;
        format.singleFile = true;
    } else if (word == QLatin1String("dcm-seq")) {
        format.kind = FileKind::DicomSeries;
    } else if (word == QLatin1String("mhd")) {
        format.kind = FileKind::MetaImage;
    } else if (word == QLatin1String("raw")) {
        format.kind = FileKind::Raw;
        format.options = options;
    } else {
        // An importer's word and options go to it as given: options may name files.
        splitFormatWord(formatWord, format.word, format.options);
        format.kind = FileKind::ImporterVolume;
    }
    return format;
}

VolumeFormat detectVolumeFormat(const QString& fileName, const QStringList& importerSuffixes)
{
    if (isJoinedFileList(fileName))
        return VolumeFormat::parse(volumeFormatWord(FileKind::DicomSeries, fileName));
    const QString suffix = lowerSuffix(fileName);
    // The suffix is already in lower case and the comparison is exact, so the list must hold
    // lower-case suffixes.
    if (!suffix.isEmpty() && importerSuffixes.contains(suffix))
        return VolumeFormat::parse(suffix);
    if (suffix == QLatin1String("vti") || suffix == QLatin1String("raw") || suffix == QLatin1String("mhd"))
        return VolumeFormat::parse(suffix);
    return VolumeFormat::parse(QStringLiteral("dcm"));
}

}  // namespace krv
