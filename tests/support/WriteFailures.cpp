#include "support/WriteFailures.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace vorl::test {

namespace {

constexpr int unavailableExit = 77;

bool privateMounts()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool setUp(WriteFailure kind, const std::string& folder)
{
    switch (kind) {
    case WriteFailure::FileSizeLimit: {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    case WriteFailure::FullDisk:
        return privateMounts() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    case WriteFailure::ReadOnlyFolder:
        return privateMounts() && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    case WriteFailure::Unprivileged:
        // The folder chain must be passable for nobody, the folder itself not writable.
        return ::chmod(folder.c_str(), 0555) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
               ::access(folder.c_str(), W_OK) != 0;
    }
    return false;
}

}  // namespace

const char* writeFailureName(WriteFailure kind)
{
    switch (kind) {
    case WriteFailure::FileSizeLimit:
        return "FileSizeLimit";
    case WriteFailure::FullDisk:
        return "FullDisk";
    case WriteFailure::ReadOnlyFolder:
        return "ReadOnlyFolder";
    case WriteFailure::Unprivileged:
        return "Unprivileged";
    }
    return "?";
}

ChildOutcome runWithWriteFailure(WriteFailure kind, const std::string& folder, const std::function<bool()>& check)
{
    struct stat before {};
    ::stat(folder.c_str(), &before);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return ChildOutcome::Unavailable;
    if (child == 0) {
        if (!setUp(kind, folder))
            ::_exit(unavailableExit);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ::chmod(folder.c_str(), before.st_mode & 07777);
    if (WIFEXITED(status) && WEXITSTATUS(status) == unavailableExit)
        return ChildOutcome::Unavailable;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

}  // namespace vorl::test
