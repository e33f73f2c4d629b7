#pragma once

#include "tools/framework/ToolInfo.h"

// The descriptors of the five segmentation tools of this folder (ids 29,
// 30, 32, 36, 33). Their display names are translated in the context
// "Tool"; their identifiers also name their icon files.
class ThresholdToolInfo : public SegmentationBasicToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("schwellwert"); }
};

class RegionGrowingToolInfo : public SegmentationBasicToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("regionenwachstum"); }
};

class SegmentationSmoothingToolInfo : public SegmentationEnhancedToolInfo {
public:
    SegmentationSmoothingToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("mask_glaetten"); }
};

class LogicalOPToolInfo : public SegmentationBasicToolInfo {
public:
    LogicalOPToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("booleanOr"); }
};

class MorphoToolInfo : public SegmentationEnhancedToolInfo {
public:
    MorphoToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("morphological"); }
};

// The registration function for the program's explicit list: registers the
// five tools after the program's table, replacing its placeholders.
void registerSegmentationTools(ToolRegistry& registry);
