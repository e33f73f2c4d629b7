#include "app/services/FunctionTrace.h"

#include "app/services/DebugLogFile.h"

FunctionTrace::FunctionTrace(const char* name)
{
    debugLogBeginFunction(name);
}

FunctionTrace::~FunctionTrace()
{
    debugLogEndFunction();
}
