#include "core/FileReadWrite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <type_traits>

namespace vorl {

namespace {

// Consumes up to and including the next line feed and returns the line
// without it. Keeps at most maxLineLength bytes, and drops a carriage return
// that ends the line. Like std::getline it sets end of file when the end was
// reached, and failure as well when nothing at all was there. The line goes
// into the given string, whose storage is reused.
void readLine(std::istream& in, std::string& line)
{
    line.clear();
    if (!in.good())
        return;
    // Chunks through istream::getline, which scans the stream buffer in bulk.
    char chunk[16384];
    bool extracted = false;
    bool truncated = false;
    bool atEnd = false;
    char last = '\0';
    for (;;) {
        in.getline(chunk, sizeof chunk, '\n');
        const std::streamsize got = in.gcount();
        const std::ios::iostate st = in.rdstate();
        if (st & std::ios::badbit)
            return;
        const bool delimiter = (st & (std::ios::eofbit | std::ios::failbit)) == 0;
        const std::size_t stored = static_cast<std::size_t>(delimiter ? got - 1 : got);
        extracted = extracted || got > 0;
        if (stored > 0) {
            const std::size_t room = FileReadWrite::maxLineLength - line.size();
            line.append(chunk, stored < room ? stored : room);
            truncated = truncated || stored > room;
            last = chunk[stored - 1];
        }
        if (delimiter)
            break;
        if (st & std::ios::eofbit) {
            atEnd = true;
            break;
        }
        // A full chunk without the line feed: go on with the same line.
        in.clear(st & ~std::ios::failbit);
    }
    if (last == '\r' && !truncated)
        line.pop_back();
    in.clear();
    if (atEnd)
        in.setstate(extracted ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
}

// A line read for one look or one value, in storage kept per thread: each
// line is read up to three times (looked at twice, then parsed), and a new
// string for each was most of the readers' allocations. Like the parsing
// stream, a nested use gets a string of its own.
class ScratchLine {
public:
    // The thread's slot is looked up once: each thread-local access in a
    // shared library is a call.
    ScratchLine() : slot(perThread()), text(slot.inUse ? own : slot.text)
    {
        if (&text == &slot.text)
            slot.inUse = true;
    }
    ~ScratchLine()
    {
        if (&text == &slot.text) {
            // A very long line's storage is not kept for the thread's life.
            if (text.capacity() > keptCapacity)
                std::string().swap(text);
            slot.inUse = false;
        }
    }
    ScratchLine(const ScratchLine&) = delete;
    ScratchLine& operator=(const ScratchLine&) = delete;

    // Consumes the next line.
    const std::string& read(std::istream& in)
    {
        readLine(in, text);
        return text;
    }

    // The next line, the stream left where it was; empty at the end.
    const std::string& peek(std::istream& in)
    {
        text.clear();
        if (!in.good())
            return text;
        const std::streampos start = in.tellg();
        if (start == std::streampos(-1))
            return text;
        readLine(in, text);
        in.clear();
        in.seekg(start);
        return text;
    }

private:
    static constexpr std::size_t keptCapacity = 64 * 1024;

    struct Slot {
        std::string text;
        bool inUse = false;
    };
    static Slot& perThread()
    {
        thread_local Slot slot;
        return slot;
    }
    Slot& slot;
    std::string own;
    std::string& text;
};

// The locale's character classes, looked up once for as long as the same
// locale comes back (a look-up is a dynamic cast).
const std::ctype<char>& ctypeOf(const std::locale& loc)
{
    // One thread-local object, so one look-up call per use.
    struct Cached {
        std::locale last;
        const std::ctype<char>* facet = &std::use_facet<std::ctype<char>>(last);
    };
    thread_local Cached cached;
    if (loc != cached.last) {
        cached.facet = &std::use_facet<std::ctype<char>>(loc);
        cached.last = loc;
    }
    return *cached.facet;
}

// Tokens split as formatted string extraction splits them, by the white
// space of the stream's locale.
class Tokenizer {
public:
    Tokenizer(const std::string& line, const std::locale& loc, std::size_t from = 0)
        : text(line), ctype(ctypeOf(loc)), pos(from)
    {
    }

    std::string_view next()
    {
        const std::size_t begin = advance();
        return std::string_view(text).substr(begin, pos - begin);
    }

    // Steps over the next token without copying it; false when there is none.
    bool skip()
    {
        const std::size_t begin = advance();
        return pos > begin;
    }

    std::size_t position() const { return pos; }

private:
    // Moves past the next token and returns where it began.
    std::size_t advance()
    {
        const char* const first = text.data();
        const char* const last = first + text.size();
        const char* const begin = ctype.scan_not(std::ctype_base::space, first + pos, last);
        pos = static_cast<std::size_t>(ctype.scan_is(std::ctype_base::space, begin, last) - first);
        return static_cast<std::size_t>(begin - first);
    }

    const std::string& text;
    const std::ctype<char>& ctype;
    std::size_t pos;
};

// Read-only stream buffer over a line held elsewhere, so parsing a value does
// not copy the line (the buffer is never written through, hence the cast).
// Seeks within the line are allowed, as quoted text needs.
class LineBuffer : public std::streambuf {
public:
    void setLine(const std::string& line)
    {
        char* begin = const_cast<char*>(line.data());
        setg(begin, begin, begin + line.size());
    }

    void clearLine() { setg(nullptr, nullptr, nullptr); }

protected:
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override
    {
        if (!(which & std::ios::in))
            return pos_type(off_type(-1));
        off_type base = 0;
        if (dir == std::ios::cur)
            base = gptr() - eback();
        else if (dir == std::ios::end)
            base = egptr() - eback();
        return seekpos(pos_type(base + off), which);
    }

    pos_type seekpos(pos_type pos, std::ios::openmode which) override
    {
        const off_type p = off_type(pos);
        if (!(which & std::ios::in) || p < 0 || p > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + p, egptr());
        return pos;
    }
};

// The stream the value readers parse through, one per thread and set to
// each line in turn: making a stream and giving it the caller's locale looks
// up its facets each time, which cost more than parsing a line's values.
struct ParsingStream {
    LineBuffer buffer;
    std::istream stream{&buffer};
    bool inUse = false;
};

// Formatted extraction from one line, with the caller's locale.
class LineParser {
public:
    LineParser(const std::string& line, const std::locale& loc) : text(line), parsing(shared()), stream(parsing.stream)
    {
        parsing.inUse = true;
        parsing.buffer.setLine(line);
        stream.clear();
        if (stream.getloc() != loc)
            stream.imbue(loc);
    }
    ~LineParser()
    {
        parsing.buffer.clearLine();
        parsing.inUse = false;
    }
    LineParser(const LineParser&) = delete;
    LineParser& operator=(const LineParser&) = delete;

    // Steps over tokens as string extraction would, without copying each
    // into a string (the entry's name often outgrows the short-string room).
    void skipTokens(int n)
    {
        if (!stream.good()) {
            stream.setstate(std::ios::failbit);
            return;
        }
        const std::streampos p = stream.tellg();
        Tokenizer tokens(text, stream.getloc(), static_cast<std::size_t>(static_cast<std::streamoff>(p)));
        for (int i = 0; i < n; ++i) {
            if (!tokens.skip()) {
                // Nothing left: extraction fails at the end of the line.
                stream.seekg(0, std::ios::end);
                stream.setstate(std::ios::failbit | std::ios::eofbit);
                return;
            }
        }
        stream.seekg(static_cast<std::streamoff>(tokens.position()));
        // A token that ends the line leaves the stream at its end.
        if (tokens.position() == text.size())
            stream.setstate(std::ios::eofbit);
    }

    bool token(std::string& out) { return static_cast<bool>(stream >> out); }

    // Leaves v untouched when nothing can be read or an integer overflows.
    template <typename T>
    bool number(T& v)
    {
        T t{};
        if (stream >> t) {
            v = t;
            return true;
        }
        if constexpr (std::is_floating_point_v<T>) {
            // On overflow the extraction stores the largest finite value and
            // fails. Accept it: the 16-digit text of the largest doubles
            // (1.797693134862316e+308) lies just beyond the range.
            if (t == std::numeric_limits<T>::max() || t == -std::numeric_limits<T>::max()) {
                stream.clear(stream.rdstate() & ~std::ios::failbit);
                v = t;
                return true;
            }
        }
        return false;
    }

    // The text strictly between the first "'" at or after the current
    // position and the next one; the position moves past the closing quote.
    bool quoted(std::string& out)
    {
        if (!stream.good())
            return false;
        const std::streampos p = stream.tellg();
        if (p == std::streampos(-1))
            return false;
        const std::size_t from = static_cast<std::size_t>(static_cast<std::streamoff>(p));
        const std::size_t open = text.find('\'', from);
        if (open == std::string::npos)
            return false;
        const std::size_t close = text.find('\'', open + 1);
        if (close == std::string::npos)
            return false;
        out.assign(text, open + 1, close - open - 1);
        stream.seekg(static_cast<std::streamoff>(close + 1));
        return true;
    }

    // Component count of a coordinates value, 0 when missing or outside 0..5.
    int componentCount(bool& valid)
    {
        int n = 0;
        valid = number(n) && n >= 0 && n <= Coordinates<double>::maxComponentCount;
        return valid ? n : 0;
    }

    Coordinates<double> coordinates()
    {
        bool valid = false;
        const int n = componentCount(valid);
        Coordinates<double> c(n);
        for (int i = 0; i < n; ++i) {
            if (!number(c[i]))
                break;
        }
        return c;
    }

private:
    // A reader never parses two lines at once; should one ever nest, the
    // inner one gets a stream of its own.
    static ParsingStream& shared()
    {
        thread_local ParsingStream perThread;
        if (!perThread.inUse)
            return perThread;
        thread_local std::list<ParsingStream> nested;
        for (ParsingStream& p : nested)
            if (!p.inUse)
                return p;
        return nested.emplace_back();
    }

    const std::string& text;
    ParsingStream& parsing;
    std::istream& stream;
};

// Sets the stream's precision to 16 for one writer call.
class Precision16 {
public:
    explicit Precision16(std::ostream& out) : stream(out), saved(out.precision(16)) {}
    ~Precision16() { stream.precision(saved); }
    Precision16(const Precision16&) = delete;
    Precision16& operator=(const Precision16&) = delete;

private:
    std::ostream& stream;
    std::streamsize saved;
};

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, ExactDouble number)
{
    // Decided in the C library's own notation (the thread's numeric locale
    // writes and reads it alike); the stream writes the digits in its own.
    int digits = 16;
    if (std::isfinite(number.value)) {
        char text[40];
        std::snprintf(text, sizeof text, "%.16g", number.value);
        if (std::strtod(text, nullptr) != number.value)
            digits = 17;
    }
    const std::streamsize saved = out.precision(digits);
    out << number.value;
    out.precision(saved);
    return out;
}

FileReadWrite::~FileReadWrite() = default;

std::istream& operator>>(std::istream& in, FileReadWrite& object)
{
    object.read(in, false);
    return in;
}

std::ostream& operator<<(std::ostream& out, FileReadWrite& object)
{
    object.write(out);
    return out;
}

// --- Lines -------------------------------------------------------------------

std::string FileReadWrite::getLineString(std::istream& in, bool peek)
{
    ScratchLine line;
    return peek ? line.peek(in) : line.read(in);
}

void FileReadWrite::skipBlankSpace(std::istream& in)
{
    // Decided on the first one or two characters, so a long line is never
    // read just to learn that it is not empty.
    while (in.good()) {
        const int c = in.peek();
        if (c == '\n') {
            in.ignore();
        } else if (c == '\r') {
            in.ignore();
            const int next = in.peek();
            if (next == '\n') {
                in.ignore();
            } else if (next != std::char_traits<char>::eof()) {
                in.unget();
                return;
            }
        } else {
            return;
        }
    }
}

void FileReadWrite::skipCurrentLine(std::istream& in)
{
    ScratchLine().read(in);
}

bool FileReadWrite::isClass(std::istream& in)
{
    skipBlankSpace(in);
    ScratchLine line;
    const std::string_view first = Tokenizer(line.peek(in), in.getloc()).next();
    return first.size() >= 2 && first.front() == '[' && first.back() == ']';
}

bool FileReadWrite::isEntry(std::istream& in)
{
    skipBlankSpace(in);
    ScratchLine line;
    Tokenizer tokens(line.peek(in), in.getloc());
    const std::string_view name = tokens.next();
    const std::string_view equals = tokens.next();
    return !name.empty() && equals == "=" && tokens.skip();
}

std::string FileReadWrite::readEntryName(std::istream& in)
{
    ScratchLine line;
    return std::string(Tokenizer(line.peek(in), in.getloc()).next());
}

std::string FileReadWrite::readClassName(std::istream& in)
{
    ScratchLine line;
    const std::string_view first = Tokenizer(line.read(in), in.getloc()).next();
    // A line without a token gives an empty name rather than an exception.
    if (first.size() < 2)
        return std::string();
    return std::string(first.substr(1, first.size() - 2));
}

int FileReadWrite::previewFollowingEntryIntValue(std::string name, std::istream& in)
{
    if (!in.good())
        return -1;
    const std::streampos start = in.tellg();
    if (start == std::streampos(-1))
        return -1;
    int result = -1;
    while (isEntry(in)) {
        if (readEntryName(in) == name) {
            result = readIntValue(in);
            break;
        }
        skipCurrentLine(in);
    }
    in.clear();
    in.seekg(start);
    return result;
}

std::string FileReadWrite::previewFollowingEntryStringValue(std::string name, std::istream& in)
{
    if (!in.good())
        return std::string();
    const std::streampos start = in.tellg();
    if (start == std::streampos(-1))
        return std::string();
    std::string result;
    while (isEntry(in)) {
        if (readEntryName(in) == name) {
            result = readStringValue(in);
            break;
        }
        skipCurrentLine(in);
    }
    in.clear();
    in.seekg(start);
    return result;
}

// --- Value readers -----------------------------------------------------------

int FileReadWrite::readIntValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    int v = 0;
    p.number(v);
    return v;
}

bool FileReadWrite::readBoolValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    bool v = false;
    p.number(v);
    return v;
}

float FileReadWrite::readFloatValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    float v = 0.0f;
    p.number(v);
    return v;
}

double FileReadWrite::readDoubleValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    double v = 0.0;
    p.number(v);
    return v;
}

std::string FileReadWrite::readStringValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::string v;
    p.quoted(v);
    return v;
}

Coordinates<double> FileReadWrite::readDoubleCoordinatesValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    return p.coordinates();
}

void FileReadWrite::readDoubleArray(std::istream& in, double* values, int count)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    if (!values)
        return;
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    for (int i = 0; i < count; ++i) {
        if (!p.number(values[i]))
            break;
    }
}

std::pair<int, int> FileReadWrite::readIndexedIntValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::pair<int, int> v(0, 0);
    if (p.number(v.first))
        p.number(v.second);
    return v;
}

std::pair<int, bool> FileReadWrite::readIndexedBoolValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::pair<int, bool> v(0, false);
    if (p.number(v.first))
        p.number(v.second);
    return v;
}

std::pair<int, double> FileReadWrite::readIndexedDoubleValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::pair<int, double> v(0, 0.0);
    if (p.number(v.first))
        p.number(v.second);
    return v;
}

std::pair<int, std::string> FileReadWrite::readIndexedStringValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::pair<int, std::string> v(0, std::string());
    if (p.number(v.first))
        p.quoted(v.second);
    return v;
}

std::pair<int, Coordinates<double>> FileReadWrite::readIndexedDoubleCoordinatesValue(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    int index = 0;
    if (!p.number(index))
        return std::pair<int, Coordinates<double>>(0, Coordinates<double>(0));
    return std::pair<int, Coordinates<double>>(index, p.coordinates());
}

std::list<int> FileReadWrite::readIntList(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::list<int> list;
    int v = 0;
    while (p.number(v) && v != -1)
        list.push_back(v);
    return list;
}

std::map<int, Vector> FileReadWrite::readIntVectorMap(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::map<int, Vector> map;
    int key = 0;
    while (p.number(key) && key != -1) {
        bool valid = false;
        const int n = p.componentCount(valid);
        if (!valid)
            break;
        Vector v(n, 0.0);
        int read = 0;
        while (read < n && p.number(v[read]))
            ++read;
        if (read < n)
            break;
        map.insert_or_assign(key, v);
    }
    return map;
}

std::map<std::string, double> FileReadWrite::readStringDoubleMap(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::map<std::string, double> map;
    std::string key;
    double value = 0.0;
    while (p.token(key) && key != "-1" && p.number(value))
        map[key] = value;
    return map;
}

std::map<std::string, std::string> FileReadWrite::readStringStringMap(std::istream& in)
{
    ScratchLine scratch;
    const std::string& line = scratch.read(in);
    LineParser p(line, in.getloc());
    p.skipTokens(2);
    std::map<std::string, std::string> map;
    std::string key;
    std::string value;
    while (p.token(key) && key != "-1" && p.quoted(value))
        map[key] = value;
    return map;
}

// --- Writers -----------------------------------------------------------------

void FileReadWrite::writeClassName(std::ostream& out, std::string_view name)
{
    out << '\n' << '[' << name << ']' << '\n';
}

void FileReadWrite::writeValue(std::ostream& out, std::string_view name, const std::string& text)
{
    out << name << " = '" << text << "'\n";
}

void FileReadWrite::writeValue(std::ostream& out, std::string_view name, const char* text)
{
    out << name << " = '" << orEmpty(text) << "'\n";
}

void FileReadWrite::writeValue(std::ostream& out, std::string_view name, int value)
{
    out << name << " = " << value << '\n';
}

void FileReadWrite::writeValue(std::ostream& out, std::string_view name, float value)
{
    Precision16 precision(out);
    out << name << " = " << static_cast<double>(value) << '\n';
}

void FileReadWrite::writeValue(std::ostream& out, std::string_view name, double value)
{
    out << name << " = " << ExactDouble{value} << '\n';
}

void FileReadWrite::writeValue(std::ostream& out, std::string_view name, bool value)
{
    out << name << " = " << (value ? '1' : '0') << '\n';
}

void FileReadWrite::writeValue(std::ostream& out, std::string_view name, const Coordinates<double>& value)
{
    const int n = value.getComponentCount();
    const double* c = value.data();
    out << name << " = " << n;
    for (int i = 0; i < n; ++i)
        out << ' ' << ExactDouble{c[i]};
    out << '\n';
}

void FileReadWrite::writeIndexedValue(std::ostream& out, std::string_view name, int index, const std::string& text)
{
    out << name << " = " << index << " '" << text << "'\n";
}

void FileReadWrite::writeIndexedValue(std::ostream& out, std::string_view name, int index, const char* text)
{
    out << name << " = " << index << " '" << orEmpty(text) << "'\n";
}

void FileReadWrite::writeIndexedValue(std::ostream& out, std::string_view name, int index, int value)
{
    out << name << " = " << index << ' ' << value << '\n';
}

void FileReadWrite::writeIndexedValue(std::ostream& out, std::string_view name, int index, double value)
{
    out << name << " = " << index << ' ' << ExactDouble{value} << '\n';
}

void FileReadWrite::writeIndexedValue(std::ostream& out, std::string_view name, int index, bool value)
{
    out << name << " = " << index << ' ' << (value ? '1' : '0') << '\n';
}

void FileReadWrite::writeIndexedValue(std::ostream& out, std::string_view name, int index,
                                      const Coordinates<double>& value)
{
    const int n = value.getComponentCount();
    const double* c = value.data();
    out << name << " = " << index << ' ' << n;
    for (int i = 0; i < n; ++i)
        out << ' ' << ExactDouble{c[i]};
    out << '\n';
}

void FileReadWrite::writeList(std::ostream& out, std::string_view name, const std::list<int>& values)
{
    out << name << " =";
    for (const int v : values)
        out << ' ' << v;
    out << " -1\n";
}

void FileReadWrite::writeMap(std::ostream& out, std::string_view name, const std::map<int, Vector>& values)
{
    out << name << " =";
    for (const auto& entry : values) {
        const int n = entry.second.getComponentCount();
        const double* c = entry.second.data();
        out << ' ' << entry.first << ' ' << n;
        for (int i = 0; i < n; ++i)
            out << ' ' << ExactDouble{c[i]};
    }
    out << " -1\n";
}

void FileReadWrite::writeMap(std::ostream& out, std::string_view name, const std::map<std::string, double>& values)
{
    out << name << " =";
    for (const auto& entry : values)
        out << ' ' << entry.first << ' ' << ExactDouble{entry.second};
    out << " -1\n";
}

void FileReadWrite::writeMap(std::ostream& out, std::string_view name,
                             const std::map<std::string, std::string>& values)
{
    out << name << " =";
    for (const auto& entry : values)
        out << ' ' << entry.first << " '" << entry.second << '\'';
    out << " -1\n";
}

void FileReadWrite::writeArray(std::ostream& out, std::string_view name, const double* values, int count)
{
    out << name << " =";
    for (int i = 0; values && i < count; ++i)
        out << ' ' << ExactDouble{values[i]};
    out << '\n';
}

}  // namespace vorl
