#pragma once

class ToolRegistry;

// The intra-slice distance (15) and contact/overlap (16) tools in the
// registry, after the program's table whose descriptors they keep.
void registerComparisonTools(ToolRegistry& registry);
