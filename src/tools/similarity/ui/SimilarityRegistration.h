#pragma once

class ToolRegistry;

// Tool 17, the similarity analysis, for the program's explicit list: it
// replaces the placeholder the program's table registers first.
void registerSimilarityTool(ToolRegistry& registry);
