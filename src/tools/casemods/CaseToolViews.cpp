#include "tools/casemods/CaseToolViews.h"
