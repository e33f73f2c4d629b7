#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dcmlayer.h>
#include <dcmtk/dcmnet/dcmtrans.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace krv {

// Looks at what an archive sends before DCMTK does. DCMTK parses an incoming
// data set piece by piece as its PDVs arrive, with a reader that recurses
// once per nested sequence: a few hundred kilobytes nesting ten thousand
// levels deep end the process. The guard therefore holds back every PDU that
// carries part of a data set until its last fragment is in, walks the whole
// data set, and only then hands the bytes on; a data set that nests too
// deep or grows beyond a size bound is refused, and so is a data set or a
// command with an element longer than the bytes after it (DCMTK would
// allocate it at that length, up to 4 GB); the connection reads as broken
// from then on. Everything else passes as it came.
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

    explicit IncomingPduGuard(SyntaxOf syntaxOf, std::size_t maxDataSetBytes = DefaultMaxDataSetBytes);

    // Takes bytes as they came from the peer; false once the stream is refused.
    bool take(const char* bytes, std::size_t size);
    // Bytes cleared for the reader, and taking them.
    std::size_t cleared() const { return m_cleared; }
    std::size_t release(char* out, std::size_t max);
    bool refused() const { return !m_refusal.empty(); }
    // Why, for the user; empty while nothing was refused.
    const std::string& refusal() const { return m_refusal; }
    void onDataSet(DataSetSeen seen) { m_seen = std::move(seen); }

private:
    void inspect();
    bool inspectPData(const char* body, std::size_t size);
    void refuse(const std::string& why);

    SyntaxOf m_syntaxOf;
    std::size_t m_maxDataSetBytes;
    DataSetSeen m_seen;
    std::string m_pending;       // taken, from m_head on not yet released
    std::size_t m_head = 0;
    std::size_t m_cleared = 0;   // cleared bytes from m_head on
    std::size_t m_inspected = 0; // of m_pending: complete PDUs looked at
    std::string m_dataSet;       // fragments of the data set under way
    std::string m_command;       // fragments of the command under way
    bool m_dataSetOpen = false;
    std::string m_refusal;
};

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
    GuardedTransportLayer(DcmTransportLayer* inner, IncomingPduGuard::SyntaxOf syntaxOf, int waitSeconds);

    DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

    // The last refusal of any of its connections; empty when none. Cleared by
    // `clearRefusal`.
    std::string refusal() const;
    void clearRefusal();

private:
    DcmTransportLayer* m_inner;
    IncomingPduGuard::SyntaxOf m_syntaxOf;
    int m_waitSeconds;
    std::shared_ptr<AnswerGuardReport> m_report = std::make_shared<AnswerGuardReport>();
};

}  // namespace krv
