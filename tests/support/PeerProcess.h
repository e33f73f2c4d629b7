#pragma once

// A process a test starts as its peer (a DICOM archive, a storage server, a
// relay) that ends with the test: the kernel kills it when the test's
// process ends, also when that is killed and has no time to stop it.
// Header-only: the test links Qt Core itself.

#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vorl::test {

class PeerProcess : public QProcess {
public:
    using QProcess::QProcess;

protected:
    // In the child, before its program starts.
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test ended between the fork and the line above: no one would
        // send the signal any more.
        if (::getppid() != m_parent)
            ::_exit(127);
    }

private:
    const pid_t m_parent = ::getpid();
};

}  // namespace vorl::test
