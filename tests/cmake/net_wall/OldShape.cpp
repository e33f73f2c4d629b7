// A DICOM network source as it was before the trace and debug log helpers
// moved under app/services: the first include must be refused, the second not.
#include "app/FunctionTrace.h"
#include "app/services/DebugLogFile.h"
