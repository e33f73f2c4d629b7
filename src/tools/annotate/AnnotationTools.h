#pragma once

class ToolRegistry;

// The annotation tools in the registry: text (21), point (22), arrow (23),
// path (24), picture (25) and group colouring (26).
void registerAnnotationTools(ToolRegistry& registry);
