#pragma once

class ToolRegistry;

// Registers the connected components tool (id 34) and its descriptor; runs
// after the program's placeholders in the explicit list.
void registerConnectedComponentsTool(ToolRegistry& registry);
