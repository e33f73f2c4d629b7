#pragma once

#include <functional>

class QObject;

namespace krv {

// SIGTERM (the session ending, a service manager stopping the program) ends
// the program the way Quit does instead of killing it on the spot: the
// handler only writes a byte to a socket pair, and the event loop, seeing it,
// calls onTerminate on the GUI thread while context lives. Once per process;
// false when it was installed before or the system refused.
bool installTerminationRequest(QObject* context, std::function<void()> onTerminate);

}  // namespace krv
