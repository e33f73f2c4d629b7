/*
 * Makes the result struct known to Qt's meta-type system by name.
 */
#include "tools/casemods/CaseModifierToolOutput.h"

void registerCaseModifierToolOutput()
{
    qRegisterMetaType<CaseModifierToolOutput>("CaseModifierToolOutput");
}
