#include "tools/annotate/AnnotationTools.h"

#include "tools/annotate/AnnotationPointTool.h"

void registerAnnotationTools(ToolRegistry& registry)
{
    registry.registerToolInfo(22, [] { return new AnnotationPointToolInfo(); });
    registry.registerTool(22, [] { return new AnnotationPointTool(); });
}
