/*
 * Registers a factory per comparison tool under its fixed number; each call of a factory creates a
 * new tool.
 */
#include "tools/comparison/ui/ComparisonTools.h"

#include "tools/comparison/ui/ContactOverlapAnalysisTool.h"
#include "tools/comparison/ui/IntraSliceDistanceTool.h"
#include "tools/framework/ToolInfo.h"

void registerComparisonTools(ToolRegistry& registry)
{
    registry.registerTool(15, [] { return new IntraSliceDistanceTool; });
    registry.registerTool(16, [] { return new ContactOverlapAnalysisTool; });
}
