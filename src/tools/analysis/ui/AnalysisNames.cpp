#include "tools/analysis/ui/AnalysisNames.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"

QString analysisNamePrefix(kernel::CRSegmentedStructure* structure)
{
    auto* name = structure ? dynamic_cast<kernel::ITStringAttribute*>(structure->findByPath("Name")) : nullptr;
    const QString text = name ? QString::fromStdString(name->getValue()) : QString();
    return text.isEmpty() ? QString() : text + QStringLiteral(" - ");
}
