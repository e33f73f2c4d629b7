#pragma once

#include <QAbstractItemModel>
#include <QStringList>

class AbstractTreeItem;
class AbstractTreeItemNode;
namespace kernel {
class InformationTreeNode;
}

// Item model over a tree of AbstractTreeItem objects; the invalid index is
// the root. Derived models create the root and say which case-record nodes
// they accept. Drags use the structure trees' payload; drops are taken only
// from this model's own drag data and only for items of its live tree, and
// never put an item below itself.
class TreeWidgetAbstractModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TreeWidgetAbstractModel(QObject* parent = nullptr);
    ~TreeWidgetAbstractModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    virtual void insertItem(AbstractTreeItem* item, const QModelIndex& parent);
    virtual bool takeRows(int row, int count, const QModelIndex& parent);
    virtual QStringList itemNames() const;
    virtual QStringList itemNames(const AbstractTreeItem* start) const;
    virtual AbstractTreeItem* itemFromIndex(const QModelIndex& index) const;
    virtual void setRootNode(kernel::InformationTreeNode* node);
    virtual bool acceptsRoot(kernel::InformationTreeNode* node) const = 0;
    virtual void createRootItem(kernel::InformationTreeNode* node) = 0;

    QModelIndex findIndexByKey(const QModelIndex& start, const QString& key) const;
    AbstractTreeItemNode* groupNodeAt(const QModelIndex& index) const;
    AbstractTreeItemNode* rootNode() const { return root; }
    QModelIndex indexOf(const AbstractTreeItem* item) const;

protected:
    AbstractTreeItemNode* root = nullptr;

private:
    AbstractTreeItemNode* nodeAt(const QModelIndex& index) const;
};
