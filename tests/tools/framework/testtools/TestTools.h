#pragma once

class ToolRegistry;

// Registers the two tools of this library (ids 0 and 1) with their
// descriptors and icons.
void registerFrameworkTestTools(ToolRegistry& registry);
