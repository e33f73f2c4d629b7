#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>

#include "dicom/PrescanVerdict.h"
#include "dicom/SeriesRecord.h"
#include "dicom/StudyRecord.h"

class CustomizableSortFilterProxyModel;

namespace krv {
class DcmAbstractScanner;
}

// The series list of the DICOM browsers: for one patient, one row per
// series of each of its studies with the study's and series' fields, a
// preview picture and the series' verdict (a status icon; a series that
// cannot be loaded with the current import settings cannot be selected).
// Rows are added and updated from the store, never removed but by clear().
// GUI thread only: it takes no lock and holds pixmaps.
class DcmStudyListModel : public QAbstractTableModel {
public:
    static constexpr int StudyKeyRole = Qt::UserRole + 1;
    static constexpr int SeriesKeyRole = Qt::UserRole + 2;
    static constexpr int LoadableRole = Qt::UserRole + 3;
    static constexpr int DescriptionRole = Qt::UserRole + 4;
    static constexpr int ColumnCount = 16;

    struct SeriesRow {
        dcm::StudyRecord study;
        dcm::SeriesRecord series;
        dcm::PrescanVerdict evaluation;
        QDateTime dateTime;
        int imageCount = 0;
        QPixmap preview;
    };

    explicit DcmStudyListModel(QObject* parent = nullptr);
    ~DcmStudyListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Adds and updates the rows of one patient's series (settings
    // "import/color" and "import/4d" decide what can be loaded). A row left
    // by a PACS query under the UIDs is taken over by the series arriving
    // under its local keys.
    void updateFromScanner(krv::DcmAbstractScanner* scanner, const QString& patientKey);
    void clear();
    // No change notification: the caller repaints the view.
    void setSeriesPreview(const QString& seriesKey, const QPixmap& picture);

    static SeriesRow makeSeriesRow(const dcm::StudyRecord& study, const dcm::SeriesRecord& series, bool allowColour,
                                   bool allowTemporal);
    static CustomizableSortFilterProxyModel* createProxy(DcmStudyListModel* model);
    // The icon of a status, null when it has none.
    QPixmap statusIcon(int status) const { return statusIcons.value(status); }

private:
    void addStatusIcon(int status, const QString& path) { statusIcons.insert(status, QPixmap(path)); }
    static QString tr(const char* text);

    QList<SeriesRow*> rows;
    QMap<int, QPixmap> statusIcons;
};
