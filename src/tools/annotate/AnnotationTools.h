#pragma once

class ToolRegistry;

// The annotation tools in the registry: text (21), point (22), arrow (23),
// path (24) and picture (25).
void registerAnnotationTools(ToolRegistry& registry);
