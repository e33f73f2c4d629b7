/*
 * Ties a group of materials in the item tree to its kernel node and builds one transfer function
 * out of those of its members. Wrapping an existing node creates items for the entries of its two
 * lists, going down into nested groups. Changes of the member rows and of the node's lists are
 * separate methods, joined by the caller. A flag shared by insertion, removal and the check-state
 * update keeps membership changes from altering the group's visibility. The composed function is a
 * stored result, so updateTransferFunction has to run after members change.
 */
#include "volumerender/ui/MultiMaterial.h"

#include "volumerender/ui/Material.h"
#include "volumerender/MaterialNodeValues.h"

#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/ITListDataContainer.h"
#include "vtkAddons/TFCompositor.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <QScopedValueRollback>

MultiMaterial::MultiMaterial(MultiMaterial* parent, const QString& name)
    : AbstractMaterial(new kernel::CRMaterialGroup(name.toStdString())),
      m_compositor(vtkSmartPointer<krv::TFCompositor>::New())
{
    if (parent)
        parent->appendChild(this);
    setName(name);
    setOpacity(1.0);
    check();
}

MultiMaterial::MultiMaterial(kernel::CRMaterialGroup* node, MultiMaterial* parent)
    : AbstractMaterial(node ? node : new kernel::CRMaterialGroup("empty group")),
      m_compositor(vtkSmartPointer<krv::TFCompositor>::New())
{
    if (parent)
        parent->appendChild(this);
    if (kernel::ITListDataContainer* materials = materialnode::memberList(this->node(), false, false)) {
        // Entries of another type are skipped. Materials are built before sub-groups, so the
        // creation order follows the lists and not a mixed order.
        for (int i = 0; i < static_cast<int>(materials->getChildCount()); ++i) {
            if (auto* entry = dynamic_cast<kernel::CRMaterial*>(materials->childAt(i)))
                new Material(entry, this);
        }
    }
    // Sub-groups get items too, so that a saved group comes back on reload.
    if (kernel::ITListDataContainer* groups = materialnode::memberList(this->node(), true, false)) {
        for (int i = 0; i < static_cast<int>(groups->getChildCount()); ++i) {
            // The new group runs this same constructor on its own node, which covers nesting of
            // any depth.
            if (auto* entry = dynamic_cast<kernel::CRMaterialGroup*>(groups->childAt(i)))
                new MultiMaterial(entry, this);
        }
    }
}

MultiMaterial::~MultiMaterial() = default;

bool MultiMaterial::insertChild(AbstractTreeItem* item, int)
{
    // Restores the former value on every way out, exceptions included. The given row is replaced
    // by the child count: with three members the new one goes to row 3.
    const QScopedValueRollback<bool> quiet(m_changingMembers, true);
    return AbstractTreeItemNode::insertChild(item, childCount());
}

bool MultiMaterial::removeChild(AbstractTreeItem* item)
{
    const QScopedValueRollback<bool> quiet(m_changingMembers, true);
    return AbstractTreeItemNode::removeChild(item);
}

void MultiMaterial::updateCheckState(bool propagate)
{
    // A request that arrives during a membership change is dropped, not postponed.
    if (!m_changingMembers)
        AbstractTreeItemNode::updateCheckState(propagate);
}

// Compares key and type, not identity: another node with the same key also gives true.
// detachAttribute, in contrast, wants the very same node.
bool MultiMaterial::holdsAttribute(kernel::InformationTreeAttribute* attribute, bool group)
{
    kernel::ITListDataContainer* list = materialnode::memberList(node(), group, false);
    if (!attribute || !list)
        return false;
    kernel::InformationTreeAttribute* entry = list->findByPath(attribute->getKey());
    return group ? dynamic_cast<kernel::CRMaterialGroup*>(entry) != nullptr
                 : dynamic_cast<kernel::CRMaterial*>(entry) != nullptr;
}

void MultiMaterial::detachAttribute(kernel::InformationTreeAttribute* attribute, bool group)
{
    kernel::ITListDataContainer* list = materialnode::memberList(node(), group, false);
    // Only the item's own node leaves: another entry of the same name (a
    // copy's source) stays in the case.
    if (attribute && list && list->findByPath(attribute->getKey()) == attribute)
        list->removeEntry(attribute->getKey());
}

void MultiMaterial::attachAttribute(kernel::InformationTreeAttribute* attribute, bool group)
{
    kernel::ITListDataContainer* list = materialnode::memberList(node(), group, true);
    // A node that already has a parent is left where it is, so attaching it twice changes nothing.
    if (!attribute || !list || attribute->getParent())
        return;
    // The list would replace (and delete) an entry of the same name; the
    // node then stays with its item instead.
    if (!attribute->getKey().empty() && list->findByPath(attribute->getKey()))
        return;
    list->addChild(attribute);
}

// Null when the child is not a material item; callers have to check.
AbstractMaterial* MultiMaterial::member(int row) const
{
    return dynamic_cast<AbstractMaterial*>(child(row));
}

VolumeTransferFunction* MultiMaterial::transferFunction() const
{
    return m_compositor->getOutputTransferFunction(0);
}

void MultiMaterial::updateTransferFunction()
{
    // Starts from no inputs, so hidden or removed members drop out and repeated calls do not add a
    // member twice.
    m_compositor->RemoveAllInputs();
    for (int i = 0; i < childCount(); ++i) {
        AbstractMaterial* m = member(i);
        if (!m)
            continue;
        // Hidden members are rebuilt too; for a sub-group this recurses, so its function is ready
        // before it is added here.
        m->updateTransferFunction();
        if (m->checkState() == 2)
            m_compositor->AddInputDataObject(m->transferFunction());
    }
    m_compositor->Update();
}

// Stops at the first hit and ignores check states, so a hidden member counts as well. An empty
// group gives false.
bool MultiMaterial::contains(double value) const
{
    for (int i = 0; i < childCount(); ++i) {
        const AbstractMaterial* m = member(i);
        if (m && m->contains(value))
            return true;
    }
    return false;
}

#include "moc_MultiMaterial.cpp"
