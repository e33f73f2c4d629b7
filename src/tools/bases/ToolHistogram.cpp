/*
 * Holds the program's one histogram factory, empty until the program assigns it.
 */
#include "tools/bases/ToolHistogram.h"

ToolHistogram::Factory& ToolHistogram::factory()
{
    static Factory f;
    return f;
}

#include "moc_ToolHistogram.cpp"
