// Model text readers on arbitrary bytes: the input is read as a data
// collection file and as a run of element sections (masses, springs, faces,
// sensors), each repaired and written again. Besides the sanitizers, what is
// written must read back to the same text once the repair has settled.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/DataCollection.h"
#include "model/Face.h"
#include "model/Mass.h"
#include "model/IntensitySensor.h"
#include "model/Spring.h"

namespace {

// Opens the section helpers to the loop below.
class Sections : public vorl::FileReadWrite {
public:
    void read(std::istream&, bool) override {}
    void write(std::ostream&) override {}
    using FileReadWrite::isClass;
    using FileReadWrite::isEntry;
    using FileReadWrite::previewFollowingEntryIntValue;
    using FileReadWrite::readClassName;
    using FileReadWrite::skipCurrentLine;
    using FileReadWrite::writeClassName;
};

// Shows what broke before stopping, so that a CI log is enough to reproduce.
[[noreturn]] void fail(const char* what, const std::string& input, const std::string& a = {},
                       const std::string& b = {})
{
    std::fprintf(stderr, "%s\n--- input ---\n%s\n--- first ---\n%s\n--- second ---\n%s\n", what,
                 input.c_str(), a.c_str(), b.c_str());
    std::abort();
}

vorl::ModelElement* createElement(const std::string& kind, int dimensionality)
{
    if (kind == "Mass")
        return new vorl::Mass(dimensionality);
    if (kind == "Spring")
        return new vorl::Spring(dimensionality);
    if (kind == "Face")
        return vorl::Face::createFace(dimensionality == 2 ? 2 : 3);
    if (kind == "Sensor")
        return new vorl::IntensitySensor(dimensionality);
    return nullptr;
}

// Reads every element section, repaired, and writes them all again.
std::string elementsRoundTrip(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream out;
    while (in.good()) {
        if (!Sections::isClass(in)) {
            Sections::skipCurrentLine(in);
            continue;
        }
        const std::string kind = Sections::readClassName(in);
        int d = Sections::previewFollowingEntryIntValue("Dimensionality", in);
        if (d < 1 || d > 5)
            d = 3;
        std::unique_ptr<vorl::ModelElement> e(createElement(kind, d));
        if (!e) {
            while (Sections::isEntry(in))
                Sections::skipCurrentLine(in);
            continue;
        }
        e->read(in, true);
        if (e->makeValid())
            fail("a second repair changed the element", text);
        e->writeSimulationStates = true;
        e->writeStateSystemBuffer = true;
        Sections::writeClassName(out, kind);
        e->write(out);
    }
    if (in.fail() && !in.eof())
        fail("the stream failed short of its end", text);
    return out.str();
}

std::string collectionRoundTrip(const std::string& text)
{
    vorl::DataCollection c;
    std::istringstream in(text);
    c.read(in, true);
    std::ostringstream out;
    c.write(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string elements = elementsRoundTrip(text);
    const std::string elementsAgain = elementsRoundTrip(elements);
    if (elementsAgain != elements)
        fail("elements do not read back", text, elements, elementsAgain);

    // The first repair may drop datasets whose sources only the second
    // reading finds missing (a named filter on an unnamed one); from then on
    // the text is stable.
    const std::string once = collectionRoundTrip(text);
    const std::string twice = collectionRoundTrip(once);
    const std::string thrice = collectionRoundTrip(twice);
    if (thrice != twice)
        fail("the collection does not read back", text, twice, thrice);
    return 0;
}
