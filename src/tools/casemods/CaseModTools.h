#pragma once

class ToolRegistry;

// Registers the alignment (1), flip (2) and smoothing (3) tools and their
// descriptors, replacing the program table's placeholders; call it after
// registerProgramTools.
void registerCaseModTools(ToolRegistry& registry);
