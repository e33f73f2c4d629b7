/*
 * Thin wrappers that give the view tests the common GL test support.
 */
#pragma once

#include "support/GlTestApp.h"

namespace viewstest {

inline bool haveDisplay()
{
    return vorl::test::haveDisplay();
}

inline QApplication* app()
{
    return vorl::test::glTestApp("test_views");
}

}  // namespace viewstest
