/*
 * Parses, prints and orders three-part format versions. Parsing pulls digit runs from the text one
 * at a time and ignores whatever separates them, and comparison works on the resulting numbers.
 */
#include "kernel/FileFormatVersion.h"

#include <stdexcept>

namespace kernel {

namespace {

// Runs of ASCII digits, one after the other, as the "(\d+)" search of the
// format did.
class DigitRuns {
public:
    explicit DigitRuns(const std::string& text) : m_text(text) {}

    // The next run as a signed 32-bit number; -1 when no run is left.
    std::int32_t next()
    {
        // Signs and letters are skipped like dots: "v3.5" yields 3, then 5, then -1.
        while (m_pos < m_text.size() && !isDigit(m_text[m_pos]))
            ++m_pos;
        if (m_pos == m_text.size())
            return -1;
        std::int64_t value = 0;
        bool overflow = false;
        for (; m_pos < m_text.size() && isDigit(m_text[m_pos]); ++m_pos) {
            // Once past the limit the value stops growing, so the 64-bit sum cannot overflow
            // however long the run is, yet the loop still consumes the remaining digits.
            if (!overflow) {
                value = value * 10 + (m_text[m_pos] - '0');
                overflow = value > 2147483647;
            }
        }
        if (overflow)
            throw std::out_of_range("stoi argument out of range");
        return static_cast<std::int32_t>(value);
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Only a reference is held, so the text must outlive this object.
    const std::string& m_text;
    std::size_t m_pos = 0;
};

}  // namespace

FileFormatVersion::FileFormatVersion(std::int32_t majorNumber, std::int32_t minorNumber, std::int32_t patchNumber)
    : major(majorNumber), minor(minorNumber), patch(patchNumber)
{
}

FileFormatVersion::FileFormatVersion(const std::string& text)
{
    // Each call moves on to the next run, so the order of the calls decides which number is which.
    // A fourth run is never read.
    DigitRuns runs(text);
    major = runs.next();
    minor = runs.next();
    patch = runs.next();
}

FileFormatVersion FileFormatVersion::current()
{
    return FileFormatVersion(4, 0, 0);
}

std::string FileFormatVersion::toString() const
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

bool FileFormatVersion::operator<(const FileFormatVersion& other) const
{
    // Numbers decide, not text: 3.10.0 comes after 3.9.0, and "3.5", with patch -1, before 3.5.0.
    if (major != other.major)
        return major < other.major;
    if (minor != other.minor)
        return minor < other.minor;
    return patch < other.patch;
}

bool FileFormatVersion::operator==(const FileFormatVersion& other) const
{
    return major == other.major && minor == other.minor && patch == other.patch;
}

}  // namespace kernel
