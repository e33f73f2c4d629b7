#include "core/AtomicFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace vorl {

namespace {

constexpr const char* temporarySuffix = ".vorltmp";
// A temporary file this old is stale even when its writer's process id has
// been reused since.
constexpr std::time_t staleAge = 24 * 60 * 60;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a link points to, so that the link survives the rename.
std::string resolveLink(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;  // a dangling link is replaced by the file
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// The writer's process id inside a temporary name, or -1.
long writerOf(std::string fileName, const std::string& targetName)
{
    const auto endsWith = [](const std::string& text, const char* end) {
        const std::size_t n = std::char_traits<char>::length(end);
        return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
    };
    // A writer that insists on its format's extension (VTK's PLY writer)
    // fills "<temporary>.<extension>" beside the temporary; a killed one
    // leaves that name behind, so it counts as the temporary's.
    if (!endsWith(fileName, temporarySuffix)) {
        const std::size_t dot = fileName.rfind('.');
        if (dot != std::string::npos && dot > 0 && fileName.size() - dot >= 2 && fileName.size() - dot <= 9) {
            const std::string stem = fileName.substr(0, dot);
            const bool plain = fileName.find_first_not_of(
                                   "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", dot + 1) ==
                               std::string::npos;
            if (plain && endsWith(stem, temporarySuffix))
                fileName = stem;
        }
    }
    const std::string prefix = "." + targetName + ".";
    const std::size_t suffixLength = std::char_traits<char>::length(temporarySuffix);
    if (fileName.size() <= prefix.size() + suffixLength ||
        fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffixLength, suffixLength, temporarySuffix) != 0)
        return -1;
    const std::string middle =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffixLength);
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string::npos ||
        middle.find('-', dash + 1) != std::string::npos || dash > 9)
        return -1;
    return std::strtol(middle.c_str(), nullptr, 10);
}

// A replaced file at least this large (allocated bytes) is freed off the
// caller's path: dropping a large file's blocks or pages costs about as much
// as a fifth of writing it.
constexpr std::uint64_t retireBytes = std::uint64_t(64) << 20;

// The closer the program installed and the process that installed it: a
// forked child has no copy of the closer's thread, so it closes by itself.
std::mutex closerMutex;
AtomicFileWrite::ReplacedFileCloser* installedCloser = nullptr;
pid_t closerOwner = 0;

// Under closerMutex.
AtomicFileWrite::ReplacedFileCloser* activeCloser()
{
    return installedCloser && closerOwner == ::getpid() ? installedCloser : nullptr;
}

bool hasActiveCloser()
{
    std::lock_guard<std::mutex> lock(closerMutex);
    return activeCloser() != nullptr;
}

// Hands a replaced file's descriptor to the installed closer, else closes it.
void closeReplaced(int fd)
{
    std::unique_lock<std::mutex> lock(closerMutex);
    if (AtomicFileWrite::ReplacedFileCloser* closer = activeCloser()) {
        closer->close(fd);
        return;
    }
    lock.unlock();
    ::close(fd);
}

// A descriptor of the file that a rename over `target` will replace, when
// that file is large enough to be freed off the caller's path, else -1.
// Holding it open leaves the replaced file's space to its last close; the
// target's name still moves in one rename from the complete old file to the
// complete new one.
int holdReplacedFile(const std::string& target)
{
    // Without a closer its close would cost the caller as much as the rename.
    if (!hasActiveCloser())
        return -1;
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        std::uint64_t(st.st_blocks) * 512 < retireBytes) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// rename(2) over the target, with a large replaced file freed beside the
// caller instead of inside the rename.
int renameOver(const std::string& source, const std::string& target)
{
    const int replaced = holdReplacedFile(target);
    const int result = ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
    if (replaced >= 0) {
        if (result == 0)
            closeReplaced(replaced);
        else
            ::close(replaced);
    }
    return result;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFileWrite::AtomicFileWrite(std::string target, Links links)
    : m_target(links == Links::Follow ? resolveLink(target) : std::move(target)), m_links(links)
{
}

AtomicFileWrite::~AtomicFileWrite()
{
    discard();
}

bool AtomicFileWrite::fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    return false;
}

bool AtomicFileWrite::begin(Sweep sweep)
{
    if (m_begun)
        return fail(EINVAL);
    m_begun = true;
    if (m_target.empty() || m_target.back() == '/')
        return fail(EISDIR);
    if (sweep == Sweep::Target)
        removeStaleTemporaries(m_target);

    static std::atomic<unsigned> serial{0};
    // A folder, FIFO or device is never replaced; a link that is to be
    // replaced is taken for no file at all.
    struct stat existing {};
    const bool exists = m_links == Links::Replace
                            ? ::lstat(m_target.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)
                            : ::stat(m_target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return fail(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
    const std::string folder = folderOf(m_target);
    const std::string stem = folder + "/." + nameOf(m_target) + "." + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = stem + std::to_string(serial.fetch_add(1)) + temporarySuffix;
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            if (exists) {
                // The replacement keeps who may read the file.
                (void)::fchmod(fd, existing.st_mode & 07777);
                if (::geteuid() == 0)
                    (void)::fchown(fd, existing.st_uid, existing.st_gid);
            }
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool AtomicFileWrite::write(const void* data, std::size_t bytes)
{
    if (m_fd < 0 || m_error != 0)
        return fail(EBADF);
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(m_fd, p, bytes < std::size_t(SSIZE_MAX) ? bytes : std::size_t(SSIZE_MAX));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWrite::finish()
{
    if (m_finished)
        return m_error == 0;
    if (m_fd < 0 || m_error != 0)
        return fail(EBADF);
    // The data reach the disk before the name does: after a crash the target
    // is either the old file or the complete new one.
    if (::fsync(m_fd) != 0)
        fail(errno);
    if (::close(m_fd) != 0)
        fail(errno);
    m_fd = -1;
    m_finished = true;
    return m_error == 0;
}

bool AtomicFileWrite::commit()
{
    if ((!m_finished && m_fd < 0) || m_error != 0) {
        fail(EBADF);
        discard();
        return false;
    }
    finish();
    if (m_error == 0) {
        const int renamed = renameOver(m_temporary, m_target);
        if (renamed != 0)
            fail(renamed);
    }
    if (m_error != 0) {
        discard();
        return false;
    }
    m_temporary.clear();
    syncFolder(folderOf(m_target));
    return true;
}

void AtomicFileWrite::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool AtomicFileWrite::writeFile(const std::string& target,
                                const std::function<bool(const std::string& temporaryPath)>& fill)
{
    return writeFile(target, Links::Follow, fill, nullptr);
}

bool AtomicFileWrite::writeFile(const std::string& target, Links links,
                                const std::function<bool(const std::string& temporaryPath)>& fill, int* error)
{
    int scratch = 0;
    int& reason = error ? *error : scratch;
    reason = 0;
    AtomicFileWrite file(target, links);
    if (!file.begin()) {
        reason = file.error();
        return false;
    }
    bool ok = false;
    try {
        ok = fill && fill(file.temporaryPath());
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        file.discard();
        return false;
    }
    // The callback may have replaced the file at the temporary path (some
    // writers remove and recreate): flush what is there now.
    const int fd = ::open(file.temporaryPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        reason = errno != 0 ? errno : EIO;
        if (fd >= 0)
            ::close(fd);
        file.discard();
        return false;
    }
    ::close(fd);
    if (!file.commit()) {
        reason = file.error();
        return false;
    }
    return true;
}

bool AtomicFileWrite::writeStream(const std::string& target, const std::function<bool(std::ostream&)>& fill)
{
    return writeFile(target, [&](const std::string& temporaryPath) {
        std::ofstream out(temporaryPath, std::ios::binary | std::ios::trunc);
        if (!out || !fill || !fill(out))
            return false;
        out.close();
        return !out.fail();
    });
}

bool AtomicFileWrite::writeBytes(const std::string& target, const void* data, std::size_t bytes)
{
    AtomicFileWrite file(target);
    return file.begin() && file.write(data, bytes) && file.commit();
}

int AtomicFileWrite::moveIntoPlace(const std::string& source, const std::string& target)
{
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (synced != 0)
        return synced;
    const std::string resolved = resolveLink(target);
    if (const int renamed = renameOver(source, resolved))
        return renamed;
    syncFolder(folderOf(resolved));
    return 0;
}

AtomicFileWrite::ReplacedFileCloser::~ReplacedFileCloser() = default;

void AtomicFileWrite::setReplacedFileCloser(ReplacedFileCloser* closer)
{
    std::lock_guard<std::mutex> lock(closerMutex);
    installedCloser = closer;
    closerOwner = closer ? ::getpid() : 0;
}

void AtomicFileWrite::waitForReplacedFiles()
{
    // Under the lock: the closer cannot be taken away while it is waited for.
    std::lock_guard<std::mutex> lock(closerMutex);
    if (ReplacedFileCloser* closer = activeCloser())
        closer->waitUntilClosed();
}

bool AtomicFileWrite::isTemporaryName(const std::string& fileName, const std::string& targetName)
{
    return writerOf(fileName, targetName) > 0;
}

int AtomicFileWrite::removeStaleTemporaries(const std::string& target)
{
    return removeStaleTemporaries(std::vector<std::string>{target});
}

int AtomicFileWrite::removeStaleTemporaries(const std::vector<std::string>& targets)
{
    // One look into each folder for all its targets: a slice export of a
    // thousand files would otherwise read the folder a thousand times.
    std::map<std::string, std::unordered_set<std::string>> namesByFolder;
    for (const std::string& target : targets)
        namesByFolder[folderOf(target)].insert(nameOf(target));
    const std::time_t now = std::time(nullptr);
    const std::size_t suffixLength = std::char_traits<char>::length(temporarySuffix);
    int removed = 0;
    for (const auto& [folder, names] : namesByFolder) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // ".<target>.<writer>-<serial><suffix>", maybe with an extension
            // after it: the target's name lies before the writer's dot.
            const std::size_t suffix = name.rfind(temporarySuffix);
            if (name.size() <= suffixLength || name[0] != '.' || suffix == std::string::npos || suffix < 2)
                continue;
            const std::size_t dot = name.rfind('.', suffix - 1);
            if (dot == std::string::npos || dot < 2)
                continue;
            const std::string targetName = name.substr(1, dot - 1);
            if (names.count(targetName) == 0)
                continue;
            const long writer = writerOf(name, targetName);
            if (writer <= 0)
                continue;
            const std::string path = folder + "/" + name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            // A live writer's file stays, this process's own included
            // (another thread may be writing it), unless it is old enough
            // to be stale.
            const bool writerGone =
                writer != ::getpid() && ::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH;
            const bool old = now - st.st_mtime > staleAge;
            if ((writerGone || old) && ::unlink(path.c_str()) == 0)
                ++removed;
        }
        ::closedir(dir);
    }
    return removed;
}

}  // namespace vorl
