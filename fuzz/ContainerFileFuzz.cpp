// The container directory reader and every entry stream over arbitrary
// bytes. Besides the sanitizers: every entry read lies inside the input,
// whole and streamed reads of an entry agree, and the hashed extract stream
// verifies against the digest of the same bytes.
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "project/ContainerFile.h"

using namespace krv::encryption;
using krv::file::ContainerFile;

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    std::ostringstream out;
    ContainerFile container(&out);
    container.addEntry("project.xml", "<project/>", 10);
    {
        CryptoContainerFileAddStream entry(&container, "img1.raw", HashKind::Sha1);
        entry << std::string(5000, '\x7f');
    }
    { krv::file::ContainerFileAddStream entry(&container, "empty.vtp"); }
    container.addEntry("case_record.qvnm", "<a/>", 4);
    container.close();
    vorl::fuzz::addSeed(add, out.str());
    vorl::fuzz::addSeed(add, std::string(8, '\0'));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    ContainerFile container(&in);
    for (int i = 0; i < container.entryCount(); ++i) {
        const auto entry = container.entryAt(i);
        if (entry.offset + entry.size > size || entry.offset + entry.size < entry.offset)
            std::abort();
        std::string whole(entry.size, '\0');
        const bool read = container.readEntry(entry.name, &whole[0], entry.size);
        int first = -1;
        container.findEntry(entry.name, nullptr, &first);
        if (read && first == i && whole != bytes.substr(entry.offset, entry.size))
            std::abort();

        krv::file::ContainerFileExtractStream plain(&container, entry.name);
        const std::string streamed{std::istreambuf_iterator<char>(plain), {}};
        const auto firstEntry = container.entryAt(first);
        if (streamed != bytes.substr(firstEntry.offset, firstEntry.size))
            std::abort();

        CryptoContainerFileExtractStream hashed(&container, entry.name, HashKind::Sha1, sha1Digest(streamed));
        hashed.get();
        if (!hashed.isHashValid())
            std::abort();
    }
    return 0;
}
