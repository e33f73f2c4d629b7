/*
 * Describes the segmentation tools to the registry and supplies the factories that create them.
 * Each id gets two factories, one for the descriptor with name and accepted input and one for the
 * tool itself, so a tool can be described without being created.
 */
#include "tools/segmentation/SegmentationToolInfos.h"

#include <QCoreApplication>

#include "tools/segmentation/LogicalOpTool.h"
#include "tools/segmentation/MorphoTool.h"
#include "tools/segmentation/RegionGrowingTool.h"
#include "tools/segmentation/SegmentationSmoothingTool.h"
#include "tools/segmentation/ThresholdTool.h"

QString ThresholdToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Threshold");
}

QString RegionGrowingToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Region Growing");
}

// The mask tools take one structure with a mask, as the program's table says.
SegmentationSmoothingToolInfo::SegmentationSmoothingToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMask;
}

QString SegmentationSmoothingToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Smoothing");
}

LogicalOPToolInfo::LogicalOPToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMask;
}

QString LogicalOPToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Boolean");
}

MorphoToolInfo::MorphoToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMask;
}

QString MorphoToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Morphological");
}

namespace {

// Registers descriptor and tool under the same id, which is what ties them together. The lambdas
// capture nothing and make a new object on each call, so no instance exists until a factory is
// called.
template <typename InfoT, typename ToolT>
void registerOne(ToolRegistry& registry, int id)
{
    registry.registerToolInfo(id, [] { return new InfoT; });
    registry.registerTool(id, [] { return new ToolT; });
}

}  // namespace

// A new tool needs its descriptor class and one line here, with an id of its own.
void registerSegmentationTools(ToolRegistry& registry)
{
    registerOne<ThresholdToolInfo, ThresholdTool>(registry, 29);
    registerOne<RegionGrowingToolInfo, RegionGrowingTool>(registry, 30);
    registerOne<SegmentationSmoothingToolInfo, SegmentationSmoothingTool>(registry, 32);
    registerOne<MorphoToolInfo, MorphoTool>(registry, 33);
    registerOne<LogicalOPToolInfo, LogicalOpTool>(registry, 36);
}
