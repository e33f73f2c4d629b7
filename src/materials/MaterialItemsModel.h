#pragma once

#include "trees/TreeWidgetAbstractModel.h"

#include <QStringList>

class AbstractMaterial;
class CollectionMaterial;
class Material;
class MultiMaterial;

// The item model of a materials tree: four columns (visibility, name,
// colour, transparency) over material items whose root is a MultiMaterial,
// either a free "root" group or one wrapping a case record's material group.
// The model owns the root.
class MaterialItemsModel : public TreeWidgetAbstractModel {
    Q_OBJECT
public:
    explicit MaterialItemsModel(QObject* parent = nullptr);
    ~MaterialItemsModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool acceptsRoot(kernel::InformationTreeNode* node) const override;
    void createRootItem(kernel::InformationTreeNode* node) override;

    bool isRootNode(kernel::InformationTreeNode* node) const { return acceptsRoot(node); }
    // A new "new group" at the end of the index's group; null when the index
    // is no group.
    MultiMaterial* addGroup(const QModelIndex& parent);
    AbstractMaterial* materialItem(const QModelIndex& index) const;
    MultiMaterial* rootGroup() const;
    // The index's group, or the root for an invalid index.
    MultiMaterial* groupAt(const QModelIndex& index) const;

    // For the free functions that add items: one row at `row` of parent.
    void beginInsertRowsFor(const QModelIndex& parent, int row) { beginInsertRows(parent, row, row); }
    void endInsertRowsFor() { endInsertRows(); }
};

// The same model for a preset category; built-in categories can have their
// defaults restored.
class CollectionMaterialItemsModel : public MaterialItemsModel {
    Q_OBJECT
public:
    CollectionMaterialItemsModel(bool builtIn, QObject* parent = nullptr);
    bool isBuiltIn() const { return m_builtIn; }

private:
    bool m_builtIn;
};

namespace materialsmodel {

// A new material at the end of the index's group (the root when the index
// is no group); null when the model has no root.
Material* addMaterial(MaterialItemsModel* model, const QModelIndex& parent);
CollectionMaterial* addCollectionMaterial(MaterialItemsModel* model, const QModelIndex& parent);
// Model reset with a new root: the group node wrapped, or a free "root".
void resetModelRoot(MaterialItemsModel* model, kernel::InformationTreeNode* node);
AbstractMaterial* materialItemFromIndex(const QModelIndex& index);
Material* materialFromIndex(const QModelIndex& index);
// Names of every non-group item, in tree order.
QStringList allMaterialNames(const QAbstractItemModel* model);
// Depth-first search by cr key from start (invalid: the root).
QModelIndex findMaterialIndexByName(const QString& name, const QAbstractItemModel* model,
                                    const QModelIndex& start = QModelIndex());

}  // namespace materialsmodel
