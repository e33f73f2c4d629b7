/*
 * Shows the patients of a scanner store as a flat table of three columns and hands out each
 * patient's key under KeyRole. The rows are owned through plain pointers and are appended by
 * updateFromScanner(), which skips keys already present. Anything that narrows the store's list,
 * such as a new filter, therefore needs the rows emptied first. The proxy made here does the
 * sorting, so row numbers in a view are not row numbers in `rows`.
 */
#include "dicom/browser/DcmPatientListModel.h"

#include <QLocale>
#include <QMutexLocker>

#include "dicom/DcmAbstractScanner.h"
#include "widgets/CustomizableSortFilterProxyModel.h"

DcmPatientListModel::DcmPatientListModel(QObject* parent) : QAbstractTableModel(parent) {}

DcmPatientListModel::~DcmPatientListModel()
{
    qDeleteAll(rows);
}

int DcmPatientListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : rows.size();
}

int DcmPatientListModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant DcmPatientListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    const PatientRow& row = *rows.at(index.row());
    QString name = row.name;
    // "Unknown" stands in only when name and ID are both empty; a patient with just an ID keeps an
    // empty name cell.
    if (name.isEmpty() && row.patientId.isEmpty())
        name = tr("Unknown");
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return name;
        case 1: return row.birthDate;
        case 2: return row.patientId;
        default: return QVariant();
        }
    case Qt::ToolTipRole:
        switch (index.column()) {
        case 0: return name;
        case 1: return QLocale::system().toString(row.birthDate, QLocale::LongFormat);
        case 2: return row.patientId;
        default: return QVariant();
        }
    case KeyRole:
        return row.key;
    default:
        return QVariant();
    }
}

QVariant DcmPatientListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0: return tr("Patient name");
        case 1: return tr("Patient Birthdate");
        case 2: return tr("Patient ID");
        default: break;
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DcmPatientListModel::removeRows(int row, int count, const QModelIndex&)
{
    if (rowCount(QModelIndex()) < row + count)
        return false;
    // Each removal moves the later rows up, so the same position is taken every time: row 2 and
    // count 3 delete the old rows 2, 3 and 4.
    for (int i = 0; i < count; ++i) {
        if (row >= 0 && row < rows.size())
            delete rows.takeAt(row);
    }
    return true;
}

void DcmPatientListModel::updateFromScanner(krv::DcmAbstractScanner* scanner)
{
    if (!scanner)
        return;
    QMutexLocker lock(&mutex);
    for (const dcm::PatientRecord& p : scanner->filteredPatients()) {
        // The search also sees rows appended earlier in this loop, so a key that occurs twice in
        // the store's list gets one row.
        const bool known = std::any_of(rows.begin(), rows.end(), [&p](const PatientRow* r) { return r->key == p.key; });
        if (known)
            continue;
        const int n = rows.size();
        beginInsertRows(QModelIndex(), n, n);
        rows.append(new PatientRow{p.key, dcm::joinNameComponents(p.name.alphabetic), p.id, p.birthDate});
        endInsertRows();
    }
}

void DcmPatientListModel::clear()
{
    beginResetModel();
    removeRows(0, rowCount(QModelIndex()));
    endResetModel();
}

void DcmPatientListModel::removeAllRows()
{
    // An empty list would give the range 0 to -1, which beginRemoveRows() does not accept.
    if (rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
    qDeleteAll(rows);
    rows.clear();
    endRemoveRows();
}

CustomizableSortFilterProxyModel* DcmPatientListModel::createProxy(DcmPatientListModel* model)
{
    auto* proxy = new CustomizableSortFilterProxyModel(model);
    proxy->setSourceModel(model);
    // The proxy is a child of the model and goes with it. Column 1 gets no rule here, as its
    // display value is already a QDate.
    proxy->setLessThan(0, SortRule(1, Qt::DisplayRole));
    proxy->setLessThan(2, SortRule(1, Qt::DisplayRole));
    return proxy;
}
