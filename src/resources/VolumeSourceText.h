#pragma once

#include <QString>
#include <QStringList>

#include "io/FileKind.h"
#include "resources/VolumeSource.h"

namespace krv {

// The one place where a volume source meets the texts the resources keep
// and project files store: a series' files joined with ";" into one name,
// and the format word ("dcm", "dcm-seq", "mhd", "raw", an importer's
// suffix; options after ";"). A name counts as joined when it holds ";"
// and no file of exactly that name exists.
class VolumeSourceText {
public:
    // The name the image resource reads and keeps as its source.
    static QString fileName(const VolumeSource& source);
    // The word the image resource reads the name with; empty for a kind
    // that is no volume.
    static QString formatWord(const VolumeSource& source);

    // The files a stored or given name stands for: the parts of a joined
    // name (empty parts kept), else the name itself.
    static QStringList files(const QString& fileName);
    // The same without empty parts: the files to look at before reading.
    static QStringList presentFiles(const QString& fileName);
    static QStringList presentFiles(const VolumeSource& source);
    // A name given with its kind decided.
    static VolumeSource fromFileName(const QString& fileName, FileKind kind);
    // Whether a caller's type word is a complete format word (the word and
    // its options after ";"), to be read as it is.
    static bool isCompleteFormatWord(const QString& typeWord);
    // A name with a complete format word; the kind is the word's.
    static VolumeSource fromFormatWord(const QString& fileName, const QString& formatWord);
    // A format word the user's answers gave ("raw;" and the options, or an
    // importer's options alone) put into the source.
    static void takeRawWord(VolumeSource& source, const QString& rawWord);
    // DICOM files chosen together: a series when their joined name is no
    // file, else that one file.
    static VolumeSource dicomFiles(const QStringList& files);
};

}  // namespace krv
