/*
 * Supplies the tree model with its material-specific parts, namely the root item, the tool tips
 * and the insertion of groups and materials, along with free functions that search any item model.
 * Items attach themselves to the group passed to their constructor, so each construction is
 * enclosed by the begin and end calls that announce the new row to the views. The searching
 * functions reach the items through Qt::UserRole instead of casting the model, and so also work on
 * a proxy that forwards that role.
 */
#include "materials/MaterialItemsModel.h"

#include "kernel/CRMaterialGroup.h"
#include "volumerender/ui/CollectionMaterial.h"
#include "volumerender/ui/Material.h"
#include "volumerender/ui/MultiMaterial.h"

#include <functional>

MaterialItemsModel::MaterialItemsModel(QObject* parent) : TreeWidgetAbstractModel(parent)
{
    // Gives the model a free root from the start, so that items can be added before any record is
    // set. The virtual call resolves to this class's version during construction.
    createRootItem(nullptr);
}

MaterialItemsModel::~MaterialItemsModel() = default;

QVariant MaterialItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !itemFromIndex(index))
        return QVariant();
    if (role == Qt::ToolTipRole) {
        switch (index.column()) {
        case 0:
            return tr("Visibility");
        case 1:
            return itemFromIndex(index)->name();
        case 2:
            return tr("Color");
        case 3:
            return tr("Transparency");
        default:
            return QVariant();
        }
    }
    return TreeWidgetAbstractModel::data(index, role);
}

bool MaterialItemsModel::acceptsRoot(kernel::InformationTreeNode* node) const
{
    // A null node gives false as well, since dynamic_cast passes null through.
    return dynamic_cast<kernel::CRMaterialGroup*>(node) != nullptr;
}

void MaterialItemsModel::createRootItem(kernel::InformationTreeNode* node)
{
    // Any node that is not a material group, null included, ends in the free root, so the model is
    // not left without one.
    if (auto* group = dynamic_cast<kernel::CRMaterialGroup*>(node))
        root = new MultiMaterial(group, nullptr);
    else
        root = new MultiMaterial(nullptr, QStringLiteral("root"));
}

MultiMaterial* MaterialItemsModel::rootGroup() const
{
    return dynamic_cast<MultiMaterial*>(root);
}

MultiMaterial* MaterialItemsModel::groupAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return rootGroup();
    return dynamic_cast<MultiMaterial*>(itemFromIndex(index));
}

MultiMaterial* MaterialItemsModel::addGroup(const QModelIndex& parent)
{
    MultiMaterial* group = groupAt(parent);
    if (!group)
        return nullptr;
    // By Qt's convention children hang below column 0, so an index from the name column is moved
    // there before the row is announced.
    const QModelIndex at = parent.isValid() ? parent.sibling(parent.row(), 0) : QModelIndex();
    // The count is taken before the constructor appends the group: with three children the new row
    // is announced as 3, the position it then gets.
    beginInsertRows(at, group->childCount(), group->childCount());
    auto* made = new MultiMaterial(group, QStringLiteral("new group"));
    endInsertRows();
    return made;
}

AbstractMaterial* MaterialItemsModel::materialItem(const QModelIndex& index) const
{
    return dynamic_cast<AbstractMaterial*>(itemFromIndex(index));
}

CollectionMaterialItemsModel::CollectionMaterialItemsModel(bool builtIn, QObject* parent)
    : MaterialItemsModel(parent), m_builtIn(builtIn)
{
}

namespace materialsmodel {

namespace {

template <typename T>
T* addItem(MaterialItemsModel* model, const QModelIndex& parent)
{
    if (!model)
        return nullptr;
    MultiMaterial* group = model->groupAt(parent);
    QModelIndex at = parent.isValid() ? parent.sibling(parent.row(), 0) : QModelIndex();
    // An index on a plain material is no group, so the item goes to the end of the root and not
    // beside that material. The parent index is cleared too, because the announced parent must be
    // the group that really receives the row.
    if (!group) {
        group = model->rootGroup();
        at = QModelIndex();
    }
    if (!group)
        return nullptr;
    model->beginInsertRowsFor(at, group->childCount());
    auto* item = new T(group);
    model->endInsertRowsFor();
    return item;
}

}  // namespace

Material* addMaterial(MaterialItemsModel* model, const QModelIndex& parent)
{
    return addItem<Material>(model, parent);
}

CollectionMaterial* addCollectionMaterial(MaterialItemsModel* model, const QModelIndex& parent)
{
    return addItem<CollectionMaterial>(model, parent);
}

void resetModelRoot(MaterialItemsModel* model, kernel::InformationTreeNode* node)
{
    if (model)
        model->setRootNode(node);
}

AbstractMaterial* materialItemFromIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    // A variant holding another type yields a null pointer, and the cast then returns null, so
    // foreign models give no item instead of a wrong one.
    auto* item = index.data(Qt::UserRole).value<AbstractTreeItem*>();
    return dynamic_cast<AbstractMaterial*>(item);
}

Material* materialFromIndex(const QModelIndex& index)
{
    return dynamic_cast<Material*>(materialItemFromIndex(index));
}

QStringList allMaterialNames(const QAbstractItemModel* model)
{
    QStringList names;
    if (!model)
        return names;
    // A std::function because the lambda has to call itself. The name is added before the descent,
    // which puts a parent ahead of its children, and the descent happens for groups too, although
    // their own names are left out.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            AbstractMaterial* item = materialItemFromIndex(index);
            if (item && !item->isGroup())
                names << item->name();
            walk(index);
        }
    };
    walk(QModelIndex());
    return names;
}

QModelIndex findMaterialIndexByName(const QString& name, const QAbstractItemModel* model, const QModelIndex& start)
{
    if (!model)
        return QModelIndex();
    if (start.isValid()) {
        AbstractMaterial* item = materialItemFromIndex(start);
        // Despite the function's name, the key is compared and not the displayed name, so renaming
        // or translating a material does not affect the search. A group with the same key is
        // passed over, but its children are still searched.
        if (item && !item->isGroup() && item->crKey() == name)
            return start;
    }
    for (int r = 0; r < model->rowCount(start); ++r) {
        // The first hit in tree order ends the search, so of several items sharing a key the
        // topmost is returned, as a column 0 index.
        const QModelIndex hit = findMaterialIndexByName(name, model, model->index(r, 0, start));
        if (hit.isValid())
            return hit;
    }
    return QModelIndex();
}

}  // namespace materialsmodel

#include "moc_MaterialItemsModel.cpp"
