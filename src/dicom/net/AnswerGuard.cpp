#include "dicom/net/AnswerGuard.h"

#include <algorithm>
#include <cstring>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/DeclaredLengths.h"

namespace krv {

namespace {

constexpr unsigned char PDataTf = 0x04;
constexpr std::size_t PduHeader = 6;

std::uint32_t bigEndian32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}

// A guarded connection: reads go through the guard, everything else to the
// connection it wraps.
class GuardedConnection : public DcmTransportConnection {
public:
    GuardedConnection(DcmNativeSocketType socket, DcmTransportConnection* inner, IncomingPduGuard::SyntaxOf syntaxOf,
                      int waitSeconds, std::shared_ptr<AnswerGuardReport> report)
        : DcmTransportConnection(socket),
          m_inner(inner),
          m_guard(std::move(syntaxOf)),
          m_waitSeconds(std::max(1, waitSeconds)),
          m_report(std::move(report))
    {
    }

    OFCondition serverSideHandshake() override { return m_inner->serverSideHandshake(); }
    OFCondition clientSideHandshake() override { return m_inner->clientSideHandshake(); }
    OFCondition renegotiate(const char* newSuite) override { return m_inner->renegotiate(newSuite); }

    ssize_t read(void* buf, size_t nbyte) override
    {
        // The held bytes of a data set are read ahead here, each wait
        // bounded: DCMTK gets nothing of it until the whole has been seen.
        while (m_guard.cleared() == 0) {
            if (m_guard.refused())
                return -1;
            if (!m_inner->networkDataAvailable(m_waitSeconds))
                return -1;
            char chunk[16384];
            const ssize_t got = m_inner->read(chunk, sizeof chunk);
            if (got <= 0)
                return got;
            if (!m_guard.take(chunk, std::size_t(got))) {
                const std::lock_guard<std::mutex> lock(m_report->mutex);
                m_report->refusal = m_guard.refusal();
                return -1;
            }
        }
        return ssize_t(m_guard.release(static_cast<char*>(buf), nbyte));
    }

    ssize_t write(void* buf, size_t nbyte) override { return m_inner->write(buf, nbyte); }
    void close() override { m_inner->close(); }
    void closeTransportConnection() override { m_inner->closeTransportConnection(); }
    unsigned long getPeerCertificateLength() override { return m_inner->getPeerCertificateLength(); }
    unsigned long getPeerCertificate(void* buf, unsigned long bufLen) override
    {
        return m_inner->getPeerCertificate(buf, bufLen);
    }
    OFBool networkDataAvailable(int timeout) override
    {
        return m_guard.cleared() > 0 || m_inner->networkDataAvailable(timeout);
    }
    // Never: a select on the socket alone would miss the bytes held here.
    OFBool isTransparentConnection() override { return OFFalse; }
    OFString& dumpConnectionParameters(OFString& str) override { return m_inner->dumpConnectionParameters(str); }

private:
    std::unique_ptr<DcmTransportConnection> m_inner;
    IncomingPduGuard m_guard;
    int m_waitSeconds;
    std::shared_ptr<AnswerGuardReport> m_report;
};

}  // namespace

IncomingPduGuard::IncomingPduGuard(SyntaxOf syntaxOf, std::size_t maxDataSetBytes)
    : m_syntaxOf(std::move(syntaxOf)), m_maxDataSetBytes(maxDataSetBytes)
{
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
    inspect();
    return !refused();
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

void IncomingPduGuard::inspect()
{
    while (m_pending.size() - m_inspected >= PduHeader) {
        const char* pdu = m_pending.data() + m_inspected;
        const std::uint32_t length = bigEndian32(pdu + 2);
        // No PDU this client takes comes near the data set bound; waiting
        // for one that claims more would only fill memory.
        if (length > m_maxDataSetBytes) {
            refuse("The archive sent a message part of " + std::to_string(length) + " bytes.");
            return;
        }
        if (m_pending.size() - m_inspected - PduHeader < length)
            return;
        if (static_cast<unsigned char>(pdu[0]) == PDataTf && !inspectPData(pdu + PduHeader, length))
            return;
        m_inspected += PduHeader + length;
        // While a data set is under way its PDUs stay held.
        if (!m_dataSetOpen)
            m_cleared = m_inspected - m_head;
    }
}

bool IncomingPduGuard::inspectPData(const char* body, std::size_t size)
{
    std::size_t at = 0;
    while (at < size) {
        if (size - at < 6) {
            refuse("The archive sent a damaged message.");
            return false;
        }
        const std::uint32_t itemLength = bigEndian32(body + at);
        if (itemLength < 2 || itemLength > size - at - 4) {
            refuse("The archive sent a damaged message.");
            return false;
        }
        const auto contextId = static_cast<unsigned char>(body[at + 4]);
        const auto control = static_cast<unsigned char>(body[at + 5]);
        const bool command = (control & 0x01) != 0;
        const bool last = (control & 0x02) != 0;
        if (command) {
            // Commands are small; DCMTK reads one, in implicit VR little
            // endian, once its last fragment is in.
            if (m_command.size() + itemLength - 2 > m_maxDataSetBytes) {
                refuse("The archive sent a damaged message.");
                return false;
            }
            m_command.append(body + at + 6, itemLength - 2);
            if (last) {
                const bool fits = dcm::datasetDeclaredLengthsFit(m_command.data(), m_command.size(),
                                                                 UID_LittleEndianImplicitTransferSyntax);
                m_command.clear();
                if (!fits) {
                    refuse("The archive sent a damaged message.");
                    return false;
                }
            }
        } else {
            m_dataSetOpen = true;
            if (m_dataSet.size() + itemLength - 2 > m_maxDataSetBytes) {
                refuse("The archive sent an answer larger than " + std::to_string(m_maxDataSetBytes >> 20) +
                       " MB.");
                return false;
            }
            m_dataSet.append(body + at + 6, itemLength - 2);
            if (last) {
                const std::string syntax = m_syntaxOf ? m_syntaxOf(contextId) : std::string();
                if (!dcm::datasetNestingDepthFits(m_dataSet.data(), m_dataSet.size(), syntax)) {
                    refuse("The archive sent an answer that nests sequences deeper than " +
                           std::to_string(dcm::maxSequenceNesting) + " levels.");
                    return false;
                }
                // DCMTK allocates a value at its declared length before it
                // finds the answer too short: some bytes could ask for 4 GB.
                if (!dcm::datasetDeclaredLengthsFit(m_dataSet.data(), m_dataSet.size(), syntax)) {
                    refuse("The archive sent a damaged message.");
                    return false;
                }
                if (m_seen)
                    m_seen(m_dataSet, syntax);
                m_dataSet.clear();
                m_dataSetOpen = false;
            }
        }
        at += 4 + itemLength;
    }
    return true;
}

GuardedTransportLayer::GuardedTransportLayer(DcmTransportLayer* inner, IncomingPduGuard::SyntaxOf syntaxOf,
                                             int waitSeconds)
    : m_inner(inner), m_syntaxOf(std::move(syntaxOf)), m_waitSeconds(waitSeconds)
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
    return new GuardedConnection(openSocket, inner, m_syntaxOf, m_waitSeconds, m_report);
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
