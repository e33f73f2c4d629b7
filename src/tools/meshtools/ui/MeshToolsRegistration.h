#pragma once

class ToolRegistry;

// Registers the mesh tools (adjust size, smooth, deform, transform).
void registerMeshTools(ToolRegistry& registry);
