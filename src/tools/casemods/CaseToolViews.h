#pragma once

#include "tools/framework/ToolView.h"

// The views of the case-wide dataset tools draw nothing of their own.
class FlipToolView : public ToolView {
    Q_OBJECT
public:
    using ToolView::ToolView;
};

class SmoothingToolView : public ToolView {
    Q_OBJECT
public:
    using ToolView::ToolView;
};

// Knows its tool: the alignment tool asks its views for the 3D camera.
class AlignmentToolView : public ToolView {
    Q_OBJECT
public:
    AlignmentToolView(Tool* tool, QObject* parent = nullptr) : ToolView(tool, parent), alignmentTool(tool) {}
    Tool* alignmentTool;
};
