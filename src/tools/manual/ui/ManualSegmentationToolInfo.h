#pragma once

#include "tools/framework/ToolInfo.h"

class ToolRegistry;

// Descriptor of tool 27: "Manual" in context Tool (shown "Draw"), group 3.
class ManualSegmentationToolInfo : public SegmentationBasicToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("man_seg"); }
};

// Registers the manual segmentation tool as tool 27; called after the
// program's table so that it replaces the placeholder there.
void registerManualSegmentationTool(ToolRegistry& registry);
