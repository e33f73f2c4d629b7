/*
 * Makes writes into a folder fail by means of the kernel: a resource limit, mounts, or a change of
 * user. One route does this in a forked child and reads the result from its exit status, with one
 * status kept for a failure that could not be set up. The two folder classes instead mount over
 * the folder in the calling process, so enterPrivateMountNamespace() has to have succeeded first
 * to keep those mounts out of the rest of the machine. Their destructors detach the mount, which
 * brings the folder's own contents back.
 */
#include "support/WriteFailures.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace vorl::test {

namespace {

// Has to differ from 0 and 1, with which the child reports the result of check.
constexpr int unavailableExit = 77;

bool privateMounts()
{
    // A new namespace keeps the propagation of the old one, so a shared mount would still pass
    // later mounts on to the machine. Making the whole tree private stops that.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Called in the forked child, because the limit, the mounts and the user id stay changed for the
// rest of the process. False from any step makes the outcome Unavailable, even if earlier steps
// worked.
bool setUp(WriteFailure kind, const std::string& folder)
{
    switch (kind) {
    case WriteFailure::FileSizeLimit: {
        ::signal(SIGXFSZ, SIG_IGN);
        // A file may grow to 4096 bytes. A write that crosses the limit comes up short, and one
        // that starts at the limit fails.
        const rlimit limit{4096, 4096};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    case WriteFailure::FullDisk:
        return privateMounts() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    case WriteFailure::ReadOnlyFolder:
        // Two calls, because a bind mount takes on the read-only flag only when it is remounted.
        return privateMounts() && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    // The group changes before the user, since a process that has given up root may no longer
    // change its group. The access() check comes last, so a folder that nobody can still write to
    // counts as not set up.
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
    // The Unprivileged case changes the folder's mode on disk, not just in the child's view, so
    // the parent notes the mode to put it back.
    struct stat before {};
    ::stat(folder.c_str(), &before);
    // Output still in stdio's buffers would be copied by fork() and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return ChildOutcome::Unavailable;
    if (child == 0) {
        // The child leaves through _exit() so that it does not run the exit handlers and static
        // destructors inherited from the test program.
        if (!setUp(kind, folder))
            ::_exit(unavailableExit);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child's status is there.
    while (::waitpid(child, &status, 0) < 0) {
    }
    ::chmod(folder.c_str(), before.st_mode & 07777);
    if (WIFEXITED(status) && WEXITSTATUS(status) == unavailableExit)
        return ChildOutcome::Unavailable;
    // A child that a signal killed, as after a crash in check, has no exit status and counts as
    // Failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

bool enterPrivateMountNamespace()
{
    return privateMounts();
}

namespace {

// Names and contents of the regular files, held in memory. Subfolders are left out, a link to a
// regular file counts as one because stat() follows it, and a folder that cannot be opened gives
// an empty list.
std::vector<std::pair<std::string, std::string>> regularFiles(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return files;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (::stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.emplace_back(name, bytes.str());
    }
    ::closedir(dir);
    return files;
}

}  // namespace

FullFolder::FullFolder(const std::string& folder) : path(folder)
{
    // Has to come before the mount, which hides these files.
    const auto files = regularFiles(folder);
    std::size_t total = 0;
    for (const auto& f : files)
        total += f.second.size();
    // Room for the copies and their inodes; the filler takes the rest.
    const std::string options = "size=" + std::to_string(total + 1024 * 1024);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return;
    mounted = true;
    for (const auto& f : files) {
        std::ofstream out(folder + "/" + f.first, std::ios::binary);
        out.write(f.second.data(), std::streamsize(f.second.size()));
        // Flushing here brings out a write error that the stream's destructor would swallow. The
        // mount is undone on the spot, since the destructor of FullFolder acts only while mounted
        // is true.
        if (!out.flush()) {
            ::umount2(folder.c_str(), MNT_DETACH);
            mounted = false;
            return;
        }
    }
    const int fd = ::open((folder + "/" + fillerName()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        ::umount2(folder.c_str(), MNT_DETACH);
        mounted = false;
        return;
    }
    static const char block[4096] = {};
    // Large chunks fill the disk quickly until one falls short; the 4096-byte and then the
    // single-byte writes use up what is left, so that not one more byte fits.
    for (std::size_t chunk : {std::size_t(65536), std::size_t(4096), std::size_t(1)})
        for (;;) {
            std::size_t written = 0;
            while (written < chunk) {
                // write() may take only part of a chunk, so the rest is tried again until it fails
                // or returns nothing.
                const ssize_t n = ::write(fd, block, std::min(chunk - written, sizeof block));
                if (n <= 0)
                    break;
                written += std::size_t(n);
            }
            if (written < chunk)
                break;
        }
    ::close(fd);
}

FullFolder::~FullFolder()
{
    // MNT_DETACH works even while a file in the mount is still open, where a plain unmount would
    // fail as busy.
    if (mounted)
        ::umount2(path.c_str(), MNT_DETACH);
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : path(folder)
{
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return;
    // The bind mount alone is still writable, so it is taken away again if it cannot be made
    // read-only.
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount2(folder.c_str(), MNT_DETACH);
        return;
    }
    mounted = true;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (mounted)
        ::umount2(path.c_str(), MNT_DETACH);
}

}  // namespace vorl::test
