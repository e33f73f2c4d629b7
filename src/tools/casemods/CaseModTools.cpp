/*
 * Enters a creator for the tool and one for its descriptor under each of the numbers 1 to 3. Both
 * entries of a pair must use the same number, and each creator call makes a new object.
 */
#include "tools/casemods/CaseModTools.h"

#include "tools/casemods/AlignmentTool.h"
#include "tools/casemods/FlipTool.h"
#include "tools/casemods/SmoothingTool.h"
#include "tools/framework/ToolInfo.h"

void registerCaseModTools(ToolRegistry& registry)
{
    registry.registerTool(1, [] { return new AlignmentTool; });
    registry.registerToolInfo(1, [] { return new AlignmentToolInfo; });
    registry.registerTool(2, [] { return new FlipTool; });
    registry.registerToolInfo(2, [] { return new FlipToolInfo; });
    registry.registerTool(3, [] { return new SmoothingTool; });
    registry.registerToolInfo(3, [] { return new SmoothingToolInfo; });
}
