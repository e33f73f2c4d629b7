/*
 * Deletes a path by its own type: anything but a folder is unlinked, while a folder is opened,
 * emptied depth first through descriptors and then removed by name. Failures inside the tree are
 * not reported one by one; they show up when the final rmdir finds the folder not empty.
 */
#include "project/RemoveWithoutFollowing.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace kernel {

namespace {

// Removes the entries of the open folder fd; each entry is opened relative to
// it with O_NOFOLLOW, so a link swapped in between checks is not entered.
void emptyFolder(int fd, int depth)
{
    // On success the stream owns fd, and closedir closes it at the end; only when fdopendir fails
    // must fd be closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    // Names are gathered before anything is deleted, because removing entries while readdir is
    // running may change what it returns.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Each level keeps a descriptor and a stack frame, so depth is bounded. A folder met at
        // depth 256 is not entered and stays, which makes the removal of its parents fail too.
        if (S_ISDIR(st.st_mode) && depth < 256) {
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                emptyFolder(child, depth + 1);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

bool isRealFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeWithoutFollowingLinks(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (name.isEmpty() || ::lstat(name.constData(), &st) != 0)
        return true;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(name.constData()) == 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        emptyFolder(fd, 0);
    return ::rmdir(name.constData()) == 0;
}

}  // namespace kernel
