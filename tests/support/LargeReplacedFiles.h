#pragma once

// Large files for the tests of replaced-file closing: files above the size
// from which a commit hands the replaced file to a closer, and the
// descriptors this process holds on them.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "core/AtomicFileWrite.h"

namespace vorl::test {

// Above the size from which a commit frees the replaced file beside the caller.
constexpr off_t largeReplacedBytes = (off_t(64) << 20) + 4096;

// A large file whose first bytes are `head`, the rest allocated but unwritten
// (cheap to make on any file system that allocates ahead).
inline bool makeLargeFile(const std::string& path, const std::string& head)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool made = ::posix_fallocate(fd, 0, largeReplacedBytes) == 0 &&
                      ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size());
    ::close(fd);
    return made;
}

// The same through one atomic write over `target`.
inline bool replaceWithLargeFile(const std::string& target, const std::string& head)
{
    AtomicFileWrite file(target);
    return file.begin() && ::posix_fallocate(file.descriptor(), 0, largeReplacedBytes) == 0 &&
           ::pwrite(file.descriptor(), head.data(), head.size(), 0) == ssize_t(head.size()) && file.commit();
}

// Descriptors of this process open on the file once named `path`, whether
// still under that name or deleted since.
inline int descriptorsOn(const std::string& path)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(entry.path().c_str(), link, sizeof link - 1);
        if (n <= 0)
            continue;
        const std::string target(link, std::size_t(n));
        if (target == path || target == path + " (deleted)")
            ++count;
    }
    return count;
}

}  // namespace vorl::test
