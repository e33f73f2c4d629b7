#pragma once

// The container project file: the bytes of every entry one after another,
// then a directory (per entry: 8-byte offset, 8-byte size, 4-byte name
// length, name), then an 8-byte trailer with the directory's offset. All
// integers big-endian; no magic, version or checksum. An empty container is
// 8 zero bytes.

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <vector>

#include <QString>

#include "HashStreams.h"

namespace krv::file {

struct ContainerFileEntry {
    std::string name;  // a byte string, compared case-sensitively
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

class ContainerFile {
public:
    enum OpenMode { None = 0, Reading = 1, Writing = 2 };

    ContainerFile(const QString& path, int mode);
    // Not owned; it must seek, and nothing else may move it while the handle reads.
    explicit ContainerFile(std::istream* input);
    explicit ContainerFile(std::ostream* output);  // not owned
    ~ContainerFile();  // does not write the directory
    ContainerFile(const ContainerFile&) = delete;
    ContainerFile& operator=(const ContainerFile&) = delete;

    int mode() const { return m_mode; }
    int entryCount() const { return int(m_entries.size()); }
    ContainerFileEntry entryAt(int i) const;
    std::uint64_t entrySize(int i) const;
    bool findEntry(const std::string& name, std::uint64_t* size = nullptr, int* index = nullptr) const;

    bool readEntry(const std::string& name, char* buffer, std::uint64_t expectedSize, std::uint64_t* size = nullptr);
    bool readEntryPart(int index, char* buffer, std::uint64_t length, std::uint64_t position, std::uint64_t* read);

    bool beginEntry(const std::string& name);
    bool addEntry(const std::string& name, const char* data, std::uint64_t length);
    bool addEntry(const std::string& name, std::istream* stream);
    bool appendToLastEntry(const char* data, std::uint64_t length);
    void flush();
    bool close();

    std::ostream* outputStream() { return m_out; }

private:
    bool readDirectory();
    bool canAdd() const;
    bool writeBytes(const char* data, std::uint64_t length);

    int m_mode = None;
    std::istream* m_in = nullptr;
    std::ostream* m_out = nullptr;
    std::unique_ptr<std::istream> m_ownedIn;
    std::unique_ptr<std::ostream> m_ownedOut;
    std::vector<ContainerFileEntry> m_entries;
    // First entry of each name, extended as entries are added, so that a
    // lookup costs the same in a container of ten or ten thousand entries.
    mutable std::unordered_map<std::string, int> m_firstByName;
    mutable std::size_t m_indexed = 0;
    bool m_closed = false;
    std::uint64_t m_readPosition = ~std::uint64_t(0);  // where the input stream stands, when known
};

// One entry of a container, written or read through a 4096-byte buffer.
class ContainerFileStreamBuf : public krv::encryption::PutAreaBuffer {
public:
    ContainerFileStreamBuf(ContainerFile* container, std::string name);
    ~ContainerFileStreamBuf() override;

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;

private:
    ContainerFile* m_container;
    std::string m_name;
    int m_mode = 0;  // 0 inert, 1 reading, 2 writing
    int m_index = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_read = 0;
    bool m_newEntryPending = false;
    std::array<char, 4096> m_buffer{};
};

// Writes a new entry; the entry is created at the first flush, so nothing
// else may be written to the container while the stream is open.
class ContainerFileAddStream : public std::ostream {
public:
    ContainerFileAddStream(ContainerFile* container, const std::string& name);
    ~ContainerFileAddStream() override;

private:
    std::unique_ptr<ContainerFileStreamBuf> m_buffer;
};

// Reads the first entry of that name; at its end at once when there is none.
class ContainerFileExtractStream : public std::istream {
public:
    ContainerFileExtractStream(ContainerFile* container, const std::string& name);
    ~ContainerFileExtractStream() override;

private:
    std::unique_ptr<ContainerFileStreamBuf> m_buffer;
};

}  // namespace krv::file

namespace krv::encryption {

// An entry written or read through a hash stream.
class CryptoContainerFileStreamBuf : public PutAreaBuffer {
public:
    CryptoContainerFileStreamBuf(file::ContainerFile* container, const std::string& name, std::int32_t kind);
    CryptoContainerFileStreamBuf(file::ContainerFile* container, const std::string& name, std::int32_t kind,
                                 Bytes expected);
    ~CryptoContainerFileStreamBuf() override;

    void finalize();
    const Bytes& digest() const { return m_digest; }
    bool hashValid() const { return m_hashValid; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;

private:
    std::string m_name;
    bool m_writing;
    std::unique_ptr<file::ContainerFileAddStream> m_add;
    std::unique_ptr<file::ContainerFileExtractStream> m_extract;
    std::unique_ptr<HashOutputStream> m_hashOut;
    std::unique_ptr<HashInputStream> m_hashIn;
    bool m_usable = false;
    bool m_finished = false;
    Bytes m_digest;
    bool m_hashValid = false;
    std::array<char, 4096> m_buffer{};
};

class CryptoContainerFileAddStream : public std::ostream {
public:
    CryptoContainerFileAddStream(file::ContainerFile* container, const std::string& name, std::int32_t kind);
    ~CryptoContainerFileAddStream() override;
    void finalize();
    Bytes digest();

private:
    std::unique_ptr<CryptoContainerFileStreamBuf> m_buffer;
};

class CryptoContainerFileExtractStream : public std::istream {
public:
    CryptoContainerFileExtractStream(file::ContainerFile* container, const std::string& name, std::int32_t kind,
                                     Bytes expected);
    ~CryptoContainerFileExtractStream() override;
    bool isHashValid();

private:
    std::unique_ptr<CryptoContainerFileStreamBuf> m_buffer;
};

}  // namespace krv::encryption
