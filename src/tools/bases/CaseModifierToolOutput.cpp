#include "tools/bases/CaseModifierToolOutput.h"

void registerCaseModifierToolOutput()
{
    qRegisterMetaType<CaseModifierToolOutput>("CaseModifierToolOutput");
}
