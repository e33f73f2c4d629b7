#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// A read-only table of texts with a fixed number of columns; every row and
// the header always hold exactly that many cells.
class TextTableModel : public QAbstractTableModel {
public:
    explicit TextTableModel(int columnCount);
    ~TextTableModel() override;

    // Exactly columnCount labels: missing ones empty, extra ones dropped.
    void setHeader(const QStringList& labels);
    // Adds one row, padded or cut to columnCount cells.
    void appendRow(const QStringList& values);
    // Removes all rows and the header labels.
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList fitted(const QStringList& values) const;

    QStringList m_header;
    QVector<QStringList> m_rows;
    const int m_columnCount;
};
