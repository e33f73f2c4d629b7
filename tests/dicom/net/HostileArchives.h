#pragma once

// Archives on loopback that answer badly on purpose, each run on a thread
// of the test and stopped by it: one that keeps a C-FIND answering
// "pending", one that refuses C-STOREs, and one that speaks PDUs byte by
// byte so that it can send what DCMTK itself would never write.

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/diutil.h>
#include <dcmtk/dcmnet/scp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <QElapsedTimer>
#include <QThread>

#include "NetTestSupport.h"
#include "PduBytes.h"

namespace vorl::test::net {

// A DcmSCP that listens on a thread of its own until the object goes. Each
// class below stops it in its own destructor: the thread calls their
// handlers, which must not run while their part of the object is gone.
class ThreadedArchive : public DcmSCP {
public:
    explicit ThreadedArchive(const char* aet) : port(freePort())
    {
        setPort(Uint16(port));
        setAETitle(aet);
        setConnectionBlockingMode(DUL_NOBLOCK);
        setConnectionTimeout(1);
    }
    ~ThreadedArchive() override { stopListening(); }
    void accept(const char* abstractSyntax)
    {
        OFList<OFString> syntaxes;
        syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
        syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
        addPresentationContext(abstractSyntax, syntaxes);
    }
    // False when it does not answer within 5 s.
    bool start()
    {
        m_runner = std::thread([this] { listen(); });
        QElapsedTimer wait;
        wait.start();
        while (!portAnswers(port) && wait.elapsed() < 5000)
            QThread::msleep(20);
        return portAnswers(port);
    }
    void stopListening()
    {
        m_stop = true;
        if (m_runner.joinable())
            m_runner.join();
    }

    const int port;

protected:
    OFBool stopAfterConnectionTimeout() override { return m_stop.load(); }
    OFBool stopAfterCurrentAssociation() override { return m_stop.load(); }
    std::atomic<bool> m_stop{false};

private:
    std::thread m_runner;
};

// Answers every C-FIND at `floodLevel` (any level when empty) with pending
// matches, one study each, until told to stop or `count` were sent (for
// ever when negative), then success; other levels get success at once.
// Looks for a C-CANCEL after every answer; with `obeyCancel` it then ends
// with "cancelled" as it should, otherwise it goes on. `answerDelayMs` slows
// each answer down; without `withDatasets` the pending answers carry none.
class FloodingFindArchive : public ThreadedArchive {
public:
    ~FloodingFindArchive() override { stopListening(); }
    FloodingFindArchive(bool obeyCancel, std::string floodLevel = std::string(), int answerDelayMs = 0, int count = -1,
                        bool withDatasets = true)
        : ThreadedArchive("FLOOD"),
          m_obey(obeyCancel),
          m_level(std::move(floodLevel)),
          m_delay(answerDelayMs),
          m_count(count),
          m_withDatasets(withDatasets)
    {
        accept(UID_FINDStudyRootQueryRetrieveInformationModel);
        accept(UID_FINDPatientRootQueryRetrieveInformationModel);
        accept(UID_VerificationSOPClass);
    }
    std::atomic<bool> cancelSeen{false};
    std::atomic<int> sent{0};
    // When set, the archive ends the association after each C-FIND it
    // answered, as archives do with idle associations.
    std::atomic<bool> dropAfterEachFind{false};
    std::atomic<int> finds{0};

protected:
    OFCondition handleIncomingCommand(T_DIMSE_Message* msg, const DcmPresentationContextInfo& info) override
    {
        if (msg->CommandField != DIMSE_C_FIND_RQ)
            return DcmSCP::handleIncomingCommand(msg, info);
        DcmDataset* query = nullptr;
        T_DIMSE_C_FindRQ& rq = msg->msg.CFindRQ;
        OFCondition cond = receiveFINDRequest(rq, info.presentationContextID, query);
        OFString level;
        if (query)
            query->findAndGetOFString(DCM_QueryRetrieveLevel, level);
        OFString patientId;
        if (query)
            query->findAndGetOFString(DCM_PatientID, patientId);
        delete query;
        const bool flood = m_level.empty() || m_level == level.c_str();
        for (int i = 0; flood && cond.good() && !m_stop && (m_count < 0 || i < m_count); ++i) {
            DcmDataset match;
            match.putAndInsertString(DCM_QueryRetrieveLevel, level.c_str());
            match.putAndInsertString(DCM_PatientID, patientId.empty() ? "PFLOOD" : patientId.c_str());
            match.putAndInsertString(DCM_PatientName, "Flood^Patient");
            match.putAndInsertString(DCM_StudyInstanceUID,
                                     ("1.2.826.0.1.3680043.99.80." + std::to_string(i + 1)).c_str());
            cond = sendFINDResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID,
                                    m_withDatasets ? &match : nullptr, STATUS_FIND_Pending_MatchesAreContinuing);
            ++sent;
            if (m_delay > 0)
                QThread::msleep(m_delay);
            if (checkForCANCEL(info.presentationContextID, rq.MessageID).good()) {
                cancelSeen = true;
                if (m_obey)
                    return sendFINDResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID,
                                            nullptr, STATUS_FIND_Cancel_MatchingTerminatedDueToCancelRequest);
            }
        }
        if (cond.good())
            cond = sendFINDResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID, nullptr,
                                    STATUS_Success);
        ++finds;
        if (cond.good() && dropAfterEachFind)
            return EC_IllegalCall;  // DcmSCP aborts the association
        return cond;
    }

private:
    bool m_obey;
    std::string m_level;
    int m_delay;
    int m_count;
    bool m_withDatasets;
};

// Answers a C-MOVE with "pending" every `answerDelayMs` for ever, moving
// nothing, until it sees a C-CANCEL; then it ends with "cancelled".
class EndlessMoveArchive : public ThreadedArchive {
public:
    ~EndlessMoveArchive() override { stopListening(); }
    explicit EndlessMoveArchive(int answerDelayMs) : ThreadedArchive("ENDLESS"), m_delay(answerDelayMs)
    {
        accept(UID_MOVEStudyRootQueryRetrieveInformationModel);
        accept(UID_VerificationSOPClass);
    }
    std::atomic<bool> cancelSeen{false};

protected:
    OFCondition handleIncomingCommand(T_DIMSE_Message* msg, const DcmPresentationContextInfo& info) override
    {
        if (msg->CommandField != DIMSE_C_MOVE_RQ)
            return DcmSCP::handleIncomingCommand(msg, info);
        T_DIMSE_C_MoveRQ& rq = msg->msg.CMoveRQ;
        DcmDataset* query = nullptr;
        OFString destination;
        OFCondition cond = receiveMOVERequest(rq, info.presentationContextID, query, destination);
        delete query;
        for (Uint16 done = 0; cond.good() && !m_stop; ++done) {
            cond = sendMOVEResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID, nullptr,
                                    STATUS_MOVE_Pending_SubOperationsAreContinuing, nullptr, 1, done);
            QThread::msleep(unsigned(m_delay));
            if (checkForCANCEL(info.presentationContextID, rq.MessageID).good()) {
                cancelSeen = true;
                return sendMOVEResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID, nullptr,
                                        STATUS_MOVE_Cancel_SubOperationsTerminatedDueToCancelIndication);
            }
        }
        return cond;
    }

private:
    int m_delay;
};

// Answers a C-MOVE with one "pending" answer (one of `total` files sent,
// none moved) and then goes silent, as an archive that hangs does: it
// neither reads nor sends until the test stops it.
class SilentMoveArchive : public ThreadedArchive {
public:
    ~SilentMoveArchive() override { stopListening(); }
    explicit SilentMoveArchive(Uint16 total) : ThreadedArchive("SILENT"), m_total(total)
    {
        accept(UID_MOVEStudyRootQueryRetrieveInformationModel);
        accept(UID_MOVEPatientRootQueryRetrieveInformationModel);
        accept(UID_VerificationSOPClass);
    }
    std::atomic<bool> answered{false};

protected:
    OFCondition handleIncomingCommand(T_DIMSE_Message* msg, const DcmPresentationContextInfo& info) override
    {
        if (msg->CommandField != DIMSE_C_MOVE_RQ)
            return DcmSCP::handleIncomingCommand(msg, info);
        T_DIMSE_C_MoveRQ& rq = msg->msg.CMoveRQ;
        DcmDataset* query = nullptr;
        OFString destination;
        OFCondition cond = receiveMOVERequest(rq, info.presentationContextID, query, destination);
        delete query;
        if (cond.good())
            cond = sendMOVEResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID, nullptr,
                                    STATUS_MOVE_Pending_SubOperationsAreContinuing, nullptr, Uint16(m_total - 1), 1);
        answered = cond.good();
        while (cond.good() && !m_stop)
            QThread::msleep(20);
        // DcmSCP aborts the association.
        return DIMSE_BADCOMMANDTYPE;
    }

private:
    Uint16 m_total;
};

// Takes C-STOREs of CT images and answers `status` to each one whose number
// (from 1) `refuses`; the others are stored (nowhere) with success.
class RefusingStoreArchive : public ThreadedArchive {
public:
    ~RefusingStoreArchive() override { stopListening(); }
    RefusingStoreArchive(Uint16 status, std::function<bool(int)> refuses)
        : ThreadedArchive("REFUSER"), m_status(status), m_refuses(std::move(refuses))
    {
        accept(UID_CTImageStorage);
        accept(UID_VerificationSOPClass);
    }
    std::atomic<int> received{0};
    // Waited before each answer, so that a stop can come between two files.
    std::atomic<int> delayMs{0};
    // When set, the archive goes away (aborts the association unanswered)
    // on the file after this many.
    std::atomic<int> vanishAfter{0};

protected:
    OFCondition handleIncomingCommand(T_DIMSE_Message* msg, const DcmPresentationContextInfo& info) override
    {
        if (msg->CommandField != DIMSE_C_STORE_RQ)
            return DcmSCP::handleIncomingCommand(msg, info);
        T_DIMSE_C_StoreRQ& rq = msg->msg.CStoreRQ;
        DcmDataset* dataset = nullptr;
        OFCondition cond = receiveSTORERequest(rq, info.presentationContextID, dataset);
        delete dataset;
        if (cond.bad())
            return cond;
        if (delayMs > 0)
            QThread::msleep(unsigned(delayMs.load()));
        const int number = ++received;
        if (vanishAfter > 0 && number > vanishAfter)
            return DIMSE_BADCOMMANDTYPE;
        return sendSTOREResponse(info.presentationContextID, rq, m_refuses(number) ? m_status : Uint16(STATUS_Success));
    }

private:
    Uint16 m_status;
    std::function<bool(int)> m_refuses;
};

// An archive written at the level of PDUs: accepts any association with
// explicit little endian, answers the first C-FIND with one pending match
// whose data set is `answer` (already encoded, explicit little endian),
// then success, and serves releases; runs for one association.
class RawPduArchive {
public:
    explicit RawPduArchive(std::string answer) : m_answer(std::move(answer))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(m_listener, 1);
        m_runner = std::thread([this] { serve(); });
    }
    ~RawPduArchive()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_runner.joinable())
            m_runner.join();
        ::close(m_listener);
    }
    int port = 0;
    std::atomic<bool> answered{false};
    // The client broke the association off (A-ABORT or closed socket)
    // instead of releasing it.
    std::atomic<bool> brokenOff{false};

private:
    bool readAll(int s, char* to, size_t n)
    {
        while (n > 0) {
            const ssize_t got = ::recv(s, to, n, 0);
            if (got <= 0)
                return false;
            to += got;
            n -= size_t(got);
        }
        return true;
    }
    bool readPdu(int s, unsigned char& type, std::string& body)
    {
        char head[6];
        if (!readAll(s, head, 6))
            return false;
        type = static_cast<unsigned char>(head[0]);
        const auto* u = reinterpret_cast<unsigned char*>(head + 2);
        const size_t length = (size_t(u[0]) << 24) | (size_t(u[1]) << 16) | (size_t(u[2]) << 8) | u[3];
        body.assign(length, '\0');
        return readAll(s, &body[0], length);
    }
    static void send(int s, const std::string& bytes) { ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Accepts every proposed context with explicit little endian.
    static std::string acceptAll(const std::string& request)
    {
        using namespace wire;
        std::string body = be16(1) + std::string(2, '\0') + request.substr(4, 32) + std::string(32, '\0');
        body += item(0x10, "1.2.840.10008.3.1.1.1");
        for (size_t at = 68; at + 4 <= request.size();) {
            const auto type = static_cast<unsigned char>(request[at]);
            const size_t length = (size_t(static_cast<unsigned char>(request[at + 2])) << 8) |
                                  static_cast<unsigned char>(request[at + 3]);
            if (type == 0x20)
                body += item(0x21, std::string(1, request[at + 4]) + std::string(3, '\0') +
                                       item(0x40, UID_LittleEndianExplicitTransferSyntax));
            at += 4 + length;
        }
        body += item(0x50, item(0x51, be32(16384)) + item(0x52, "1.2.826.0.1.3680043.99.999"));
        return pdu(0x02, body);
    }
    // The Message ID of a command set, implicit little endian.
    static unsigned messageIdOf(const std::string& command)
    {
        for (size_t at = 0; at + 8 <= command.size();) {
            const auto* u = reinterpret_cast<const unsigned char*>(command.data() + at);
            const unsigned element = u[2] | (u[3] << 8);
            const size_t length = u[4] | (u[5] << 8) | (size_t(u[6]) << 16) | (size_t(u[7]) << 24);
            if (element == 0x0110 && length == 2 && at + 10 <= command.size())
                return u[8] | (u[9] << 8);
            at += 8 + length;
        }
        return 1;
    }

    void serve()
    {
        using namespace wire;
        const int s = ::accept(m_listener, nullptr, nullptr);
        if (s < 0)
            return;
        timeval wait{10, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        unsigned char type = 0;
        std::string body, command;
        bool released = false;
        while (readPdu(s, type, body)) {
            if (type == 0x01) {
                send(s, acceptAll(body));
            } else if (type == 0x04) {
                // Command fragments are gathered; the query's data set that
                // follows its command ends the request.
                for (size_t at = 0; at + 6 <= body.size();) {
                    const auto* u = reinterpret_cast<const unsigned char*>(body.data() + at);
                    const size_t length = (size_t(u[0]) << 24) | (size_t(u[1]) << 16) | (size_t(u[2]) << 8) | u[3];
                    const unsigned char context = u[4], control = u[5];
                    if (control & 1)
                        command += body.substr(at + 6, length - 2);
                    else if ((control & 2) && !answered) {
                        const unsigned id = messageIdOf(command);
                        // Noted before the send: the client may have read the
                        // answer and given up before the send returns here.
                        answered = true;
                        send(s, pdata(context, true, findResponse(id, 0xFF00, true)) + pdata(context, false, m_answer) +
                                    pdata(context, true, findResponse(id, 0x0000, false)));
                    }
                    at += 4 + length;
                }
            } else if (type == 0x05) {
                send(s, pdu(0x06, std::string(4, '\0')));
                released = true;
                break;
            } else {
                break;
            }
        }
        brokenOff = answered && !released;
        ::close(s);
    }

    std::string m_answer;
    int m_listener = -1;
    std::thread m_runner;
};

}  // namespace vorl::test::net
