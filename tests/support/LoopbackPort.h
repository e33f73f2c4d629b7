#pragma once

// A loopback port no one listens on, for a peer a test starts. Taken at
// random below the kernel's range of ephemeral ports: a port the kernel
// handed out itself may come back a moment later as the source port of
// another test's outgoing connection, before the peer could listen on it.
// Header-only: the test links Qt Network itself.

#include <QHostAddress>
#include <QTcpServer>

#include <mutex>
#include <random>
#include <set>

#include <unistd.h>

namespace vorl::test {

inline quint16 freeLoopbackPort()
{
    static std::mutex guard;
    static std::set<quint16> given;
    static std::mt19937 pick(std::random_device{}() ^ unsigned(::getpid()));
    const std::lock_guard<std::mutex> lock(guard);
    // Below 32768, where Linux starts its ephemeral ports by default.
    std::uniform_int_distribution<int> range(20000, 32767);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(range(pick));
        if (given.count(port))
            continue;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, port))
            continue;
        given.insert(port);
        return port;
    }
    return 0;
}

}  // namespace vorl::test
