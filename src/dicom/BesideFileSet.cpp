/*
 * Stages replacements for several files and then moves them over their targets. Each call to
 * temporary() creates an empty file next to one target and records its name in m_temporaries under
 * the same index. commit() moves the files in order and clears each slot as its move succeeds, so
 * discard(), which the destructor also calls, unlinks just what was not moved. A non-empty slot
 * thus marks a file this object still has to move or remove.
 */
#include "dicom/BesideFileSet.h"

#include "core/AtomicFileWrite.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dcm {

namespace {

// "a" gives ".", "/a" gives "/" and "/d/a" gives "/d".
std::string besideFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string besideNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

BesideFileSet::BesideFileSet(std::vector<std::string> targets)
    : m_targets(std::move(targets)), m_temporaries(m_targets.size())
{
}

BesideFileSet::~BesideFileSet()
{
    discard();
}

std::string BesideFileSet::temporary(std::size_t i)
{
    if (i >= m_targets.size())
        return {};
    // Asking again for the same target drops the earlier file, so a slot never stands for two
    // files.
    if (!m_temporaries[i].empty())
        ::unlink(m_temporaries[i].c_str());
    m_temporaries[i].clear();
    // A folder or device under a target's name would refuse the move only
    // after other files of the set were in place.
    struct stat existing {};
    if (::stat(m_targets[i].c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return {};
    // Serials of their own, far from AtomicFileWrite's; O_EXCL settles any
    // meeting all the same.
    static std::atomic<unsigned> serial{1u << 28};
    // The leftovers of writers gone, swept for the whole set at once.
    if (!m_swept) {
        vorl::AtomicFileWrite::removeStaleTemporaries(m_targets);
        m_swept = true;
    }
    const std::string stem =
        besideFolderOf(m_targets[i]) + "/." + besideNameOf(m_targets[i]) + "." + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = stem + std::to_string(serial.fetch_add(1)) + ".vorltmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_temporaries[i] = candidate;
            return candidate;
        }
        // Just a name already taken leads to another serial; other errors end the attempts at
        // once.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool BesideFileSet::commit(int* error)
{
    int failure = 0;
    for (std::size_t i = 0; i < m_targets.size() && failure == 0; ++i) {
        // A slot never filled, or emptied by discard(), stops the set here; targets moved before
        // it keep their new content.
        if (m_temporaries[i].empty()) {
            failure = ENOENT;
            break;
        }
        failure = vorl::AtomicFileWrite::moveIntoPlace(m_temporaries[i], m_targets[i]);
        if (failure == 0)
            m_temporaries[i].clear();
    }
    if (failure != 0)
        discard();
    if (error)
        *error = failure;
    return failure == 0;
}

void BesideFileSet::discard()
{
    for (std::string& temporary : m_temporaries) {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        temporary.clear();
    }
}

}  // namespace dcm
