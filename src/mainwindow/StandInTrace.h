#pragma once

#include <QStringList>

namespace krv {

// The stand-ins of modules not built yet note here when they are made
// ("Name+") and taken down ("Name-"), so the window's order of building and
// teardown can be checked; the real modules leave it alone.
QStringList& standInTrace();

}  // namespace krv
