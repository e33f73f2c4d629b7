/*
 * Logs a function's begin and end through its own lifetime.
 */
#include "app/FunctionTrace.h"

#include "app/DebugLogFile.h"

FunctionTrace::FunctionTrace(const char* name)
{
    debugLogBeginFunction(name);
}

FunctionTrace::~FunctionTrace()
{
    debugLogEndFunction();
}
