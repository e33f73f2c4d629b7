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
    QStringList exported;  // target paths of the successful copies
    bool allCopied = true;
};

// Copies each series' files, in key order, into one subfolder per series of
// `targetDirectory`; series without files are skipped. Existing files are not
// overwritten (that copy fails), and nothing is written outside the target
// directory, also through a symbolic link already standing there.
SeriesExportResult exportSeriesFolders(const QMap<QString, QStringList>& filesBySeries, const QString& targetDirectory);

// The import dialog's export of the local browser's selected patients or
// series: asks for the directory (remembered in "dicom/lastExportPath"),
// copies, hands the copies to the browser's store and warns when a copy
// failed. Returns the copies made.
QStringList exportSelectionToDirectory(DicomBrowser* browser, bool forPatient, QWidget* parent);

}  // namespace krv
