/*
 * Builds the widgets a PACS form shares, keeps splitter sizes in the settings, matches the export
 * buttons to the selection and copies series files to a chosen directory. The build helpers depend
 * on each other: buildSplitters needs the result of buildFormTop, and the lists and the preview
 * need the splitters as parents. initializeBrowser comes after them, because it reaches the
 * finished widgets through the virtual getters. A selection change first passes through
 * updatePacsButtonAvailability and then goes on to the base class handler; while the busy flag is
 * set, both export buttons are disabled there.
 */
#include "dicom/browser/PACSBrowserBase.h"

#include <functional>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/services/FunctionTrace.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/browser/BrowserFormParts.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "app/services/MessageBoxPresenter.h"
#include "dicom/browser/SeriesFolderExport.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/QTreeViewWithMouseSignals.h"
#include "widgets/ReplaceFilesQuestion.h"

namespace {

// Sizes from the settings are outside input: a negative, zero or absurd
// value (another screen, an edited file) falls back to the default.
int sizeSetting(const QSettings& settings, const QString& key, int fallback)
{
    // toInt clears ok for text that is no number, so "abc" gives the fallback just as 0, -5 or
    // 100001 does, while 100000 is still accepted. The fallback itself is returned unchecked.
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
    // The total has to be read first because the default of the first pane is computed from it.
    // With 1000 stored as the horizontal total and no first size, the first pane gets 600, not the
    // 780 that belongs to the default total.
    int total = sizeSetting(settings, totalKey, defaultTotal);
    int first = sizeSetting(settings, firstKey, defaultFirst(total));
    // Both values are replaced together: a stored first size of 900 with a total of 800 becomes
    // 780 of 1180 for the horizontal splitter. Replacing only one of them could leave a pair that
    // still does not fit.
    if (first >= total) {
        total = defaultTotal;
        first = defaultFirst(total);
    }
    // The saved total is the splitter's whole width or height and so includes the handle, which is
    // taken off the second pane. The horizontal defaults with a handle of 2 give 780 and 398.
    splitter->setSizes({first, std::max(0, total - first - splitter->handleWidth())});
}

}  // namespace

// No widget exists yet and the virtual getters cannot reach a derived class from here, so wiring
// and restoring wait for initializeBrowser.
PACSBrowserBase::PACSBrowserBase(PACSNetworkModule* module, QWidget* parent)
    : DicomPreviewBrowser(parent, Qt::WindowFlags()), networkModule(module)
{
}

PACSBrowserBase::~PACSBrowserBase() = default;

// Call this once, after the form is built. Each further call would connect the export buttons
// again, and one click would then run exportSelected several times.
void PACSBrowserBase::initializeBrowser()
{
    connectExportButtons();
    restoreSplitterSizes();
    if (seriesView)
        seriesView->setColumnHidden(0, true);
    initialized = true;
}

// Without usable settings the horizontal splitter starts from 780 of 1180 and the vertical one
// from 250 of 580. If either splitter is null, neither is restored, and saveSettings follows the
// same rule.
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

// Runs on every splitterMoved signal, so the settings follow the handle without a separate save at
// closing. A first pane collapsed to 0 is stored as 0, which sizeSetting rejects, so that pane
// comes back at its default size. The totals are the splitters' own width and height, handle
// included, as restoreSplitter expects.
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

// Reads the setting afresh on each call, so the field changes only when this is called again after
// the profile was switched. A missing setting leaves the field empty.
void PACSBrowserBase::showProfileName()
{
    if (QLineEdit* edit = profileLineEdit())
        edit->setText(QSettings().value(QStringLiteral("pacs/profile")).toString());
}

// The buttons must already exist, since a getter that returns null is skipped and nothing connects
// that button later. Passing this as the context object ends the connections with the browser, so
// the lambdas cannot run on a deleted one.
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

// Reacts to the newly selected items only. A pure deselection arrives with an empty sel, which
// leaves the preview as it is but disables the patient export button.
void PACSBrowserBase::currentPatientChanged(const QItemSelection& sel, const QItemSelection& desel)
{
    FunctionTrace trace("void __cdecl PACSBrowserBase::currentPatientChanged(const class QItemSelection &,const "
                        "class QItemSelection &)");
    const QModelIndexList indexes = sel.indexes();
    // While busy, the preview is kept even when another patient is chosen.
    if (!indexes.isEmpty() && indexes.first().isValid() && !busy)
        clearPreview();
    // The invalid index means that no series is current, so the series export button is disabled
    // until currentSeriesChanged reports a series of the new patient.
    updatePacsButtonAvailability(indexes, QModelIndex());
    DicomBrowserBase::currentPatientChanged(sel, desel);
}

void PACSBrowserBase::currentSeriesChanged(const QModelIndex& sel)
{
    FunctionTrace trace("void __cdecl PACSBrowserBase::currentSeriesChanged(const class QModelIndex &)");
    // The signal carries only the series, so the patient is read back from the view. Passing an
    // empty list instead would disable the patient export button on each change of series.
    // selectedRows(0) gives one index per selected row, not one per cell.
    QModelIndexList patients;
    if (patientView && patientView->selectionModel())
        patients = patientView->selectionModel()->selectedRows(0);
    updatePacsButtonAvailability(patients, sel);
    DicomPreviewBrowser::currentSeriesChanged(sel);
}

// Safe to override, but an override that does not call this one must set the export buttons
// itself, as both selection handlers rely on this call for them. The busy test comes first in each
// branch, so no file or retrieval lookup is made during a run.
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
    // patientIndexes only tells whether a patient is selected; the files come from
    // filesOfSelectedPatientsBySeries, which looks up the selection itself. A map with series but
    // no files still enables the button, and exportSelected then returns without copying.
    if (QAbstractButton* b = patientExportButton()) {
        if (busy || patientIndexes.isEmpty() || !patientIndexes.first().isValid())
            b->setEnabled(false);
        else
            b->setEnabled(!filesOfSelectedPatientsBySeries().isEmpty());
    }
}

// tr fills %n with the row count and picks the plural form by it, then arg puts the number of
// selected rows into %1. With 12 rows and 1 selected, the untranslated text reads "1 of 12
// patient(s) selected"; with none selected it is "12 patient(s)". A label is left alone unless its
// view, selection model and model all exist.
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

// Asks for a directory, groups the files by series, copies them and reports the outcome. The
// result is empty when the dialog is cancelled or the selected patient has no files; after a
// partial export it still lists the copies that were made.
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
    // Stored before anything is copied, so the next dialog starts here even if this export finds
    // no files or fails.
    settings.setValue(QStringLiteral("dicom/lastExportPath"), chosen);
    QMap<QString, QStringList> groups;
    if (forPatient) {
        groups = filesOfSelectedPatientsBySeries();
        // A non-empty map is not enough, because a series may be listed with an empty file list.
        // Without this test such a patient would go on to the export and its closing message.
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
    // Set before the copying, so a partial export also counts as a reason to refresh. It stays set
    // until clearRefreshNeeded is called.
    refreshNeeded = true;
    // Folder names come from DICOM content: the export keeps them inside
    // the chosen directory.
    const QString title = forPatient ? tr("Export Patient") : tr("Export Series");
    const QStringList differing = krv::differingExportTargets(groups, chosen);
    // The question appears only when some targets differ. Otherwise, or when the user declines,
    // replace is false and the export still runs with that value.
    const bool replace = !differing.isEmpty() && krv::askReplaceFiles(this, title, differing);
    const krv::SeriesExportResult result = krv::exportSeriesFolders(groups, chosen, replace);
    // Must follow the export, since it scans the copies and not the source files. Those of an
    // incomplete export are scanned too.
    krv::DcmDirectoryScanner::scanFiles(result.exported);
    if (result.allCopied) {
        krv::MessageBoxRequest done;
        done.title = title;
        done.text = krv::exportSummary(result, chosen);
        done.iconType = QStringLiteral("Info");
        done.parent = this;
        krv::MessageBoxPresenter::show(done);
    } else {
        KRV_MessageBox warning(this);
        warning.setModal(true);
        warning.setTitle(title);
        warning.setText(forPatient ? tr("Not all files related to the selected patient could be exported.")
                                   : tr("Not all files related to the selected series could be exported."));
        warning.setIconType(QStringLiteral("Warning"));
        warning.setStandardButtons(QDialogButtonBox::Ok);
        warning.exec();
    }
    return result.exported;
}

// Both fields stay null until a derived form stores buttons in them, because the list helpers only
// hand theirs back in a ListPart. A form may also override the getters.
QAbstractButton* PACSBrowserBase::patientExportButton() const { return pushButtonPatientExport; }
QAbstractButton* PACSBrowserBase::seriesExportButton() const { return pushButtonSeriesExport; }

// The first build step: the returned widget and stack are what buildSplitters attaches the browser
// frame to. The label is left without text for the derived form, and the profile field stays empty
// until showProfileName fills it.
PACSBrowserBase::FormTop PACSBrowserBase::buildFormTop(const QString& formName)
{
    using namespace krv::browserform;
    if (objectName().isEmpty())
        setObjectName(formName);
    // No fixed minimum width: the form has to fit a dialog on a laptop's
    // screen, and the lists and preview shrink with the splitter.
    resize(1350, 542);
    setProperty("LayoutType", QStringLiteral("background"));
    FormTop top;
    top.outer = column(this, QStringLiteral("verticalLayout"), 2);
    top.widget = new QWidget(this);
    top.widget->setObjectName(QStringLiteral("widget"));
    top.widget->setProperty("LayoutType", QStringLiteral("background"));
    top.outer->addWidget(top.widget);
    top.stack = column(top.widget, QStringLiteral("verticalLayout_4"), 2);

    top.frameInfo = styledFrame(QStringLiteral("frameInfo"), top.widget);
    top.infoRow = new QHBoxLayout(top.frameInfo);
    top.label = new QLabel(top.frameInfo);
    top.label->setObjectName(QStringLiteral("label"));
    top.label->setMinimumSize(90, 23);
    lineEditProfile = new QLineEdit(top.frameInfo);
    lineEditProfile->setObjectName(QStringLiteral("lineEditProfile"));
    lineEditProfile->setReadOnly(true);
    top.infoRow->addWidget(top.label);
    top.infoRow->addWidget(lineEditProfile);
    top.stack->addWidget(top.frameInfo);
    return top;
}

QFrame* PACSBrowserBase::buildSplitters(const FormTop& top)
{
    using namespace krv::browserform;
    auto* frameBrowser = new QFrame(top.widget);
    frameBrowser->setObjectName(QStringLiteral("frameBrowser"));
    frameBrowser->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QVBoxLayout* browserLayout = column(frameBrowser, QStringLiteral("verticalLayout_2"), -1);
    top.stack->addWidget(frameBrowser);
    splitterPacsBrowser = new QSplitter(Qt::Horizontal, frameBrowser);
    splitterPacsBrowser->setObjectName(QStringLiteral("splitterPacsBrowser"));
    splitterPacsBrowser->setHandleWidth(2);
    browserLayout->addWidget(splitterPacsBrowser);
    // Created as a child of the horizontal splitter, it becomes that splitter's first pane, the
    // one whose width is saved as horizontalFirst. The preview has to be built later to end up as
    // the second.
    splitterPatientSeries = new QSplitter(Qt::Vertical, splitterPacsBrowser);
    splitterPatientSeries->setObjectName(QStringLiteral("splitterPatientSeries"));
    splitterPatientSeries->setHandleWidth(2);
    splitterPatientSeries->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Moving either handle saves the sizes of both splitters. saveSettings is virtual, so an
    // override in a derived form is the one that runs.
    connect(splitterPacsBrowser, &QSplitter::splitterMoved, this, &PACSBrowserBase::saveSettings);
    connect(splitterPatientSeries, &QSplitter::splitterMoved, this, &PACSBrowserBase::saveSettings);
    return frameBrowser;
}

// The part under a list: its count, a line and a row of two buttons, both
// disabled until a selection enables them.
PACSBrowserBase::ListPart PACSBrowserBase::finishListPart(QFrame* frame, const QString& layoutName, QTreeView* tree, QLabel* count,
                                         const QString& buttonsName, const QString& lineName,
                                         const QString& firstButton, const QString& secondButton)
{
    using namespace krv::browserform;
    ListPart part;
    part.frame = frame;
    QVBoxLayout* layout = column(frame, layoutName, 0);
    tree->setAlternatingRowColors(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setRootIsDecorated(false);
    tree->setProperty("Type", QStringLiteral("DICOM"));
    count->setIndent(4);
    QFrame* buttons = styledFrame(buttonsName, frame);
    part.buttonRow = new QHBoxLayout(buttons);
    // The buttons get object names but no text here; the caller labels them through the returned
    // ListPart.
    part.first = button(firstButton, QString(), buttons);
    part.second = button(secondButton, QString(), buttons);
    part.buttonRow->addWidget(part.first);
    part.buttonRow->addWidget(part.second);
    layout->addWidget(tree);
    layout->addWidget(count);
    layout->addWidget(line(lineName, frame));
    layout->addWidget(buttons);
    part.first->setEnabled(false);
    part.second->setEnabled(false);
    return part;
}

// Needs splitterPatientSeries, so buildSplitters must have run. Call it before buildSeriesList,
// since the splitter orders its panes as they are added and the first pane's height is what gets
// saved as verticalFirst.
PACSBrowserBase::ListPart PACSBrowserBase::buildPatientList(const QString& firstButton, const QString& secondButton)
{
    using namespace krv::browserform;
    QFrame* frame = styledFrame(QStringLiteral("framePatients"), splitterPatientSeries);
    treeViewPatient = new QTreeView(frame);
    treeViewPatient->setObjectName(QStringLiteral("treeViewPatient"));
    treeViewPatient->setFocusPolicy(Qt::WheelFocus);
    treeViewPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    treeViewPatient->setItemsExpandable(false);
    // The %1 is no live placeholder: it shows literally until refreshListNumbers replaces the
    // whole text.
    labelNoOfPatients = new QLabel(QStringLiteral("%1 patient(s)"), frame);
    labelNoOfPatients->setObjectName(QStringLiteral("labelNoOfPatients"));
    return finishListPart(frame, QStringLiteral("verticalLayout_6"), treeViewPatient, labelNoOfPatients,
                          QStringLiteral("frame"), QStringLiteral("frame_3"), firstButton, secondButton);
}

PACSBrowserBase::ListPart PACSBrowserBase::buildSeriesList(const QString& firstButton, const QString& secondButton)
{
    using namespace krv::browserform;
    QFrame* frame = styledFrame(QStringLiteral("frameSeries"), splitterPatientSeries);
    treeViewSeries = new QTreeViewWithMouseSignals(frame);
    treeViewSeries->setObjectName(QStringLiteral("treeViewSeries"));
    // Several series can be selected at once, unlike patients, so a series export may cover more
    // than one folder group. The export button still follows the current series alone.
    treeViewSeries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    labelNoOfSeries = new QLabel(QStringLiteral("%1 serie(s)"), frame);
    labelNoOfSeries->setObjectName(QStringLiteral("labelNoOfSeries"));
    return finishListPart(frame, QStringLiteral("verticalLayout_8"), treeViewSeries, labelNoOfSeries,
                          QStringLiteral("frame_2"), QStringLiteral("frame_4"), firstButton, secondButton);
}

QHBoxLayout* PACSBrowserBase::buildPreview()
{
    using namespace krv::browserform;
    QFrame* frame6 = styledFrame(QStringLiteral("frame_6"), splitterPacsBrowser);
    QSizePolicy stretch(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The left pane has no stretch factor, so extra width goes to the preview when the window
    // grows and the lists keep theirs.
    stretch.setHorizontalStretch(1);
    frame6->setSizePolicy(stretch);
    auto* previewRow = new QHBoxLayout(frame6);
    previewRow->setSpacing(0);
    previewRow->setContentsMargins(0, 0, 0, 0);
    graphicsViewPreview = new QGraphicsView(frame6);
    graphicsViewPreview->setObjectName(QStringLiteral("graphicsViewPreview"));
    graphicsViewPreview->setProperty("Type", QStringLiteral("DICOM"));
    textBrowserInfo = new QTextBrowser(frame6);
    textBrowserInfo->setObjectName(QStringLiteral("textBrowserInfo"));
    textBrowserInfo->setProperty("Type", QStringLiteral("DICOM"));
    previewRow->addWidget(graphicsViewPreview);
    previewRow->addWidget(textBrowserInfo);
    return previewRow;
}
