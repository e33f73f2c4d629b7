#pragma once

class ToolRegistry;

// The measuring tools in the registry: length (9) and angle (10).
void registerMeasuringTools(ToolRegistry& registry);
