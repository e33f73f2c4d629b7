#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "io/FileKind.h"

namespace dcm {
class ProbeResult;
}

namespace krv {

// A file, or the files of one series, to open as the open decided it: the
// kind io's detection found, the files in the order given, the options the
// user answered with and the DICOM layer's look at the first file. Made
// once where an open starts and handed on as it is, through the file
// dispatcher and the open controller to the case layer; only the resource
// manager turns it into the joined name and format word a resource stores
// (VolumeSourceText).
struct VolumeSource {
    FileKind kind = FileKind::Unsupported;
    // One file; a series' files in their order. A part may be empty when a
    // joined name held an empty part: the reader reports it.
    QStringList files;
    // The reader's word where the kind alone does not name it (an importer's
    // suffix as the caller gave it, "dcm-single", "dcm+tif"); empty: the kind's own.
    QString readerWord;
    // What follows the word: a raw description, an importer's options.
    QString options;
    // The first file as the DICOM layer saw it; null until it was looked into.
    std::shared_ptr<const dcm::ProbeResult> probe;

    QString firstFile() const { return files.value(0); }
    bool isEmpty() const { return firstFile().isEmpty(); }
};

}  // namespace krv
