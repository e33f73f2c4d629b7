#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dcmlayer.h>
#include <dcmtk/dcmnet/dcmtrans.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace krv {

// Looks at what a peer sends before DCMTK does. DCMTK parses an incoming
// data set piece by piece as its PDVs arrive, with a reader that recurses
// once per nested sequence: a few hundred kilobytes nesting ten thousand
// levels deep end the process. The client's guard therefore holds back
// every PDU that carries part of a data set until its last fragment is in,
// walks the whole data set, and only then hands the bytes on; a data set
// that nests too deep or grows beyond a size bound is refused, and so is a
// data set or a command with an element longer than the bytes after it
// (DCMTK would allocate it at that length, up to 4 GB); the connection reads
// as broken from then on. A command DCMTK parses fragment by fragment as
// they come: each fragment is checked as it ends (no element may declare
// more than a command's bound), the whole command with its last one.
// Everything else passes as it came.
//
// The storage server's guard checks commands only: a received instance can
// be hundreds of megabytes and goes to a file as it comes (its file is
// walked before DCMTK parses it). The reader reads the bytes itself, up to
// the end of the PDU they belong to (`passable`, `passed`), and the guard
// keeps a copy of a command's fragments; the read that ends a fragment that
// fails its check fails, and DCMTK, which reads a PDU whole before it looks
// at its PDVs, never has it. Bytes taken (`take`) are held instead, each
// fragment of a command until it is in and checked.
class IncomingPduGuard {
public:
    // The transfer syntax UID accepted for a presentation context ID.
    using SyntaxOf = std::function<std::string(unsigned char presentationContextId)>;
    // Called with each complete data set that passed, before its bytes are
    // handed on (for the fuzz target's parse).
    using DataSetSeen = std::function<void(const std::string& bytes, const std::string& transferSyntax)>;

    // A response identifier is a few kilobytes; anything near this is no
    // answer to a query or a retrieve.
    static constexpr std::size_t DefaultMaxDataSetBytes = 4u << 20;
    // A command set is a few hundred bytes.
    static constexpr std::size_t DefaultMaxCommandBytes = 64u << 10;

    // The client's guard.
    explicit IncomingPduGuard(SyntaxOf syntaxOf, std::size_t maxDataSetBytes = DefaultMaxDataSetBytes);
    // The storage server's guard.
    static IncomingPduGuard commandsOnly(std::size_t maxCommandBytes = DefaultMaxCommandBytes);

    // Takes bytes as they came from the peer; false once the stream is refused.
    bool take(const char* bytes, std::size_t size);
    // Bytes cleared for the reader, and taking them.
    std::size_t cleared() const { return m_cleared; }
    std::size_t release(char* out, std::size_t max);
    // How many of the next bytes from the peer the reader may read itself,
    // without this guard holding them: to the end of the PDU under way;
    // none while it holds any, and none ever in the client's guard.
    std::size_t passable() const;
    // The reader read these bytes itself, no more than `passable()`; false
    // once the stream is refused.
    bool passed(const char* bytes, std::size_t size);
    // At most this many bytes should be taken next, so that nothing after a
    // held command fragment is copied in here.
    std::size_t wanted() const;
    bool refused() const { return !m_refusal.empty(); }
    // Why, for the user; empty while nothing was refused.
    const std::string& refusal() const { return m_refusal; }
    void onDataSet(DataSetSeen seen) { m_seen = std::move(seen); }

private:
    enum class Mode { HoldDataSets, CommandsOnly };
    // What the next bytes are.
    enum class Expect { PduHeader, PduBody, PdvHeader, PdvValue };
    static constexpr std::size_t HeaderBytes = 6;  // of a PDU and of a PDV alike

    IncomingPduGuard(Mode mode, SyntaxOf syntaxOf, std::size_t maxBytes);
    bool scan(const char* bytes, std::size_t size, bool held);
    bool step();
    bool endPdv();
    bool commandSoFarFits() const;
    bool announcesDataSet() const;
    bool clearable() const;
    std::string damaged(bool command) const;
    void refuse(const std::string& why);

    Mode m_mode;
    SyntaxOf m_syntaxOf;
    std::size_t m_maxDataSetBytes;
    std::size_t m_maxCommandBytes;
    DataSetSeen m_seen;
    std::string m_pending;       // taken, from m_head on not yet released
    std::size_t m_head = 0;
    std::size_t m_cleared = 0;   // cleared bytes from m_head on
    std::size_t m_inspected = 0; // of m_pending: bytes scanned
    // Where the scan is in the stream.
    Expect m_expect = Expect::PduHeader;
    unsigned char m_header[HeaderBytes] = {};
    std::size_t m_headerHave = 0;
    std::uint32_t m_pduLeft = 0;  // of the PDU's body, after what was scanned
    std::uint32_t m_pdvLeft = 0;  // of the PDV's value
    unsigned char m_pdvContext = 0;
    bool m_pdvCommand = false;
    // DCMTK waits for a command: at the start and after each message.
    bool m_commandDue = true;
    bool m_pdvLast = false;
    std::string m_dataSet;       // fragments of the data set under way
    std::string m_command;       // fragments of the command under way
    bool m_dataSetOpen = false;
    std::string m_refusal;
};

// The user's stop as a connection's waits for the peer see it: once
// `requested` has answered true for `grace`, a wait with nothing received
// reports no data at once, so that DCMTK's read fails instead of waiting
// out its time-out on a peer that went silent. Without `requested` waits
// last as long as DCMTK asks.
struct PeerWaitStop {
    std::function<bool()> requested;
    std::chrono::milliseconds grace{0};
};

// A connection whose reads go through `guard`, over `inner`, which it owns.
// `refused` is told the guard's reason when it refuses; the connection then
// reads as broken. Once this side has sent an A-ABORT the connection reads
// as closed: DCMTK would wait for the peer to close first, up to the ACSE
// time-out, and a peer that hangs never does.
DcmTransportConnection* newGuardedConnection(DcmNativeSocketType socket, DcmTransportConnection* inner,
                                             IncomingPduGuard guard, int waitSeconds,
                                             std::function<void(const std::string& why)> refused,
                                             PeerWaitStop stop = PeerWaitStop());

// What the guarded connections of one service user report back to it.
struct AnswerGuardReport {
    std::mutex mutex;
    std::string refusal;
};

// Makes the connections of a service user guarded ones, over a plain TCP
// connection or over the TLS layer given. Handed to DCMTK as its transport
// layer; the layer it wraps, when any, stays its owner's.
class GuardedTransportLayer : public DcmTransportLayer {
public:
    GuardedTransportLayer(DcmTransportLayer* inner, IncomingPduGuard::SyntaxOf syntaxOf, int waitSeconds,
                          PeerWaitStop stop = PeerWaitStop());

    DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

    // The last refusal of any of its connections; empty when none. Cleared by
    // `clearRefusal`.
    std::string refusal() const;
    void clearRefusal();

private:
    DcmTransportLayer* m_inner;
    IncomingPduGuard::SyntaxOf m_syntaxOf;
    int m_waitSeconds;
    PeerWaitStop m_stop;
    std::shared_ptr<AnswerGuardReport> m_report = std::make_shared<AnswerGuardReport>();
};

}  // namespace krv
