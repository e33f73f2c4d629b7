#pragma once

class ToolRegistry;

// Registers the invert (4), masking (6) and adaptive intensity (7) tools and
// puts the invert kernel behind the resources' invert task.
void registerMaskingTools(ToolRegistry& registry);
