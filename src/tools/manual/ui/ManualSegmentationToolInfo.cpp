/*
 * Supplies the translated display name of tool 27 and registers two factories under that number,
 * one creating the tool and one its descriptor.
 */
#include "tools/manual/ui/ManualSegmentationToolInfo.h"

#include <QCoreApplication>

#include "tools/manual/ui/ManualSegmentationTool.h"

QString ManualSegmentationToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Manual");
}

void registerManualSegmentationTool(ToolRegistry& registry)
{
    registry.registerTool(27, [] { return new ManualSegmentationTool; });
    registry.registerToolInfo(27, [] { return new ManualSegmentationToolInfo; });
}
