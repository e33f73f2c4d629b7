#include "app/program/TerminationRequest.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace krv {

namespace {

// [0] written by the handler, [1] read by the event loop.
int requestSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    // Only async-signal-safe work: one write, errno kept for the code it interrupted.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestSockets[0], &byte, 1);
    errno = saved;
}

}  // namespace

bool installTerminationRequest(QObject* context, std::function<void()> onTerminate)
{
    if (requestSockets[0] >= 0 || !context)
        return false;
    // Non-blocking: a handler never waits on a full socket, the reader never
    // waits on an empty one.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, requestSockets) != 0) {
        requestSockets[0] = requestSockets[1] = -1;
        return false;
    }
    auto* notifier = new QSocketNotifier(requestSockets[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onTerminate = std::move(onTerminate)] {
        char bytes[64];
        while (::read(requestSockets[1], bytes, sizeof bytes) > 0) {
        }
        if (onTerminate)
            onTerminate();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}

}  // namespace krv
