#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QMutex>
#include <QString>

class CustomizableSortFilterProxyModel;

namespace krv {
class DcmAbstractScanner;
}

// The patient list of the DICOM browsers: one row per patient of a scanner
// store (name, birth date, Patient ID). It only grows from the store; rows
// are neither updated nor removed until the list is emptied. Role 257 is
// the patient key. GUI thread only.
class DcmPatientListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    struct PatientRow {
        QString key;
        QString name;
        QString patientId;
        QDate birthDate;
    };

    explicit DcmPatientListModel(QObject* parent = nullptr);
    ~DcmPatientListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Without row notifications: clear() wraps it in a reset. False, and
    // nothing removed, when the range reaches past the end.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Appends the store's (filtered) patients the list does not hold yet.
    void updateFromScanner(krv::DcmAbstractScanner* scanner);
    void clear();
    void removeAllRows();

    // Natural order on name and ID; dates by value.
    static CustomizableSortFilterProxyModel* createProxy(DcmPatientListModel* model);

private:
    QList<PatientRow*> rows;
    QMutex mutex;
};
