#pragma once

class ToolRegistry;

// Registers the manual crop tool (id 28) and its descriptor; runs after the
// program's placeholders in the explicit list.
void registerManualCropTool(ToolRegistry& registry);

// Registers the dataset crop tool (id 5) and its descriptor.
void registerManualDatasetCropTool(ToolRegistry& registry);
