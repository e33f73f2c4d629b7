#include "tools/bases/MaterialToolView.h"
