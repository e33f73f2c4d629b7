#include "dicom/browser/PACSBrowserBase.h"

#include <functional>

#include <QAbstractButton>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>

#include "app/FunctionTrace.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/browser/SeriesFolderExport.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

namespace {

// Sizes from the settings are outside input: a negative, zero or absurd
// value (another screen, an edited file) falls back to the default.
int sizeSetting(const QSettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    const int v = settings.value(key, fallback).toInt(&ok);
    return ok && v > 0 && v <= 100000 ? v : fallback;
}

// The first pane's default follows the total (the horizontal one keeps 400
// for the preview); a first size not below its total is as broken as a
// negative one, and the pair falls back to the defaults.
void restoreSplitter(QSplitter* splitter, const QSettings& settings, const QString& firstKey,
                     const QString& totalKey, int defaultTotal, const std::function<int(int)>& defaultFirst)
{
    int total = sizeSetting(settings, totalKey, defaultTotal);
    int first = sizeSetting(settings, firstKey, defaultFirst(total));
    if (first >= total) {
        total = defaultTotal;
        first = defaultFirst(total);
    }
    splitter->setSizes({first, std::max(0, total - first - splitter->handleWidth())});
}

}  // namespace

PACSBrowserBase::PACSBrowserBase(PACSNetworkModule* module, QWidget* parent)
    : DicomPreviewBrowser(parent, Qt::WindowFlags()), networkModule(module)
{
}

PACSBrowserBase::~PACSBrowserBase() = default;

void PACSBrowserBase::initializeBrowser()
{
    connectExportButtons();
    restoreSplitterSizes();
    if (seriesView)
        seriesView->setColumnHidden(0, true);
    initialized = true;
}

void PACSBrowserBase::restoreSplitterSizes()
{
    QSplitter* h = horizontalSplitter();
    QSplitter* v = verticalSplitter();
    if (!h || !v)
        return;
    const SplitterKeys k = splitterSettingsKeys();
    QSettings settings;
    restoreSplitter(h, settings, k.horizontalFirst, k.horizontalTotal, 1180, [](int total) { return total - 400; });
    restoreSplitter(v, settings, k.verticalFirst, k.verticalTotal, 580, [](int) { return 250; });
}

void PACSBrowserBase::saveSettings()
{
    QSplitter* h = horizontalSplitter();
    QSplitter* v = verticalSplitter();
    if (!h || !v)
        return;
    const SplitterKeys k = splitterSettingsKeys();
    QSettings settings;
    if (!h->sizes().isEmpty())
        settings.setValue(k.horizontalFirst, h->sizes().first());
    settings.setValue(k.horizontalTotal, h->width());
    if (!v->sizes().isEmpty())
        settings.setValue(k.verticalFirst, v->sizes().first());
    settings.setValue(k.verticalTotal, v->height());
}

void PACSBrowserBase::updateFromSettings()
{
    clearModel(true);
    showProfileName();
}

void PACSBrowserBase::showProfileName()
{
    if (QLineEdit* edit = profileLineEdit())
        edit->setText(QSettings().value(QStringLiteral("pacs/profile")).toString());
}

void PACSBrowserBase::connectExportButtons()
{
    if (QAbstractButton* b = patientExportButton()) {
        b->setVisible(true);
        connect(b, &QAbstractButton::clicked, this, [this]() { exportSelected(true); });
    }
    if (QAbstractButton* b = seriesExportButton()) {
        b->setVisible(true);
        connect(b, &QAbstractButton::clicked, this, [this]() { exportSelected(false); });
    }
}

void PACSBrowserBase::currentPatientChanged(const QItemSelection& sel, const QItemSelection& desel)
{
    FunctionTrace trace("void __cdecl PACSBrowserBase::currentPatientChanged(const class QItemSelection &,const "
                        "class QItemSelection &)");
    const QModelIndexList indexes = sel.indexes();
    if (!indexes.isEmpty() && indexes.first().isValid() && !busy)
        clearPreview();
    updatePacsButtonAvailability(indexes, QModelIndex());
    DicomBrowserBase::currentPatientChanged(sel, desel);
}

void PACSBrowserBase::currentSeriesChanged(const QModelIndex& sel)
{
    FunctionTrace trace("void __cdecl PACSBrowserBase::currentSeriesChanged(const class QModelIndex &)");
    QModelIndexList patients;
    if (patientView && patientView->selectionModel())
        patients = patientView->selectionModel()->selectedRows(0);
    updatePacsButtonAvailability(patients, sel);
    DicomPreviewBrowser::currentSeriesChanged(sel);
}

void PACSBrowserBase::updatePacsButtonAvailability(const QList<QModelIndex>& patientIndexes,
                                                   const QModelIndex& currentSeries)
{
    FunctionTrace trace("void __cdecl PACSBrowserBase::updatePacsButtonAvailability(const class QList<class "
                        "QModelIndex> &,const class QModelIndex &)");
    if (QAbstractButton* b = seriesExportButton()) {
        if (busy || !currentSeries.isValid())
            b->setEnabled(false);
        else
            b->setEnabled(getSeriesWasRetrieved(currentSeries.data(258).toString()));
    }
    if (QAbstractButton* b = patientExportButton()) {
        if (busy || patientIndexes.isEmpty() || !patientIndexes.first().isValid())
            b->setEnabled(false);
        else
            b->setEnabled(!filesOfSelectedPatientsBySeries().isEmpty());
    }
}

void PACSBrowserBase::refreshListNumbers()
{
    if (QLabel* label = patientCountLabel(); label && patientView && patientView->selectionModel() && patientModel) {
        const int s = patientView->selectionModel()->selectedRows(0).size();
        const int n = patientModel->rowCount();
        label->setText(s < 1 ? tr("%n patient(s)", nullptr, n) : tr("%1 of %n patient(s) selected", nullptr, n).arg(s));
    }
    if (QLabel* label = seriesCountLabel(); label && seriesView && seriesView->selectionModel() && studyModel) {
        const int s = seriesView->selectionModel()->selectedRows(0).size();
        const int n = studyModel->rowCount();
        label->setText(s < 1 ? tr("%n serie(s)", nullptr, n) : tr("%1 of %n serie(s) selected", nullptr, n).arg(s));
    }
}

QStringList PACSBrowserBase::exportSelected(bool forPatient)
{
    FunctionTrace trace("void __cdecl PACSBrowserBase::exportSelected(bool)");
    QSettings settings;
    const QString start =
        settings.value(QStringLiteral("dicom/lastExportPath"), localDirectory.absolutePath()).toString();
    const QString chosen = KRV_FileDialog::getExistingDirectory(this, tr("Select Export Directory"), start,
                                                                QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return {};
    settings.setValue(QStringLiteral("dicom/lastExportPath"), chosen);
    QMap<QString, QStringList> groups;
    if (forPatient) {
        groups = filesOfSelectedPatientsBySeries();
        bool anyFiles = false;
        for (const QStringList& files : groups)
            anyFiles = anyFiles || !files.isEmpty();
        if (!anyFiles)
            return {};
    } else {
        const SeriesSelection selection = selectedSeries(false);
        for (const QString& seriesKey : selection)
            groups.insert(seriesKey, filesOfSeries(seriesKey));
    }
    refreshNeeded = true;
    // Folder names come from DICOM content: the export keeps them inside
    // the chosen directory.
    const krv::SeriesExportResult result = krv::exportSeriesFolders(groups, chosen);
    krv::DcmDirectoryScanner::scanFiles(result.exported);
    if (!result.allCopied) {
        KRV_MessageBox warning(this);
        warning.setModal(true);
        warning.setTitle(forPatient ? tr("Export Patient") : tr("Export Series"));
        warning.setText(forPatient ? tr("Not all files related to the selected patient could be exported.")
                                   : tr("Not all files related to the selected series could be exported."));
        warning.setIconType(QStringLiteral("Warning"));
        warning.setStandardButtons(QDialogButtonBox::Ok);
        warning.exec();
    }
    return result.exported;
}
