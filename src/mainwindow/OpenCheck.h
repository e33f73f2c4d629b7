#pragma once

// A look at a file before the open case is closed for it: what would stop
// it from opening, in the user's words, with the technical account for the
// box's details. Nothing is loaded beyond the headers.

#include <QString>
#include <QStringList>

#include "dicom/DeclaredLengths.h"

namespace dcm {
class ProbeResult;
}

namespace opencheck {

struct Problem {
    QString text;     // empty: nothing stands in the way
    QString details;  // the technical account
    bool stopped = false;  // the user stopped the check: nothing to open, nothing to tell
    bool found() const { return !text.isEmpty(); }
};

// A DICOM file to be opened as an image: not DICOM at all, cut short,
// damaged, or an object without pixel data (a plan, a report, ...). The
// probe is the DICOM layer's look at the file, taken by the open already;
// the file is read again only to tell why a probe could not load it.
Problem dicomImageProblem(const QString& path, const dcm::ProbeResult& probe);

// The later files of a DICOM series whose first file dicomImageProblem
// passed: the first whose pixel module the series reader would refuse (it
// refuses the whole series for one such file). Headers only; the pixel data
// stays on disk. The watch, given on the GUI thread, sees the share of the
// files checked (and within a deflated file its load) and may stop it.
Problem dicomSeriesProblem(const QStringList& files, const dcm::CheckWatch& watch = {});

// A container project (.qvn) whose directory cannot be read.
Problem containerProblem(const QString& path);

// A MetaImage header (.mhd) that cannot be read, or whose voxel file is
// missing, no regular file, outside the header's folder or shorter than the
// header declares.
Problem metaImageProblem(const QString& path);

// A volume of a registered importer (formatWord: its suffix, options after
// ";") whose header
// the importer would refuse.
Problem importedVolumeProblem(const QString& path, const QString& formatWord);

// An XML project (.qvnm) that does not begin as XML does.
Problem xmlProjectProblem(const QString& path);

}  // namespace opencheck
