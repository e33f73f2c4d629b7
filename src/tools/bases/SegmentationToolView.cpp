#include "tools/bases/SegmentationToolView.h"

#include "moc_SegmentationToolView.cpp"
