#pragma once

class ToolRegistry;

// Registers the separation tool (id 35) and its descriptor; runs after the
// program's placeholders in the explicit list.
void registerSeparationTool(ToolRegistry& registry);
