/*
 * Turns an annotation element of the case record into a tree row without keeping copies of its
 * values. A leaf answers from its own attributes, while a group works its answer out from the rows
 * below, recursively, and reports when they differ. Edits made in the view pass through setData as
 * requests and leave the row as it is. Once the record has changed, showRecord carries the values
 * the other way, into the actors, and asks the view to repaint. The actors are the only state held
 * here.
 */
#include "annotations/AnnotationsTreeItem.h"

#include "kernel/TypedChild.h"

#include "actors/AnnotationActor.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

#include <QCoreApplication>

#include <vtkProp.h>

#include <cmath>

namespace {

// Gives the plain calls in this file the fixed context under which their translations must be
// filed.
QString tr(const char* text)
{
    return QCoreApplication::translate("AnnotationsTreeItem", text);
}

using kernel::readableChild;

// The tolerance is relative, about one part in 10^12 of the smaller value: 0.5 and
// 0.5000000000000001 count as equal, 0.5 and 0.51 do not. Zero equals only zero, since the smaller
// value then allows no difference.
bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b)) || a == b;
}

}  // namespace

AnnotationsTreeItem::AnnotationsTreeItem(int type) : KRVStandardTreeItem(type)
{
    // The tree's Rename (and F2) opens the name editor only on an editable row.
    setFlags(flags() | Qt::ItemIsEditable);
}

AnnotationsTreeItem::~AnnotationsTreeItem() = default;

kernel::CRAnnotation* AnnotationsTreeItem::annotation() const
{
    return dynamic_cast<kernel::CRAnnotation*>(element());
}

kernel::CRAnnotationLeaf* AnnotationsTreeItem::leaf() const
{
    // The cast tells leaves from groups; most methods below choose between reading and combining
    // by whether this is null.
    return dynamic_cast<kernel::CRAnnotationLeaf*>(element());
}

AnnotationType AnnotationsTreeItem::kind() const
{
    auto* type = readableChild<kernel::ITStringAttribute>(leaf(), "AnnotationType");
    return type ? annotationTypeFromString(QString::fromStdString(type->getValue())) : NoAnnotation;
}

QString AnnotationsTreeItem::kindName(int kind)
{
    // A kind added to the enumeration needs a case here, or its rows show an empty type.
    switch (kind) {
    case Distance: return tr("Distance");
    case Angle: return tr("Angle");
    case Point: return tr("Point");
    case Text: return tr("Text");
    case Image: return tr("Image");
    case Arrow: return tr("Arrow");
    case EllipseArea: return tr("Ellipse area");
    case RectangleArea: return tr("Rectangle area");
    case PolygonArea: return tr("Polygon area");
    case Path: return tr("Path");
    case AnyArea: return tr("Area (any)");
    default: return QString();
    }
}

vtkSmartPointer<vtkProp> AnnotationsTreeItem::actor(int viewport) const
{
    return viewport >= 0 && viewport < 4 ? actors[std::size_t(viewport)] : nullptr;
}

void AnnotationsTreeItem::setActor(int viewport, vtkSmartPointer<vtkProp> actor)
{
    // Any other index is ignored. Replacing an actor, or passing null, drops this row's reference
    // to the former one.
    if (viewport >= 0 && viewport < 4)
        actors[std::size_t(viewport)] = std::move(actor);
}

int AnnotationsTreeItem::visibilityState() const
{
    if (kernel::CRAnnotationLeaf* l = leaf()) {
        auto* visible = readableChild<kernel::ITBoolAttribute>(l, "Visibility");
        // A leaf without the attribute counts as hidden.
        return visible && visible->getValue() ? Qt::Checked : Qt::Unchecked;
    }
    // -1 means that no leaf was met yet. Rows that report -1 themselves, such as empty groups, are
    // skipped: an empty group beside two checked leaves still gives Checked. The first difference
    // ends the search, as nothing further can change the answer.
    int reference = -1;
    for (int i = 0; i < childCount(); ++i) {
        auto* item = dynamic_cast<AnnotationsTreeItem*>(child(i));
        const int state = item ? item->visibilityState() : -1;
        if (state < 0)
            continue;
        if (state == Qt::PartiallyChecked || (reference >= 0 && state != reference))
            return Qt::PartiallyChecked;
        reference = state;
    }
    return reference;
}

QColor AnnotationsTreeItem::color(bool* mixed) const
{
    if (mixed)
        *mixed = false;
    if (kernel::CRAnnotationLeaf* l = leaf()) {
        auto* c = readableChild<kernel::ITVec4iAttribute>(l, "Color");
        if (!c)
            return QColor();
        // The four numbers are red, green, blue and alpha. One outside 0 to 255 makes the whole
        // colour invalid.
        const auto& v = c->getValue();
        for (int k : v)
            if (k < 0 || k > 255)
                return QColor();
        return QColor(v[0], v[1], v[2], v[3]);
    }
    QColor reference;
    for (int i = 0; i < childCount(); ++i) {
        auto* item = dynamic_cast<AnnotationsTreeItem*>(child(i));
        if (!item)
            continue;
        bool childMixed = false;
        const QColor c = item->color(&childMixed);
        // A row without a valid colour is no difference: red, none and red give red. A mixed
        // sub-group makes this group mixed too, and has to be told by its flag because its colour
        // is just as invalid as that of an empty one.
        if (childMixed || (c.isValid() && reference.isValid() && c.rgba() != reference.rgba())) {
            if (mixed)
                *mixed = true;
            return QColor();
        }
        if (c.isValid() && !reference.isValid())
            reference = c;
    }
    return reference;
}

bool AnnotationsTreeItem::transparencyOf(double& value, bool& mixed) const
{
    mixed = false;
    if (kernel::CRAnnotationLeaf* l = leaf()) {
        auto* t = readableChild<kernel::ITDoubleAttribute>(l, "Transparency");
        // A missing value reads as 1.0, fully opaque.
        value = t ? t->getValue() : 1.0;
        return true;
    }
    bool found = false;
    for (int i = 0; i < childCount(); ++i) {
        auto* item = dynamic_cast<AnnotationsTreeItem*>(child(i));
        double v = 0;
        bool childMixed = false;
        if (!item || !item->transparencyOf(v, childMixed))
            continue;  // empty sub-groups are passed over
        // The result stays true here because leaves were found; value then holds no common number,
        // so callers must look at mixed first. Leaves of 0.34 and 1.0 end here.
        if (childMixed || (found && !fuzzyEqual(v, value))) {
            mixed = true;
            return true;
        }
        if (!found)
            value = v;
        found = true;
    }
    return found;
}

double AnnotationsTreeItem::transparency() const
{
    double value = -1;
    bool mixed = false;
    return transparencyOf(value, mixed) && !mixed ? value : -1.0;
}

QVariant AnnotationsTreeItem::data(int column, int role) const
{
    kernel::CRAnnotation* element = annotation();
    // A row whose element is no annotation shows what Qt has stored in it.
    if (!element)
        return QTreeWidgetItem::data(column, role);
    switch (column) {
    case 0:
        if (role == Qt::CheckStateRole)
            return visibilityState();
        if (role == Qt::ToolTipRole)
            return tr("Visibility");
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            auto* name = readableChild<kernel::ITStringAttribute>(element, "Name");
            return name ? QString::fromStdString(name->getValue()) : QString();
        }
        break;
    case 2:
        if (role == Qt::DisplayRole || role == Qt::DecorationRole)
            return color();
        if (role == Qt::ToolTipRole)
            return tr("Color (click to choose different one)");
        break;
    case 3:
        if (role == Qt::DisplayRole)
            return transparency();
        if (role == Qt::ToolTipRole)
            return tr("Transparency");
        break;
    case 4:
        if (leaf()) {
            if (role == Qt::DisplayRole)
                return kindName(kind());
            if (role == Qt::EditRole) {
                // The edit role gives the kind as the record spells it, untranslated, while the
                // display role gives the translated name.
                auto* type = readableChild<kernel::ITStringAttribute>(leaf(), "AnnotationType");
                return type ? QString::fromStdString(type->getValue()) : QString();
            }
            if (role == Qt::ToolTipRole)
                return tr("Type: ") + kindName(kind());
        }
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

void AnnotationsTreeItem::setData(int column, int role, const QVariant& value)
{
    // Only these pairs of column and role are edits of the record. The new value is not stored in
    // the row, so data() goes on giving the old one until the record itself changes.
    const bool edit = annotation() != nullptr &&
                      ((column == 0 && role == Qt::CheckStateRole) ||
                       (column == 1 && (role == Qt::DisplayRole || role == Qt::EditRole)) ||
                       (column == 2 && role == Qt::DecorationRole) || (column == 3 && role == Qt::EditRole));
    if (!edit) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    // A value that is no colour would paint the annotation black.
    if (column == 2 && !value.value<QColor>().isValid())
        return;
    requestEdit(column, role, value);
}

void AnnotationsTreeItem::updateFromElement()
{
    // Nothing is cached, so a repaint is enough to fetch the new values.
    emitDataChanged();
}

void AnnotationsTreeItem::showColor()
{
    const QColor c = leaf() ? color() : QColor();
    if (!c.isValid())
        return;
    // SafeDownCast gives null for an empty viewport and for other kinds of actor, which are passed
    // over. The components go in as 0 to 1, so 255 becomes 1.0; alpha is not passed on.
    for (const auto& a : actors)
        if (auto* points = PointsActor::SafeDownCast(a))
            points->setColor(c.redF(), c.greenF(), c.blueF());
    emitDataChanged();
}

void AnnotationsTreeItem::showRecord()
{
    kernel::CRAnnotationLeaf* l = leaf();
    if (!l) {
        for (int i = 0; i < childCount(); ++i)
            if (auto* item = dynamic_cast<AnnotationsTreeItem*>(child(i)))
                item->showRecord();
        emitDataChanged();
        return;
    }
    // On a leaf this cannot be the -1 of a mixed or empty group, so it can serve directly as
    // opacity.
    const double opacity = transparency();
    const bool visible = visibilityState() == Qt::Checked;
    for (const auto& a : actors) {
        if (auto* annotationActor = AnnotationActor::SafeDownCast(a))
            annotationActor->setOpacity(opacity);
        // Visibility is set on every actor present, opacity only on those that are an
        // AnnotationActor.
        if (a)
            a->SetVisibility(visible);
    }
    showColor();
    // Needed besides the call in showColor, which returns without a repaint when the leaf has no
    // valid colour.
    emitDataChanged();
}
