#pragma once

#include "tools/framework/ToolInfo.h"

// The measuring tools' place in the tool panel.
class MeasuringToolInfo : public ToolInfo {
public:
    int group() const override { return 5; }
};

// The measuring tools in the registry: length (9), angle (10), area (11) and
// the annotation statistics (20).
void registerMeasuringTools(ToolRegistry& registry);
