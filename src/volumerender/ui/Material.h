#pragma once

#include "volumerender/ui/AbstractMaterial.h"

#include "trees/BaseMaterialLink.h"

#include <vtkSmartPointer.h>

#include <array>
#include <utility>
#include <vector>

namespace kernel {
class CRMaterial;
}
class CollectionMaterial;
class MultiMaterial;

// One material: a value range [lower, upper] in modality values with colour,
// opacity, a transfer-function shape (0 Other, 1 Gain, 2 Triangle,
// 3 Trapezoid, 4 Rectangle) and optional control points, all kept in a
// kernel::CRMaterial node. It renders through its own transfer function,
// rebuilt only by updateTransferFunction (setColor is the one setter that
// rebuilds). Control points with a value or opacity that is not finite are
// left out of the rendering; their order does not matter there.
class Material : public AbstractMaterial, public BaseMaterialLink {
    Q_OBJECT
public:
    explicit Material(MultiMaterial* parent = nullptr);
    Material(const QString& name, double lower, double upper, MultiMaterial* parent);
    // Takes shape, name, thresholds, colour, opacity and opacity control
    // points (not the colour ones), the cr key when the parent list has no
    // entry of that name yet, and the origin preset identifier.
    Material(const AbstractMaterial* source, MultiMaterial* parent);
    // Wraps an existing node, values unchanged; the transfer function stays
    // empty until updateTransferFunction.
    Material(kernel::CRMaterial* node, MultiMaterial* parent);
    ~Material() override;

    QColor color() const override;
    void setColor(const QColor& color) override;
    int kind() const override { return MaterialKind; }
    bool isGroup() const override { return false; }
    bool insertChild(AbstractTreeItem*, int) override { return false; }
    bool holdsAttribute(kernel::InformationTreeAttribute*, bool) override { return false; }
    void detachAttribute(kernel::InformationTreeAttribute*, bool) override {}
    void attachAttribute(kernel::InformationTreeAttribute*, bool) override {}

    VolumeTransferFunction* transferFunction() const override;
    void updateTransferFunction() override;
    // lower <= value <= upper.
    bool contains(double value) const override;

    // The opacity control point of the largest relative opacity (the first
    // on ties); index -1, value 0, alpha 0 without points.
    virtual void maxOpacityPoint(int& index, double& value, double& alpha) const;
    virtual void addOpacityPoint(double value, double alpha);
    virtual void clearOpacityPoints();
    virtual void addColorPoint(double value, double r, double g, double b);
    virtual void addColorPoint(double value, const QColor& color);
    virtual void clearColorPoints();
    virtual void setShape(int id);
    // The stored id, 0 for ids of 5 and more.
    virtual int shape() const;
    // The stored shape, or for shape 0 the shape the opacity points form.
    virtual int detectShape() const;
    // No rebuild and no check of the order.
    virtual void setThresholds(double lower, double upper);

    double lowerThreshold() const;
    double upperThreshold() const;
    int opacityPointCount() const;
    // (value, relative opacity) of point i; (0, 0) outside the list.
    std::pair<double, double> opacityPoint(int i) const;
    void setOpacityPointAlpha(int i, double alpha);
    int colorPointCount() const;
    // (value, r, g, b) of every colour control point, in list order.
    std::vector<std::array<double, 4>> colorPointValues() const;
    QString originMaterial() const;
    QString originPresetIdentifier() const;
    void setOriginPresetIdentifier(const QString& identifier);
    // Renames the node; refused (old name kept) when another entry of its
    // list has the name.
    void setCrKey(const QString& key);
    // Copies name, colour, opacity, thresholds, origin, both control point
    // lists and the shape; not visibility, cr key or origin preset.
    void copyFrom(const AbstractMaterial* source, bool keepOrigin);
    void copyFromPreset(const CollectionMaterial* preset);
    // Makes this material's node the "BaseMaterial" child of a structure
    // node, replacing an older link, which is taken out but not deleted (its
    // owner keeps it). A node that already sits in another place (a
    // material list, another structure) is not moved: nothing changes.
    void linkAsBaseMaterial(kernel::InformationTreeNode* node) override;

private:
    void initialise(const QString& name, double lower, double upper, MultiMaterial* parent);

    vtkSmartPointer<VolumeTransferFunction> m_transferFunction;
};
