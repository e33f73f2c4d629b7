#pragma once

#include <cstddef>
#include <iosfwd>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/Coordinates.h"
#include "core/Vector.h"

namespace vorl {

// A double as the writers put it: in the stream's notation with 16
// significant digits, or with 17 where 16 would read back as another value
// (0.1 stays "0.1"; 0.1 + 0.2 is "0.30000000000000004").
struct ExactDouble {
    double value;
};
std::ostream& operator<<(std::ostream& out, ExactDouble number);

// Base of the library objects that store themselves as sectioned text.
//
// A document is a sequence of lines. A line whose first token is "[Name]"
// opens a section; the lines "name = value" that follow are its entries, up
// to the first line that is not an entry. Empty lines are skipped by the
// look-ahead tests; a line of white space only is not empty and ends a run of
// entries. A carriage return right before a line feed belongs to the line
// end, so documents written with CR LF read as their LF twins.
//
// The helpers never open, close or flush a stream: the caller owns and
// positions it. Readers take a line at a time and parse the copy, so bad
// values never put the caller's stream into a failed state; the only state
// they leave is end of file. Look-ahead needs a seekable stream; on one that
// cannot seek back, the look-ahead tests answer false and nothing is read.
//
// Protocol: an object's write() writes only its entries (the section owner
// writes the class line first); its read() loops while isEntry() is true,
// dispatching on readEntryName() to a value reader or to skipCurrentLine().
class FileReadWrite {
public:
    FileReadWrite() = default;
    FileReadWrite(const FileReadWrite&) = default;
    FileReadWrite& operator=(const FileReadWrite&) = default;
    virtual ~FileReadWrite();

    // The flag's meaning belongs to each implementing class; operator>>
    // passes false.
    virtual void read(std::istream& in, bool flag) = 0;
    virtual void write(std::ostream& out) = 0;

    // Longest line the readers keep, in bytes. The rest of a longer line is
    // consumed but dropped, so a damaged file cannot size an allocation.
    static constexpr std::size_t maxLineLength = std::size_t(16) << 20;

protected:
    // --- Lines ---------------------------------------------------------------
    // The next line without its line end. With peek, the stream is left where
    // it was. Empty, consuming nothing, when the stream is at its end.
    static std::string getLineString(std::istream& in, bool peek = false);
    // Consumes empty lines; the first non-empty line stays unread.
    static void skipBlankSpace(std::istream& in);
    static void skipCurrentLine(std::istream& in);
    // Both skip empty lines, then look at the next line without consuming it.
    static bool isClass(std::istream& in);
    static bool isEntry(std::istream& in);
    // First token of the next line, not consumed; empty lines are not skipped.
    static std::string readEntryName(std::istream& in);
    // Consumes the next line and returns its first token without the first
    // and last character; empty when the line has no token.
    static std::string readClassName(std::istream& in);
    // Look up an entry among the entry lines that follow, consuming nothing.
    // -1 or an empty string when no such entry comes before the next
    // non-entry line.
    static int previewFollowingEntryIntValue(std::string name, std::istream& in);
    static std::string previewFollowingEntryStringValue(std::string name, std::istream& in);

    // --- Value readers -------------------------------------------------------
    // Each consumes one whole line, skips its first two tokens (name and "=")
    // and ignores whatever follows the value. A value that does not parse, or
    // an integer outside its type's range, reads as 0 (false for bool, which
    // also takes any token other than 0 and 1 as false). A floating value
    // beyond its type's range reads as the largest finite value of its sign,
    // so that the written form of the extreme values reads back; lists and
    // maps go on after it. Coordinates and vectors
    // hold at most five components: a count outside 0..5 reads as an empty
    // coordinates value and ends a vector map.
    static int readIntValue(std::istream& in);
    static bool readBoolValue(std::istream& in);
    static float readFloatValue(std::istream& in);
    static double readDoubleValue(std::istream& in);
    // The text between the first two "'" after the "=", else empty.
    static std::string readStringValue(std::istream& in);
    static Coordinates<double> readDoubleCoordinatesValue(std::istream& in);
    // Fills at most count values; those that cannot be read stay untouched.
    static void readDoubleArray(std::istream& in, double* values, int count);
    static std::pair<int, int> readIndexedIntValue(std::istream& in);
    static std::pair<int, bool> readIndexedBoolValue(std::istream& in);
    static std::pair<int, double> readIndexedDoubleValue(std::istream& in);
    static std::pair<int, std::string> readIndexedStringValue(std::istream& in);
    static std::pair<int, Coordinates<double>> readIndexedDoubleCoordinatesValue(std::istream& in);
    // Lists and maps end at their terminator -1, or at the last complete
    // element when the line ends early or an element is malformed; a
    // repeated key keeps its last value.
    static std::list<int> readIntList(std::istream& in);
    static std::map<int, Vector> readIntVectorMap(std::istream& in);
    static std::map<std::string, double> readStringDoubleMap(std::istream& in);
    static std::map<std::string, std::string> readStringStringMap(std::istream& in);

    // --- Writers -------------------------------------------------------------
    // Each writes exactly one line ending in a line feed (writeClassName an
    // empty line first). Floating values go out with 16 significant digits;
    // the caller's precision is restored and no other format flag is touched,
    // so the stream is expected in its default notation. Names and texts are
    // not checked: white space in a name, or "'" or a line feed in a text,
    // does not read back.
    static void writeClassName(std::ostream& out, std::string_view name);
    static void writeValue(std::ostream& out, std::string_view name, const std::string& text);
    static void writeValue(std::ostream& out, std::string_view name, const char* text);
    static void writeValue(std::ostream& out, std::string_view name, int value);
    static void writeValue(std::ostream& out, std::string_view name, float value);
    static void writeValue(std::ostream& out, std::string_view name, double value);
    static void writeValue(std::ostream& out, std::string_view name, bool value);
    static void writeValue(std::ostream& out, std::string_view name, const Coordinates<double>& value);
    static void writeIndexedValue(std::ostream& out, std::string_view name, int index, const std::string& text);
    static void writeIndexedValue(std::ostream& out, std::string_view name, int index, const char* text);
    static void writeIndexedValue(std::ostream& out, std::string_view name, int index, int value);
    static void writeIndexedValue(std::ostream& out, std::string_view name, int index, double value);
    static void writeIndexedValue(std::ostream& out, std::string_view name, int index, bool value);
    static void writeIndexedValue(std::ostream& out, std::string_view name, int index,
                                  const Coordinates<double>& value);
    // An element -1 reads back as the end of the list.
    static void writeList(std::ostream& out, std::string_view name, const std::list<int>& values);
    static void writeMap(std::ostream& out, std::string_view name, const std::map<int, Vector>& values);
    static void writeMap(std::ostream& out, std::string_view name, const std::map<std::string, double>& values);
    static void writeMap(std::ostream& out, std::string_view name,
                         const std::map<std::string, std::string>& values);
    // The values only, no count: the reader is told the count.
    static void writeArray(std::ostream& out, std::string_view name, const double* values, int count);
};

// Lets the object read its entries, with flag false.
std::istream& operator>>(std::istream& in, FileReadWrite& object);
// Lets the object write its entries.
std::ostream& operator<<(std::ostream& out, FileReadWrite& object);

}  // namespace vorl
