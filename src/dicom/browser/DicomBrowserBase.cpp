/*
 * Shows a scanner's patients and series in two linked tree views and answers which files belong to
 * the current selection. setupBrowser() must run first: it ties scanner, models, proxies and views
 * together and sets isValid, without which the queries return empty results and the updates do
 * nothing. From then on data flows from the scanner into the patient list through
 * updatePatients(), and a patient selection fills the series list. Selection signals also keep the
 * row numbers and the last two series selections that the queries can fall back on.
 */
#include "dicom/browser/DicomBrowserBase.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

#include "dicom/DcmAbstractScanner.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/browser/SeriesFolderExport.h"
#include "trees/NameDelegate.h"
#include "widgets/CustomizableSortFilterProxyModel.h"

// Works on a copy of the option because the argument is const; without the focus flag the style
// draws no focus frame in these cells, while selection and hover look as usual.
void DicomBrowserBase::StatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}

DicomBrowserBase::DicomBrowserBase(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

// Disconnects before the base destructor deletes the child widgets, since a view or model emitting
// while it goes down would otherwise call back into a half destroyed browser.
DicomBrowserBase::~DicomBrowserBase()
{
    disconnectViews();
}

void DicomBrowserBase::disconnectViews()
{
    if (!isValid)
        return;
    disconnect(patientModel, nullptr, this, nullptr);
    disconnect(studyModel, nullptr, this, nullptr);
    // These are the selection models that setModel() installed; the views must still be alive when
    // this runs.
    disconnect(patientView->selectionModel(), nullptr, this, nullptr);
    disconnect(seriesView->selectionModel(), nullptr, this, nullptr);
    disconnect(patientView, nullptr, this, nullptr);
    disconnect(seriesView, nullptr, this, nullptr);
    disconnect(this, &DicomBrowserBase::modelsCleared, this, nullptr);
}

// The models become children of this browser, while scanner and views stay the caller's and must
// outlive their use here. A null view or scanner leaves isValid false and nothing gets connected.
void DicomBrowserBase::setupBrowser(krv::DcmAbstractScanner* theScanner, QTreeView* thePatientView,
                                    QTreeView* theSeriesView)
{
    patientModel = new DcmPatientListModel(this);
    studyModel = new DcmStudyListModel(this);
    scanner = theScanner;
    patientView = thePatientView;
    seriesView = theSeriesView;
    patientProxy = DcmPatientListModel::createProxy(patientModel);
    seriesProxy = DcmStudyListModel::createProxy(studyModel);
    isValid = patientView && seriesView && patientModel && studyModel && scanner;
    if (!isValid)
        return;
    // The order matters: setModel() in setupViews() creates the selection models that
    // connectSignals() binds to, and clearModel() comes last so that its signal already reaches
    // refreshListNumbers(). It also empties the scanner, so data loaded into it earlier is lost.
    setupViews();
    connectSignals();
    clearModel(true);
}

void DicomBrowserBase::setupViews()
{
    patientView->setModel(patientProxy);
    patientView->setSortingEnabled(true);
    patientView->sortByColumn(0, Qt::AscendingOrder);
    seriesView->setModel(seriesProxy);
    seriesView->setSortingEnabled(true);
    // A view does not own its delegate, so the view is passed as parent to get it deleted. The
    // series delegate is kept because its hover highlight is switched later.
    patientView->setItemDelegate(new NameDelegate(patientView, false));
    seriesNameDelegate = new NameDelegate(seriesView, true);
    seriesView->setItemDelegate(seriesNameDelegate);
    patientView->setColumnWidth(0, 170);
    const struct {
        int column;
        int width;
    } widths[] = {{0, 100}, {2, 110}, {3, 130}, {4, 200}, {6, 50}, {7, 75}, {9, 38},
                  {10, 38}, {11, 38}, {12, 60}, {13, 60}, {14, 60}};
    for (const auto& w : widths)
        seriesView->setColumnWidth(w.column, w.width);
    // Nothing has been read from the scanner yet, so these widths follow the header texts, not the
    // data.
    for (int column : {1, 5, 8, 15})
        seriesView->resizeColumnToContents(column);
    patientView->setAllColumnsShowFocus(true);
    seriesView->setAllColumnsShowFocus(true);
    // A column delegate takes precedence over the view's delegate, so columns 0 and 1 bypass the
    // name delegate.
    seriesView->setItemDelegateForColumn(0, new StatusDelegate(seriesView));
    seriesView->setItemDelegateForColumn(1, new StatusDelegate(seriesView));
    patientView->header()->setSectionResizeMode(QHeaderView::Interactive);
    seriesView->header()->setSectionResizeMode(QHeaderView::Interactive);
}

void DicomBrowserBase::connectSignals()
{
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(patientModel),
                                      static_cast<QAbstractItemModel*>(studyModel)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, [this]() { refreshListNumbers(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this]() { refreshListNumbers(); });
    }
    connect(this, &DicomBrowserBase::modelsCleared, this, [this]() { refreshListNumbers(); });
    QItemSelectionModel* patients = patientView->selectionModel();
    connect(patients, &QItemSelectionModel::selectionChanged, this, [this]() { refreshListNumbers(); });
    // Direct connections run in the order they are made: listeners of patientSelectionChanged()
    // are called before currentPatientChanged() refills the series list.
    connect(patients, &QItemSelectionModel::selectionChanged, this, &DicomBrowserBase::patientSelectionChanged);
    connect(patients, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { currentPatientChanged(s, d); });
    QItemSelectionModel* series = seriesView->selectionModel();
    connect(series, &QItemSelectionModel::selectionChanged, this, [this]() { refreshListNumbers(); });
    connect(series, &QItemSelectionModel::selectionChanged, this, &DicomBrowserBase::selectionChanged);
    connect(series, &QItemSelectionModel::selectionChanged, this, &DicomBrowserBase::updateSeriesSelectionData);
    connect(series, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentSeriesChanged(current); });
    connect(seriesView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& idx) { seriesViewDoubleClicked(idx); });
}

QStringList DicomBrowserBase::selectedPatients()
{
    QStringList keys;
    if (!isValid)
        return keys;
    for (const QModelIndex& index : patientView->selectionModel()->selectedRows(0))
        keys << index.data(DcmPatientListModel::KeyRole).toString();
    return keys;
}

// Maps study keys to series keys, read through the proxy's roles, so no index mapping is needed.
// With useLastSelection an empty selection is replaced by the previous one, if there was any.
DicomBrowserBase::SeriesSelection DicomBrowserBase::selectedSeries(bool useLastSelection)
{
    SeriesSelection selection;
    if (!isValid)
        return selection;
    for (const QModelIndex& index : seriesView->selectionModel()->selectedRows(0))
        selection.insert(index.data(DcmStudyListModel::StudyKeyRole).toString(),
                         index.data(DcmStudyListModel::SeriesKeyRole).toString());
    if (selection.isEmpty() && useLastSelection && !previousSeriesSelection.isEmpty())
        return previousSeriesSelection;
    return selection;
}

QStringList DicomBrowserBase::filesOfSelectedSeries(bool useLastSelection)
{
    QStringList files;
    if (!isValid)
        return files;
    for (const QString& seriesKey : selectedSeries(useLastSelection).values())
        files << scanner->filesOfSeries(seriesKey);
    return files;
}

// A selected series without files still gets an entry with an empty list, unlike in
// filesOfSelectedPatientsBySeries().
QMap<QString, QStringList> DicomBrowserBase::filesOfSelectedSeriesByKey(bool useLastSelection)
{
    QMap<QString, QStringList> files;
    if (!isValid)
        return files;
    for (const QString& seriesKey : selectedSeries(useLastSelection).values())
        files.insert(seriesKey, scanner->filesOfSeries(seriesKey));
    return files;
}

QStringList DicomBrowserBase::filesOfSeries(const QString& seriesKey)
{
    return isValid ? scanner->filesOfSeries(seriesKey) : QStringList();
}

QStringList DicomBrowserBase::filesOfSelectedPatients()
{
    QStringList files;
    if (!isValid)
        return files;
    for (const QString& key : selectedPatients())
        files << scanner->filesOfPatient(key);
    return files;
}

QMap<QString, QStringList> DicomBrowserBase::filesOfSelectedPatientsBySeries()
{
    QMap<QString, QStringList> files;
    if (!isValid)
        return files;
    for (const QString& key : selectedPatients()) {
        const QMap<QString, QStringList> bySeries = scanner->filesOfPatientBySeries(key);
        for (auto it = bySeries.begin(); it != bySeries.end(); ++it)
            if (!it.value().isEmpty())
                files.insert(it.key(), it.value());
    }
    return files;
}

QString DicomBrowserBase::currentPatientKey() const
{
    if (!isValid)
        return QString();
    const QModelIndex current = patientView->currentIndex();
    if (!current.isValid())
        return QString();
    // The current cell may lie in any column, but the key is read from column 0 of its source row.
    return patientProxy->mapToSource(current).siblingAtColumn(0).data(DcmPatientListModel::KeyRole).toString();
}

void DicomBrowserBase::updatePatients()
{
    if (!isValid)
        return;
    patientView->setSortingEnabled(false);
    patientModel->updateFromScanner(scanner);
    // Switching sorting back on sorts at once by the column and order the header shows, so the
    // user's choice survives the update.
    patientView->setSortingEnabled(true);
    if (patientView->currentIndex().isValid()) {
        const QString key = currentPatientKey();
        if (!key.isEmpty()) {
            seriesView->setSortingEnabled(false);
            studyModel->updateFromScanner(scanner, key);
            seriesView->setSortingEnabled(true);
        }
    } else if (patientModel->rowCount() > 0) {
        // Making a patient current also selects it, which fills the series list through
        // currentPatientChanged(). Row 0 is the model's first row, not necessarily the top one on
        // screen; if the filter hides it, the mapped index is invalid and no patient becomes
        // current.
        patientView->setCurrentIndex(patientProxy->mapFromSource(patientModel->index(0, 0)));
    }
}

void DicomBrowserBase::resortPatients()
{
    if (!isValid)
        return;
    QHeaderView* header = patientView->header();
    patientProxy->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

QDir DicomBrowserBase::makeSubDirectory(const QString& name, QDir base)
{
    // Names come from DICOM content: no parent folder, no odd characters.
    const QString cleaned = krv::exportFolderName(name);
    QDir result(base);
    // mkdir() fails for an existing folder, which cd() then simply enters. If cd() fails too, the
    // result stays at the base folder.
    result.mkdir(cleaned);
    result.cd(cleaned);
    return result;
}

// Only newly selected rows count, and of these the first. Adding patient B to a selected A shows
// B's series; deselecting B again leaves the selection argument empty, so B's series stay listed.
void DicomBrowserBase::currentPatientChanged(const QItemSelection& sel, const QItemSelection&)
{
    if (!isValid)
        return;
    currentSeriesRow = -1;
    previousSeriesRow = -1;
    // Runs while the old rows still exist, so updateSeriesSelectionData() can store the outgoing
    // selection before the model is cleared.
    seriesView->selectionModel()->clearSelection();
    if (sel.indexes().isEmpty())
        return;
    seriesView->setSortingEnabled(false);
    studyModel->clear();
    studyModel->updateFromScanner(scanner, sel.indexes().first().data(DcmPatientListModel::KeyRole).toString());
    seriesNameDelegate->setHighlightOnHover(true);
    seriesView->setSortingEnabled(true);
}

// Rows are those of the sorted view, with -1 for none. Going from row 2 to row 5 gives previous 2
// and current 5; losing the current row then gives 5 and -1. Hover highlighting is on only while
// no series is current.
void DicomBrowserBase::currentSeriesChanged(const QModelIndex& sel)
{
    if (!isValid)
        return;
    previousSeriesRow = currentSeriesRow;
    if (sel.isValid()) {
        currentSeriesRow = sel.row();
        seriesNameDelegate->setHighlightOnHover(false);
    } else {
        currentSeriesRow = -1;
        seriesNameDelegate->setHighlightOnHover(true);
    }
}

// Shifts the selections by one step at each change: after choosing A, then B, then nothing, the
// previous selection is B, which is what selectedSeries(true) then returns.
void DicomBrowserBase::updateSeriesSelectionData()
{
    previousSeriesSelection = currentSeriesSelection;
    currentSeriesSelection = selectedSeries(false);
}

// With false only the lists are emptied and updatePatients() can refill them from the scanner. The
// signal comes last, so its listeners find both lists already cleared.
void DicomBrowserBase::clearModel(bool clearScannerData)
{
    if (!isValid)
        return;
    if (clearScannerData)
        scanner->clear();
    studyModel->clear();
    patientModel->clear();
    emit modelsCleared();
}
