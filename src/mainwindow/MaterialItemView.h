#pragma once

// The materials tree view lives in the materials module; this header keeps
// the main window's older include working.
#include "materials/MaterialItemView.h"
