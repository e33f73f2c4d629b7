#pragma once

// The flat table behind the project browser: one row per project entry the
// scanner reports, seven columns, narrowed by a free-text filter. The
// entries belong to the scanner's cache; the model only points to them and
// forgets them all in clear(), which the browser calls before the cache
// changes. GUI thread.

#include <QAbstractItemModel>
#include <QList>
#include <QString>

class CustomizableSortFilterProxyModel;

namespace kernel {
class ProjectListEntry;
}

class ProjectListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int StatusRole = Qt::UserRole + 1;
    static constexpr int ColumnCount = 7;

    explicit ProjectListModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void clear();
    kernel::ProjectListEntry* entryAt(const QModelIndex& index) const;
    static bool matchesFilter(const kernel::ProjectListEntry* entry, const QString& filter);
    static CustomizableSortFilterProxyModel* createProjectSortProxy(ProjectListModel* model);

public slots:
    void addItem(kernel::ProjectListEntry* entry);
    void setFilter(const QString& text);

private:
    QString m_filter;
    QList<kernel::ProjectListEntry*> m_visible;
    QList<kernel::ProjectListEntry*> m_all;
};
