/*
 * Exercises a line-based text format in which a section is a bracketed class name followed by
 * lines of a name, an equals sign and a value. Format opens the protected line functions, Node
 * uses them to write and read one object, and readDocument and writeDocument handle several Nodes
 * in one stream. Reading depends on order: test the next line with isClass or isEntry, take its
 * name, then let one value reader finish the line. The tests cover exact output, whole documents,
 * and single readers fed with cut, malformed, oversized or unseekable input.
 */
#include "core/FileReadWrite.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorl::Coordinates;
using vorl::Vector;

// The line functions are protected: a format user opens them to the tests.
class Format : public vorl::FileReadWrite {
public:
    // Both do nothing here; Node overrides them with a real section body.
    void read(std::istream&, bool) override {}
    void write(std::ostream&) override {}

    using FileReadWrite::getLineString;
    using FileReadWrite::isClass;
    using FileReadWrite::isEntry;
    using FileReadWrite::previewFollowingEntryIntValue;
    using FileReadWrite::previewFollowingEntryStringValue;
    using FileReadWrite::readBoolValue;
    using FileReadWrite::readClassName;
    using FileReadWrite::readDoubleArray;
    using FileReadWrite::readDoubleCoordinatesValue;
    using FileReadWrite::readDoubleValue;
    using FileReadWrite::readEntryName;
    using FileReadWrite::readFloatValue;
    using FileReadWrite::readIndexedBoolValue;
    using FileReadWrite::readIndexedDoubleCoordinatesValue;
    using FileReadWrite::readIndexedDoubleValue;
    using FileReadWrite::readIndexedIntValue;
    using FileReadWrite::readIndexedStringValue;
    using FileReadWrite::readIntList;
    using FileReadWrite::readIntValue;
    using FileReadWrite::readIntVectorMap;
    using FileReadWrite::readStringDoubleMap;
    using FileReadWrite::readStringStringMap;
    using FileReadWrite::readStringValue;
    using FileReadWrite::skipBlankSpace;
    using FileReadWrite::skipCurrentLine;
    using FileReadWrite::writeArray;
    using FileReadWrite::writeClassName;
    using FileReadWrite::writeIndexedValue;
    using FileReadWrite::writeList;
    using FileReadWrite::writeMap;
    using FileReadWrite::writeValue;
};

// A small object following the protocol: entries by name, unknown names
// skipped, reading ends at the first non-entry line.
class Node : public Format {
public:
    int count = 0;
    std::string label;
    std::list<int> ids;
    // Starts with zero components rather than the default of one, so a section without this entry
    // leaves an empty position.
    Coordinates<double> position{0};
    std::map<int, Vector> directions;
    std::map<std::string, std::string> tags;
    // Written as one line per element, each with its own index, instead of one line for the whole
    // map.
    std::map<int, double> weights;  // an indexed entry

    void write(std::ostream& out) override
    {
        writeValue(out, "Count", count);
        writeValue(out, "Label", label);
        writeList(out, "Ids", ids);
        writeValue(out, "Position", position);
        writeMap(out, "Directions", directions);
        writeMap(out, "Tags", tags);
        for (const auto& w : weights)
            writeIndexedValue(out, "Weight", w.first, w.second);
    }

    void read(std::istream& in, bool) override
    {
        // Each pass has to consume the line it looked at, or the loop would see the same entry
        // again. A class line, a malformed line or the end of the stream makes isEntry false and
        // hands control back to the container.
        while (isEntry(in)) {
            const std::string name = readEntryName(in);
            // The name leaves the value in place, so the reader chosen here must match the form
            // that write uses for that entry. An unknown name skips its line, which keeps the
            // entries after it readable.
            if (name == "Count")
                count = readIntValue(in);
            else if (name == "Label")
                label = readStringValue(in);
            else if (name == "Ids")
                ids = readIntList(in);
            else if (name == "Position")
                position = readDoubleCoordinatesValue(in);
            else if (name == "Directions")
                directions = readIntVectorMap(in);
            else if (name == "Tags")
                tags = readStringStringMap(in);
            else if (name == "Weight")
                weights.insert(readIndexedDoubleValue(in));
            else
                skipCurrentLine(in);
        }
    }

    // Doubles are compared without a tolerance, so the round-trip tests demand exact values.
    bool operator==(const Node& o) const
    {
        return count == o.count && label == o.label && ids == o.ids && position == o.position &&
               directions == o.directions && tags == o.tags && weights == o.weights;
    }
};

// Takes at most five values: the component count stops at five, while the loop writes one
// component for each value.
Coordinates<double> coords(std::initializer_list<double> v)
{
    Coordinates<double> c(static_cast<int>(v.size()));
    int i = 0;
    for (double d : v)
        c[i++] = d;
    return c;
}

// Builds a section with each entry form, including text with blanks, small and large exponents and
// an empty vector. The seed goes into Count and Ids so that mixed-up sections show; it must not be
// -1, which would end the Ids list early on reading.
Node sampleNode(int seed)
{
    Node n;
    n.count = 7 + seed;
    n.label = "a b";
    n.ids = {1, 2, seed};
    n.position = coords({0.5, 2, 0.125});
    n.directions[3] = Vector(coords({1, 0, -2.5e-7}));
    // Negative keys are allowed except -1, which is the terminator of a map line. This element is
    // written as its key followed by the count 0.
    n.directions[-4] = Vector(coords({}));
    n.tags["unit"] = "mm";
    n.tags["note"] = "two words";
    n.weights[0] = 0.25;
    n.weights[2] = 1e20;
    return n;
}

// Container side of the protocol: sections by class name, anything else
// skipped line by line until the end.
std::map<std::string, Node> readDocument(std::istream& in)
{
    std::map<std::string, Node> sections;
    // Terminates because each pass consumes at least one line, either a class line or a skipped
    // one, until the stream reaches its end.
    while (!in.eof()) {
        if (Format::isClass(in)) {
            // Taking the name consumes the class line, so the extraction below starts at the first
            // entry. A class name that occurs twice reads into the same Node.
            const std::string cls = Format::readClassName(in);
            in >> sections[cls];
        } else {
            Format::skipCurrentLine(in);
        }
    }
    return sections;
}

std::string writeDocument(std::map<std::string, Node>& sections)
{
    std::ostringstream out;
    for (auto& s : sections) {
        // The class line brings its own empty line in front, which separates it from the entries
        // of the section before.
        Format::writeClassName(out, s.first);
        out << s.second;
    }
    return out.str();
}

std::string toCrLf(const std::string& lf)
{
    std::string out;
    for (char c : lf) {
        // Inserts the carriage return before each line feed and leaves the other characters alone.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

TEST(FileReadWriteWriters, SectionExampleIsByteExact)
{
    std::ostringstream out;
    Format::writeClassName(out, "Node");
    Format::writeValue(out, "Count", 7);
    Format::writeValue(out, "Label", std::string("a b"));
    Format::writeList(out, "L", {1, 2});
    Format::writeList(out, "E", {});
    Format::writeValue(out, "P", coords({0.5, 2}));
    // A list ends with -1, so the empty list still has a value on its line and passes as an entry.
    // Coordinates start with their count instead: 2 0.5 2 means two components, 0.5 and 2.
    EXPECT_EQ(out.str(), "\n[Node]\nCount = 7\nLabel = 'a b'\nL = 1 2 -1\nE = -1\nP = 2 0.5 2\n");
}

TEST(FileReadWriteWriters, EveryValueFormIsByteExact)
{
    // Declared outside the table because the two array cases capture it by reference and run only
    // in the loop below.
    const double values[] = {0.1, -3};
    struct Case {
        // Holding the call as a function lets one table cover writers with different argument
        // types, each run on a fresh stream.
        std::function<void(std::ostream&)> write;
        const char* expected;
    };
    // The text literals also check overload choice: without a form for const char*, a literal
    // would convert to bool before std::string and print as 1. A null pointer is written as empty
    // text.
    const Case cases[] = {
        {[](std::ostream& o) { Format::writeValue(o, "d", 0.1); }, "d = 0.1\n"},
        {[](std::ostream& o) { Format::writeValue(o, "d", 1.0 / 3.0); }, "d = 0.3333333333333333\n"},
        {[](std::ostream& o) { Format::writeValue(o, "d", 2.5e-7); }, "d = 2.5e-07\n"},
        {[](std::ostream& o) { Format::writeValue(o, "d", 1e20); }, "d = 1e+20\n"},
        {[](std::ostream& o) { Format::writeValue(o, "d", 2.0); }, "d = 2\n"},
        // Seventeen digits only where sixteen would read back as another value.
        {[](std::ostream& o) { Format::writeValue(o, "d", 0.1 + 0.2); }, "d = 0.30000000000000004\n"},
        {[](std::ostream& o) { Format::writeValue(o, "d", 14194038729309008.0); }, "d = 14194038729309008\n"},
        {[](std::ostream& o) { Format::writeIndexedValue(o, "x", 2, coords({0.1 + 0.2, 0.5})); },
         "x = 2 2 0.30000000000000004 0.5\n"},
        {[](std::ostream& o) { Format::writeValue(o, "f", 0.1f); }, "f = 0.1000000014901161\n"},
        {[](std::ostream& o) { Format::writeValue(o, "i", -42); }, "i = -42\n"},
        {[](std::ostream& o) { Format::writeValue(o, "b", true); }, "b = 1\n"},
        {[](std::ostream& o) { Format::writeValue(o, "b", false); }, "b = 0\n"},
        {[](std::ostream& o) { Format::writeValue(o, "s", "it's"); }, "s = 'it's'\n"},
        {[](std::ostream& o) { Format::writeValue(o, "s", static_cast<const char*>(nullptr)); }, "s = ''\n"},
        {[](std::ostream& o) { Format::writeValue(o, "c", coords({})); }, "c = 0\n"},
        {[](std::ostream& o) { Format::writeIndexedValue(o, "x", 3, "t"); }, "x = 3 't'\n"},
        {[](std::ostream& o) { Format::writeIndexedValue(o, "x", 3, std::string("t u")); }, "x = 3 't u'\n"},
        {[](std::ostream& o) { Format::writeIndexedValue(o, "x", -1, 5); }, "x = -1 5\n"},
        {[](std::ostream& o) { Format::writeIndexedValue(o, "x", 0, 0.1); }, "x = 0 0.1\n"},
        {[](std::ostream& o) { Format::writeIndexedValue(o, "x", 1, true); }, "x = 1 1\n"},
        {[](std::ostream& o) { Format::writeIndexedValue(o, "x", 2, coords({1.5, -2})); }, "x = 2 2 1.5 -2\n"},
        {[](std::ostream& o) {
             // Elements come out in key order, not in the order listed: key -2 with count 0, then
             // key 5 with count 1 and 0.1, then the terminator.
             Format::writeMap(o, "m", std::map<int, Vector>{{5, Vector(coords({0.1}))}, {-2, Vector(coords({}))}});
         },
         "m = -2 0 5 1 0.1 -1\n"},
        {[](std::ostream& o) { Format::writeMap(o, "m", std::map<std::string, double>{{"b", 0.5}, {"B", 1e-5}}); },
         "m = B 1e-05 b 0.5 -1\n"},
        {[](std::ostream& o) {
             Format::writeMap(o, "m", std::map<std::string, std::string>{{"k", "v w"}, {"a", ""}});
         },
         "m = a '' k 'v w' -1\n"},
        {[](std::ostream& o) { Format::writeMap(o, "m", std::map<std::string, std::string>{}); }, "m = -1\n"},
        {[&](std::ostream& o) { Format::writeArray(o, "a", values, 2); }, "a = 0.1 -3\n"},
        {[&](std::ostream& o) { Format::writeArray(o, "a", values, 0); }, "a =\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        c.write(out);
        EXPECT_EQ(out.str(), c.expected);
    }
}

// Random bit patterns, as doubles of every magnitude and sign: each reads
// back as the same value from each writer that takes a double.
TEST(FileReadWriteWriters, EveryFiniteDoubleReadsBackAsItself)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 bits(20270101);
    int tried = 0;
    while (tried < 20000) {
        const std::uint64_t b = bits();
        double v;
        // Copying the bytes turns the 64 random bits into a double without converting the number.
        std::memcpy(&v, &b, sizeof v);
        // Infinities and NaNs are left out and not counted, so the loop still tests 20000 finite
        // values.
        if (!std::isfinite(v))
            continue;
        ++tried;
        std::stringstream s;
        Format::writeValue(s, "d", v);
        Format::writeMap(s, "m", std::map<std::string, double>{{"k", v}});
        // Each reader consumes one line, so the reads must follow the order of the writes above.
        const double back = Format::readDoubleValue(s);
        const std::map<std::string, double> map = Format::readStringDoubleMap(s);
        // Comparing bytes is stricter than ==, which would accept 0.0 in place of -0.0.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << s.str();
        ASSERT_EQ(map.size(), 1u);
        ASSERT_EQ(std::memcmp(&map.at("k"), &v, sizeof v), 0) << s.str();
    }
}

TEST(FileReadWriteWriters, CallersPrecisionIsRestored)
{
    std::ostringstream out;
    out << std::setprecision(3);
    // Both writers need more digits than the three set here and must put the setting back, which
    // the last output shows by printing 0.333.
    Format::writeValue(out, "d", 1.0 / 3.0);
    Format::writeMap(out, "m", std::map<std::string, double>{{"k", 2.0 / 3.0}});
    out << 1.0 / 3.0;
    EXPECT_EQ(out.str(), "d = 0.3333333333333333\nm = k 0.6666666666666666 -1\n0.333");
}

TEST(FileReadWriteDocument, RoundTripsSectionsAndTheirDoubles)
{
    std::map<std::string, Node> doc{{"First", sampleNode(1)}, {"Second", sampleNode(2)}};
    const std::string text = writeDocument(doc);
    // These eight characters are the leading line feed and the seven of the bracketed name.
    ASSERT_EQ(text.substr(0, 8), "\n[First]");

    std::istringstream in(text);
    const auto back = readDocument(in);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back.at("First") == doc["First"]);
    EXPECT_TRUE(back.at("Second") == doc["Second"]);

    // 0.1 + 0.2 needs 17 digits, which it gets: 16 would read back as 0.3.
    std::stringstream s;
    Format::writeValue(s, "d", 0.1 + 0.2);
    EXPECT_EQ(Format::readDoubleValue(s), 0.1 + 0.2);

    // The 16-digit form of the largest doubles lies just beyond the range;
    // it still reads back, in plain values and inside maps alike.
    const double big = std::numeric_limits<double>::max();
    std::stringstream e;
    Format::writeValue(e, "d", -big);
    Format::writeMap(e, "m", std::map<std::string, double>{{"hi", big}, {"lo", 1.0}});
    // The clamp to the largest finite value makes this work: a number just out of range reads as
    // the limit with its sign, which is the value that was written.
    EXPECT_EQ(Format::readDoubleValue(e), -big);
    EXPECT_EQ(Format::readStringDoubleMap(e), (std::map<std::string, double>{{"hi", big}, {"lo", 1.0}}));
}

TEST(FileReadWriteDocument, CrLfDocumentReadsLikeItsLfTwin)
{
    std::map<std::string, Node> doc{{"First", sampleNode(1)}, {"Second", sampleNode(2)}};
    // An empty line inside a section is skipped in either line-end style.
    std::string lf = writeDocument(doc);
    // Only the first match gets the extra line, so the empty line falls inside the first section.
    // In the CRLF copy it becomes a lone carriage return and line feed, which must count as empty
    // as well.
    lf.insert(lf.find("Ids ="), "\n");
    const std::string crlf = toCrLf(lf);

    std::istringstream lfIn(lf), crlfIn(crlf);
    const auto fromLf = readDocument(lfIn);
    const auto fromCrLf = readDocument(crlfIn);
    ASSERT_EQ(fromCrLf.size(), 2u);
    EXPECT_TRUE(fromCrLf.at("First") == fromLf.at("First"));
    // Compared with the source object rather than the LF reading, so an error shared by both
    // readings would still show.
    EXPECT_TRUE(fromCrLf.at("Second") == doc["Second"]);

    std::istringstream line("a\r\nb\r\r\n\r\n");
    EXPECT_EQ(Format::getLineString(line), "a");
    EXPECT_EQ(Format::getLineString(line), "b\r");  // only the CR of the line end goes
    EXPECT_EQ(Format::getLineString(line), "");
}

TEST(FileReadWriteDocument, TruncatedDocumentsEndCleanly)
{
    std::map<std::string, Node> doc{{"First", sampleNode(1)}, {"Second", sampleNode(2)}};
    const std::string text = writeDocument(doc);
    // The match starts at the empty line before the second class line, so a cut here still
    // includes the line feed that ends the first section.
    const std::size_t secondStart = text.find("\n[Second]");
    // The upper bound is inclusive, so the cuts range from an empty document to the whole text. A
    // cut may fall inside a name, a number or quoted text.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::istringstream in(text.substr(0, cut));
        const auto back = readDocument(in);  // must reach the end, not hang
        ASSERT_TRUE(in.eof()) << cut;
        // Once the first section is complete it reads whole, wherever the cut.
        if (cut >= secondStart) {
            ASSERT_EQ(back.count("First"), 1u) << cut;
            EXPECT_TRUE(back.at("First") == doc["First"]) << cut;
        }
        EXPECT_LE(back.size(), 2u);
    }
}

TEST(FileReadWriteDocument, FileStreamRoundTrip)
{
    vorl::test::TempDir dir;
    // The two escaped bytes are one UTF-8 letter, which puts a non-ASCII name through the file
    // streams. The second escape ends by itself because m is not a hexadecimal digit.
    const std::string path = dir.file("n\xc3\xa4me.txt");
    std::map<std::string, Node> doc{{"Only", sampleNode(3)}};
    {
        // Binary mode on both sides keeps line ends as written on each platform. The enclosing
        // block closes the file, and so flushes it, before it is opened for reading.
        std::ofstream out(path, std::ios::binary);
        for (auto& s : doc) {
            Format::writeClassName(out, s.first);
            out << s.second;
        }
    }
    std::ifstream in(path, std::ios::binary);
    const auto back = readDocument(in);
    ASSERT_EQ(back.count("Only"), 1u);
    EXPECT_TRUE(back.at("Only") == doc["Only"]);
}

TEST(FileReadWriteLines, ClassAndEntryTests)
{
    struct Case {
        const char* text;
        bool isClass;
        bool isEntry;
    };
    // A class line needs both brackets in its first blank-separated token, so a name with a blank
    // fails. An entry needs a name, a token that is exactly one equals sign, and some value after
    // it.
    const Case cases[] = {
        {"\n\n[Node]\n", true, false},
        {"[Node] trailing words\n", true, false},
        {"[]\n", true, false},
        {"[My Class]\n", false, false},
        {"[\n", false, false},
        {"Name='x'\n", false, false},
        {"Name =\n", false, false},
        {"Name = 1\n", false, true},
        {"\n\nName = 'a'", false, true},
        {"Name == 1\n", false, false},
        {"  \t\nName = 1\n", false, false},  // white space only is not empty
        {"", false, false},
    };
    for (const Case& c : cases) {
        // Each test gets its own stream, because a look-ahead may already have dropped the leading
        // empty lines.
        std::istringstream a(c.text), b(c.text);
        EXPECT_EQ(Format::isClass(a), c.isClass) << c.text;
        EXPECT_EQ(Format::isEntry(b), c.isEntry) << c.text;
    }
}

TEST(FileReadWriteLines, LookAheadConsumesOnlyEmptyLines)
{
    std::istringstream in("\n\nName = 5\nNext = 'x'\n");
    EXPECT_TRUE(Format::isEntry(in));
    // The look-ahead form returns the line and leaves it unread, so the name and value that follow
    // still come from it.
    EXPECT_EQ(Format::getLineString(in, true), "Name = 5");
    EXPECT_EQ(Format::readEntryName(in), "Name");
    EXPECT_EQ(Format::readIntValue(in), 5);
    EXPECT_EQ(Format::readEntryName(in), "Next");
    EXPECT_EQ(Format::readStringValue(in), "x");
    EXPECT_EQ(Format::getLineString(in, true), "");
    // A failed state is accepted only together with the end of the stream.
    EXPECT_FALSE(in.fail() && !in.eof());

    std::istringstream last("[End]");  // no final line feed
    EXPECT_EQ(Format::getLineString(last, true), "[End]");
    // Looking at a last line without a line feed runs into the end, so the end state must be
    // cleared again. Otherwise a loop that tests eof would stop before reading this line.
    EXPECT_FALSE(last.eof());
    EXPECT_EQ(Format::readClassName(last), "End");
    // Consuming the same line does leave the stream at its end, and later reads give empty lines.
    EXPECT_TRUE(last.eof());
    EXPECT_EQ(Format::getLineString(last), "");

    std::istringstream blank("\n\n\n");
    Format::skipBlankSpace(blank);
    EXPECT_TRUE(blank.eof());
}

TEST(FileReadWriteLines, ReadClassNameOnLinesWithoutAProperToken)
{
    std::istringstream in("   \n[A]\nx\n");
    // A line of blanks is not skipped like an empty one: it counts as a line without a class name,
    // and the next call gets the line after it.
    EXPECT_EQ(Format::readClassName(in), "");  // consumed, no exception
    EXPECT_EQ(Format::readClassName(in), "A");
    EXPECT_EQ(Format::readClassName(in), "");
}

TEST(FileReadWriteLines, PreviewStopsAtSectionEndAndConsumesNothing)
{
    const std::string text =
        "Type = 'Gauss'\nOther = 3\nID = 12\nLabel = 'here'\n\n[Next]\nLater = 9\nLabelX = 'no'\n";
    std::istringstream in(text);
    // The walk passes over Type and Other to reach ID, then puts the stream back, so the previews
    // can ask for names in any order.
    EXPECT_EQ(Format::previewFollowingEntryIntValue("ID", in), 12);
    EXPECT_EQ(Format::previewFollowingEntryStringValue("Type", in), "Gauss");
    // The class line ends the search although Later exists below it. Since -1 stands for a missing
    // entry, a stored -1 looks the same to the caller.
    EXPECT_EQ(Format::previewFollowingEntryIntValue("Later", in), -1);  // only in a later section
    // Names must match in full: Label in this section does not answer for LabelX.
    EXPECT_EQ(Format::previewFollowingEntryStringValue("LabelX", in), "");
    EXPECT_EQ(Format::getLineString(in, true), "Type = 'Gauss'");

    // Reaching the end during the walk leaves the stream readable.
    std::istringstream shortIn("A = 1\nB = 2");
    EXPECT_EQ(Format::previewFollowingEntryIntValue("Z", shortIn), -1);
    EXPECT_TRUE(shortIn.good());
    EXPECT_EQ(Format::readEntryName(shortIn), "A");

    std::istringstream empty("");
    EXPECT_EQ(Format::previewFollowingEntryIntValue("A", empty), -1);
}

TEST(FileReadWriteReaders, QuotedText)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    // The text runs from the first quote to the next one and knows no escapes, so a quote inside
    // ends it and the rest of the line is ignored. Without a closing quote the result is empty.
    const Case cases[] = {
        {"S = 'it's'\n", "it"},
        {"S = abc\n", ""},
        {"S = ''\n", ""},
        {"S = 'open\n", ""},
        {"S = 'a  b' tail 'c'\n", "a  b"},
        {"S =\n", ""},
        {"S = pre'x'\n", "x"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        EXPECT_EQ(Format::readStringValue(in), c.expected) << c.line;
        // Even a line without usable text has to be consumed, or the next reader would start on
        // it.
        EXPECT_TRUE(in.get() == EOF) << "line not consumed: " << c.line;
    }
    std::istringstream idx("S = 4 'v w'\n");
    EXPECT_EQ(Format::readIndexedStringValue(idx), (std::pair<int, std::string>(4, "v w")));
}

// ':' is white space besides the usual ones.
class ColonSpace : public std::ctype<char> {
public:
    // The base class keeps only a pointer to the table and does not delete it. The function is
    // static, so it can be called before the base is constructed.
    ColonSpace() : std::ctype<char>(table()) {}

private:
    static const mask* table()
    {
        // Built once and kept until the program ends, so the pointer stays valid for each facet
        // and locale that uses it.
        static const std::vector<mask> t = [] {
            std::vector<mask> m(classic_table(), classic_table() + table_size);
            // Adds the white-space bit to the bits the colon already has in the copied classic
            // table.
            m[static_cast<unsigned char>(':')] |= space;
            return m;
        }();
        return t.data();
    }
};

class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

TEST(FileReadWriteReaders, EachReadUsesItsOwnStreamsLocale)
{
    // Each locale takes over its new facet and deletes it with the last copy of the locale.
    const std::locale colons(std::locale::classic(), new ColonSpace);
    const std::locale commas(std::locale::classic(), new CommaDecimal);
    // Streams one after the other: neither a locale nor a failed parse of
    // one read carries over to the next.
    for (int round = 0; round < 2; ++round) {
        // With the colon as white space this splits into N, = and 4, a complete entry.
        std::istringstream c("N:=:4\n");
        c.imbue(colons);
        EXPECT_TRUE(Format::isEntry(c));
        EXPECT_EQ(Format::readEntryName(c), "N");
        EXPECT_EQ(Format::readIntValue(c), 4);
        // In the default locale the same characters form one token, so there is no entry and the
        // name is the whole line.
        std::istringstream plain("N:=:4\n");
        EXPECT_FALSE(Format::isEntry(plain));
        EXPECT_EQ(Format::readEntryName(plain), "N:=:4");
        std::istringstream comma("V = 2,5\n");
        comma.imbue(commas);
        EXPECT_EQ(Format::readDoubleValue(comma), 2.5);
        // This parse fails and gives 0; the read from the next stream shows that the failure does
        // not stick.
        std::istringstream bad("V = x\n");
        EXPECT_EQ(Format::readDoubleValue(bad), 0.0);
        // With a point as decimal sign the number ends at the comma, so 2 is read and 3.5 is never
        // reached.
        std::istringstream point("V = 2,5 3.5\n");
        EXPECT_EQ(Format::readDoubleValue(point), 2.0);
    }
}

TEST(FileReadWriteReaders, PlainValuesThatDoNotParseReadAsZero)
{
    struct Case {
        const char* value;
        int i;
        bool b;
        float f;
        double d;
    };
    // Parsing stops at the first character that does not fit, so 0.5e1 is 0 as an int but 5 as a
    // double, and 1e39 is 1 as an int. An int out of range gives 0, while float and double stop at
    // their largest finite value with the sign kept. A bool is true just for the integer 1, so 2
    // reads as false.
    const Case cases[] = {
        {"12", 12, false, 12.0f, 12.0},
        {"1", 1, true, 1.0f, 1.0},
        {"0.5e1", 0, false, 5.0f, 5.0},
        {"2", 2, false, 2.0f, 2.0},
        {"abc", 0, false, 0.0f, 0.0},
        {"99999999999999999999", 0, false, 1e20f, 1e20},
        {"1e39", 1, true, std::numeric_limits<float>::max(), 1e39},
        {"-1e400", -1, false, -std::numeric_limits<float>::max(), -std::numeric_limits<double>::max()},
        {"-7x", -7, false, -7.0f, -7.0},
        {"nan", 0, false, 0.0f, 0.0},
    };
    for (const Case& c : cases) {
        // The trailing word shows that one token is taken and the remainder of the line does no
        // harm.
        const std::string line = std::string("V = ") + c.value + " rest\n";
        // Four separate streams are needed because each reader consumes the line.
        std::istringstream i(line), b(line), f(line), d(line);
        EXPECT_EQ(Format::readIntValue(i), c.i) << c.value;
        EXPECT_EQ(Format::readBoolValue(b), c.b) << c.value;
        EXPECT_EQ(Format::readFloatValue(f), c.f) << c.value;
        EXPECT_EQ(Format::readDoubleValue(d), c.d) << c.value;
        EXPECT_FALSE(i.fail() && !i.eof()) << "caller's stream must not fail: " << c.value;
    }
}

TEST(FileReadWriteReaders, ListsAndMapsEndAtTerminatorOrLastCompleteElement)
{
    auto list = [](const char* line) {
        std::istringstream in(line);
        return Format::readIntList(in);
    };
    // The first -1 ends the list and what follows is ignored. A missing terminator is accepted,
    // and a token that is no int, or is too large for one, ends the list with the numbers before
    // it kept.
    EXPECT_EQ(list("L = 1 2 -1 3 -1\n"), (std::list<int>{1, 2}));
    EXPECT_EQ(list("L = -1\n"), (std::list<int>{}));
    EXPECT_EQ(list("L = 1 2\n"), (std::list<int>{1, 2}));
    EXPECT_EQ(list("L = 1 x 3 -1\n"), (std::list<int>{1}));
    EXPECT_EQ(list("L = 1 99999999999 3 -1\n"), (std::list<int>{1}));

    auto sd = [](const char* line) {
        std::istringstream in(line);
        return Format::readStringDoubleMap(in);
    };
    // A repeated key takes the later value, so a ends as 3.
    EXPECT_EQ(sd("M = a 1 b 2.5 a 3 -1\n"), (std::map<std::string, double>{{"a", 3}, {"b", 2.5}}));
    // The terminator counts only where a key is expected; -1 there ends the map and b is not read.
    EXPECT_EQ(sd("M = a 1 -1 2 b 4 -1\n"), (std::map<std::string, double>{{"a", 1}}));
    // A key without a value is dropped, and the complete elements before it stay.
    EXPECT_EQ(sd("M = a 1 b\n"), (std::map<std::string, double>{{"a", 1}}));

    auto ss = [](const char* line) {
        std::istringstream in(line);
        return Format::readStringStringMap(in);
    };
    EXPECT_EQ(ss("M = a 'x y' b '' a 'z' -1\n"),
              (std::map<std::string, std::string>{{"a", "z"}, {"b", ""}}));
    EXPECT_EQ(ss("M = a 'x' -1 'y' -1\n"), (std::map<std::string, std::string>{{"a", "x"}}));
    // An unclosed quote makes its element incomplete, so b is dropped.
    EXPECT_EQ(ss("M = a 'x' b 'open\n"), (std::map<std::string, std::string>{{"a", "x"}}));
    // The closing quote ends the value by itself; no blank is needed before the next key.
    EXPECT_EQ(ss("M = a 'x'b 'y' -1\n"), (std::map<std::string, std::string>{{"a", "x"}, {"b", "y"}}));

    auto iv = [](const char* line) {
        std::istringstream in(line);
        return Format::readIntVectorMap(in);
    };
    // Splits into key 2 with two components 0.5 and 1, key 7 with none, and key 2 again with the
    // single component 9, followed by the terminator.
    const auto m = iv("M = 2 2 0.5 1 7 0 2 1 9 -1\n");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at(2), Vector(coords({9})));  // repeated key: the later one
    EXPECT_EQ(m.at(7).getComponentCount(), 0);
    EXPECT_EQ(iv("M = 1 2 0.5\n").size(), 0u);                // element cut short
    EXPECT_EQ(iv("M = 1 1 0.5 3 6 1 2 3 4 5 6 -1\n").size(), 1u);  // count above five
    // A negative count ends the map at once, so the well-formed element for key 4 is not read
    // either.
    EXPECT_EQ(iv("M = 1 -1 4 1 1 -1\n").size(), 0u);
    EXPECT_EQ(iv("M = 1 2147483648 4 -1\n").size(), 0u);
}

TEST(FileReadWriteReaders, CoordinatesAndIndexedValues)
{
    struct Case {
        const char* line;
        Coordinates<double> expected;
    };
    // A count outside 0 to 5, or too large for an int, gives no components at all. With a valid
    // count the unreadable components stay 0, so 3 1 x becomes 1 0 0.
    const Case cases[] = {
        {"P = 3 1 2.5 -3\n", coords({1, 2.5, -3})},
        {"P = 5 1 2 3 4 5\n", coords({1, 2, 3, 4, 5})},
        {"P = 0\n", coords({})},
        {"P =\n", coords({})},
        {"P = 6 1 2 3 4 5 6\n", coords({})},
        {"P = -1 1\n", coords({})},
        {"P = 2147483647 1\n", coords({})},
        {"P = 99999999999 1\n", coords({})},
        {"P = 3 1 x\n", coords({1, 0, 0})},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        EXPECT_EQ(Format::readDoubleCoordinatesValue(in), c.expected) << c.line;
        // Skips the four characters before the value and puts the index 9 there instead. For the
        // line without a value those four include the line feed, so the indexed line ends right
        // after the index.
        std::istringstream idx(std::string("P = 9 ") + (c.line + 4));
        const auto p = Format::readIndexedDoubleCoordinatesValue(idx);
        EXPECT_EQ(p.first, 9);
        EXPECT_EQ(p.second, c.expected) << c.line;
    }

    std::istringstream in("I = 3 -4\nB = 2 1\nD = 1 0.25\nX = q 5\n");
    EXPECT_EQ(Format::readIndexedIntValue(in), (std::pair<int, int>(3, -4)));
    EXPECT_EQ(Format::readIndexedBoolValue(in), (std::pair<int, bool>(2, true)));
    EXPECT_EQ(Format::readIndexedDoubleValue(in), (std::pair<int, double>(1, 0.25)));
    // An index that cannot be read makes the value 0 too; the 5 behind it is not used.
    EXPECT_EQ(Format::readIndexedIntValue(in), (std::pair<int, int>(0, 0)));

    // At the end of the stream the readers see an empty line.
    EXPECT_EQ(Format::readIndexedDoubleValue(in), (std::pair<int, double>(0, 0.0)));
    EXPECT_EQ(Format::readIndexedStringValue(in), (std::pair<int, std::string>(0, "")));
    EXPECT_EQ(Format::readIndexedDoubleCoordinatesValue(in).second.getComponentCount(), 0);
}

TEST(FileReadWriteReaders, DoubleArrayFillsAtMostCount)
{
    // The -1 entries mark elements that were not written.
    double buf[4] = {-1, -1, -1, -1};
    std::istringstream in("A = 1 2 3 4 5\nA = 7 x 9\n");
    Format::readDoubleArray(in, buf, 3);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(buf[3], -1);
    Format::readDoubleArray(in, buf, 4);  // untouched past what can be read
    EXPECT_EQ(buf[0], 7);
    // The x stops the read after the first element, so this 2 is left from the line before and the
    // 9 is not stored further on.
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(buf[3], -1);
    std::istringstream neg("A = 1\n");
    // A negative count stores nothing, and the first element keeps its 7.
    Format::readDoubleArray(neg, buf, -5);
    EXPECT_EQ(buf[0], 7);
}

TEST(FileReadWriteReaders, HostileLinesStayBounded)
{
    // An overlong line is consumed whole but kept only up to the limit.
    std::string huge = "S = '" + std::string(vorl::FileReadWrite::maxLineLength + 10, 'x') + "'\nN = 4\n";
    std::istringstream in(huge);
    EXPECT_TRUE(Format::isEntry(in));
    EXPECT_EQ(Format::readStringValue(in), "");  // the closing quote was cut off
    // Reading 4 shows that the cut-off tail was thrown away with its line and not taken for the
    // next one.
    EXPECT_EQ(Format::readIntValue(in), 4);

    // Embedded NUL bytes are ordinary token characters.
    const std::string nul("N\0 = 'a\0b'\n", 11);
    std::istringstream nulIn(nul);
    EXPECT_TRUE(Format::isEntry(nulIn));
    // The expected strings need explicit lengths, since a plain literal would end at its first NUL
    // and compare only the N.
    EXPECT_EQ(Format::readEntryName(nulIn), std::string("N\0", 2));
    EXPECT_EQ(Format::readStringValue(nulIn), std::string("a\0b", 3));
}

TEST(FileReadWriteReaders, StreamThatCannotSeekIsNotReadAhead)
{
    // A one-way buffer: tellg fails, so look-ahead answers false and consumes
    // nothing; consuming readers still work.
    class OneWay : public std::streambuf {
    public:
        // The base class offers no seeking unless it is overridden, which is what makes tellg
        // fail. The read area points into the member string, which is complete when this body
        // runs.
        explicit OneWay(std::string s) : data(std::move(s)) { setg(&data[0], &data[0], &data[0] + data.size()); }

    private:
        std::string data;
    };
    OneWay buf("[A]\nN = 1\n");
    std::istream in(&buf);
    // Without a position to return to, the answer is false even though a class line is next.
    EXPECT_FALSE(Format::isClass(in));
    EXPECT_EQ(Format::previewFollowingEntryIntValue("N", in), -1);
    // Gets the name that isClass could not confirm, which also shows that the two look-aheads took
    // nothing from the buffer.
    EXPECT_EQ(Format::readClassName(in), "A");
    EXPECT_EQ(Format::readIntValue(in), 1);
}
