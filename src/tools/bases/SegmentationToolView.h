/*
 * Gives a segmentation tool's viewport part typed access to its tool.
 */
#pragma once

#include "tools/bases/SegmentationTool.h"
#include "tools/framework/ToolView.h"

// A segmentation tool's part in one viewport.
class SegmentationToolView : public ToolView {
    Q_OBJECT
public:
    SegmentationToolView(Tool* tool, QObject* parent = nullptr) : ToolView(tool, parent) {}
    // The cast is unchecked: the constructor must receive a SegmentationTool.
    virtual SegmentationTool* segmentationTool() const { return static_cast<SegmentationTool*>(tool()); }
};
