#include "tools/bases/MaterialToolView.h"

#include "moc_MaterialToolView.cpp"
