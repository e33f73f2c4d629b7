#pragma once

// The histogram editor lives in the materials module; this header keeps the
// main window's older include working.
#include "materials/HistogramWidget.h"
