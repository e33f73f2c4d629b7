#pragma once

class ToolRegistry;

// Registers the intensity measuring tool (id 18) and its descriptor, and
// puts the intensity kernels in place as the measuring task's services;
// runs after the program's placeholders in the explicit list.
void registerIntensityMeasuringTool(ToolRegistry& registry);
