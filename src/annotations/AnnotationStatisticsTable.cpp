/*
 * Collects the measurable leaves below an annotation group and files their values by kind and by
 * leaf. The constructor first flattens the tree into a list, then measures that list and fills the
 * maps together. The merge methods regroup the finished maps without measuring again.
 */
#include "annotations/AnnotationStatisticsTable.h"

#include "annotations/AnnotationGeometry.h"

#include "kernel/CRAnnotationLeaf.h"
#include "kernel/ITListDataContainer.h"

#include <QQueue>

namespace {

QString unitOf(AnnotationType type)
{
    switch (type) {
    case Distance:
    case Path:
        return QStringLiteral("mm");
    case Angle:
        return QStringLiteral("°");
    case EllipseArea:
    case RectangleArea:
    case PolygonArea:
    case AnyArea:
        return areaUnitText();
    default:
        return QString();
    }
}

// AnyArea has a unit but is not listed, because AnnotationGeometry::value() gives 0 for it; it is
// filled by merging only.
bool measured(AnnotationType type)
{
    return type == Distance || type == Path || type == Angle || type == EllipseArea || type == RectangleArea ||
           type == PolygonArea;
}

}  // namespace

AnnotationStatisticsTable::AnnotationStatisticsTable(kernel::CRAnnotation* group)
{
    QQueue<kernel::CRAnnotation*> groups;
    QList<kernel::CRAnnotationLeaf*> leaves;
    if (group)
        groups.enqueue(group);
    while (!groups.isEmpty()) {
        kernel::CRAnnotation* current = groups.dequeue();
        // A group without this list or its "Entries" container is skipped, and the rest of the
        // queue still runs.
        auto* list = dynamic_cast<kernel::InformationTreeNode*>(current->findByPath("TreeElementList"));
        auto* entries = list ? dynamic_cast<kernel::ITListDataContainer*>(list->findByPath("Entries")) : nullptr;
        if (!entries)
            continue;
        const int count = int(entries->getChildCount());
        for (int i = 0; i < count; ++i) {
            kernel::InformationTreeAttribute* entry = entries->childAt(i);
            // Sub-groups wait at the end of the queue: leaf A, a sub-group holding B, then leaf C
            // come out as A, C, B.
            if (auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(entry))
                leaves.append(leaf);
            else if (auto* sub = dynamic_cast<kernel::CRAnnotation*>(entry))
                groups.enqueue(sub);
        }
    }
    for (kernel::CRAnnotationLeaf* leaf : leaves) {
        const AnnotationGeometry geometry(*leaf);
        if (!measured(geometry.type))
            continue;
        const double value = geometry.value();
        unitByType[geometry.type] = unitOf(geometry.type);
        valueByAnnotation[leaf] = value;
        // Value and leaf are appended in the same pass, so equal indexes in the two lists belong
        // together.
        valuesByType[geometry.type].append(value);
        typeByAnnotation[leaf] = geometry.type;
        annotationsByType[geometry.type].append(leaf);
    }
}

// The unit of `to` is not touched, so the caller sets it, as mergeAreaTypes() does.
void AnnotationStatisticsTable::mergeType(AnnotationType to, AnnotationType from, bool keepFrom)
{
    // Missing entries of both kinds are created, as the tools expect.
    const QList<double> values = valuesByType[from];
    const QList<kernel::CRAnnotationLeaf*> leaves = annotationsByType[from];
    valuesByType[to].append(values);
    annotationsByType[to].append(leaves);
    if (keepFrom)
        return;
    valuesByType.remove(from);
    unitByType.remove(from);
    annotationsByType.remove(from);
    // Only values change, never keys, so the iterator stays valid.
    for (auto it = typeByAnnotation.begin(); it != typeByAnnotation.end(); ++it)
        if (it.value() == from && valueByAnnotation.contains(it.key()))
            it.value() = to;
}

void AnnotationStatisticsTable::mergeAreaTypes(bool keepAreaTypes)
{
    valuesByType[AnyArea].clear();
    unitByType[AnyArea] = areaUnitText();
    mergeType(AnyArea, EllipseArea, keepAreaTypes);
    mergeType(AnyArea, RectangleArea, keepAreaTypes);
    mergeType(AnyArea, PolygonArea, keepAreaTypes);
}
