#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>

class DcmFileFormat;
class QString;

namespace dcm {

// Whether every value length a DICOM byte stream declares fits in the bytes
// that follow it. DCMTK allocates a value at its declared length before it
// finds the stream too short, so a damaged element of a few bytes can ask
// for gigabytes. Only the element headers are walked: a stream the walk
// cannot follow (deflated, an unknown VR, a value of unknown encoding)
// counts as fitting, and DCMTK decides. Without a meta header the byte
// order is the one DCMTK guesses from the first tag.
bool declaredLengthsFit(const char* bytes, std::size_t size);
// The same of a bare data set in the named transfer syntax (its UID), as a
// network peer sends it; an unknown UID is guessed as for a file without
// meta header.
bool datasetDeclaredLengthsFit(const char* bytes, std::size_t size, std::string transferSyntaxUid);

// The deepest nesting of sequences DCMTK is let to parse. Its reader recurses
// once per sequence and per item, and a few thousand levels overflow the
// stack; real data sets stay far below this.
constexpr int maxSequenceNesting = 128;

// Whether a DICOM byte stream nests sequences no deeper than
// maxSequenceNesting, as DCMTK would parse it: explicit or implicit VR,
// either byte order, defined or undefined lengths, deflated streams
// inflated on the way. Values DCMTK may later parse as sequences (VR UN,
// a value of an implicit stream starting with an item) are walked as
// sequences. Where the walk cannot follow the structure any more, every
// item tag after that point is counted as a further level. A stream that
// ends early fits as far as it goes: DCMTK parses no further either.
//
// A file's bytes: preamble and meta header, or a bare data set whose
// encoding is guessed as DCMTK guesses it.
bool nestingDepthFits(const char* bytes, std::size_t size);
// A bare data set in the named transfer syntax (its UID), as a network peer
// sends it; an unknown UID is guessed as for a file without meta header.
bool datasetNestingDepthFits(const char* bytes, std::size_t size, const std::string& transferSyntaxUid);
// A file on disk, read in pieces (values are skipped, not read). A file
// that cannot be opened fits: DCMTK cannot read it either.
bool fileNestingDepthFits(const QString& path);
// Each of these three also refuses a deflated data set that inflates to more
// than half the physical memory: DCMTK holds every inflated value in
// memory, and a few megabytes of a file can inflate to gigabytes. So is one
// whose inflated bytes end inside a value, which DCMTK cannot read either.

// The condition of a stream refused for its nesting, before DCMTK read it.
extern const OFConditionConst SequencesNestTooDeep;
// The condition of a deflated data set refused for what it inflates to.
extern const OFConditionConst InflatesBeyondMemory;
// The condition of a check its watch stopped.
extern const OFConditionConst CheckStopped;
// The condition of a deflated data set that ends inside a value, refused
// before DCMTK allocates that value at the length it declares.
extern const OFConditionConst InflatedValueOverruns;

// Watches the walk of a deflated data set, which inflates at zlib's pace
// (some 0.5 GB a second) up to its limit: called every 16 MB inflated with
// the share of the stream's bytes read so far (0 to 1). False stops the walk,
// which then gives CheckStopped.
using CheckWatch = std::function<bool(double share)>;

// Whether DCMTK may read the stream: EC_Normal, SequencesNestTooDeep,
// InflatesBeyondMemory (inflatedLimit bytes; 0: half the physical memory),
// InflatedValueOverruns or CheckStopped. Where given, `inflatedBytes` tells
// what a deflated data set inflated to in the walk (0 for one that is not
// deflated).
OFCondition streamCheck(const char* bytes, std::size_t size, std::uint64_t inflatedLimit = 0,
                        const CheckWatch& watch = {}, std::uint64_t* inflatedBytes = nullptr);
// The same of a file on disk, walked as fileNestingDepthFits walks it.
OFCondition fileCheck(const QString& path, std::uint64_t inflatedLimit = 0, const CheckWatch& watch = {},
                      std::uint64_t* inflatedBytes = nullptr);

// A load of a deflated data set by DCMTK, which holds all it inflates: loads
// of more than oneAtATimeAbove bytes take turns. A folder of small files
// each inflating to gigabytes, scanned on every core, would otherwise hold
// them all at once, each within the walk's limit. The turn is held while it
// lives; a watch, given on the GUI thread, is asked (with `share`) while the
// turn is waited for, and one that says stop leaves it not taken. Without a
// watch the wait ends after `longestWait`, the load then going ahead: the
// holder may be the GUI thread, whose event loop may join the waiting one.
class InflatedLoadTurn {
public:
    static constexpr std::uint64_t oneAtATimeAbove = std::uint64_t(64) << 20;

    explicit InflatedLoadTurn(std::uint64_t inflated, const CheckWatch& watch = {}, double share = 0.5,
                              std::chrono::milliseconds longestWait = std::chrono::seconds(20));
    ~InflatedLoadTurn();
    InflatedLoadTurn(const InflatedLoadTurn&) = delete;
    InflatedLoadTurn& operator=(const InflatedLoadTurn&) = delete;
    bool stopped() const { return m_stopped; }
    // The most inflated bytes loaded at once so far (for tests); `reset`
    // starts again from the bytes in flight now.
    static std::uint64_t peakInFlight(bool reset = false);

private:
    std::uint64_t m_inflated;
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_stopped = false;
};

// DcmFileFormat::loadFile as the readers here load an outside file (UTF-8
// path, transfer syntax and read mode detected, group lengths unchanged,
// values longer than maxReadLength left on disk), after the nesting walk:
// a file nesting too deeply is not read and gives SequencesNestTooDeep, one
// that inflates beyond inflatedLimit InflatesBeyondMemory. A watch sees the
// walk and the load of a deflated data set as halves of the whole, and a
// watch that stops either gives CheckStopped.
OFCondition loadBoundedFile(DcmFileFormat& file, const QString& path, std::uint32_t maxReadLength = 4096,
                            std::uint64_t inflatedLimit = 0, const CheckWatch& watch = {});

// One watch over a walk and the load after it: the walk's share is the
// first half of the whole, a load's the second. DCMTK's load of a deflated
// data set inflates it again, as long as the walk took.
class HalvedWatch {
public:
    explicit HalvedWatch(const CheckWatch& whole);
    HalvedWatch(const HalvedWatch&) = delete;
    HalvedWatch& operator=(const HalvedWatch&) = delete;
    const CheckWatch& whole() const { return m_whole; }
    // For the walk; empty when the whole is.
    const CheckWatch& walk() const { return m_walk; }
    // For the load; empty unless the walk called its watch (it inflated
    // far): other loads are quick.
    const CheckWatch& load() const { return m_walked ? m_load : m_none; }

private:
    const CheckWatch& m_whole;
    CheckWatch m_walk, m_load, m_none;
    bool m_walked = false;
};

// The load after the walk (`inflated`: what it inflated to), as
// loadBoundedFile loads: in its InflatedLoadTurn, watched as the second half.
OFCondition loadWalkedFile(DcmFileFormat& file, const QString& path, std::uint32_t maxReadLength,
                           std::uint64_t inflated, const HalvedWatch& watch);

// The same load without the walk, for a file its caller has just walked:
// loading a deflated data set inflates it a second time, as long as the
// walk took. The watch sees it every 16 MB of the data set read, with the
// share of the file's bytes read; one that stops it leaves `file` empty and
// gives CheckStopped.
OFCondition loadWatchedFile(DcmFileFormat& file, const QString& path, std::uint32_t maxReadLength,
                            const CheckWatch& watch);

}  // namespace dcm
