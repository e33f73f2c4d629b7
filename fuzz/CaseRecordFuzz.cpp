// The case record's inputs on arbitrary bytes; the first byte picks one:
// the container's big-endian directory entries, the value texts of every
// attribute kind, or paths into a project tree. Besides the sanitizers:
// what reads is written back and reads the same again.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "kernel/BigEndianStream.h"
#include "kernel/CRProjectData.h"
#include "kernel/InformationTreeAttribute.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeTypes.h"

namespace {

// Feeds fuzzer bytes to one of three targets: big-endian directory entries, attribute value texts
// or tree paths. Entries must read back equal after being written, and an attribute's written text
// must survive another read and write unchanged. The attribute factory and one project tree are
// built once and reused across inputs. The seed function lays out its bytes just as the entry
// point takes them apart, so the two must change together.
const char* const attributeTypes[] = {
    "InformationTreeLinkURI", "ITBoolAttribute",   "ITDateAttribute",    "ITDoubleAttribute",
    "ITSIntAttribute",        "ITSLongAttribute",  "ITStringAttribute",  "ITStringVectorAttribute",
    "ITUIntAttribute",        "ITULongAttribute",  "ITUTCTimeAttribute", "ITVec2fAttribute",
    "ITVec3dAttribute",       "ITVec4dAttribute",  "ITVec4iAttribute",   "ITVec6fAttribute",
    "ITVec16dAttribute",
};
// Folds any byte onto a name: kind 20 gives 20 % 17 = 3, ITDoubleAttribute. Seeds store the index,
// so reordering the names changes what an existing seed tests.
constexpr unsigned attributeTypeCount = sizeof attributeTypes / sizeof *attributeTypes;

kernel::InformationTreeFactory& factory()
{
    // The static initialiser makes the registration run once, on the first call.
    static kernel::InformationTreeFactory& f = [] () -> kernel::InformationTreeFactory& {
        auto& instance = kernel::InformationTreeFactory::instance();
        kernel::registerInformationTreeTypes(instance);
        return instance;
    }();
    return f;
}

// Entries as the directory holds them: a number, then a text.
void directory(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::vector<std::pair<std::uint64_t, std::string>> entries;
    std::uint64_t number = 0;
    std::string text;
    // An entry is kept only if both its parts were read; a number without its text is dropped.
    while (krv::file::readBigEndianInt64(in, number) && krv::file::readBigEndianString(in, text))
        entries.emplace_back(number, text);
    if (!in.fail())
        std::abort();  // a read that never fails would never end
    std::ostringstream out;
    for (const auto& e : entries)
        if (!krv::file::writeBigEndianInt64(out, e.first) || !krv::file::writeBigEndianString(out, e.second))
            std::abort();
    std::istringstream back(out.str());
    for (const auto& e : entries)
        if (!krv::file::readBigEndianInt64(back, number) || !krv::file::readBigEndianString(back, text) ||
            number != e.first || text != e.second)
            std::abort();
}

// The first text may be anything, so it is not compared with the result. What toString() gives
// after it is the reference, and reading that must reproduce it exactly.
void valueText(unsigned kind, const std::string& text)
{
    auto attribute = factory().createAttribute(attributeTypes[kind % attributeTypeCount]);
    if (!attribute)
        std::abort();
    attribute->fromText(text);
    const std::string written = attribute->toString();
    auto again = factory().createAttribute(attributeTypes[kind % attributeTypeCount]);
    again->fromText(written);
    if (again->toString() != written)
        std::abort();
}

void paths(const std::string& path)
{
    static kernel::CRProjectData* tree = [] {
        auto* t = new kernel::CRProjectData("Project");
        t->createDefaultChildren(true);
        return t;
    }();
    tree->resolvePath(path);
    tree->findByPath(path);
    // takeChild() removes nodes, so it works on a fresh tree each time and leaves the shared one
    // whole.
    kernel::CRProjectData scratch("Scratch");
    scratch.createDefaultChildren(true);
    // The caller owns a taken child, and a child that still names a parent counts as a failure.
    std::unique_ptr<kernel::InformationTreeAttribute> taken(scratch.takeChild(path));
    if (taken && taken->getParent() != nullptr)
        std::abort();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    std::ostringstream entries;
    krv::file::writeBigEndianInt64(entries, 4);
    krv::file::writeBigEndianString(entries, "CaseRecord");
    krv::file::writeBigEndianInt64(entries, 0x0102030405060708ull);
    // The explicit length of 7 keeps the zero byte inside the text; without it the string would
    // end after "bin".
    krv::file::writeBigEndianString(entries, std::string("bin\0ary", 7));
    vorl::fuzz::addSeed(add, std::string(1, '\0') + entries.str());

    // Texts the attributes write for values read from sample texts.
    const char* const samples[] = {"1", "-2.5e-3", "2019-Mar-05 14:03:27.25", "2019-03-05", "1 2 3 4 5 6",
                                   "a;b;c", "file:///tmp/x", "true"};
    for (unsigned kind = 0; kind < attributeTypeCount; ++kind)
        for (const char* sample : samples) {
            auto attribute = factory().createAttribute(attributeTypes[kind]);
            attribute->fromText(sample);
            // Selector 1, then the index of the attribute type, then the text.
            vorl::fuzz::addSeed(add, std::string(1, char(1)) + std::string(1, char(kind)) + attribute->toString());
        }

    kernel::CRProjectData tree("Project");
    tree.createDefaultChildren(true);
    // Selector 2, then a path that names a key, then "..", then the same key again.
    for (const std::string& key : tree.getKeys())
        vorl::fuzz::addSeed(add, std::string(1, char(2)) + "::" + key + "::..::" + key);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vorl::fuzz::Controls c(data, size, 2);
    const std::string rest(reinterpret_cast<const char*>(data), size);
    switch (c.byte(0) % 3) {
    // Only valueText() uses byte 1 as a control. The other two targets get it back in front of the
    // rest, so a seed's first payload byte, such as the leading colon of a path, is not lost.
    case 0: directory(std::string(1, char(c.byte(1))) + rest); break;
    case 1: valueText(c.byte(1), rest); break;
    default: paths(std::string(1, char(c.byte(1))) + rest); break;
    }
    return 0;
}
