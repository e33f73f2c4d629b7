#pragma once

#include "tools/framework/ToolView.h"

// A material tool's part in one viewport; concrete views add interaction.
class MaterialToolView : public ToolView {
    Q_OBJECT
public:
    MaterialToolView(Tool* tool, QObject* parent = nullptr) : ToolView(tool, parent) {}
};
