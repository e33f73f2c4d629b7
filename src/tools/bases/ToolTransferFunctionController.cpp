/*
 * Holds the one transfer-function controller factory, empty until it is assigned.
 */
#include "tools/bases/ToolTransferFunctionController.h"

ToolTransferFunctionController::Factory& ToolTransferFunctionController::factory()
{
    static Factory f;
    return f;
}

#include "moc_ToolTransferFunctionController.cpp"
