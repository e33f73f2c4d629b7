/*
 * Keeps one material's values in its CRMaterial node and turns them into the opacity and colour
 * functions of a VolumeTransferFunction. Setters write to the node, and updateTransferFunction
 * reads it back to rebuild both functions from nothing. Control points are separate entries in two
 * lists of the node, gathered afresh on each call, so no pointer to them is kept between calls.
 * Copying goes through the same setters and accepts a source that is not a Material, which has
 * fewer values to give.
 */
#include "volumerender/ui/Material.h"

#include "volumerender/ui/CollectionMaterial.h"
#include "volumerender/MaterialNodeValues.h"
#include "volumerender/ui/MultiMaterial.h"

#include "kernel/CRMaterial.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <cmath>
#include <vector>

namespace {

// Value-space tag of functions whose positions are modality values.
constexpr int ModalityValues = 1;

// Entries of another type are skipped, so an index into the result counts matching entries and may
// differ from the child index. The list keeps ownership; the pointers are good only until its
// children are deleted.
template <class V>
std::vector<V*> vectorEntries(kernel::ITListDataContainer* entries)
{
    std::vector<V*> out;
    if (!entries)
        return out;
    const int count = static_cast<int>(entries->getChildCount());
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (auto* v = dynamic_cast<V*>(entries->childAt(i)))
            out.push_back(v);
    }
    return out;
}

std::vector<kernel::ITVec2fAttribute*> opacityEntries(kernel::InformationTreeNode* node)
{
    return vectorEntries<kernel::ITVec2fAttribute>(materialnode::opacityPoints(node, false));
}

std::vector<kernel::ITVec4dAttribute*> colorEntries(kernel::InformationTreeNode* node)
{
    return vectorEntries<kernel::ITVec4dAttribute>(materialnode::colorPoints(node, false));
}

bool finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

}  // namespace

Material::Material(MultiMaterial* parent) : Material(tr("New Material"), 0.0, 1.0, parent) {}

Material::Material(const QString& name, double lower, double upper, MultiMaterial* parent)
    : AbstractMaterial(new kernel::CRMaterial())
{
    initialise(name, lower, upper, parent);
}

// A source that is not a Material gives only name, opacity and cr key; a null source gives
// nothing. The item joins its parent before setCrKey so that a name clash in that list can be
// noticed. setColor rebuilds the transfer function before opacity and control points are copied,
// so call updateTransferFunction before rendering.
Material::Material(const AbstractMaterial* source, MultiMaterial* parent)
    : AbstractMaterial(new kernel::CRMaterial()), m_transferFunction(vtkSmartPointer<VolumeTransferFunction>::New())
{
    m_transferFunction->setKind(ModalityValues);
    if (parent)
        parent->appendChild(this);
    const auto* material = dynamic_cast<const Material*>(source);
    if (material)
        setShape(material->shape());
    if (source)
        setName(source->name());
    if (material) {
        setThresholds(material->lowerThreshold(), material->upperThreshold());
        setColor(material->color());
    }
    if (source)
        setOpacity(source->opacity());
    if (material) {
        for (const kernel::ITVec2fAttribute* point : opacityEntries(material->node()))
            addOpacityPoint(point->getValue()[0], point->getValue()[1]);
    }
    if (source)
        setCrKey(source->crKey());
    if (material)
        setOriginPresetIdentifier(material->originPresetIdentifier());
    check();
}

Material::Material(kernel::CRMaterial* node, MultiMaterial* parent)
    : AbstractMaterial(node), m_transferFunction(vtkSmartPointer<VolumeTransferFunction>::New())
{
    m_transferFunction->setKind(ModalityValues);
    if (parent)
        parent->appendChild(this);
}

Material::~Material() = default;

void Material::initialise(const QString& name, double lower, double upper, MultiMaterial* parent)
{
    m_transferFunction = vtkSmartPointer<VolumeTransferFunction>::New();
    m_transferFunction->setKind(ModalityValues);
    setShape(0);
    if (parent)
        parent->appendChild(this);
    setName(name);
    setThresholds(lower, upper);
    setColor(QColor(255, 255, 255, 255));
    updateTransferFunction();
    setOpacity(1.0);
    setOriginPresetIdentifier(QString());
    check();
}

QColor Material::color() const
{
    const std::array<int, 4> c = materialnode::readColor(node(), "Color");
    return QColor(c[0], c[1], c[2], c[3]);
}

void Material::setColor(const QColor& color)
{
    materialnode::writeColor(node(), "Color", {color.red(), color.green(), color.blue(), color.alpha()});
    updateTransferFunction();
}

VolumeTransferFunction* Material::transferFunction() const
{
    return m_transferFunction;
}

// Unless the material is checked, the opacity function stays empty, and without colour control
// points the colour function does too. Stored alphas are shares of the material's opacity: with
// opacity 0.8, a point of alpha 0.5 is drawn at 0.4.
void Material::updateTransferFunction()
{
    vtkPiecewiseFunction* opacityFunction = m_transferFunction->scalarOpacity();
    opacityFunction->RemoveAllPoints();
    if (checkState() == 2) {
        const double peak = opacity();
        const std::vector<kernel::ITVec2fAttribute*> points = opacityEntries(node());
        if (!points.empty()) {
            // A point that is not a number would break the function's sorted
            // nodes, so it is left out.
            for (const kernel::ITVec2fAttribute* point : points) {
                const double value = point->getValue()[0];
                const double alpha = peak * point->getValue()[1];
                if (finite(value, alpha))
                    opacityFunction->AddPoint(value, alpha);
            }
        } else {
            // Without control points a triangle stands in, whatever shape is stored: thresholds
            // 100 and 300 with opacity 0.8 give (100, 0), (200, 0.8), (300, 0).
            const double lower = lowerThreshold();
            const double upper = upperThreshold();
            if (finite(lower, upper) && std::isfinite(peak)) {
                opacityFunction->AddPoint(lower, 0.0);
                opacityFunction->AddPoint((lower + upper) * 0.5, peak);
                opacityFunction->AddPoint(upper, 0.0);
            }
        }
    }

    vtkColorTransferFunction* colorFunction = m_transferFunction->colorTransferFunction();
    colorFunction->RemoveAllPoints();
    const std::vector<kernel::ITVec4dAttribute*> colors = colorEntries(node());
    if (!colors.empty()) {
        for (const kernel::ITVec4dAttribute* point : colors) {
            const std::array<double, 4>& v = point->getValue();
            if (std::isfinite(v[0]) && finite(v[1], v[2]) && std::isfinite(v[3]))
                colorFunction->AddRGBPoint(v[0], v[1], v[2], v[3]);
        }
    } else {
        // A plain colour is repeated at each opacity node, so both functions have the same
        // positions. nodeValues receives position, opacity, midpoint and sharpness, of which only
        // the position is needed. The colour's own alpha is not used.
        const QColor c = color();
        for (int i = 0; i < opacityFunction->GetSize(); ++i) {
            double nodeValues[4];
            opacityFunction->GetNodeValue(i, nodeValues);
            colorFunction->AddRGBPoint(nodeValues[0], c.redF(), c.greenF(), c.blueF());
        }
    }
    m_transferFunction->Modified();
}

// If lower lies above upper, which setThresholds lets through, no value is contained; NaN is not
// contained either.
bool Material::contains(double value) const
{
    return lowerThreshold() <= value && value <= upperThreshold();
}

void Material::maxOpacityPoint(int& index, double& value, double& alpha) const
{
    index = -1;
    value = 0.0;
    alpha = 0.0;
    const std::vector<kernel::ITVec2fAttribute*> points = opacityEntries(node());
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const std::array<double, 2>& p = points[static_cast<std::size_t>(i)]->getValue();
        // The index test takes the first point even at alpha 0, and the strict comparison keeps
        // the earlier of equals: alphas 0.2, 0.9, 0.9 give index 1.
        if (index < 0 || p[1] > alpha) {
            index = i;
            value = p[0];
            alpha = p[1];
        }
    }
}

// Appends without sorting or looking for a point at the same value. alpha is the share that a
// rebuild multiplies by opacity().
void Material::addOpacityPoint(double value, double alpha)
{
    if (kernel::ITListDataContainer* entries = materialnode::opacityPoints(node(), true)) {
        auto* point = new kernel::ITVec2fAttribute();
        point->setValue({value, alpha});
        // A refused point has no owner, so it is deleted here.
        if (!entries->addChild(point))
            delete point;
    }
}

void Material::clearOpacityPoints()
{
    if (kernel::ITListDataContainer* entries = materialnode::opacityPoints(node(), false))
        entries->deleteChildren();
}

void Material::addColorPoint(double value, double r, double g, double b)
{
    if (kernel::ITListDataContainer* entries = materialnode::colorPoints(node(), true)) {
        auto* point = new kernel::ITVec4dAttribute();
        point->setValue({value, r, g, b});
        if (!entries->addChild(point))
            delete point;
    }
}

void Material::addColorPoint(double value, const QColor& color)
{
    addColorPoint(value, color.redF(), color.greenF(), color.blueF());
}

void Material::clearColorPoints()
{
    if (kernel::ITListDataContainer* entries = materialnode::colorPoints(node(), false))
        entries->deleteChildren();
}

// A negative id turns into a large unsigned number, which shape() then reads as 0.
void Material::setShape(int id)
{
    materialnode::writeUInt(node(), "TransferFunctionShape", static_cast<unsigned int>(id));
}

int Material::shape() const
{
    const unsigned int id = materialnode::readUInt(node(), "TransferFunctionShape");
    return id < 5 ? static_cast<int>(id) : 0;
}

// The tests go by list position, so unlike rendering they expect the points in ascending order.
// With no points, one, or more than four the answer is 2, which for the empty list matches the
// triangle that updateTransferFunction draws.
int Material::detectShape() const
{
    const int stored = shape();
    if (stored != 0)
        return stored;
    // One percent of the range serves as tolerance: thresholds 0 and 100 give e = 1, and points no
    // further apart than that count as a vertical edge.
    const double e = (upperThreshold() - lowerThreshold()) / 100.0;
    const std::vector<kernel::ITVec2fAttribute*> entries = opacityEntries(node());
    const auto x = [&](std::size_t i) { return entries[i]->getValue()[0]; };
    const auto a = [&](std::size_t i) { return entries[i]->getValue()[1]; };
    // Twice the opacity the shape generator leaves at ends that touch the
    // dataset's value range.
    constexpr double edge = 0.006;
    switch (entries.size()) {
    case 2:
        return a(0) > edge ? 4 : 1;
    case 3:
        if (a(2) > edge || a(0) > edge)
            return 4;
        // With e = 1, positions 0, 50, 100 give 2 because the opacity falls off after the middle
        // point; 0, 99.5, 100 give 1 because the last step is within the tolerance.
        return x(2) > x(1) + e ? 2 : 1;
    case 4:
        // A slope wider than e on either side makes a trapezoid: 0, 20, 80, 100 give 3, while 0,
        // 0.5, 99.5, 100 give 4.
        if (x(1) - e > x(0))
            return 3;
        if (x(3) > x(2) + e)
            return 3;
        return 4;
    default:
        return 2;
    }
}

// Control points stay where they are, so for a material that has them this moves contains() but
// not the rendered curve.
void Material::setThresholds(double lower, double upper)
{
    materialnode::writeDouble(node(), "Min", lower);
    materialnode::writeDouble(node(), "Max", upper);
}

double Material::lowerThreshold() const
{
    return materialnode::readDouble(node(), "Min");
}

double Material::upperThreshold() const
{
    return materialnode::readDouble(node(), "Max");
}

int Material::opacityPointCount() const
{
    return static_cast<int>(opacityEntries(node()).size());
}

std::pair<double, double> Material::opacityPoint(int i) const
{
    const std::vector<kernel::ITVec2fAttribute*> points = opacityEntries(node());
    if (i < 0 || i >= static_cast<int>(points.size()))
        return {0.0, 0.0};
    const std::array<double, 2>& p = points[static_cast<std::size_t>(i)]->getValue();
    return {p[0], p[1]};
}

void Material::setOpacityPointAlpha(int i, double alpha)
{
    const std::vector<kernel::ITVec2fAttribute*> points = opacityEntries(node());
    if (i >= 0 && i < static_cast<int>(points.size()))
        points[static_cast<std::size_t>(i)]->getValue()[1] = alpha;
}

int Material::colorPointCount() const
{
    return static_cast<int>(colorEntries(node()).size());
}

std::vector<std::array<double, 4>> Material::colorPointValues() const
{
    std::vector<std::array<double, 4>> out;
    for (const kernel::ITVec4dAttribute* point : colorEntries(node()))
        out.push_back(point->getValue());
    return out;
}

QString Material::originMaterial() const
{
    return QString::fromStdString(materialnode::readString(node(), "OriginMaterial"));
}

QString Material::originPresetIdentifier() const
{
    return QString::fromStdString(materialnode::readString(node(), "OriginPresetIdentifier"));
}

void Material::setOriginPresetIdentifier(const QString& identifier)
{
    materialnode::writeString(node(), "OriginPresetIdentifier", identifier.toStdString());
}

void Material::setCrKey(const QString& key)
{
    // An entry without a name could not be found in its list again.
    if (!key.isEmpty() && node())
        node()->setName(key.toStdString());
}

void Material::copyFrom(const AbstractMaterial* source, bool keepOrigin)
{
    // The self-copy has to stop here: clearing the own lists below would empty the source before
    // it is read.
    if (!source || source == this)
        return;
    const auto* material = dynamic_cast<const Material*>(source);
    setName(source->name());
    if (material)
        setColor(material->color());
    setOpacity(source->opacity());
    if (material)
        setThresholds(material->lowerThreshold(), material->upperThreshold());
    // If the source itself came from A, keepOrigin hands A on; without it, or for a source that is
    // not a Material, the source's cr key becomes the origin.
    const QString origin = keepOrigin && material ? material->originMaterial() : source->crKey();
    materialnode::writeString(node(), "OriginMaterial", origin.toStdString());
    if (material) {
        clearOpacityPoints();
        for (const kernel::ITVec2fAttribute* point : opacityEntries(material->node()))
            addOpacityPoint(point->getValue()[0], point->getValue()[1]);
        clearColorPoints();
        for (const kernel::ITVec4dAttribute* point : colorEntries(material->node())) {
            const std::array<double, 4>& v = point->getValue();
            addColorPoint(v[0], v[1], v[2], v[3]);
        }
    }
    // The rebuild inside setColor still saw the old control points; this one sees the new ones.
    // The shape may follow it because a rebuild does not read the shape.
    updateTransferFunction();
    if (material)
        setShape(material->shape());
}

// copyFrom leaves the preset identifier alone, so it is set here; OriginMaterial becomes the
// preset's cr key because keepOrigin is false.
void Material::copyFromPreset(const CollectionMaterial* preset)
{
    if (!preset)
        return;
    copyFrom(preset, false);
    setOriginPresetIdentifier(preset->materialKey());
}

void Material::linkAsBaseMaterial(kernel::InformationTreeNode* structure)
{
    kernel::InformationTreeNode* own = node();
    if (!structure || !own)
        return;
    kernel::InformationTreeAttribute* current = structure->findByPath("BaseMaterial");
    if (current == own)
        return;
    // Storing a node that another parent holds would leave it in two places.
    if (own->getParent())
        return;
    // Taken out only after the parent test, so a refused call leaves the old link in place.
    if (current)
        structure->takeChild("BaseMaterial");
    own->setName("BaseMaterial");
    structure->setChild(own);
}

#include "moc_Material.cpp"
