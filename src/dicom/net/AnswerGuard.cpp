#include "dicom/net/AnswerGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/DeclaredLengths.h"

namespace krv {

namespace {

constexpr unsigned char PDataTf = 0x04;
constexpr unsigned char AAbort = 0x07;

std::uint32_t bigEndian32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}

// A guarded connection: reads go through the guard, everything else to the
// connection it wraps.
class GuardedConnection : public DcmTransportConnection {
public:
    GuardedConnection(DcmNativeSocketType socket, DcmTransportConnection* inner, IncomingPduGuard guard,
                      int waitSeconds, std::function<void(const std::string&)> refused, PeerWaitStop stop)
        : DcmTransportConnection(socket),
          m_inner(inner),
          m_guard(std::move(guard)),
          m_waitSeconds(std::max(1, waitSeconds)),
          m_refused(std::move(refused)),
          m_stop(std::move(stop))
    {
    }

    OFCondition serverSideHandshake() override { return m_inner->serverSideHandshake(); }
    OFCondition clientSideHandshake() override { return m_inner->clientSideHandshake(); }
    OFCondition renegotiate(const char* newSuite) override { return m_inner->renegotiate(newSuite); }

    ssize_t read(void* buf, size_t nbyte) override
    {
        char* out = static_cast<char*>(buf);
        // DCMTK waited for the peer before this call, or means to block in
        // it; the guard waits, each wait bounded, only for what comes after
        // bytes it holds back: DCMTK knows nothing of those.
        for (bool first = true; nbyte > 0; first = false) {
            if (m_abortSent)
                return 0;
            if (m_guard.refused())
                return broken();
            if (m_guard.cleared() > 0)
                return ssize_t(m_guard.release(out, nbyte));
            if (!first && !waitForPeer(m_waitSeconds))
                return broken();
            // Straight into DCMTK's buffer, no copy made here.
            if (const std::size_t passable = m_guard.passable()) {
                const ssize_t got = m_inner->read(out, std::min(nbyte, passable));
                if (got <= 0)
                    return got;
                return m_guard.passed(out, std::size_t(got)) ? got : refusedNow();
            }
            char chunk[16384];
            const ssize_t got = m_inner->read(chunk, std::min(sizeof chunk, m_guard.wanted()));
            if (got <= 0)
                return got;
            if (!m_guard.take(chunk, std::size_t(got)))
                return refusedNow();
        }
        return 0;
    }

    ssize_t write(void* buf, size_t nbyte) override
    {
        const ssize_t written = m_inner->write(buf, nbyte);
        if (written > 0)
            noteSent(static_cast<const unsigned char*>(buf), std::size_t(written));
        return written;
    }
    void close() override { m_inner->close(); }
    void closeTransportConnection() override { m_inner->closeTransportConnection(); }
    unsigned long getPeerCertificateLength() override { return m_inner->getPeerCertificateLength(); }
    unsigned long getPeerCertificate(void* buf, unsigned long bufLen) override
    {
        return m_inner->getPeerCertificate(buf, bufLen);
    }
    // A refusal reads at once, as a broken connection does: DCMTK's abort
    // then waits for nothing more from the peer.
    OFBool networkDataAvailable(int timeout) override
    {
        return m_abortSent || m_guard.refused() || m_guard.cleared() > 0 || waitForPeer(timeout);
    }
    // Never: a select on the socket alone would miss the bytes held here.
    OFBool isTransparentConnection() override { return OFFalse; }
    OFString& dumpConnectionParameters(OFString& str) override { return m_inner->dumpConnectionParameters(str); }

private:
    // DCMTK reads again on EINTR: whatever errno was left would decide.
    static ssize_t broken()
    {
        errno = ECONNRESET;
        return -1;
    }
    ssize_t refusedNow()
    {
        if (m_refused)
            m_refused(m_guard.refusal());
        return broken();
    }

    // Waits up to `seconds` (for ever when negative) for the peer, in turns
    // of a second while a stop may come.
    bool waitForPeer(int seconds)
    {
        if (!m_stop.requested)
            return m_inner->networkDataAvailable(seconds);
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        for (int waited = 0;; ++waited) {
            if (!m_stop.requested()) {
                m_stopSeen = Clock::time_point();
            } else {
                if (m_stopSeen == Clock::time_point())
                    m_stopSeen = Clock::now();
                if (Clock::now() - m_stopSeen >= m_stop.grace)
                    return m_inner->networkDataAvailable(0);
            }
            if (seconds >= 0 && (waited >= seconds || Clock::now() - start >= std::chrono::seconds(seconds)))
                return m_inner->networkDataAvailable(0);
            if (m_inner->networkDataAvailable(1))
                return true;
        }
    }
    // Follows the PDUs this side sends, to see an A-ABORT go out.
    void noteSent(const unsigned char* bytes, std::size_t size)
    {
        while (size > 0) {
            if (m_sentPduLeft > 0) {
                const std::size_t n = std::min<std::size_t>(size, m_sentPduLeft);
                m_sentPduLeft -= std::uint32_t(n);
                bytes += n;
                size -= n;
                continue;
            }
            const std::size_t n = std::min(size, sizeof m_sentHeader - m_sentHeaderHave);
            std::memcpy(m_sentHeader + m_sentHeaderHave, bytes, n);
            m_sentHeaderHave += n;
            bytes += n;
            size -= n;
            if (m_sentHeaderHave < sizeof m_sentHeader)
                continue;
            m_sentHeaderHave = 0;
            m_sentPduLeft = bigEndian32(reinterpret_cast<const char*>(m_sentHeader) + 2);
            if (m_sentHeader[0] == AAbort)
                m_abortSent = true;
        }
    }

    std::unique_ptr<DcmTransportConnection> m_inner;
    IncomingPduGuard m_guard;
    int m_waitSeconds;
    std::function<void(const std::string&)> m_refused;
    PeerWaitStop m_stop;
    std::chrono::steady_clock::time_point m_stopSeen;
    unsigned char m_sentHeader[6] = {};
    std::size_t m_sentHeaderHave = 0;
    std::uint32_t m_sentPduLeft = 0;
    bool m_abortSent = false;
};

}  // namespace

DcmTransportConnection* newGuardedConnection(DcmNativeSocketType socket, DcmTransportConnection* inner,
                                             IncomingPduGuard guard, int waitSeconds,
                                             std::function<void(const std::string& why)> refused,
                                             PeerWaitStop stop)
{
    return new GuardedConnection(socket, inner, std::move(guard), waitSeconds, std::move(refused), std::move(stop));
}

IncomingPduGuard::IncomingPduGuard(SyntaxOf syntaxOf, std::size_t maxDataSetBytes)
    : IncomingPduGuard(Mode::HoldDataSets, std::move(syntaxOf), maxDataSetBytes)
{
}

IncomingPduGuard::IncomingPduGuard(Mode mode, SyntaxOf syntaxOf, std::size_t maxBytes)
    : m_mode(mode),
      m_syntaxOf(std::move(syntaxOf)),
      m_maxDataSetBytes(maxBytes),
      // The client's commands come in PDUs held whole, bounded as its data sets.
      m_maxCommandBytes(maxBytes)
{
}

IncomingPduGuard IncomingPduGuard::commandsOnly(std::size_t maxCommandBytes)
{
    return IncomingPduGuard(Mode::CommandsOnly, SyntaxOf(), maxCommandBytes);
}

std::string IncomingPduGuard::damaged(bool command) const
{
    if (m_mode == Mode::HoldDataSets)
        return "The archive sent a damaged message.";
    return command ? "the sender sent a damaged command" : "the sender sent a damaged message";
}

void IncomingPduGuard::refuse(const std::string& why)
{
    if (m_refusal.empty())
        m_refusal = why;
    m_cleared = 0;
    m_inspected = 0;
    m_head = 0;
    m_pending.clear();
    m_dataSet.clear();
    m_command.clear();
}

bool IncomingPduGuard::take(const char* bytes, std::size_t size)
{
    if (refused())
        return false;
    m_pending.append(bytes, size);
    return scan(m_pending.data() + m_inspected, m_pending.size() - m_inspected, true);
}

bool IncomingPduGuard::passed(const char* bytes, std::size_t size)
{
    if (refused())
        return false;
    return scan(bytes, std::min(size, passable()), false);
}

std::size_t IncomingPduGuard::release(char* out, std::size_t max)
{
    const std::size_t n = std::min(max, m_cleared);
    std::memcpy(out, m_pending.data() + m_head, n);
    m_head += n;
    m_cleared -= n;
    // Released bytes go once they are all, or many; DCMTK reads a PDU in a
    // few calls.
    if (m_head == m_pending.size() || m_head > (1u << 20)) {
        m_pending.erase(0, m_head);
        m_inspected -= m_head;
        m_head = 0;
    }
    return n;
}

std::size_t IncomingPduGuard::passable() const
{
    if (m_mode != Mode::CommandsOnly || refused() || !m_pending.empty())
        return 0;
    // To the end of the PDU: DCMTK reads a PDU whole before it looks at any
    // of its PDVs, and a read whose bytes complete a command that fails the
    // check fails, so DCMTK never has the PDU that holds it. One read a PDU
    // body, as DCMTK asks for it.
    return m_expect == Expect::PduHeader ? HeaderBytes - m_headerHave : m_pduLeft;
}

std::size_t IncomingPduGuard::wanted() const
{
    if (m_mode == Mode::CommandsOnly && m_expect == Expect::PdvValue && m_pdvCommand)
        return m_pdvLeft;
    return std::size_t(-1);
}

bool IncomingPduGuard::clearable() const
{
    if (m_mode == Mode::CommandsOnly)
        return !(m_expect == Expect::PdvValue && m_pdvCommand);
    // While a data set is under way its PDUs stay held.
    return m_expect == Expect::PduHeader && m_headerHave == 0 && !m_dataSetOpen;
}

// Walks bytes of the stream in order: `held` ones are m_pending's from
// m_inspected on, the others went to the reader already.
bool IncomingPduGuard::scan(const char* bytes, std::size_t size, bool held)
{
    std::size_t at = 0;
    while (at < size) {
        std::size_t n = size - at;
        switch (m_expect) {
        case Expect::PduHeader:
        case Expect::PdvHeader:
            n = std::min(n, HeaderBytes - m_headerHave);
            std::memcpy(m_header + m_headerHave, bytes + at, n);
            m_headerHave += n;
            if (m_expect == Expect::PdvHeader)
                m_pduLeft -= std::uint32_t(n);
            break;
        case Expect::PduBody:
            n = std::min<std::size_t>(n, m_pduLeft);
            m_pduLeft -= std::uint32_t(n);
            break;
        case Expect::PdvValue:
            n = std::min<std::size_t>(n, m_pdvLeft);
            if (m_pdvCommand)
                m_command.append(bytes + at, n);
            else if (m_mode == Mode::HoldDataSets)
                m_dataSet.append(bytes + at, n);
            m_pdvLeft -= std::uint32_t(n);
            m_pduLeft -= std::uint32_t(n);
            break;
        }
        at += n;
        if (held)
            m_inspected += n;
        // Asked both before the step and after it: a header ahead of a
        // command's value may go, and so may the value once it is done.
        const bool clear = held && clearable();
        if (!step())
            return false;
        if (held && (clear || clearable()))
            m_cleared = m_inspected - m_head;
    }
    return true;
}

// Moves on where the bytes scanned complete a header, a PDV or a PDU.
bool IncomingPduGuard::step()
{
    if ((m_expect == Expect::PduHeader || m_expect == Expect::PdvHeader) && m_headerHave < HeaderBytes)
        return true;
    if (m_expect == Expect::PduHeader) {
        m_headerHave = 0;
        m_pduLeft = bigEndian32(reinterpret_cast<const char*>(m_header) + 2);
        // No PDU this client takes comes near the data set bound; waiting
        // for one that claims more would only fill memory. The server's
        // DCMTK refuses a PDU longer than it offered from its header.
        if (m_mode == Mode::HoldDataSets && m_pduLeft > m_maxDataSetBytes) {
            refuse("The archive sent a message part of " + std::to_string(m_pduLeft) + " bytes.");
            return false;
        }
        m_expect = m_header[0] == PDataTf ? Expect::PdvHeader : Expect::PduBody;
    } else if (m_expect == Expect::PdvHeader) {
        m_headerHave = 0;
        const std::uint32_t itemLength = bigEndian32(reinterpret_cast<const char*>(m_header));
        if (itemLength < 2 || itemLength - 2 > m_pduLeft) {
            refuse(damaged(false));
            return false;
        }
        m_pdvLeft = itemLength - 2;
        m_pdvContext = m_header[4];
        // Where a command is due DCMTK parses the PDV as one, whatever its
        // control header says.
        m_pdvCommand = (m_header[5] & 0x01) != 0 || m_commandDue;
        m_pdvLast = (m_header[5] & 0x02) != 0;
        if (m_pdvCommand) {
            // Commands are small, in implicit VR little endian; DCMTK
            // parses each fragment as it comes.
            if (m_command.size() + m_pdvLeft > m_maxCommandBytes) {
                refuse(damaged(true));
                return false;
            }
        } else if (m_mode == Mode::HoldDataSets) {
            m_dataSetOpen = true;
            if (m_dataSet.size() + m_pdvLeft > m_maxDataSetBytes) {
                refuse("The archive sent an answer larger than " + std::to_string(m_maxDataSetBytes >> 20) + " MB.");
                return false;
            }
        }
        m_expect = Expect::PdvValue;
    }
    if (m_expect == Expect::PdvValue && m_pdvLeft == 0) {
        if (!endPdv())
            return false;
        m_expect = Expect::PdvHeader;
    }
    if (m_expect == Expect::PdvHeader || m_expect == Expect::PduBody) {
        if (m_pduLeft == 0) {
            m_expect = Expect::PduHeader;
        } else if (m_expect == Expect::PdvHeader && m_pduLeft < HeaderBytes) {
            refuse(damaged(false));
            return false;
        }
    }
    return true;
}

bool IncomingPduGuard::commandSoFarFits() const
{
    // Implicit VR little endian, flat: tag, 32-bit length, value. A value
    // may go on in the next fragment, not beyond the bound of a command; no
    // command holds a sequence.
    std::size_t at = 0;
    while (m_command.size() - at >= 8) {
        std::uint32_t length = 0;
        for (int i = 3; i >= 0; --i)
            length = length << 8 | static_cast<unsigned char>(m_command[at + 4 + std::size_t(i)]);
        if (length == 0xFFFFFFFFu || length > m_maxCommandBytes - std::min(m_maxCommandBytes, at + 8))
            return false;
        at += 8 + std::size_t(length);
        if (at >= m_command.size())
            break;
    }
    return true;
}

bool IncomingPduGuard::announcesDataSet() const
{
    // Command Data Set Type (0000,0800): 0x0101 where no data set follows.
    std::size_t at = 0;
    while (m_command.size() - at >= 8) {
        const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(m_command[at + i])); };
        const std::uint32_t tag = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        const std::uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
        if (length > m_command.size() - at - 8)
            break;
        if (tag == 0x08000000u && length == 2)
            return (byte(8) | byte(9) << 8) != 0x0101;
        at += 8 + length;
    }
    return true;
}

bool IncomingPduGuard::endPdv()
{
    if (m_pdvCommand) {
        // DCMTK parses a command fragment by fragment as they come, and
        // allocates each element at its declared length when it meets its
        // header: each fragment is checked before DCMTK has it.
        if (!m_pdvLast) {
            if (commandSoFarFits())
                return true;
            refuse(damaged(true));
            return false;
        }
        const bool fits = dcm::datasetDeclaredLengthsFit(m_command.data(), m_command.size(),
                                                         UID_LittleEndianImplicitTransferSyntax);
        // A data set follows unless the command says none does.
        m_commandDue = !announcesDataSet();
        m_command.clear();
        if (!fits) {
            refuse(damaged(true));
            return false;
        }
        return true;
    }
    if (m_pdvLast)
        m_commandDue = true;
    if (m_mode != Mode::HoldDataSets || !m_pdvLast)
        return true;
    const std::string syntax = m_syntaxOf ? m_syntaxOf(m_pdvContext) : std::string();
    if (!dcm::datasetNestingDepthFits(m_dataSet.data(), m_dataSet.size(), syntax)) {
        refuse("The archive sent an answer that nests sequences deeper than " +
               std::to_string(dcm::maxSequenceNesting) + " levels.");
        return false;
    }
    // DCMTK allocates a value at its declared length before it finds the
    // answer too short: some bytes could ask for 4 GB.
    if (!dcm::datasetDeclaredLengthsFit(m_dataSet.data(), m_dataSet.size(), syntax)) {
        refuse(damaged(false));
        return false;
    }
    if (m_seen)
        m_seen(m_dataSet, syntax);
    m_dataSet.clear();
    m_dataSetOpen = false;
    return true;
}

GuardedTransportLayer::GuardedTransportLayer(DcmTransportLayer* inner, IncomingPduGuard::SyntaxOf syntaxOf,
                                             int waitSeconds, PeerWaitStop stop)
    : m_inner(inner), m_syntaxOf(std::move(syntaxOf)), m_waitSeconds(waitSeconds), m_stop(std::move(stop))
{
}

DcmTransportConnection* GuardedTransportLayer::createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer)
{
    // DCMTK asks for a secure connection whenever a layer of ours is set;
    // whether it is one is the wrapped layer's matter.
    (void)useSecureLayer;
    DcmTransportConnection* inner =
        m_inner ? m_inner->createConnection(openSocket, OFTrue) : DcmTransportLayer::createConnection(openSocket, OFFalse);
    if (!inner)
        return nullptr;
    std::shared_ptr<AnswerGuardReport> report = m_report;
    return newGuardedConnection(openSocket, inner, IncomingPduGuard(m_syntaxOf), m_waitSeconds,
                                [report](const std::string& why) {
                                    const std::lock_guard<std::mutex> lock(report->mutex);
                                    report->refusal = why;
                                },
                                m_stop);
}

std::string GuardedTransportLayer::refusal() const
{
    const std::lock_guard<std::mutex> lock(m_report->mutex);
    return m_report->refusal;
}

void GuardedTransportLayer::clearRefusal()
{
    const std::lock_guard<std::mutex> lock(m_report->mutex);
    m_report->refusal.clear();
}

}  // namespace krv
