#pragma once

#include "trees/AbstractTreeItemNode.h"

namespace kernel {
class InformationTreeNode;
}
class VolumeTransferFunction;

// Common base of materials and material groups in the materials tree. The
// item keeps no values of its own: name, opacity and visibility live in its
// case-record node, so saving the case carries them. Columns: 0 visibility,
// 1 name, 2 colour, 3 transparency; the user role gives the item itself.
class AbstractMaterial : public AbstractTreeItemNode {
    Q_OBJECT
public:
    // Item kinds of the materials tree.
    enum Kind { MaterialKind = 0, GroupKind = 1 };
    // The materials tree's item category.
    static constexpr int Category = 3;

    ~AbstractMaterial() override;

    kernel::InformationTreeNode* node() const;
    // The name of the case-record node in its list.
    QString crKey() const { return key(); }

    int columnCount() const override { return 4; }
    QVariant data(int column, int role) const override;
    Qt::ItemFlags flags(int column) const override;
    bool isSelectableColumn(int column) const override { return column == 1; }
    bool setData(int column, const QVariant& value, int role) override;
    int checkState() const override;
    void setCheckState(int state) override { applyCheckState(state); }
    QString name() const override;
    void setName(const QString& name) override;
    int category() const override { return Category; }
    // "Visibility" = (state == 2).
    void applyCheckState(int state) override;

    virtual double opacity() const;
    // Writes "Opacity"; the transfer function is rebuilt by the caller.
    virtual void setOpacity(double opacity);
    virtual VolumeTransferFunction* transferFunction() const = 0;
    virtual void updateTransferFunction() = 0;
    virtual bool contains(double value) const = 0;

protected:
    explicit AbstractMaterial(kernel::InformationTreeNode* node);
};
