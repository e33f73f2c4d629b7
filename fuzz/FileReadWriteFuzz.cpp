// Sectioned text readers on arbitrary bytes: a document is read the way a
// container reads it, written back with the writers and read again; then
// every value reader is run line by line over the raw input. Besides the
// sanitizers, the second read must give back what the first one read for
// every value that the text keeps exactly.
#include "core/FileReadWrite.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vorl::Coordinates;
using vorl::Vector;

// Arbitrary text is split into named sections, each read into a Probe, and the result is written
// out and read again. Probe holds the values of one section and derives from the reader class to
// reach its helpers; read() and write() must agree on the entry names, or a value would be lost
// between the two passes. readDocument() and writeDocument() handle the section headers around it,
// and sameExactParts() compares the two passes section by section. readRaw() then runs the single
// readers over the original text without regard to its structure.
class Probe : public vorl::FileReadWrite {
public:
    int i = 0;
    bool b = false;
    float f = 0.0f;
    double d = 0.0;
    std::string s;
    Coordinates<double> c{0};
    std::list<int> l;
    std::map<int, Vector> iv;
    std::map<std::string, double> sd;
    std::map<std::string, std::string> ss;
    std::map<int, int> xi;
    std::map<int, bool> xb;
    std::map<int, double> xd;
    std::map<int, std::string> xs;
    std::map<int, Coordinates<double>> xc;
    double a[3] = {0.0, 0.0, 0.0};

    void read(std::istream& in, bool) override
    {
        while (isEntry(in)) {
            const std::string name = readEntryName(in);
            if (name == "I")
                i = readIntValue(in);
            else if (name == "B")
                b = readBoolValue(in);
            else if (name == "F")
                f = readFloatValue(in);
            else if (name == "D")
                d = readDoubleValue(in);
            else if (name == "S")
                s = readStringValue(in);
            else if (name == "C")
                c = readDoubleCoordinatesValue(in);
            else if (name == "L")
                l = readIntList(in);
            else if (name == "IV")
                iv = readIntVectorMap(in);
            else if (name == "SD")
                sd = readStringDoubleMap(in);
            else if (name == "SS")
                ss = readStringStringMap(in);
            else if (name == "XI")
                insert(xi, readIndexedIntValue(in));
            else if (name == "XB")
                insert(xb, readIndexedBoolValue(in));
            else if (name == "XD")
                insert(xd, readIndexedDoubleValue(in));
            else if (name == "XS")
                insert(xs, readIndexedStringValue(in));
            else if (name == "XC")
                insert(xc, readIndexedDoubleCoordinatesValue(in));
            else if (name == "A")
                readDoubleArray(in, a, 3);
            else
                skipCurrentLine(in);
        }
    }

    // Every plain field is written, set or not. An indexed map gives one entry per element, so an
    // empty one writes nothing and comes back empty. Adding a field here needs a branch with the
    // same name in read().
    void write(std::ostream& out) override
    {
        writeValue(out, "I", i);
        writeValue(out, "B", b);
        writeValue(out, "F", f);
        writeValue(out, "D", d);
        writeValue(out, "S", s);
        writeValue(out, "C", c);
        writeList(out, "L", l);
        writeMap(out, "IV", iv);
        writeMap(out, "SD", sd);
        writeMap(out, "SS", ss);
        for (const auto& e : xi)
            writeIndexedValue(out, "XI", e.first, e.second);
        for (const auto& e : xb)
            writeIndexedValue(out, "XB", e.first, e.second);
        for (const auto& e : xd)
            writeIndexedValue(out, "XD", e.first, e.second);
        for (const auto& e : xs)
            writeIndexedValue(out, "XS", e.first, e.second);
        for (const auto& e : xc)
            writeIndexedValue(out, "XC", e.first, e.second);
        writeArray(out, "A", a, 3);
    }

    // What the text keeps exactly: ints, bools, texts, and the shape of the
    // floating-point values.
    bool sameExactParts(const Probe& o) const
    {
        // xd, xc and sd are compared by element count and c by component count, since their
        // numbers may change when printed as text. f, d, a and iv take no part. The size test on
        // xc must stay ahead of the loop below, which relies on it.
        if (i != o.i || b != o.b || s != o.s || l != o.l || ss != o.ss || xi != o.xi || xb != o.xb ||
            xs != o.xs || c.getComponentCount() != o.c.getComponentCount() || xd.size() != o.xd.size() ||
            xc.size() != o.xc.size() || sd.size() != o.sd.size())
            return false;
        // Both maps have the same size here, so testing p alone keeps q in range. Maps iterate in
        // key order, so equal key sets line up pair by pair.
        for (auto p = xc.begin(), q = o.xc.begin(); p != xc.end(); ++p, ++q) {
            if (p->first != q->first || p->second.getComponentCount() != q->second.getComponentCount())
                return false;
        }
        return true;
    }

    template <typename T>
    static void insert(std::map<int, T>& m, const std::pair<int, T>& v)
    {
        // The last value for an index wins: entries 4 -> 1 and then 4 -> 2 leave 2. A plain insert
        // would keep the 1.
        m.insert_or_assign(v.first, v.second);
    }

    // Every reader on whatever line comes next, in turn, until the end.
    static void readRaw(const std::string& text)
    {
        std::istringstream in(text);
        double buffer[5];
        // A reader that fails or consumes nothing may leave the stream short of its end, where
        // eof() stays false; the step limit ends the loop in that case.
        for (unsigned step = 0; !in.eof() && step < 100000; ++step) {
            // The readers take turns by step number, whatever the text holds. Step 19 of each
            // round of 20 has no case of its own and falls to the default, which skips a line.
            switch (step % 20) {
            case 0: getLineString(in, true); break;
            case 1: skipBlankSpace(in); break;
            case 2: readClassName(in); break;
            case 3: readIntValue(in); break;
            case 4: readBoolValue(in); break;
            case 5: readFloatValue(in); break;
            case 6: readDoubleValue(in); break;
            case 7: readStringValue(in); break;
            case 8: readDoubleCoordinatesValue(in); break;
            case 9: readDoubleArray(in, buffer, 5); break;
            case 10: readIndexedIntValue(in); break;
            case 11: readIndexedBoolValue(in); break;
            case 12: readIndexedDoubleValue(in); break;
            case 13: readIndexedStringValue(in); break;
            case 14: readIndexedDoubleCoordinatesValue(in); break;
            case 15: readIntList(in); break;
            case 16: readIntVectorMap(in); break;
            case 17: readStringDoubleMap(in); break;
            case 18: readStringStringMap(in); break;
            default: skipCurrentLine(in); break;
            }
        }
    }

    // Opens the protected helpers to the document loop below.
    using FileReadWrite::isClass;
    using FileReadWrite::previewFollowingEntryIntValue;
    using FileReadWrite::previewFollowingEntryStringValue;
    using FileReadWrite::readClassName;
    using FileReadWrite::skipBlankSpace;
    using FileReadWrite::skipCurrentLine;
    using FileReadWrite::writeClassName;
};

using Document = std::vector<std::pair<std::string, Probe>>;

// Reads sections until the end of the stream, keeping them in input order and keeping repeated
// names as separate sections. The previews are called only to show that they leave the read
// position alone; their results are dropped.
Document readDocument(std::istream& in)
{
    Document doc;
    while (!in.eof()) {
        if (Probe::isClass(in)) {
            doc.emplace_back(Probe::readClassName(in), Probe());
            const std::streampos before = in.tellg();
            Probe::previewFollowingEntryIntValue("I", in);
            Probe::previewFollowingEntryStringValue("S", in);
            if (in.tellg() != before)
                std::abort();  // a preview consumed input
            in >> doc.back().second;
        } else {
            // A line outside any section, such as text ahead of the first header, is dropped here.
            // It never reaches the written text, so it cannot upset the section count of the
            // second pass.
            Probe::skipCurrentLine(in);
        }
        if (in.fail() && !in.eof())
            std::abort();  // a failed stream short of its end would never reach it
    }
    return doc;
}

// Writes the sections in the order they were read, which lets the caller pair them by index. The
// document is not const because Probe's write() is not.
std::string writeDocument(Document& doc)
{
    std::ostringstream out;
    for (auto& section : doc) {
        Probe::writeClassName(out, section.first);
        out << section.second;
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Building the string from pointer and length keeps zero bytes inside the input, where a C
    // string would stop at the first.
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream in(text);
    Document first = readDocument(in);
    const std::string written = writeDocument(first);

    std::istringstream again(written);
    const Document second = readDocument(again);
    // The counts must be equal before the loop below, which indexes both documents with the same
    // k.
    if (second.size() != first.size())
        std::abort();
    for (std::size_t k = 0; k < first.size(); ++k) {
        // The reference is what the first pass stored, not the raw input, so a value the reader
        // altered on the way in is no difference as long as it then stays the same.
        if (second[k].first != first[k].first || !second[k].second.sameExactParts(first[k].second))
            std::abort();
    }

    Probe::readRaw(text);
    return 0;
}
