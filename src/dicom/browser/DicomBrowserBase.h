#pragma once

#include <QDir>
#include <QItemSelection>
#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class CustomizableSortFilterProxyModel;
class DcmPatientListModel;
class DcmStudyListModel;
class NameDelegate;
class QTreeView;

namespace krv {
class DcmAbstractScanner;
}

// The common part of every patient/series browser: a patient list and, for
// the chosen patient, the list of its series, over one scanner store, and
// the answers to "which patients, which series, which files". Inert until
// setupBrowser was given a scanner and both views. The series selection
// maps hold one entry per selected series row (study key -> series key),
// so two series of one study both count.
class DicomBrowserBase : public QWidget {
    Q_OBJECT
public:
    using SeriesSelection = QMultiMap<QString, QString>;

    // Paints without the focus frame (the picture columns).
    class StatusDelegate : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    };

    explicit DicomBrowserBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DicomBrowserBase() override;

    virtual QStringList selectedPatients();
    // With useLastSelection, an empty live selection gives the one before
    // the last change.
    virtual SeriesSelection selectedSeries(bool useLastSelection);
    virtual QStringList filesOfSelectedSeries(bool useLastSelection);
    virtual QMap<QString, QStringList> filesOfSelectedSeriesByKey(bool useLastSelection);
    virtual QStringList filesOfSeries(const QString& seriesKey);
    virtual QStringList filesOfSelectedPatients();
    virtual QMap<QString, QStringList> filesOfSelectedPatientsBySeries();
    // While results arrive: new patients, and the current one's series.
    virtual void updatePatients();

    void resortPatients();
    // `base` entered into a new or existing folder `name` without ":" and
    // "/"; `base` itself when that fails.
    static QDir makeSubDirectory(const QString& name, QDir base);

    bool valid() const { return isValid; }
    DcmPatientListModel* patientListModel() const { return patientModel; }
    DcmStudyListModel* studyListModel() const { return studyModel; }
    krv::DcmAbstractScanner* browserScanner() const { return scanner; }
    QTreeView* patientTreeView() const { return patientView; }
    QTreeView* seriesTreeView() const { return seriesView; }

signals:
    void modelsCleared();
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void patientSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void selectionConfirmed();
    void closeRequested();

public slots:
    virtual void currentPatientChanged(const QItemSelection& sel, const QItemSelection& desel);
    virtual void currentSeriesChanged(const QModelIndex& sel);
    virtual void seriesViewDoubleClicked(const QModelIndex& idx) = 0;
    virtual void clearModel(bool clearScannerData);
    void clearModel() { clearModel(true); }

protected slots:
    void updateSeriesSelectionData();
    virtual void refreshListNumbers() = 0;

protected:
    void setupBrowser(krv::DcmAbstractScanner* scanner, QTreeView* patientView, QTreeView* seriesView);
    // Cuts the views' and models' signals to this browser: a derived
    // destructor calls it first, so no slot runs on a half-destroyed object.
    void disconnectViews();
    // The patient key of the patient view's current row, empty without one.
    QString currentPatientKey() const;

    int currentSeriesRow = -1;
    int previousSeriesRow = -1;
    SeriesSelection currentSeriesSelection;
    SeriesSelection previousSeriesSelection;
    NameDelegate* seriesNameDelegate = nullptr;
    DcmPatientListModel* patientModel = nullptr;
    DcmStudyListModel* studyModel = nullptr;
    bool isValid = false;
    CustomizableSortFilterProxyModel* patientProxy = nullptr;
    CustomizableSortFilterProxyModel* seriesProxy = nullptr;
    krv::DcmAbstractScanner* scanner = nullptr;
    QTreeView* patientView = nullptr;
    QTreeView* seriesView = nullptr;

private:
    void setupViews();
    void connectSignals();
};
