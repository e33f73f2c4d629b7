/*
 * Stores named entries one after another in a single stream and reads them back by name or index.
 * A writing ContainerFile appends at the stream's current position and keeps the directory in
 * memory until close puts it behind the entries; a reading one loads the directory in its
 * constructor and then seeks. The entry streams put an iostream face on one entry, and the
 * krv::encryption classes lay a hash stream over that, so written bytes pass from their buffer
 * through the hash into the entry's buffer and on to the container. All of them share the
 * container's one stream: finish one new entry before starting the next, destroy the entry streams
 * before the container, and call close last.
 */
#include "ContainerFile.h"

#include <ext/stdio_filebuf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>

#include <QFile>
#include <QFileInfo>

namespace krv::file {

namespace {

// Fills out from its last byte back, taking the low byte of value each time: 0x0102 with width 4
// becomes 00 00 01 02. Bits that do not fit in width bytes are dropped.
void putBigEndian(char* out, std::uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char(value & 0xff);
        value >>= 8;
    }
}

// Sets value only after all width bytes have arrived, so a short read leaves it as it was. The
// width may be at most 8, the size of the local buffer.
bool readBigEndian(std::istream& in, int width, std::uint64_t& value)
{
    char bytes[8];
    if (!in.read(bytes, width))
        return false;
    value = 0;
    // Bytes 01 00 give 1, then 1 * 256 + 0 = 256. Without the cast a byte of 0x80 or more would be
    // sign-extended where char is signed, and would set all the higher bits.
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return true;
}

// An input stream that owns the descriptor it reads.
class DescriptorInputStream : public std::istream {
public:
    // The istream base is built before m_buffer exists, so it starts on a null buffer and is given
    // the real one in the body.
    explicit DescriptorInputStream(int fd) : std::istream(nullptr), m_buffer(fd, std::ios::in | std::ios::binary)
    {
        // rdbuf also clears the badbit that the null buffer had set; the stream would otherwise
        // refuse every read.
        rdbuf(&m_buffer);
    }

private:
    // Closes the descriptor when it is destroyed, so nobody else may close it once this object is
    // built.
    __gnu_cxx::stdio_filebuf<char> m_buffer;
};

}  // namespace

// Failure is reported only through mode(), which stays or becomes None; callers must check it
// before using the object.
ContainerFile::ContainerFile(const QString& path, int mode)
{
    const std::string native = QFile::encodeName(path).toStdString();
    if (mode == Reading) {
        // Only a regular file: opening a FIFO would wait for a writer for ever.
        // It is opened without blocking and looked at again, so one swapped
        // in after the check cannot hold the caller either.
        if (!QFileInfo(path).isFile())
            return;
        const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            // No stream owns the descriptor yet, so it has to be closed by hand on this path.
            if (fd >= 0)
                ::close(fd);
            return;
        }
        m_ownedIn = std::make_unique<DescriptorInputStream>(fd);
        m_in = m_ownedIn.get();
        // readDirectory refuses to work in any other mode, so the mode is set before the call and
        // taken back if it fails. The entries collected up to the failure go too, which keeps
        // entryCount at 0 for an unusable container.
        m_mode = Reading;
        if (!readDirectory()) {
            m_entries.clear();
            m_mode = None;
        }
    } else if (mode == Writing) {
        // Opening truncates: the former content of the target is gone from here on, even if the
        // export fails later.
        auto file = std::make_unique<std::ofstream>(native, std::ios::binary | std::ios::trunc);
        if (!file->is_open())
            return;
        m_ownedOut = std::move(file);
        m_out = m_ownedOut.get();
        m_mode = Writing;
    }
}

ContainerFile::ContainerFile(std::istream* input) : m_in(input)
{
    if (!input)
        return;
    m_mode = Reading;
    if (!readDirectory()) {
        m_entries.clear();
        m_mode = None;
    }
}

// Offsets are taken from tellp, so the stream must be able to report its position. They count from
// the start of the stream, not from where this container began.
ContainerFile::ContainerFile(std::ostream* output) : m_out(output)
{
    if (output)
        m_mode = Writing;
}

ContainerFile::~ContainerFile() = default;

// Finds the directory through the trailer in the last 8 bytes and walks it up to that trailer. One
// entry "a" of 5 bytes makes a 34-byte file: data 0 to 4, directory at 5 with 20 + 1 bytes,
// trailer at 26, where the walk stops. On false, m_entries may hold a part of the directory, which
// the constructors clear.
bool ContainerFile::readDirectory()
{
    if (m_mode != Reading || !m_in)
        return false;
    std::istream& in = *m_in;
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    // Covers a failed tellg as well, which returns -1.
    if (fileSize < 8)
        return false;
    const std::uint64_t size = std::uint64_t(fileSize);
    in.seekg(fileSize - 8, std::ios::beg);
    const std::streamoff directoryEnd = fileSize - 8;
    std::uint64_t directoryOffset = 0;
    if (!readBigEndian(in, 8, directoryOffset))
        return false;
    in.clear();
    // An offset beyond what a stream position can hold is no place to seek to.
    if (directoryOffset > std::uint64_t(std::numeric_limits<std::streamoff>::max()))
        in.setstate(std::ios::failbit);
    else
        in.seekg(std::streamoff(directoryOffset), std::ios::beg);
    while (in) {
        const std::streamoff position = in.tellg();
        if (position < 0 || position >= directoryEnd)
            break;
        ContainerFileEntry entry;
        std::uint64_t nameLength = 0;
        if (!readBigEndian(in, 8, entry.offset) || !readBigEndian(in, 8, entry.size) ||
            !readBigEndian(in, 4, nameLength))
            return false;
        // A length of 0, or one with its top bit set, counts as no name: no name bytes are
        // consumed and the next record starts right after the 20-byte head.
        const auto signedLength = std::int32_t(std::uint32_t(nameLength));
        if (signedLength > 0) {
            // The name must fit in what is left of the directory before any
            // memory is taken for it.
            const std::streamoff left = directoryEnd - (position + 20);
            // If the head itself reached into the trailer, left is negative and every positive
            // length is refused.
            if (std::streamoff(signedLength) > left)
                return false;
            entry.name.resize(std::size_t(signedLength));
            if (!in.read(&entry.name[0], signedLength))
                return false;
        }
        // Both values are held against the file size before they are added, so the sum cannot
        // wrap: an offset of 2^64 - 1 with size 2 would otherwise add up to 1 and pass.
        if (entry.size > size || entry.offset > size || entry.offset + entry.size > size)
            return false;
        m_entries.push_back(std::move(entry));
    }
    in.clear();
    in.seekg(0, std::ios::beg);
    m_readPosition = 0;
    return true;
}

// Returns a copy; an index out of range gives an entry with no name and size 0 instead of an
// error.
ContainerFileEntry ContainerFile::entryAt(int i) const
{
    if (i < 0 || i >= entryCount())
        return ContainerFileEntry();
    return m_entries[std::size_t(i)];
}

std::uint64_t ContainerFile::entrySize(int i) const { return entryAt(i).size; }

// Brings the name index up to date and then looks the name up. size and index are written only on
// a hit. Although const, it changes the mutable index, so two threads must not look up in the same
// container at once.
bool ContainerFile::findEntry(const std::string& name, std::uint64_t* size, int* index) const
{
    // More names indexed than entries present means the list was emptied since, so the index is
    // rebuilt from the start.
    if (m_indexed > m_entries.size()) {
        m_firstByName.clear();
        m_indexed = 0;
    }
    // emplace leaves an existing key alone, which is what makes the first entry win: for a, b, a
    // the name a stays at index 0.
    for (; m_indexed < m_entries.size(); ++m_indexed)
        m_firstByName.emplace(m_entries[m_indexed].name, int(m_indexed));
    const auto found = m_firstByName.find(name);
    if (found == m_firstByName.end())
        return false;
    if (size)
        *size = m_entries[std::size_t(found->second)].size;
    if (index)
        *index = found->second;
    return true;
}

// Reads a whole entry into a buffer of the caller, who must already know the exact size: any other
// expectedSize is refused before a byte is copied. An entry of size 0 succeeds even with a null
// buffer.
bool ContainerFile::readEntry(const std::string& name, char* buffer, std::uint64_t expectedSize, std::uint64_t* size)
{
    int index = -1;
    std::uint64_t entrySize = 0;
    if (m_mode != Reading || !m_in || !*m_in || !findEntry(name, &entrySize, &index) || entrySize != expectedSize)
        return false;
    if (expectedSize > 0) {
        if (!buffer)
            return false;
        // The reads below move the stream without tracking it, so the position is marked unknown
        // and the next readEntryPart has to seek.
        m_readPosition = ~std::uint64_t(0);
        m_in->seekg(std::streamoff(m_entries[std::size_t(index)].offset), std::ios::beg);
        std::uint64_t done = 0;
        while (done < expectedSize) {
            // An entry of 10000 bytes is read as 4096, 4096 and 1808.
            const std::uint64_t chunk = std::min<std::uint64_t>(4096, expectedSize - done);
            if (!m_in->read(buffer + done, std::streamsize(chunk)))
                return false;
            done += chunk;
        }
    }
    if (size)
        *size = expectedSize;
    return true;
}

bool ContainerFile::readEntryPart(int index, char* buffer, std::uint64_t length, std::uint64_t position,
                                  std::uint64_t* read)
{
    // Once a read has failed, the stream's state stays bad and every later read is refused here.
    if (m_mode != Reading || !m_in || !*m_in || index < 0 || index >= entryCount())
        return false;
    const ContainerFileEntry& entry = m_entries[std::size_t(index)];
    // The end of an entry is reported as false with *read untouched, so a caller that tests the
    // count must set it to 0 first. This check also keeps the subtraction below from wrapping.
    if (position >= entry.size)
        return false;
    // For an entry of 5000 bytes, a request for 4096 at position 4096 is cut to 904, so a read
    // never runs into the next entry.
    const std::uint64_t count = std::min(length, entry.size - position);
    // Consecutive parts need no seek, which would drop the file's buffer.
    const std::uint64_t start = entry.offset + position;
    if (start != m_readPosition)
        m_in->seekg(std::streamoff(start), std::ios::beg);
    m_in->read(buffer, std::streamsize(count));
    // After a failed read the place of the stream is not known; the all-ones value matches no real
    // start and forces a seek.
    m_readPosition = *m_in ? start + std::uint64_t(m_in->gcount()) : ~std::uint64_t(0);
    if (read)
        *read = std::uint64_t(m_in->gcount());
    return bool(*m_in);
}

bool ContainerFile::canAdd() const { return m_mode == Writing && m_out && *m_out && !m_closed; }

// Relies on the caller having checked m_out. A length of 0 writes nothing, so data may then be
// null.
bool ContainerFile::writeBytes(const char* data, std::uint64_t length)
{
    if (length)
        m_out->write(data, std::streamsize(length));
    return bool(*m_out);
}

// Records an entry of size 0 at the current position; appendToLastEntry makes it grow.
bool ContainerFile::beginEntry(const std::string& name)
{
    if (!canAdd())
        return false;
    m_entries.push_back({name, 0, std::uint64_t(std::streamoff(m_out->tellp()))});
    return bool(*m_out);
}

bool ContainerFile::addEntry(const std::string& name, const char* data, std::uint64_t length)
{
    if (!canAdd() || (!data && length))
        return false;
    // The position must be taken before the write, since it becomes the entry's offset. The entry
    // is recorded even if the write fails, but the stream is bad by then and canAdd refuses
    // whatever follows.
    const std::streamoff position = m_out->tellp();
    const bool ok = writeBytes(data, length);
    m_entries.push_back({name, length, std::uint64_t(position)});
    return ok;
}

bool ContainerFile::addEntry(const std::string& name, std::istream* stream)
{
    if (!canAdd() || !stream)
        return false;
    const std::streamoff position = m_out->tellp();
    std::uint64_t total = 0;
    std::array<char, 4096> chunk;
    // Reading goes through the source's buffer, so the source stream's own flags, such as eofbit,
    // do not change. A source without data still makes an entry of size 0.
    std::streambuf* source = stream->rdbuf();
    bool ok = true;
    while (source && ok) {
        const std::streamsize n = source->sgetn(chunk.data(), std::streamsize(chunk.size()));
        if (n <= 0)
            break;
        ok = writeBytes(chunk.data(), std::uint64_t(n));
        total += std::uint64_t(n);
    }
    m_entries.push_back({name, total, std::uint64_t(position)});
    return ok && bool(*m_out);
}

// Only the last entry can grow, because its bytes must stay contiguous: pieces of 4096 and 904
// bytes make one entry of 5000. In a container with no entry yet, the bytes go into one without a
// name.
bool ContainerFile::appendToLastEntry(const char* data, std::uint64_t length)
{
    if (!canAdd() || (!data && length))
        return false;
    if (m_entries.empty())
        m_entries.push_back({std::string(), 0, std::uint64_t(std::streamoff(m_out->tellp()))});
    const bool ok = writeBytes(data, length);
    m_entries.back().size += length;
    return ok;
}

void ContainerFile::flush()
{
    if (m_out)
        m_out->flush();
}

// Writes the directory and trailer, without which a file cannot be opened for reading. It works
// once: a second call returns false. For a container that is not writing there is nothing to do
// and it returns true.
bool ContainerFile::close()
{
    if (m_mode != Writing)
        return true;
    if (!m_out || m_closed)
        return false;
    // Set before anything is written, so that no entry can be added behind a directory, not even
    // one that was written in part.
    m_closed = true;
    const std::streamoff directoryOffset = m_out->tellp();
    if (directoryOffset < 0)
        return false;
    for (const ContainerFileEntry& entry : m_entries) {
        char head[20];
        putBigEndian(head, entry.offset, 8);
        putBigEndian(head + 8, entry.size, 8);
        putBigEndian(head + 16, entry.name.size(), 4);
        // After a failed write the stream stays bad, so the trailer write below fails as well and
        // close returns false.
        if (!writeBytes(head, sizeof head) || !writeBytes(entry.name.data(), entry.name.size()))
            break;
    }
    char trailer[8];
    putBigEndian(trailer, std::uint64_t(directoryOffset), 8);
    if (!writeBytes(trailer, sizeof trailer))
        return false;
    // Buffered bytes may fail only when they are pushed out, so the flush comes before the state
    // is read.
    m_out->flush();
    return bool(*m_out);
}

// ---------------------------------------------------------------- entry streams

ContainerFileStreamBuf::ContainerFileStreamBuf(ContainerFile* container, std::string name)
    : m_container(container), m_name(std::move(name))
{
    if (!container)
        return;
    // A name that is not found leaves the mode at 0, and underflow then reports the end at once.
    // The empty get area sends the first read into underflow.
    if (container->mode() == ContainerFile::Reading) {
        if (container->findEntry(m_name, &m_size, &m_index))
            m_mode = 1;
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    } else if (container->mode() == ContainerFile::Writing) {
        m_mode = 2;
        m_newEntryPending = true;
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
}

ContainerFileStreamBuf::~ContainerFileStreamBuf()
{
    if (m_mode != 2)
        return;
    // Pushes out the rest of the buffer. If no byte was ever written the entry is still pending
    // afterwards, and is created empty so that its name appears in the directory.
    overflow(traits_type::eof());
    m_container->flush();
    if (m_newEntryPending)
        m_container->beginEntry(m_name);
}

ContainerFileStreamBuf::int_type ContainerFileStreamBuf::overflow(int_type c)
{
    if (m_mode != 2)
        return traits_type::eof();
    const std::ptrdiff_t n = pptr() - pbase();
    if (n > 0) {
        // The entry is opened with its first bytes, so its offset is the place where they really
        // land.
        if (m_newEntryPending) {
            m_container->beginEntry(m_name);
            m_newEntryPending = false;
        }
        if (!m_container->appendToLastEntry(pbase(), std::uint64_t(n))) {
            restartPutArea(m_buffer.data(), m_buffer.size(), traits_type::eof());
            return traits_type::eof();
        }
    }
    return restartPutArea(m_buffer.data(), m_buffer.size(), c);
}

int ContainerFileStreamBuf::sync()
{
    if (m_mode != 2)
        return 0;
    // Passing eof means there is no extra character to store, only a buffer to empty; an eof
    // result is taken as failure.
    const bool ok = !traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof());
    m_container->flush();
    return ok ? 0 : -1;
}

ContainerFileStreamBuf::int_type ContainerFileStreamBuf::underflow()
{
    if (m_mode != 1)
        return traits_type::eof();
    // Must start at 0, since readEntryPart leaves it alone at the end. An entry of 5000 bytes
    // gives 4096, then 904, then eof.
    std::uint64_t count = 0;
    const bool ok = m_container->readEntryPart(m_index, m_buffer.data(), m_buffer.size(), m_read, &count);
    m_read += count;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
    if (!ok || count == 0)
        return traits_type::eof();
    return traits_type::to_int_type(m_buffer[0]);
}

ContainerFileAddStream::ContainerFileAddStream(ContainerFile* container, const std::string& name)
    : std::ostream(nullptr), m_buffer(std::make_unique<ContainerFileStreamBuf>(container, name))
{
    rdbuf(m_buffer.get());
}

ContainerFileAddStream::~ContainerFileAddStream()
{
    // Detached first, so the ostream base never points at a destroyed buffer. The reset then runs
    // the buffer's destructor, which writes what is left.
    rdbuf(nullptr);
    m_buffer.reset();
}

ContainerFileExtractStream::ContainerFileExtractStream(ContainerFile* container, const std::string& name)
    : std::istream(nullptr), m_buffer(std::make_unique<ContainerFileStreamBuf>(container, name))
{
    rdbuf(m_buffer.get());
}

ContainerFileExtractStream::~ContainerFileExtractStream() { rdbuf(nullptr); }

}  // namespace krv::file

namespace krv::encryption {

CryptoContainerFileStreamBuf::CryptoContainerFileStreamBuf(file::ContainerFile* container, const std::string& name,
                                                           std::int32_t kind)
    : m_name(name), m_writing(true)
{
    // A null container or one in the wrong mode makes an inert buffer: no streams are built, and
    // overflow, underflow and finalize stop at this flag.
    m_usable = container && container->mode() == file::ContainerFile::Writing;
    if (m_usable) {
        m_add = std::make_unique<file::ContainerFileAddStream>(container, name);
        m_hashOut = std::make_unique<HashOutputStream>(*m_add, kind);
    }
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CryptoContainerFileStreamBuf::CryptoContainerFileStreamBuf(file::ContainerFile* container, const std::string& name,
                                                           std::int32_t kind, Bytes expected)
    : m_name(name), m_writing(false)
{
    m_usable = container && container->mode() == file::ContainerFile::Reading;
    if (m_usable) {
        m_extract = std::make_unique<file::ContainerFileExtractStream>(container, name);
        m_hashIn = std::make_unique<HashInputStream>(*m_extract, kind, std::move(expected));
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

CryptoContainerFileStreamBuf::~CryptoContainerFileStreamBuf()
{
    // Takes the digest or checks the hash while the streams still exist. The hash streams are then
    // destroyed before the entry streams they were built on.
    finalize();
    m_hashOut.reset();
    m_add.reset();
    m_hashIn.reset();
    m_extract.reset();
}

CryptoContainerFileStreamBuf::int_type CryptoContainerFileStreamBuf::overflow(int_type c)
{
    if (!m_usable || m_finished || !m_writing)
        return traits_type::eof();
    const std::streamsize n = pptr() - pbase();
    if (n > 0 && m_hashOut->rdbuf()->sputn(pbase(), n) != n) {
        restartPutArea(m_buffer.data(), m_buffer.size(), traits_type::eof());
        return traits_type::eof();
    }
    return restartPutArea(m_buffer.data(), m_buffer.size(), c);
}

int CryptoContainerFileStreamBuf::sync()
{
    if (!m_usable || m_finished)
        return -1;
    if (!m_writing)
        return 0;
    const bool ok = !traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof());
    m_hashOut->flush();
    return ok ? 0 : -1;
}

CryptoContainerFileStreamBuf::int_type CryptoContainerFileStreamBuf::underflow()
{
    if (!m_usable || m_finished || m_writing)
        return traits_type::eof();
    // Bytes reach the reader before the hash has been judged, so what was read must not be used
    // until isHashValid has answered.
    const std::streamsize n = m_hashIn->rdbuf()->sgetn(m_buffer.data(), std::streamsize(m_buffer.size()));
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + std::max<std::streamsize>(n, 0));
    return n > 0 ? traits_type::to_int_type(m_buffer[0]) : traits_type::eof();
}

// Ends the entry once; later calls do nothing. sync has to run before m_finished is set, because
// overflow and sync refuse work after that and the buffered bytes would miss both digest and file.
void CryptoContainerFileStreamBuf::finalize()
{
    if (!m_usable || m_finished)
        return;
    sync();
    if (m_writing) {
        m_digest = hashStreamDigest(*m_hashOut);
        // Moves the bytes still held in the entry's buffer into the container, so that another
        // entry can follow while this stream object lives.
        m_add->flush();
    } else {
        m_hashValid = verifyHashStream(*m_hashIn);
    }
    m_finished = true;
}

CryptoContainerFileAddStream::CryptoContainerFileAddStream(file::ContainerFile* container, const std::string& name,
                                                           std::int32_t kind)
    : std::ostream(nullptr), m_buffer(std::make_unique<CryptoContainerFileStreamBuf>(container, name, kind))
{
    rdbuf(m_buffer.get());
}

CryptoContainerFileAddStream::~CryptoContainerFileAddStream()
{
    rdbuf(nullptr);
    m_buffer.reset();
}

void CryptoContainerFileAddStream::finalize()
{
    // Does nothing if the stream has been given another buffer through rdbuf.
    if (auto* buffer = dynamic_cast<CryptoContainerFileStreamBuf*>(rdbuf()))
        buffer->finalize();
}

// Empty until finalize has run.
Bytes CryptoContainerFileAddStream::digest()
{
    auto* buffer = dynamic_cast<CryptoContainerFileStreamBuf*>(rdbuf());
    return buffer ? buffer->digest() : Bytes();
}

CryptoContainerFileExtractStream::CryptoContainerFileExtractStream(file::ContainerFile* container,
                                                                   const std::string& name, std::int32_t kind,
                                                                   Bytes expected)
    : std::istream(nullptr),
      m_buffer(std::make_unique<CryptoContainerFileStreamBuf>(container, name, kind, std::move(expected)))
{
    rdbuf(m_buffer.get());
}

CryptoContainerFileExtractStream::~CryptoContainerFileExtractStream() { rdbuf(nullptr); }

bool CryptoContainerFileExtractStream::isHashValid()
{
    auto* buffer = dynamic_cast<CryptoContainerFileStreamBuf*>(rdbuf());
    if (!buffer)
        return false;
    // Finalizing stops all further reading, so ask only when the data has been consumed. A second
    // call returns the stored answer.
    buffer->finalize();
    return buffer->hashValid();
}

}  // namespace krv::encryption
