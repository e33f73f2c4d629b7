#pragma once

class ToolRegistry;

// Registers tools 12 "Geometry", 13 "Cross Section" and 14 "Distance" with their
// descriptors; runs after the program's placeholders in the explicit list.
void registerGeometricAnalysisTools(ToolRegistry& registry);
