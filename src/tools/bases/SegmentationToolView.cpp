#include "tools/bases/SegmentationToolView.h"
