/*
 * Builds the name prefix and the distance record that an analysis gives the annotations it keeps.
 */
#include "tools/analysis/ui/AnalysisNames.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"

QString analysisNamePrefix(kernel::CRSegmentedStructure* structure)
{
    // A missing path, or an attribute there that is not a string attribute, casts to null and ends
    // in the same empty prefix as an empty name.
    auto* name = structure ? dynamic_cast<kernel::ITStringAttribute*>(structure->findByPath("Name")) : nullptr;
    const QString text = name ? QString::fromStdString(name->getValue()) : QString();
    return text.isEmpty() ? QString() : text + QStringLiteral(" - ");
}

AnnotationsData distanceAnnotation(const double* p, const QString& name)
{
    AnnotationsData record;
    record.startPoint = {p[0], p[1], p[2]};
    record.endPoint = {p[3], p[4], p[5]};
    record.angularPoint = {(p[0] + p[3]) * 0.5, (p[1] + p[4]) * 0.5, (p[2] + p[5]) * 0.5};
    record.type = Distance;
    record.viewports = {true, true, true, true};
    record.name = name;
    record.nameFromText = false;
    return record;
}
