#include "dicom/browser/SeriesFolderExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "dicom/browser/DicomBrowser.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

namespace krv {

namespace {

const char* const lastExportPathKey = "dicom/lastExportPath";

QString exportText(const char* text)
{
    return QCoreApplication::translate("DicomImportDialog", text);
}

bool isInside(const QString& canonicalChild, const QString& canonicalParent)
{
    const QString prefix = canonicalParent.endsWith(QLatin1Char('/')) ? canonicalParent : canonicalParent + QLatin1Char('/');
    return canonicalChild.startsWith(prefix);
}

}  // namespace

QString exportFolderName(const QString& seriesKey)
{
    QString name;
    name.reserve(seriesKey.size());
    for (const QChar c : seriesKey) {
        if (c == QLatin1Char(':') || c == QLatin1Char('/'))
            continue;
        const ushort u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
                          || u == '_' || u == '-';
        name += kept ? c : QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("series");
    return name;
}

SeriesExportResult exportSeriesFolders(const QMap<QString, QStringList>& filesBySeries, const QString& targetDirectory)
{
    SeriesExportResult result;
    const QString base = QFileInfo(targetDirectory).canonicalFilePath();
    for (auto it = filesBySeries.cbegin(); it != filesBySeries.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QString name = exportFolderName(it.key());
        QDir dir(base);
        dir.mkdir(name);
        const QString folder = QFileInfo(dir.filePath(name)).canonicalFilePath();
        if (base.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir() || !isInside(folder, base)) {
            result.allCopied = false;
            continue;
        }
        for (const QString& file : it.value()) {
            const QString fileName = QFileInfo(file).fileName();
            if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
                result.allCopied = false;
                continue;
            }
            const QString target = QDir(folder).filePath(fileName);
            if (QFile::copy(file, target))
                result.exported << target;
            else
                result.allCopied = false;
        }
    }
    return result;
}

QStringList exportSelectionToDirectory(DicomBrowser* browser, bool forPatient, QWidget* parent)
{
    QSettings settings;
    const QString start = settings.value(lastExportPathKey, browser->directory().absolutePath()).toString();
    const QString chosen = KRV_FileDialog::getExistingDirectory(parent, exportText("Select Export Directory"), start);
    if (chosen.isEmpty())
        return {};
    settings.setValue(lastExportPathKey, chosen);

    QMap<QString, QStringList> filesBySeries;
    if (forPatient) {
        filesBySeries = browser->filesOfSelectedPatientsBySeries();
    } else {
        const auto selection = browser->selectedSeries(false);
        for (auto it = selection.cbegin(); it != selection.cend(); ++it)
            filesBySeries.insert(it.value(), browser->filesOfSeries(it.value()));
    }
    const SeriesExportResult result = exportSeriesFolders(filesBySeries, chosen);
    browser->addFilesToStore(result.exported);
    if (!result.allCopied) {
        KRV_MessageBox warning(parent);
        warning.setModal(true);
        warning.setTitle(exportText("Export"));
        warning.setText(forPatient ? exportText("Not all files related to the selected patient could be exported.")
                                   : exportText("Not all files related to the selected series could be exported."));
        warning.setIconType(QStringLiteral("Warning"));
        warning.setStandardButtons(QDialogButtonBox::Ok);
        warning.exec();
    }
    return result.exported;
}

}  // namespace krv
