#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class DicomBrowser;
class QWidget;

namespace krv {

// Name of the folder a series is exported into. Series keys come from the
// files' content, so only letters, digits, ".", "_" and "-" are kept (":" and
// "/" dropped, anything else becomes "_"), and ".", ".." and "" become a
// fixed name.
QString exportFolderName(const QString& seriesKey);

struct SeriesExportResult {
    QStringList exported;   // target paths of the copies written (new or replacing)
    QStringList unchanged;  // targets that already held the same bytes: nothing to do
    QStringList kept;       // targets that differ and were left as they were
    bool allCopied = true;  // false when a copy failed or a folder was refused
};

// The targets of an export that already exist with other content than their
// source: what `exportSeriesFolders` would replace or keep.
QStringList differingExportTargets(const QMap<QString, QStringList>& filesBySeries, const QString& targetDirectory);

// Copies each series' files, in key order, into one subfolder per series of
// `targetDirectory`; series without files are skipped. A target that already
// holds the same bytes is left alone and no failure; one that differs is
// replaced only with `replaceDiffering` (written beside it, then renamed over
// it), else kept. Nothing is written outside the target directory, also
// through a symbolic link already standing there.
SeriesExportResult exportSeriesFolders(const QMap<QString, QStringList>& filesBySeries, const QString& targetDirectory,
                                       bool replaceDiffering = false);

// What an export did, for the user: how many files were written to
// `targetDirectory`, were there already, or were kept.
QString exportSummary(const SeriesExportResult& result, const QString& targetDirectory);

// The import dialog's export of the local browser's selected patients or
// series: asks for the directory (remembered in "dicom/lastExportPath"),
// asks before replacing files that differ, copies, hands the copies to the
// browser's store, and says what was exported or warns when a copy failed.
// Returns the copies made.
QStringList exportSelectionToDirectory(DicomBrowser* browser, bool forPatient, QWidget* parent);

}  // namespace krv
