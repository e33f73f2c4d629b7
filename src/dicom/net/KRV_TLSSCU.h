#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dstorscu.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "dicom/net/TlsParameters.h"

class ThreadProgress;

namespace krv {

class GuardedTransportLayer;

// Why a C-FIND or C-MOVE was ended by this side before the archive ended it:
// too many answers, too long, or the user's stop.
enum class AnswerCut { None, Count, Time, Stopped };

// What an upload left behind: instances answered with success (or a
// warning status, which still means stored), refused, and never sent.
struct StoreTally {
    int stored = 0;
    int failed = 0;
    int unsent = 0;
    unsigned short firstFailureStatus = 0;
};

// The one DICOM service user: DCMTK's storage SCU with optional TLS on each
// association, a pixel-data check on files before they join the transfer
// list, and progress and stop hooks for uploads.
class KRV_TLSSCU : public DcmStorageSCU, public KRV_TLSParameters {
public:
    KRV_TLSSCU();
    ~KRV_TLSSCU() override;

    OFCondition initNetwork() override;
    OFCondition negotiateAssociation() override;
    void closeAssociation(const DcmCloseAssociationType closeType) override;

    // Empties the transfer list and the tally.
    void clear() override;

    OFCondition addFile(const OFString& fileName, OFString& reason);
    void setThreadProgress(ThreadProgress* progress);
    void stopUpload() { m_stop = true; }
    int sentCount() const { return m_sent; }

    // The outcome of the instances handled since the transfer list was filled.
    StoreTally tally() const;

    // Bounds the next C-FIND or C-MOVE: after `maxPending` pending answers,
    // or once `seconds` have passed, a C-CANCEL goes out. An archive that
    // goes on answering regardless is no longer listened to; the owner then
    // aborts the association.
    void boundAnswers(std::size_t maxPending, int seconds);
    AnswerCut answersCut() const { return m_cut; }
    // The user's stop, from any thread: the C-FIND or C-MOVE under way gets
    // its C-CANCEL with the next answer (an archive ignoring it is left as
    // above), and one starting later with its first; one whose archive
    // sends nothing fails a few seconds after the stop, as the wait for
    // the archive gives up. Cleared for the next PACS operation by
    // `allowAnswers`.
    void stopAnswers() { m_stopAnswers = true; }
    void allowAnswers() { m_stopAnswers = false; }
    // Whether the user's stop has come for the run in progress.
    bool answersStopped() const { return m_stopAnswers.load(); }
    bool cancelIgnored() const { return m_cancelIgnored; }
    std::size_t pendingAnswers() const { return m_pendingAnswers; }
    // Why the guard refused what the archive sent last; empty when it did not.
    std::string refusedAnswer() const;
    // Called on the client thread with each pending C-MOVE answer: the
    // sub-operations done (stored, failed or warned) and their total.
    using MoveProgress = std::function<void(int done, int total)>;
    void setMoveProgress(MoveProgress progress) { m_moveProgress = std::move(progress); }

protected:
    void notifySOPInstanceSent(const TransferEntry& transferEntry) override;
    OFBool shouldStopAfterCurrentSOPInstance() override;
    OFCondition handleFINDResponse(const T_ASC_PresentationContextID presID, QRResponse* response,
                                   OFBool& waitForNextResponse) override;
    OFCondition handleMOVEResponse(const T_ASC_PresentationContextID presID, RetrieveResponse* response,
                                   OFBool& waitForNextResponse) override;

private:
    std::atomic<int> m_sent{0};
    ThreadProgress* m_progress = nullptr;
    std::atomic<bool> m_stop{false};
    // Filled as DCMTK hands back each instance (client thread only).
    int m_stored = 0;
    int m_failed = 0;
    int m_skipped = 0;
    unsigned short m_firstFailure = 0;

    // Counts one pending answer against the bound; false once the archive
    // is to be heard no longer.
    bool boundPendingAnswer(T_ASC_PresentationContextID presID);
    std::unique_ptr<GuardedTransportLayer> m_guardLayer;
    std::size_t m_maxPending = std::numeric_limits<std::size_t>::max();
    std::chrono::steady_clock::time_point m_answerDeadline = std::chrono::steady_clock::time_point::max();
    std::size_t m_pendingAnswers = 0;
    std::size_t m_cancelledAt = 0;
    AnswerCut m_cut = AnswerCut::None;
    bool m_cancelIgnored = false;
    std::atomic<bool> m_stopAnswers{false};
    MoveProgress m_moveProgress;
};

}  // namespace krv
