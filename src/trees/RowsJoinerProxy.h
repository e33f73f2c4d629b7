#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QSharedPointer>
#include <QVector>

#include <memory>

// Shows the top-level rows of several source models one after another as one
// model (the first source's rows first); below the top level each source's
// tree is shown unchanged. Data, flags and edits pass straight through.
// Sources are not owned; inserting a model twice is the caller's fault (it
// would show twice and receive every signal twice). Row moves and column
// changes of a source are not followed: reset the source instead.
class RowsJoinerProxy : public QAbstractItemModel {
    Q_OBJECT
public:
    // One mapped source index; owned through the shared pointers of the
    // tables, so dropping a row frees every node below it.
    struct Node {
        QAbstractItemModel* model = nullptr;
        void* internalPointer = nullptr;
        bool topLevel = false;
        // Keeps the source parent up to date as the source changes, so that
        // source indexes are asked of the source model itself.
        QPersistentModelIndex sourceParent;
        QVector<QVector<QSharedPointer<Node>>> children;
    };

    explicit RowsJoinerProxy(QObject* parent = nullptr);
    ~RowsJoinerProxy() override;

    // A negative position, or one beyond the end, appends; a null model is
    // ignored. The proxy resets.
    void insertSourceModel(QAbstractItemModel* model, int position);
    QList<QAbstractItemModel*> sourceModels() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const;

private slots:
    void s_rowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void s_rowsInserted();
    void s_rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void s_rowsRemoved();
    void s_dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void s_modelReset();
    void s_destroyed(QObject* object);

private:
    struct Private;
    void resetAll(QAbstractItemModel* removing);
    std::unique_ptr<Private> d;
};
