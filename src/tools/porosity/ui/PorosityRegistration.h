#pragma once

class ToolRegistry;

// Registers the porosity measuring tool (id 19) and its descriptor; runs
// after the program's placeholders in the explicit list.
void registerPorosityTool(ToolRegistry& registry);
