#pragma once

// Helpers shared by the fuzz targets: an in-memory file with a path for
// readers that open files by name, a small reader of leading control bytes,
// and the hook through which a target hands the driver seeds made by the
// project's own writers.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <streambuf>
#include <string>

// Defined by a target that makes its seeds with the project's writers; the
// driver calls it once before the runs.
extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t* data, std::size_t size));

namespace vorl::fuzz {

inline void addSeed(void (*add)(const std::uint8_t*, std::size_t), const std::string& bytes)
{
    add(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file in a folder of this process's own, in memory where the machine has
// /dev/shm (the writers flush every file to disk), for writers that need a
// real folder beside their target.
inline std::string scratchPath(const std::string& name)
{
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    const auto folder = base / ("vorl-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// A file that lives in memory; path() opens it for any reader by name.
class MemoryFile {
public:
    MemoryFile() : m_fd(::memfd_create("vorl-fuzz", 0))
    {
        if (m_fd < 0)
            std::abort();
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& fill(const std::uint8_t* data, std::size_t size)
    {
        if (::ftruncate(m_fd, 0) != 0 || (size > 0 && ::pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
        return m_path;
    }
    const std::string& path() const { return m_path; }

private:
    int m_fd;
    std::string m_path;
};

// Messages the code under test prints for every damaged input would flood
// the CI log: standard error goes nowhere during the runs.
inline void silenceStandardError()
{
    struct Sink : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
    };
    // Never destroyed: the library flushes std::cerr at exit.
    static Sink* sink = new Sink;
    std::cerr.rdbuf(sink);
}

// Takes control values from the front of the input; zeros once it runs out.
class Controls {
public:
    Controls(const std::uint8_t*& data, std::size_t& size, std::size_t count)
    {
        const std::size_t n = size < count ? size : count;
        m_bytes.assign(reinterpret_cast<const char*>(data), n);
        m_bytes.resize(count, '\0');
        data += n;
        size -= n;
    }
    unsigned byte(std::size_t i) const { return static_cast<unsigned char>(m_bytes[i]); }

private:
    std::string m_bytes;
};

}  // namespace vorl::fuzz
