/*
 * Stores a table of texts as string lists and serves them to Qt views through the item model
 * interface. Header labels and rows alike are brought to the fixed column count on the way in, so
 * the read functions need only bounds checks before indexing.
 */
#include "tables/TextTableModel.h"

TextTableModel::TextTableModel(int columnCount) : m_columnCount(std::max(0, columnCount)) {}

TextTableModel::~TextTableModel() = default;

QStringList TextTableModel::fitted(const QStringList& values) const
{
    QStringList cells;
    cells.reserve(m_columnCount);
    // With three columns, two values get an empty third cell, and a fourth value is never read.
    for (int i = 0; i < m_columnCount; ++i)
        cells.append(i < values.size() ? values[i] : QString());
    return cells;
}

void TextTableModel::setHeader(const QStringList& labels)
{
    m_header = fitted(labels);
}

void TextTableModel::appendRow(const QStringList& values)
{
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(fitted(values));
    endInsertRows();
}

void TextTableModel::clear()
{
    // With no rows the range below would be 0 to -1, which beginRemoveRows does not accept.
    if (m_rows.isEmpty()) {
        m_header.clear();
        return;
    }
    beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
    m_header.clear();
    m_rows.clear();
    endRemoveRows();
}

int TextTableModel::rowCount(const QModelIndex&) const
{
    return m_rows.size();
}

int TextTableModel::columnCount(const QModelIndex&) const
{
    return m_columnCount;
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= m_rows.size() ||
        index.column() < 0 || index.column() >= m_columnCount)
        return {};
    return m_rows[index.row()][index.column()];
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Checked against the stored labels, not m_columnCount: the list is empty before setHeader and
    // after clear.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_header.size())
        return {};
    return m_header[section];
}
