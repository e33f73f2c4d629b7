/*
 * Fills the registry with factories, two for each measuring tool: one makes its info object, the
 * other the tool itself.
 */
#include "tools/measure/MeasuringTools.h"

#include "tools/measure/AngleMeasuringTool.h"
#include "tools/measure/AnnotationStatisticsTool.h"
#include "tools/measure/DistanceMeasuringTool.h"
#include "tools/measure/ManualAreaMeasurementTool.h"

void registerMeasuringTools(ToolRegistry& registry)
{
    // The info and the tool of a pair must share one id. Each factory returns a new raw pointer,
    // so two calls give separate objects.
    registry.registerToolInfo(9, [] { return new DistanceMeasuringToolInfo(); });
    registry.registerTool(9, [] { return new DistanceMeasuringTool(); });
    registry.registerToolInfo(10, [] { return new AngleMeasuringToolInfo(); });
    registry.registerTool(10, [] { return new AngleMeasuringTool(); });
    registry.registerToolInfo(11, [] { return new ManualAreaMeasurementToolInfo(); });
    registry.registerTool(11, [] { return new ManualAreaMeasurementTool(); });
    registry.registerToolInfo(20, [] { return new AnnotationStatisticsToolInfo(); });
    registry.registerTool(20, [] { return new AnnotationStatisticsTool(); });
}
