/*
 * Fills the tool registry with the annotation tools, each as a pair of factories: one for the info
 * object and one for the tool itself.
 */
#include "tools/annotate/AnnotationTools.h"

#include "tools/annotate/AnnotationArrowTool.h"
#include "tools/annotate/AnnotationColorTool.h"
#include "tools/annotate/AnnotationImageTool.h"
#include "tools/annotate/AnnotationPathTool.h"
#include "tools/annotate/AnnotationPointTool.h"
#include "tools/annotate/AnnotationTextTool.h"

void registerAnnotationTools(ToolRegistry& registry)
{
    // Info and tool of a pair share one number, so the two must be changed together. Each lambda
    // builds a new object whenever it is called.
    registry.registerToolInfo(21, [] { return new AnnotationTextToolInfo(); });
    registry.registerTool(21, [] { return new AnnotationTextTool(); });
    registry.registerToolInfo(22, [] { return new AnnotationPointToolInfo(); });
    registry.registerTool(22, [] { return new AnnotationPointTool(); });
    registry.registerToolInfo(23, [] { return new AnnotationArrowToolInfo(); });
    registry.registerTool(23, [] { return new AnnotationArrowTool(); });
    registry.registerToolInfo(24, [] { return new AnnotationPathToolInfo(); });
    registry.registerTool(24, [] { return new AnnotationPathTool(); });
    registry.registerToolInfo(25, [] { return new AnnotationImageToolInfo(); });
    registry.registerTool(25, [] { return new AnnotationImageTool(); });
    registry.registerToolInfo(26, [] { return new AnnotationColorToolInfo(); });
    registry.registerTool(26, [] { return new AnnotationColorTool(); });
}
