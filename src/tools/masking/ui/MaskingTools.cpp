/*
 * Connects the masking tools to the rest of the program: one call installs the value inversion
 * callback in the shared resource services and enters three tools in the registry as factory
 * lambdas, so no tool is created until its factory runs.
 */
#include "tools/masking/ui/MaskingTools.h"

#include "resources/ResourceServices.h"
#include "tools/framework/ToolInfo.h"
#include "tools/masking/ui/AdaptiveIntensityTool.h"
#include "tools/masking/DatasetValueKernels.h"
#include "tools/masking/ui/InvertTool.h"
#include "tools/masking/ui/MaskingTool.h"

void registerMaskingTools(ToolRegistry& registry)
{
    krv::resourceServices().invertValues = [](const vorl::ImageDataset* input, vorl::ImageDataset* output,
                                              vorl::Progress* progress) {
        datasetvalues::invertValues(input, output, progress);
    };
    // A tool and its info share one id, so change both calls together.
    registry.registerToolInfo(4, [] { return new InvertToolInfo; });
    registry.registerTool(4, [] { return new InvertTool; });
    registry.registerToolInfo(6, [] { return new MaskingToolInfo; });
    registry.registerTool(6, [] { return new MaskingTool; });
    registry.registerToolInfo(7, [] { return new AdaptiveIntensityToolInfo; });
    registry.registerTool(7, [] { return new AdaptiveIntensityTool; });
}
