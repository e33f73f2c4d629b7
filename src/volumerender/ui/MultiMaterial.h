#pragma once

#include "volumerender/ui/AbstractMaterial.h"

#include <vtkSmartPointer.h>

namespace kernel {
class CRMaterialGroup;
}
namespace krv {
class TFCompositor;
}

// A group of materials over a kernel::CRMaterialGroup node: its members are
// its child items, materials in the node's "Materials" list and sub-groups in
// its "MaterialGroups" list. Its transfer function composes those of its
// visible members; its own opacity and visibility do not enter it (a parent
// group leaves a hidden group out). The root of every materials tree is one.
class MultiMaterial : public AbstractMaterial {
    Q_OBJECT
public:
    // A new group node whose node name is name.
    MultiMaterial(MultiMaterial* parent, const QString& name);
    // Wraps node (a new node named "empty group" when null) and builds items
    // for its materials and, recursively, its sub-groups, in list order.
    MultiMaterial(kernel::CRMaterialGroup* node, MultiMaterial* parent);
    ~MultiMaterial() override;

    QColor color() const override { return QColor(); }
    void setColor(const QColor&) override {}
    int kind() const override { return GroupKind; }
    bool isGroup() const override { return true; }

    // The row is ignored: members are appended. Adding and removing members
    // leaves the group's own visibility as it is.
    bool insertChild(AbstractTreeItem* item, int row) override;
    bool removeChild(AbstractTreeItem* item) override;
    void updateCheckState(bool propagate) override;
    bool holdsAttribute(kernel::InformationTreeAttribute* attribute, bool group) override;
    void detachAttribute(kernel::InformationTreeAttribute* attribute, bool group) override;
    void attachAttribute(kernel::InformationTreeAttribute* attribute, bool group) override;

    AbstractMaterial* member(int row) const;
    VolumeTransferFunction* transferFunction() const override;
    // Rebuilds every member, then composes the visible ones.
    void updateTransferFunction() override;
    // True when any member contains the value.
    bool contains(double value) const override;

private:
    vtkSmartPointer<krv::TFCompositor> m_compositor;
    // Set while a member is added or removed.
    bool m_changingMembers = false;
};
