#pragma once

class ToolRegistry;

// The annotation tools in the registry: text (21), point (22) and arrow (23).
void registerAnnotationTools(ToolRegistry& registry);
