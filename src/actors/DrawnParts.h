#pragma once

// For includes naming the interface where it first lived.
#include "vtkAddons/DrawnParts.h"
