/*
 * Screens the text of a MetaImage header line by line and lets MetaIO parse just the lines that
 * passed. The file entry loads the start of the file into memory and goes on through the stream
 * entry, so both share one check. That check sorts each key into a kind, and the kind fixes how
 * many numbers its value must hold. NDims has to come before the fields it sizes, because their
 * counts are compared as each line is met. A refused header never reaches the image, and the
 * reason says why.
 */
#include "io/MetaImageHeaderCheck.h"

#include <QFile>

#include <vtkmetaio/metaImage.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>
#include <vector>

namespace krv {

namespace {

// Bounds the checked text and also how much the file entry loads before it stops.
constexpr std::size_t headerLimit = std::size_t(1) << 20;
constexpr std::size_t lineLimit = 1000;
// MetaIO keeps field names and string values in 255-byte buffers.
constexpr std::size_t textLimit = 254;
constexpr int maxDims = 10;

// The kind sets the count: one for Number and Integer, four for Four, NDims for the PerAxis kinds,
// NDims squared for Matrix. The Integer kinds also demand whole numbers in int range.
enum class Kind { Text, Number, Integer, PerAxis, PerAxisInteger, Matrix, Four, NDims };

struct Field {
    const char* name;
    Kind kind;
};

// The numeric fields MetaIO's image knows; any other key is read as text.
constexpr Field fields[] = {
    {"NDims", Kind::NDims},
    {"DimSize", Kind::PerAxisInteger},
    {"ElementSpacing", Kind::PerAxis},
    {"ElementSize", Kind::PerAxis},
    {"Offset", Kind::PerAxis},
    {"Origin", Kind::PerAxis},
    {"Position", Kind::PerAxis},
    {"CenterOfRotation", Kind::PerAxis},
    {"TransformMatrix", Kind::Matrix},
    {"Rotation", Kind::Matrix},
    {"Orientation", Kind::Matrix},
    {"Color", Kind::Four},
    {"SequenceID", Kind::Four},
    {"HeaderSize", Kind::Integer},
    {"ElementNumberOfChannels", Kind::Integer},
    {"ID", Kind::Integer},
    {"ParentID", Kind::Integer},
    {"CompressedDataSize", Kind::Number},
    {"ElementMin", Kind::Number},
    {"ElementMax", Kind::Number},
    {"ElementToIntensityFunctionSlope", Kind::Number},
    {"ElementToIntensityFunctionOffset", Kind::Number},
};

// Compares without regard to case, so "ndims" gets the numeric checks of NDims instead of passing
// as text. The casts matter because tolower is undefined for negative char values.
bool sameKey(const std::string& key, const char* name)
{
    const std::size_t n = std::strlen(name);
    if (key.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// An unknown key falls back to Text, so its value still gets the length check.
Kind kindOf(const std::string& key)
{
    for (const Field& f : fields)
        if (sameKey(key, f.name))
            return f.kind;
    return Kind::Text;
}

// Also strips the '\r' that getline leaves on lines ending in CRLF. Blank input gives an empty
// string.
std::string trim(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos)
        return std::string();
    const std::size_t e = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(b, e - b + 1);
}

// Plain decimal numbers only: what a stream reads the same way as strtod.
bool parseNumber(const std::string& token, double& value)
{
    // The character filter keeps out forms strtod would accept, such as "inf", "nan" and
    // hexadecimal.
    if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    // The end test refuses "1.2.3", where strtod stops at the second dot. ERANGE refuses "1e999".
    return end == token.c_str() + token.size() && errno != ERANGE && std::isfinite(value);
}

// Empty text succeeds with no values; the caller's count check then refuses it.
bool parseNumbers(const std::string& text, std::vector<double>& values)
{
    std::istringstream in(text);
    std::string token;
    values.clear();
    while (in >> token) {
        double v = 0;
        // The size test keeps a long line from filling the vector; the largest legal list is a 10
        // x 10 matrix. The exact count is left to the caller.
        if (!parseNumber(token, v) || values.size() > std::size_t(maxDims * maxDims))
            return false;
        values.push_back(v);
    }
    return true;
}

bool isWhole(double v, double low, double high) { return v == std::floor(v) && v >= low && v <= high; }

bool fail(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

}  // namespace

// Succeeds at one place, the ElementDataFile line. On failure checkedText may hold part of the
// header, so use it after a true result only.
bool checkMetaImageHeader(std::istream& in, std::string& checkedText, std::string& reason)
{
    checkedText.clear();
    reason.clear();
    int dims = 0;
    std::string line;
    std::size_t lines = 0;
    while (std::getline(in, line)) {
        // With >= there is still room for the newline added below, so the text never grows past
        // headerLimit.
        if (checkedText.size() + line.size() >= headerLimit || ++lines > lineLimit)
            return fail(reason, "the header is too long");
        // Code working on C strings ends a line at a NUL, so it could read something other than
        // what was checked here.
        if (line.find('\0') != std::string::npos)
            return fail(reason, "the header holds a NUL byte");
        checkedText += line;
        checkedText += '\n';
        if (trim(line).empty())
            continue;
        // The first separator splits the line: "Comment = a:b" gives the key "Comment" and the
        // value "a:b".
        const std::size_t separator = line.find_first_of("=:");
        if (separator == std::string::npos)
            return fail(reason, "a header line without '=': " + trim(line).substr(0, 40));
        const std::string key = trim(line.substr(0, separator));
        const std::string value = trim(line.substr(separator + 1));
        if (key.empty() || key.size() > textLimit)
            return fail(reason, "a header key is empty or longer than 254 characters");
        const Kind kind = kindOf(key);
        std::vector<double> numbers;
        if (kind != Kind::Text && !parseNumbers(value, numbers))
            return fail(reason, "'" + key + "' holds something other than finite numbers");
        std::size_t wanted = 1;
        switch (kind) {
        case Kind::Text:
            if (value.size() > textLimit)
                return fail(reason, "the value of '" + key + "' is longer than 254 characters");
            // Stopping here leaves the stream just behind this line, so element data that follows
            // in the same file is not taken for header lines.
            if (sameKey(key, "ElementDataFile"))
                return true;
            continue;
        case Kind::NDims:
            // A second NDims would change the size after earlier fields were checked against the
            // first one.
            if (dims != 0)
                return fail(reason, "NDims is given twice");
            if (numbers.size() != 1 || !isWhole(numbers[0], 1, maxDims))
                return fail(reason, "'NDims = " + value.substr(0, 40) + "' unsupported");
            dims = int(numbers[0]);
            continue;
        case Kind::Number:
        case Kind::Integer:
            wanted = 1;
            break;
        case Kind::Four:
            wanted = 4;
            break;
        case Kind::PerAxis:
        case Kind::PerAxisInteger:
        case Kind::Matrix:
            if (dims == 0)
                return fail(reason, "'" + key + "' comes before NDims");
            // For NDims = 3 a matrix needs 9 values and a per-axis field 3. dims is at most 10, so
            // the product cannot overflow.
            wanted = kind == Kind::Matrix ? std::size_t(dims * dims) : std::size_t(dims);
            break;
        }
        if (numbers.size() != wanted)
            return fail(reason, "'" + key + "' holds " + std::to_string(numbers.size()) + " values, not " +
                                    std::to_string(wanted));
        // SequenceID is named here because its kind, Four, is shared with Color, which may hold
        // fractions.
        if (kind == Kind::Integer || kind == Kind::PerAxisInteger || sameKey(key, "SequenceID"))
            for (double v : numbers)
                if (!isWhole(v, -2147483647.0, 2147483647.0))
                    return fail(reason, "'" + key + "' holds a value that is not a whole number in range");
        // The upper bound is 2^62, which a double holds exactly and a signed 64-bit integer can
        // store. numbers[0] exists because the count was checked above.
        if (sameKey(key, "CompressedDataSize") && !isWhole(numbers[0], 0, 4611686018427387904.0))
            return fail(reason, "'CompressedDataSize' out of range");
    }
    return fail(reason, "the header has no ElementDataFile line");
}

bool readCheckedMetaImageHeader(vtkmetaio::MetaImage& image, std::istream& in, std::string& reason)
{
    std::string text;
    if (!checkMetaImageHeader(in, text, reason))
        return false;
    // MetaIO reads its header from file streams only; the checked text is put
    // behind a file stream's interface.
    std::istringstream checked(text);
    std::ifstream file;
    // The cast is needed because ifstream's own rdbuf() hides the base-class setter. The stream
    // does not own this buffer, so checked must outlive each use of file.
    static_cast<std::istream&>(file).rdbuf(checked.rdbuf());
    if (!image.ReadStream(0, &file, false))
        return fail(reason, "MetaIO cannot read the header");
    return true;
}

bool readCheckedMetaImageHeaderFile(vtkmetaio::MetaImage& image, const QString& path, std::string& reason)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(reason, "not a regular file");
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(reason, std::strerror(errno));
    // The file may have been swapped since the stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(reason, "not a regular file");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, std::size_t(n));
        // A file above the limit is not refused for its size: ElementDataFile may come early with
        // voxels behind it. If it does not, the check runs into its own limit.
        if (bytes.size() > headerLimit)
            break;
    }
    ::close(fd);
    std::istringstream in(bytes);
    return readCheckedMetaImageHeader(image, in, reason);
}

}  // namespace krv
