#pragma once

class ToolRegistry;

// Registers the whole-mesh tools (adjust size, smooth).
void registerMeshTools(ToolRegistry& registry);
