#include "tools/casemods/CaseToolViews.h"

#include "moc_CaseToolViews.cpp"
