#include "dicom/DeclaredLengths.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QFile>

#include <zlib.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include "dataset/DecodedSizeLimits.h"

namespace dcm {

namespace {

enum class Walk { Fits, Overruns, Unknown };

constexpr std::uint32_t undefinedLength = 0xFFFFFFFFu;

struct Syntax {
    bool bigEndian = false;
    bool explicitVr = true;
};

// VRs whose explicit encoding has two reserved bytes and a 32-bit length.
bool longVr(const char* vr)
{
    static const char* const names[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};
    for (const char* n : names)
        if (vr[0] == n[0] && vr[1] == n[1])
            return true;
    return false;
}

bool shortVr(const char* vr)
{
    static const char* const names[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO",
                                        "LT", "PN", "SH", "SL", "SS", "ST", "TM", "UI", "UL", "US"};
    for (const char* n : names)
        if (vr[0] == n[0] && vr[1] == n[1])
            return true;
    return false;
}

bool isVr(const char* vr, const char* name)
{
    return vr[0] == name[0] && vr[1] == name[1];
}

// The same with the three internal names DCMTK reads so too ("lt", "ox",
// "px": a "px" element becomes pixel data). Its guess of a data set's
// encoding knows only the standard ones.
bool readLongVr(const char* vr)
{
    return longVr(vr) || isVr(vr, "lt") || isVr(vr, "ox") || isVr(vr, "px");
}

bool isUidVr(const char* vr)
{
    return isVr(vr, "UI");
}

// The VR DCMTK reads an element with: it takes "OX" on Pixel Data for the
// OW it is known to be written for.
const char* dcmtksVr(const char* vr, bool pixelData)
{
    return pixelData && isVr(vr, "OX") ? "OW" : vr;
}

// The data dictionary does not know the tag (or gives it VR UN): DCMTK
// reads it as VR UN.
bool unknownTag(std::uint16_t group, std::uint16_t element)
{
    const DcmEVR vr = DcmTag(group, element).getEVR();
    return vr == EVR_UNKNOWN || vr == EVR_UN;
}

// A meta header's first element with an undefined length that is no
// sequence: DCMTK's reader does not read its value and goes on after its
// header as if the header had begun there, without a group length (from a
// file only where it is OB or OW; in memory whatever its VR).
bool firstMetaElementSkipped(const char* vr)
{
    return longVr(vr) && !isVr(vr, "SQ") && !isVr(vr, "UN");
}

// A transfer syntax element with no value: DCMTK's table matches the empty
// name to an internal entry of its own, big endian implicit VR, and reads
// the data set so (where no element counts, it guesses).
const std::string emptySyntax = "(empty)";

// A UID without the padding after it.
std::string unpadded(std::string uid)
{
    while (!uid.empty() && (uid.back() == '\0' || uid.back() == ' '))
        uid.pop_back();
    return uid;
}

// The transfer syntax a meta header's element names. DCMTK matches a value
// of padding alone to its internal entry; an element without any value
// names none, and DCMTK guesses the data set's encoding.
std::string namedSyntax(const char* value, std::size_t length)
{
    if (length == 0)
        return std::string();
    const std::string uid = unpadded(std::string(value, length));
    return uid.empty() ? emptySyntax : uid;
}

class Walker {
public:
    Walker(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    // Walks elements from pos to the end in one syntax. The meta header ends
    // where its group length says, as DCMTK reads it (whatever groups come
    // first), or without one at the first element of another group; its
    // transfer syntax is reported.
    Walk walk(std::size_t& pos, Syntax syntax, bool meta, std::string* transferSyntax)
    {
        bool encapsulated = false;
        std::size_t metaEnd = 0;
        bool syntaxSeen = false;
        // DCMTK takes a group length only from the meta header's first
        // element, and passes over that element where it cannot read it.
        bool firstElement = meta;
        // Per sequence of undefined length open: the syntax after its end.
        // DCMTK reads one of VR UN (or a VR it does not know) in implicit VR
        // little endian.
        std::vector<Syntax> around;
        while (pos < m_size) {
            if (meta && metaEnd != 0 && pos >= metaEnd && !encapsulated)
                return Walk::Fits;
            if (m_size - pos < 8)
                return Walk::Unknown;
            const std::uint16_t group = u16(pos, syntax);
            const std::uint16_t element = u16(pos + 2, syntax);
            if (meta && metaEnd == 0 && group != 0x0002)
                return Walk::Fits;
            // Only items and delimiters are headers without a VR; any other
            // tag of group FFFE is an element like all others, its value
            // allocated at its declared length.
            if (group == 0xFFFE && (element == 0xE000 || element == 0xE00D || element == 0xE0DD)) {
                const std::uint32_t length = u32(pos + 4, syntax);
                pos += 8;
                if (element == 0xE0DD) {
                    if (encapsulated) {
                        encapsulated = false;
                    } else if (!around.empty()) {
                        syntax = around.back();
                        around.pop_back();
                    }
                    continue;
                }
                if (length == undefinedLength || element == 0xE00D) {
                    if (encapsulated)
                        return Walk::Unknown;
                    continue;
                }
                // Fragments of compressed pixel data are bytes, not elements;
                // an item of a sequence holds elements, walked in turn. (DCMTK
                // allocates nothing for an item's or a sequence's length and
                // takes a sequence cut short as ending there.)
                if (encapsulated) {
                    if (length > m_size - pos)
                        return Walk::Overruns;
                    pos += length;
                }
                continue;
            }
            if (encapsulated)
                return Walk::Unknown;
            std::uint32_t length = 0;
            bool sequence = false;
            bool pixelData = group == 0x7FE0 && element == 0x0010;
            // DCMTK takes a transfer syntax only from an element of VR UI
            // (implicit VR: the dictionary's); of any other it guesses the
            // data set's encoding from its first bytes.
            bool uidVr = !syntax.explicitVr;
            Syntax content = syntax;  // of a sequence's items
            if (syntax.explicitVr) {
                const char* vr = dcmtksVr(reinterpret_cast<const char*>(m_bytes + pos + 4), pixelData);
                uidVr = isUidVr(vr);
                // DCMTK reads a VR it does not know with a 32-bit length when
                // both letters are capitals (as a VR yet to come would be),
                // else with a 16-bit one.
                const bool capitals = vr[0] >= 'A' && vr[0] <= 'Z' && vr[1] >= 'A' && vr[1] <= 'Z';
                if (readLongVr(vr) || (capitals && !shortVr(vr))) {
                    if (m_size - pos < 12)
                        return Walk::Unknown;
                    length = u32(pos + 8, syntax);
                    sequence = vr[0] == 'S' && vr[1] == 'Q';
                    if (length == undefinedLength && !sequence && firstElement && firstMetaElementSkipped(vr)) {
                        pos += 12;
                        firstElement = false;
                        continue;
                    }
                    if (length == undefinedLength && !sequence) {
                        if (isVr(vr, "UN") || !readLongVr(vr)) {
                            sequence = true;
                            content = Syntax{false, false};
                        } else if (!(pixelData && vr[0] == 'O') && !isVr(vr, "px")) {
                            // (DCMTK reads its "px" as pixel data whatever the tag.)
                            return Walk::Unknown;  // a value of undefined length
                        }
                    }
                    pos += 12;
                } else {
                    length = u16(pos + 6, syntax);
                    pos += 8;
                }
            } else {
                length = u32(pos + 4, syntax);
                pos += 8;
                // Implicit VR: an undefined length opens a sequence, of
                // Implicit VR Little Endian items where the dictionary does
                // not know the tag (DCMTK reads an element of VR UN so).
                sequence = length == undefinedLength;
                if (sequence && unknownTag(group, element))
                    content = Syntax{false, false};
                pixelData = false;
            }
            const bool first = std::exchange(firstElement, false);
            // A sequence (or fragments) as the meta header's first element:
            // where DCMTK's reading of it fails, it goes on from wherever
            // that left it, which no walk can know. No writer puts one
            // there; the stream is refused.
            if (meta && first && (sequence || length == undefinedLength))
                return Walk::Overruns;
            if (length == undefinedLength) {
                encapsulated = !sequence;
                if (sequence) {
                    around.push_back(syntax);
                    syntax = content;
                }
                continue;
            }
            if (!syntax.explicitVr && length > m_size - pos) {
                // Without VRs a sequence of defined length shows by its
                // first item, and DCMTK takes one cut short as ending there;
                // a tag the dictionary does not make a sequence is a value
                // to DCMTK, allocated whole, whatever its bytes begin with.
                if (plainValue(group, element))
                    return Walk::Overruns;
                if (m_size - pos < 4)
                    return Walk::Unknown;
                sequence = u16(pos, syntax) == 0xFFFE && u16(pos + 2, syntax) == 0xE000;
            }
            if (sequence)
                continue;  // its items follow
            if (length > m_size - pos)
                return Walk::Overruns;
            // DCMTK takes the first value of a group length of any length.
            if (meta && first && group == 0x0002 && element == 0x0000 && length >= 4)
                metaEnd = pos + length + u32(pos, syntax);
            // DCMTK keeps the first of an element given twice, whatever its VR.
            if (transferSyntax && group == 0x0002 && element == 0x0010 && !std::exchange(syntaxSeen, true) && uidVr)
                *transferSyntax = namedSyntax(reinterpret_cast<const char*>(m_bytes + pos), length);
            pos += length;
        }
        return encapsulated ? Walk::Unknown : Walk::Fits;
    }

private:
    // DCMTK allocates the tag's value at its declared length: the data
    // dictionary does not make it a sequence (a tag it does not know is read
    // as UN, a value).
    static bool plainValue(std::uint16_t group, std::uint16_t element)
    {
        return DcmTag(group, element).getEVR() != EVR_SQ;
    }

    std::uint16_t u16(std::size_t at, Syntax s) const
    {
        const unsigned char* b = m_bytes + at;
        return s.bigEndian ? static_cast<std::uint16_t>(b[0] << 8 | b[1]) : static_cast<std::uint16_t>(b[1] << 8 | b[0]);
    }
    std::uint32_t u32(std::size_t at, Syntax s) const
    {
        const unsigned char* b = m_bytes + at;
        return s.bigEndian ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]
                           : std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
    }

    const unsigned char* m_bytes;
    std::size_t m_size;
};

// A meta header's encoding as DCMTK reads it: explicit when the first
// element's VR bytes name a VR; big endian only when the first tag read
// little endian is not in the data dictionary and read big endian is.
Syntax metaSyntaxFrom(const unsigned char* b)
{
    const char* vr = reinterpret_cast<const char*>(b + 4);
    const DcmTag little(Uint16(b[1] << 8 | b[0]), Uint16(b[3] << 8 | b[2]));
    const DcmTag big(Uint16(b[0] << 8 | b[1]), Uint16(b[2] << 8 | b[3]));
    return Syntax{little.error().bad() && big.error().good(), shortVr(vr) || longVr(vr)};
}

// A data set without a known transfer syntax, as DCMTK guesses it from its
// first six bytes: asked of DCMTK itself, whose rules weigh the first tag
// in both byte orders (where both are known, a group length in either) and
// its VR. Six bytes hold no length, so nothing is read after the guess.
// Walking another encoding too would let through a stream that fits only
// in one DCMTK does not read.
Syntax guessedFrom(const unsigned char* b)
{
    DcmDataset probe;
    DcmInputBufferStream in;
    in.setBuffer(b, 6);
    in.setEos();
    probe.transferInit();
    probe.read(in, EXS_Unknown, EGL_noChange, 0);
    probe.transferEnd();
    const DcmXfer xfer(probe.getOriginalXfer());
    return Syntax{xfer.isBigEndian(), xfer.isExplicitVR()};
}

bool guessedFits(Walker& walker, const char* data, std::size_t size, std::size_t start)
{
    const bool explicitVr = size >= start + 6 && (shortVr(data + start + 4) || longVr(data + start + 4));
    if (size < start + 6) {
        // Too short for DCMTK's guess: either order may be read.
        for (const bool bigEndian : {false, true}) {
            std::size_t pos = start;
            if (walker.walk(pos, Syntax{bigEndian, explicitVr}, false, nullptr) != Walk::Overruns)
                return true;
        }
        return false;
    }
    std::size_t pos = start;
    return walker.walk(pos, guessedFrom(reinterpret_cast<const unsigned char*>(data + start)), false, nullptr) !=
           Walk::Overruns;
}

// The data set from `pos` in the named transfer syntax (trimmed).
bool datasetFits(Walker& walker, const char* data, std::size_t size, std::size_t pos, const std::string& transferSyntax)
{
    if (transferSyntax == emptySyntax)
        return walker.walk(pos, Syntax{true, false}, false, nullptr) != Walk::Overruns;
    const DcmXfer xfer(transferSyntax.c_str());
    // A deflated data set is walked as it inflates, by the nesting check.
    if (xfer.getStreamCompression() != ESC_none)
        return true;
    // A syntax DCMTK does not know (one of its names with a stray byte too)
    // has it guess the encoding; so has none (which DCMTK's table would
    // match to an internal entry of its own).
    if (transferSyntax.empty() || xfer.getXfer() == EXS_Unknown)
        return guessedFits(walker, data, size, pos);
    return walker.walk(pos, Syntax{xfer.isBigEndian(), xfer.isExplicitVR()}, false, nullptr) != Walk::Overruns;
}

}  // namespace

bool declaredLengthsFit(const char* data, std::size_t size)
{
    if (!data)
        return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    Walker walker(bytes, size);
    if (size < 132 || std::memcmp(bytes + 128, "DICM", 4) != 0)
        return guessedFits(walker, data, size, 0);
    std::size_t pos = 132;
    std::string transferSyntax;
    // DCMTK reads a meta header in whatever encoding its first element shows.
    const Walk meta =
        walker.walk(pos, size >= 138 ? metaSyntaxFrom(bytes + 132) : Syntax{}, true, &transferSyntax);
    if (meta != Walk::Fits)
        return meta != Walk::Overruns;
    return datasetFits(walker, data, size, pos, transferSyntax);
}

bool datasetDeclaredLengthsFit(const char* data, std::size_t size, std::string transferSyntaxUid)
{
    if (!data)
        return true;
    Walker walker(reinterpret_cast<const unsigned char*>(data), size);
    return datasetFits(walker, data, size, 0, unpadded(std::move(transferSyntaxUid)));
}

namespace {

// Bytes read forward only: what the nesting walk needs, whether the stream
// is in memory, in a file or deflated. Values are skipped without being
// kept, so a file is never read whole.
class Source {
public:
    virtual ~Source() = default;

    // Up to n bytes (n at most the buffer's size) from the current position,
    // fewer only where the stream ends.
    std::size_t peek(std::size_t n, const unsigned char*& out)
    {
        if (m_tail - m_head < n) {
            if (m_head != 0) {
                std::memmove(m_buffer.data(), m_buffer.data() + m_head, m_tail - m_head);
                m_tail -= m_head;
                m_head = 0;
            }
            while (m_tail < n) {
                const std::size_t got = produce(m_buffer.data() + m_tail, m_buffer.size() - m_tail);
                if (got == 0)
                    break;
                m_tail += got;
            }
        }
        out = m_buffer.data() + m_head;
        return std::min(n, m_tail - m_head);
    }

    // False where the stream ends first.
    bool skip(std::uint64_t n)
    {
        const std::size_t held = m_tail - m_head;
        if (n <= held) {
            m_head += static_cast<std::size_t>(n);
            m_position += n;
            return true;
        }
        m_head = m_tail = 0;
        m_position += held;
        const std::uint64_t dropped = drop(n - held);
        m_position += dropped;
        return dropped == n - held;
    }

    std::uint64_t position() const { return m_position; }
    // The bytes of the whole stream; 0 where they are not known.
    virtual std::uint64_t size() const { return 0; }

    static constexpr std::size_t bufferSize = 64 * 1024;

protected:
    // The next bytes of the stream after those already produced; 0 at its end.
    virtual std::size_t produce(unsigned char* to, std::size_t capacity) = 0;
    // Passes over n bytes; returns how many there were.
    virtual std::uint64_t drop(std::uint64_t n)
    {
        std::uint64_t dropped = 0;
        while (dropped < n) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n - dropped, bufferSize));
            const std::size_t got = produce(m_buffer.data(), want);
            if (got == 0)
                break;
            dropped += got;
        }
        return dropped;
    }

private:
    std::vector<unsigned char> m_buffer = std::vector<unsigned char>(bufferSize);
    std::size_t m_head = 0;
    std::size_t m_tail = 0;
    std::uint64_t m_position = 0;
};

class MemorySource : public Source {
public:
    MemorySource(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    std::uint64_t size() const override { return m_size; }

protected:
    std::size_t produce(unsigned char* to, std::size_t capacity) override
    {
        const std::size_t n = std::min(capacity, m_size - m_at);
        std::memcpy(to, m_bytes + m_at, n);
        m_at += n;
        return n;
    }
    std::uint64_t drop(std::uint64_t n) override
    {
        const std::size_t d = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_size - m_at));
        m_at += d;
        return d;
    }

private:
    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_at = 0;
};

class FileSource : public Source {
public:
    explicit FileSource(QFile& file)
        : m_file(file), m_size(static_cast<std::uint64_t>(std::max<qint64>(file.size(), 0)))
    {
    }
    std::uint64_t size() const override { return m_size; }

protected:
    std::size_t produce(unsigned char* to, std::size_t capacity) override
    {
        // Element headers come a few at a time between values that are
        // skipped: small reads, not a buffer's worth before each seek.
        const qint64 got =
            m_file.read(reinterpret_cast<char*>(to), static_cast<qint64>(std::min<std::size_t>(capacity, 8192)));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    std::uint64_t drop(std::uint64_t n) override
    {
        const std::uint64_t at = static_cast<std::uint64_t>(std::max<qint64>(m_file.pos(), 0));
        const std::uint64_t d = at >= m_size ? 0 : std::min(n, m_size - at);
        if (!m_file.seek(static_cast<qint64>(at + d)))
            return 0;
        return d;
    }

private:
    QFile& m_file;
    std::uint64_t m_size;
};

// A raw deflate stream (as DCMTK reads the deflated transfer syntax) read
// from another source. Output ends where the compressed data ends or breaks.
// Output stops once more than `limit` bytes came (overLimit() then tells),
// or where the watch says so (stopped()).
class InflateSource : public Source {
public:
    InflateSource(Source& compressed, std::uint64_t limit, const CheckWatch& watch)
        : m_compressed(compressed), m_limit(limit), m_watch(watch)
    {
        m_ok = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
    }
    bool overLimit() const { return m_over; }
    std::uint64_t produced() const { return m_produced; }
    bool stopped() const { return m_stopped; }
    // What it inflated, while that stays within `keep` bytes; null once more
    // came.
    const std::string* kept() const { return m_keeping ? &m_kept : nullptr; }
    ~InflateSource() override
    {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    InflateSource(const InflateSource&) = delete;
    InflateSource& operator=(const InflateSource&) = delete;

protected:
    std::size_t produce(unsigned char* to, std::size_t capacity) override
    {
        if (!m_ok || m_done)
            return 0;
        m_stream.next_out = to;
        m_stream.avail_out = static_cast<uInt>(capacity);
        while (m_stream.avail_out == capacity && !m_done) {
            const unsigned char* in = nullptr;
            std::size_t have = m_compressed.peek(bufferSize, in);
            // DCMTK gives zlib one zero byte past the end of the compressed
            // data, once (zlib may want a byte more to finish): a stream cut
            // short inflates further for it, up to a whole last match.
            static const unsigned char pad = 0;
            const bool padding = have == 0 && !m_padded;
            if (padding) {
                in = &pad;
                have = 1;
                m_padded = true;
            }
            m_stream.next_in = const_cast<unsigned char*>(in);
            m_stream.avail_in = static_cast<uInt>(have);
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (!padding)
                m_compressed.skip(have - m_stream.avail_in);
            if (status != Z_OK || (have == 0 && m_stream.avail_out == capacity))
                m_done = true;
        }
        const std::size_t produced = capacity - m_stream.avail_out;
        m_produced += produced;
        if (m_keeping && m_produced <= keep) {
            m_kept.append(reinterpret_cast<const char*>(to), produced);
        } else if (m_keeping) {
            m_keeping = false;
            std::string().swap(m_kept);
        }
        if (m_produced > m_limit) {
            m_over = true;
            m_done = true;
        }
        if (m_watch && !m_done && m_produced >= m_nextWatch) {
            m_nextWatch = m_produced + watchEvery;
            const std::uint64_t total = m_compressed.size();
            const double share =
                total ? std::min(1.0, double(m_compressed.position()) / double(total)) : 0.0;
            if (!m_watch(share)) {
                m_stopped = true;
                m_done = true;
            }
        }
        return produced;
    }

private:
    static constexpr std::uint64_t watchEvery = std::uint64_t(16) << 20;
    // Inflated bytes kept for a walk of their declared lengths, where the
    // nesting walk loses the structure (see datasetRefusal).
    static constexpr std::uint64_t keep = std::uint64_t(16) << 20;

    Source& m_compressed;
    std::uint64_t m_limit;
    bool m_keeping = true;
    std::string m_kept;
    const CheckWatch& m_watch;
    std::uint64_t m_nextWatch = watchEvery;
    bool m_stopped = false;
    bool m_padded = false;
    std::uint64_t m_produced = 0;
    bool m_over = false;
    z_stream m_stream{};
    bool m_ok = false;
    bool m_done = false;
};

constexpr std::uint64_t noEnd = std::numeric_limits<std::uint64_t>::max();

// Walks the element structure and counts how deep sequences open.
class NestingWalk {
public:
    explicit NestingWalk(Source& source) : m_source(source) {}

    // Walks from the current position to the end of the stream, or in the
    // meta header to its end (its transfer syntax then reported).
    bool fits(Syntax top, bool meta = false, std::string* transferSyntax = nullptr)
    {
        std::uint64_t metaEnd = 0;
        bool syntaxSeen = false;
        // As in the walk of declared lengths: DCMTK's reading of the meta
        // header's first element.
        bool firstElement = meta;
        for (;;) {
            const std::uint64_t pos = m_source.position();
            if (!m_open.empty()) {
                const Open& inner = m_open.back();
                if (inner.end != noEnd && pos == inner.end) {
                    close();
                    continue;
                }
                if (pos >= inner.limit)
                    return countRest();  // an undefined length running past its container
            } else if (meta && metaEnd != 0 && pos >= metaEnd) {
                return true;
            }
            const Syntax syntax = m_open.empty() ? top : m_open.back().syntax;
            const unsigned char* h = nullptr;
            const std::size_t got = m_source.peek(16, h);
            if (got < 8)
                return true;  // the stream ends: DCMTK reads no further element
            const std::uint16_t group = u16(h, syntax);
            const std::uint16_t element = u16(h + 2, syntax);
            if (meta && m_open.empty() && metaEnd == 0 && group != 0x0002)
                return true;
            // An element of another group before the end the group length
            // gives: DCMTK then reads the header and the data set from
            // wherever that element's bytes lead it, which no walk of ours
            // can follow. Every item tag left counts as a level.
            if (meta && m_open.empty() && group != 0x0002)
                return !namesCompressingSyntax(metaEnd - pos + straddlingUid) && countRest();
            if (group == 0xFFFE && (element == 0xE000 || element == 0xE00D || element == 0xE0DD)) {
                const std::uint32_t length = u32(h + 4, syntax);
                const Kind inner = m_open.empty() ? Kind::None : m_open.back().kind;
                const bool undefined = !m_open.empty() && m_open.back().end == noEnd;
                if (element == 0xE000 && inner == Kind::Fragments) {
                    if (length == undefinedLength || !within(8 + std::uint64_t(length)))
                        return countRest();
                    if (!m_source.skip(8 + std::uint64_t(length))) {
                        m_overran = true;
                        return true;
                    }
                } else if (element == 0xE000 && inner == Kind::Sequence) {
                    if (!open(Kind::Item, 8, length, syntax))
                        return countRest();
                } else if ((element == 0xE00D && inner == Kind::Item && undefined) ||
                           (element == 0xE0DD &&
                            (inner == Kind::Fragments || (inner == Kind::Sequence && undefined)))) {
                    m_source.skip(8);
                    close();
                } else {
                    return countRest();  // a structure DCMTK does not read as it is written
                }
                continue;
            }
            if (!m_open.empty() && m_open.back().kind != Kind::Item)
                return countRest();  // no item where one is due
            std::uint32_t length = 0;
            std::size_t header = 8;
            // How DCMTK may read the element: a value, a sequence (in which
            // encoding), or fragments of compressed pixel data.
            Kind kind = Kind::None;
            Syntax content = syntax;
            bool maybeSequence = false;  // a value that may be re-read as one
            const bool pixelData = group == 0x7FE0 && element == 0x0010;
            bool uidVr = !syntax.explicitVr;  // as the walk of declared lengths has it
            if (syntax.explicitVr) {
                const char* vr = dcmtksVr(reinterpret_cast<const char*>(h + 4), pixelData);
                uidVr = isUidVr(vr);
                const bool capitals = vr[0] >= 'A' && vr[0] <= 'Z' && vr[1] >= 'A' && vr[1] <= 'Z';
                const bool standard = readLongVr(vr) || shortVr(vr);
                if (readLongVr(vr) || (capitals && !shortVr(vr))) {
                    if (got < 12)
                        return true;
                    length = u32(h + 8, syntax);
                    header = 12;
                } else {
                    length = u16(h + 6, syntax);
                }
                // UN, and a VR DCMTK does not know, hold Implicit VR Little
                // Endian data: a sequence where the length is undefined, and
                // re-read as one where the dictionary knows the tag.
                const bool unknown = isVr(vr, "UN") || !standard;
                if (isVr(vr, "SQ")) {
                    kind = Kind::Sequence;
                } else if (unknown) {
                    content = Syntax{false, false};
                    if (length == undefinedLength)
                        kind = Kind::Sequence;
                    else
                        maybeSequence = true;
                } else if (length == undefinedLength) {
                    if (firstElement && m_open.empty() && firstMetaElementSkipped(vr)) {
                        firstElement = false;
                        m_source.skip(header);
                        continue;
                    }
                    if (!pixelData && !isVr(vr, "px"))  // DCMTK's "px" is pixel data whatever the tag
                        return countRest();
                    kind = Kind::Fragments;
                }
            } else {
                length = u32(h + 4, syntax);
                if (length == undefinedLength || DcmTag(group, element).getEVR() == EVR_SQ)
                    kind = Kind::Sequence;
                else
                    maybeSequence = true;
                if (length == undefinedLength && unknownTag(group, element))
                    content = Syntax{false, false};
            }
            const bool first = m_open.empty() && std::exchange(firstElement, false);
            if (maybeSequence && length >= 8 && got >= header + 4) {
                const unsigned char* v = h + header;
                if (u16(v, content) == 0xFFFE && u16(v + 2, content) == 0xE000)
                    kind = Kind::Sequence;
            }
            if (kind == Kind::Sequence || kind == Kind::Fragments) {
                if (kind == Kind::Sequence && ++m_sequences > maxSequenceNesting)
                    return false;
                if (!open(kind, header, length, content))
                    return countRest();
                continue;
            }
            const std::uint64_t whole = header + std::uint64_t(length);
            if (!within(whole))
                return countRest();
            if (meta && m_open.empty() && group == 0x0002) {
                const unsigned char* v = nullptr;
                if (first && element == 0x0000 && length >= 4 && m_source.peek(header + 4, v) == header + 4)
                    metaEnd = pos + header + length + u32(v + header, syntax);
                // DCMTK keeps the first of an element given twice, whatever its VR.
                if (transferSyntax && element == 0x0010 && !std::exchange(syntaxSeen, true)) {
                    if (uidVr && length <= 64 && m_source.peek(whole, v) == whole)
                        *transferSyntax = namedSyntax(reinterpret_cast<const char*>(v + header), length);
                }
            }
            if (!m_source.skip(whole)) {
                m_overran = true;
                return true;
            }
        }
    }

    // Whether the stream ended inside a value: DCMTK allocates that value
    // at its declared length before it finds the stream too short.
    bool overran() const { return m_overran; }
    // Whether the walk lost the structure, and only counted items after it.
    bool lost() const { return m_lost; }

private:
    enum class Kind { None, Sequence, Item, Fragments };
    struct Open {
        Kind kind;
        std::uint64_t end;    // noEnd where the length is undefined
        std::uint64_t limit;  // the nearest defined end, this or an outer one
        Syntax syntax;
    };

    std::uint64_t limit() const { return m_open.empty() ? noEnd : m_open.back().limit; }
    bool within(std::uint64_t n) const { return m_source.position() + n <= limit(); }

    // Opens a container after its header; false where its defined length
    // runs past the container around it.
    bool open(Kind kind, std::size_t header, std::uint32_t length, Syntax syntax)
    {
        const std::uint64_t start = m_source.position() + header;
        const std::uint64_t end = length == undefinedLength ? noEnd : start + length;
        if (start > limit() || (end != noEnd && end > limit()))
            return false;
        m_open.push_back(Open{kind, end, end == noEnd ? limit() : end, syntax});
        m_source.skip(header);
        return true;
    }

    void close()
    {
        if (m_open.back().kind == Kind::Sequence)
            --m_sequences;
        m_open.pop_back();
    }

    // An element DCMTK reads in the meta header may start just before its
    // end: its header (at most 12 bytes) and a UID value (at most 64) may
    // lie beyond.
    static constexpr std::uint64_t straddlingUid = 12 + 64;

    // Whether the next `bytes` may name a transfer syntax DCMTK inflates
    // (or are more than a look ahead holds): where the walk lost a meta
    // header, DCMTK may still find such a syntax in it and inflate the data
    // set, whose items no count of the compressed bytes would see.

    bool namesCompressingSyntax(std::uint64_t bytes)
    {
        const unsigned char* b = nullptr;
        const std::size_t got = m_source.peek(Source::bufferSize, b);
        if (bytes > got && got == Source::bufferSize)
            return true;
        bytes = std::min<std::uint64_t>(bytes, got);
        const char* text = reinterpret_cast<const char*>(b);
        const std::string header(text, text + bytes);
        for (const char* uid : {UID_DeflatedExplicitVRLittleEndianTransferSyntax,
                                UID_JPIPReferencedDeflateTransferSyntax})
            if (header.find(uid) != std::string::npos)
                return true;
        return false;
    }

    // The structure can no longer be followed as DCMTK would: every further
    // level it might still open needs an item tag, so each one (in either
    // byte order) left in the stream counts as one.
    bool countRest()
    {
        m_lost = true;
        static const unsigned char little[4] = {0xFE, 0xFF, 0x00, 0xE0};
        static const unsigned char big[4] = {0xFF, 0xFE, 0xE0, 0x00};
        int depth = m_sequences;
        for (;;) {
            const unsigned char* b = nullptr;
            const std::size_t got = m_source.peek(Source::bufferSize, b);
            if (got < 4)
                return true;
            for (std::size_t i = 0; i + 4 <= got; ++i) {
                if ((b[i] == 0xFE && std::memcmp(b + i, little, 4) == 0) ||
                    (b[i] == 0xFF && std::memcmp(b + i, big, 4) == 0)) {
                    if (++depth > maxSequenceNesting)
                        return false;
                }
            }
            m_source.skip(got - 3);  // a tag may straddle the next piece
        }
    }

    static std::uint16_t u16(const unsigned char* b, Syntax s)
    {
        return s.bigEndian ? static_cast<std::uint16_t>(b[0] << 8 | b[1]) : static_cast<std::uint16_t>(b[1] << 8 | b[0]);
    }
    static std::uint32_t u32(const unsigned char* b, Syntax s)
    {
        return s.bigEndian ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]
                           : std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
    }

    Source& m_source;
    std::vector<Open> m_open;
    int m_sequences = 0;
    bool m_overran = false;
    bool m_lost = false;
};

// DCMTK's guess for a data set without a known transfer syntax, as
// guessedFits takes it.
Syntax metaSyntax(Source& source)
{
    const unsigned char* b = nullptr;
    return source.peek(6, b) < 6 ? Syntax{} : metaSyntaxFrom(b);
}

Syntax guessedSyntax(Source& source)
{
    const unsigned char* b = nullptr;
    return source.peek(6, b) < 6 ? Syntax{} : guessedFrom(b);
}

enum class Refusal { None, Nesting, Inflation, Stopped, Overrun };

std::uint64_t inflatedLimitOr(std::uint64_t limit)
{
    return limit != 0 ? limit : vorl::detail::physicalMemoryBytes() / 2;
}

// The data set from the source's position in the named transfer syntax, as
// DCMTK's own table of them has it: every syntax it inflates (deflated, and
// the JPIP one) is inflated here too; one it does not know is guessed.
Refusal datasetRefusal(Source& source, std::string transferSyntax, std::uint64_t inflatedLimit,
                       const CheckWatch& watch = {}, std::uint64_t* inflatedBytes = nullptr)
{
    transferSyntax = unpadded(std::move(transferSyntax));
    if (transferSyntax == emptySyntax)
        return NestingWalk(source).fits(Syntax{true, false}) ? Refusal::None : Refusal::Nesting;
    const DcmXfer xfer(transferSyntax.c_str());
    // No syntax is guessed too: DCMTK's table would match it to an internal
    // entry of its own (big endian implicit VR).
    if (transferSyntax.empty() || xfer.getXfer() == EXS_Unknown)
        return NestingWalk(source).fits(guessedSyntax(source)) ? Refusal::None : Refusal::Nesting;
    const Syntax syntax{xfer.isBigEndian(), xfer.isExplicitVR()};
    if (xfer.getStreamCompression() != ESC_none) {
        // DCMTK keeps every inflated value in memory (none can stay in the
        // file to be read later): a few megabytes of zeros would fill it.
        InflateSource inflated(source, inflatedLimitOr(inflatedLimit), watch);
        NestingWalk walk(inflated);
        const bool fits = walk.fits(syntax);
        if (inflatedBytes)
            *inflatedBytes = inflated.produced();
        if (inflated.stopped())
            return Refusal::Stopped;
        if (inflated.overLimit())
            return Refusal::Inflation;
        if (!fits)
            return Refusal::Nesting;
        // DCMTK would allocate the value at its declared length (up to 4 GB
        // for a file of a few bytes) and then fail at the end of the stream.
        if (walk.overran())
            return Refusal::Overrun;
        // Past a structure the nesting walk cannot follow, the walk of the
        // declared lengths reads the elements as DCMTK does (held inflated
        // bytes of a small data set only; a larger one is left to DCMTK).
        const std::string* bytes = inflated.kept();
        if (walk.lost() && bytes && !bytes->empty()) {
            Walker flat(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
            std::size_t pos = 0;
            if (flat.walk(pos, syntax, false, nullptr) == Walk::Overruns)
                return Refusal::Overrun;
        }
        return Refusal::None;
    }
    return NestingWalk(source).fits(syntax) ? Refusal::None : Refusal::Nesting;
}

Refusal streamRefusal(Source& source, std::uint64_t inflatedLimit, const CheckWatch& watch,
                      std::uint64_t* inflatedBytes)
{
    const unsigned char* b = nullptr;
    if (source.peek(132, b) < 132 || std::memcmp(b + 128, "DICM", 4) != 0)
        return NestingWalk(source).fits(guessedSyntax(source)) ? Refusal::None : Refusal::Nesting;
    source.skip(132);
    // DCMTK reads a meta header in whatever encoding its first element shows
    // (some writers used implicit VR), not only in the standard one.
    std::string transferSyntax;
    if (!NestingWalk(source).fits(metaSyntax(source), true, &transferSyntax))
        return Refusal::Nesting;
    return datasetRefusal(source, transferSyntax, inflatedLimit, watch, inflatedBytes);
}

Refusal fileRefusal(const QString& path, std::uint64_t inflatedLimit, const CheckWatch& watch,
                    std::uint64_t* inflatedBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refusal::None;
    FileSource source(file);
    return streamRefusal(source, inflatedLimit, watch, inflatedBytes);
}

}  // namespace

// Codes of their own beside DCMTK's dcmdata conditions, which stay below 0x100.
makeOFConditionConst(SequencesNestTooDeep, OFM_dcmdata, 0x0A01, OF_error, "Sequences nest too deeply");
makeOFConditionConst(InflatesBeyondMemory, OFM_dcmdata, 0x0A02, OF_error,
                     "Deflated data set inflates beyond the memory it may take");
makeOFConditionConst(CheckStopped, OFM_dcmdata, 0x0A03, OF_error, "The check of the data set was stopped");
makeOFConditionConst(InflatedValueOverruns, OFM_dcmdata, 0x0A04, OF_error,
                     "A value of the deflated data set runs past its end");

namespace {

OFCondition conditionOf(Refusal r)
{
    switch (r) {
    case Refusal::None: break;
    case Refusal::Nesting: return OFCondition(SequencesNestTooDeep);
    case Refusal::Inflation: return OFCondition(InflatesBeyondMemory);
    case Refusal::Stopped: return OFCondition(CheckStopped);
    case Refusal::Overrun: return OFCondition(InflatedValueOverruns);
    }
    return EC_Normal;
}

}  // namespace

bool nestingDepthFits(const char* bytes, std::size_t size)
{
    return streamCheck(bytes, size).good();
}

OFCondition streamCheck(const char* bytes, std::size_t size, std::uint64_t inflatedLimit, const CheckWatch& watch,
                        std::uint64_t* inflatedBytes)
{
    if (inflatedBytes)
        *inflatedBytes = 0;
    if (!bytes)
        return EC_Normal;
    MemorySource source(reinterpret_cast<const unsigned char*>(bytes), size);
    return conditionOf(streamRefusal(source, inflatedLimit, watch, inflatedBytes));
}

bool datasetNestingDepthFits(const char* bytes, std::size_t size, const std::string& transferSyntaxUid)
{
    if (!bytes)
        return true;
    MemorySource source(reinterpret_cast<const unsigned char*>(bytes), size);
    return datasetRefusal(source, transferSyntaxUid, 0) == Refusal::None;
}

OFCondition loadBoundedFile(DcmFileFormat& file, const QString& path, std::uint32_t maxReadLength,
                            std::uint64_t inflatedLimit, const CheckWatch& watch)
{
    const HalvedWatch halves(watch);
    std::uint64_t inflated = 0;
    const OFCondition refused = fileCheck(path, inflatedLimit, halves.walk(), &inflated);
    if (refused.bad())
        return refused;
    return loadWalkedFile(file, path, maxReadLength, inflated, halves);
}

HalvedWatch::HalvedWatch(const CheckWatch& whole)
    : m_whole(whole)
{
    if (!whole)
        return;
    m_walk = [this](double share) {
        m_walked = true;
        return m_whole(share / 2);
    };
    m_load = [this](double share) { return m_whole(0.5 + share / 2); };
}

OFCondition loadWalkedFile(DcmFileFormat& file, const QString& path, std::uint32_t maxReadLength,
                           std::uint64_t inflated, const HalvedWatch& watch)
{
    const InflatedLoadTurn turn(inflated, watch.whole(), 0.5);
    if (turn.stopped())
        return CheckStopped;
    if (watch.load())
        return loadWatchedFile(file, path, maxReadLength, watch.load());
    const QByteArray utf8 = path.toUtf8();
    return file.loadFile(OFFilename(utf8.constData(), OFTrue), EXS_Unknown, EGL_noChange, maxReadLength,
                         ERM_autoDetect);
}

OFCondition fileCheck(const QString& path, std::uint64_t inflatedLimit, const CheckWatch& watch,
                      std::uint64_t* inflatedBytes)
{
    if (inflatedBytes)
        *inflatedBytes = 0;
    return conditionOf(fileRefusal(path, inflatedLimit, watch, inflatedBytes));
}

namespace {

// Recursive: a watch on the GUI thread runs the event loop while its
// thread holds the turn, and what the loop runs may load another file. For
// the same reason a wait has an end: what the loop runs may join a thread
// that waits for the turn; after that wait the load goes ahead without it.
std::recursive_mutex inflatedLoads;
std::atomic<std::uint64_t> inflatedInFlight{0};
std::atomic<std::uint64_t> inflatedPeak{0};

}  // namespace

InflatedLoadTurn::InflatedLoadTurn(std::uint64_t inflated, const CheckWatch& watch, double share,
                                   std::chrono::milliseconds longestWait)
    : m_inflated(inflated)
{
    if (inflated > oneAtATimeAbove) {
        // Polled, not a timed lock: the sanitizers do not follow the C
        // library's timed locks.
        m_lock = std::unique_lock<std::recursive_mutex>(inflatedLoads, std::defer_lock);
        const auto giveUp = std::chrono::steady_clock::now() + longestWait;
        while (!m_lock.try_lock()) {
            // Waited for on the GUI thread, the watch keeps the window
            // painting and may give up.
            if (watch && !watch(share)) {
                m_stopped = true;
                return;
            }
            if (!watch && std::chrono::steady_clock::now() >= giveUp)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(watch ? 50 : 5));
        }
    }
    const std::uint64_t now = inflatedInFlight += inflated;
    std::uint64_t peak = inflatedPeak.load();
    while (now > peak && !inflatedPeak.compare_exchange_weak(peak, now)) {
    }
}

InflatedLoadTurn::~InflatedLoadTurn()
{
    if (!m_stopped)
        inflatedInFlight -= m_inflated;
}

std::uint64_t InflatedLoadTurn::peakInFlight(bool reset)
{
    return reset ? inflatedPeak.exchange(inflatedInFlight.load()) : inflatedPeak.load();
}

bool fileNestingDepthFits(const QString& path)
{
    return fileCheck(path).good();
}

}  // namespace dcm
