/*
 * Builds the digest list of a resource: the named file first, then the companions its suffix calls
 * for, found by recursion. An empty list means failure, and for a header's data file it passes up,
 * so the header's own digest is dropped as well. One set of visited headers is shared by the whole
 * recursion and starts fresh for each public call.
 */
#include "project/ResourceFileHashes.h"

#include "project/ProjectSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace kernel {

namespace {

// Closes the descriptor on every return path of the digest function; a negative one, from a failed
// open, is left alone.
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QStringList hashesOf(const QString& fileName, const QString& folder, QSet<QString>& visiting)
{
    const bool relative = QFileInfo(fileName).isRelative();
    // An absolute name ignores folder, and a relative one with an empty folder is resolved against
    // the current directory.
    const QString path = (relative && !folder.isEmpty()) ? folder + QDir::separator() + fileName : fileName;
    const QString digest = fileSha1(path);
    if (digest.isEmpty())
        return {};
    QStringList result{digest};
    // The suffix is what follows the last dot, compared case-sensitively, so "scan.MHD" is hashed
    // without looking for companions.
    const int dot = fileName.lastIndexOf('.');
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    if (suffix == "mhd") {
        // A header that names itself, or headers naming each other, would
        // never end: such a resource counts as unreadable.
        const QString key = QFileInfo(path).absoluteFilePath();
        // The key is absolute so that a header is recognised however it was named. If a.mhd names
        // b.mhd and b.mhd names a.mhd, the third call finds a.mhd here, and its empty result
        // empties the whole list.
        if (visiting.contains(key))
            return {};
        visiting.insert(key);
        QString dataFile;
        if (!seams::readMetaImageHeader(path, dataFile))
            return {};
        // LOCAL means the pixel data follows the header in the same file, so the digest above
        // already covers it.
        if (dataFile == "LOCAL")
            return result;
        // The data file must stay beside its header.
        const QString headerFolder = QFileInfo(path).absolutePath();
        if (!seams::isBareResourceName(headerFolder, dataFile))
            return {};
        // A data file that does not exist is no failure: the list then holds the header's digest
        // alone.
        if (QFileInfo::exists(headerFolder + "/" + dataFile)) {
            const QStringList data = hashesOf(dataFile, headerFolder, visiting);
            if (data.isEmpty())
                return {};
            result += data;
        }
    } else if (suffix == "dcm") {
        // Only the last suffix is replaced: "a.b.dcm" looks for "a.b.tif".
        const QString companion = QFileInfo(fileName).completeBaseName() + ".tif";
        const QString companionFolder = relative ? folder : QFileInfo(path).absolutePath();
        const QString companionPath =
            companionFolder.isEmpty() ? companion : companionFolder + QDir::separator() + companion;
        // Unlike a header's data file, a companion that cannot be read adds nothing and leaves the
        // digest of the "dcm" file in the result.
        if (QFileInfo::exists(companionPath))
            result += hashesOf(companion, companionFolder, visiting);
    }
    return result;
}

}  // namespace

QString fileSha1(const QString& path)
{
    static const EVP_MD* sha1 = EVP_sha1();
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Only regular files: a folder fails at once, a pipe would never end, and
    // opening one would wait for a writer; the open itself never blocks.
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    FdCloser file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    // Checked again on the open descriptor, since the path may have come to name something else
    // after the first stat.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), sha1, nullptr) != 1)
        return {};
    // Streamed in fixed chunks so that files of several gigabytes are never
    // held in memory.
    unsigned char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        // A read interrupted by a signal is repeated; any other error discards the partial digest,
        // which would otherwise pass for that of a shorter file.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(n)) != 1)
            return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static const char hex[] = "0123456789abcdef";
    // Two digits per byte, high half first: 0xa3 becomes "a3", and the 20 bytes of SHA-1 give 40
    // characters.
    QString text(static_cast<int>(length) * 2, QChar('0'));
    for (unsigned int i = 0; i < length; ++i) {
        text[static_cast<int>(2 * i)] = QChar(hex[digest[i] >> 4]);
        text[static_cast<int>(2 * i + 1)] = QChar(hex[digest[i] & 15]);
    }
    return text;
}

QStringList resourceFileHashes(const QString& fileName, const QString& folder)
{
    QSet<QString> visiting;
    return hashesOf(fileName, folder, visiting);
}

}  // namespace kernel
