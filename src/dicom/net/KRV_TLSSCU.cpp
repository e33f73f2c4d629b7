#include "dicom/net/KRV_TLSSCU.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "app/services/FunctionTrace.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/net/AnswerGuard.h"
#include "dicom/net/PacsSettings.h"
#include "tasks/ThreadProgress.h"

namespace krv {

namespace {

// Answers an archive may still send after the C-CANCEL before it is no
// longer listened to, and for how long: what was in flight when it saw the
// cancel still arrives. Beyond that the association is aborted, which costs
// nothing but a new one for the next query.
constexpr std::size_t AnswersAfterCancel = 2000;
constexpr auto CancelGrace = std::chrono::seconds(10);
// The user who stopped waits for no more than this.
constexpr auto StopGrace = std::chrono::seconds(3);

}  // namespace

KRV_TLSSCU::KRV_TLSSCU() : KRV_TLSParameters(Client) {}

KRV_TLSSCU::~KRV_TLSSCU()
{
    // A TLS association must end while its layer still exists.
    if (isConnected())
        DcmSCU::closeAssociation(DCMSCU_ABORT_ASSOCIATION);
}

OFCondition KRV_TLSSCU::initNetwork()
{
    FunctionTrace trace("virtual OFCondition __cdecl krv::KRV_TLSSCU::initNetwork(void)");
    m_stop = false;
    OFCondition cond = EC_Normal;
    if (m_secure)
        cond = buildTransportLayer();
    if (cond.good())
        cond = DcmSCU::initNetwork();
    // Every association, plain or TLS, reads through the guard.
    if (cond.good()) {
        auto guard = std::make_unique<GuardedTransportLayer>(
            m_secure ? transportLayer() : nullptr,
            [this](unsigned char id) {
                OFString abstractSyntax, transferSyntax;
                findPresentationContext(id, abstractSyntax, transferSyntax);
                return std::string(transferSyntax.c_str());
            },
            int(std::max(getDIMSETimeout(), getACSETimeout())),
            // A stopped C-FIND or C-MOVE whose archive sends nothing more,
            // not even to its C-CANCEL, ends as one that ignores it.
            PeerWaitStop{[this] { return m_stopAnswers.load(); },
                         std::chrono::duration_cast<std::chrono::milliseconds>(StopGrace)});
        cond = useSecureConnection(guard.get());
        m_guardLayer = std::move(guard);
    }
    if (cond.bad()) {
        netLog(QString("%1:%2 %3")
                   .arg(cond.module(), 4, 16, QChar('0'))
                   .arg(cond.code(), 4, 16, QChar('0'))
                   .arg(QString::fromUtf8(cond.text())));
        deleteTransportLayer();
    }
    return cond;
}

OFCondition KRV_TLSSCU::negotiateAssociation()
{
    FunctionTrace trace("virtual OFCondition __cdecl krv::KRV_TLSSCU::negotiateAssociation(void)");
    const OFCondition cond = DcmStorageSCU::negotiateAssociation();
    if (cond.bad()) {
        netLog("Error: negotiate association failed");
        // The network still refers to the layer until the next
        // initNetwork replaces both.
    }
    return cond;
}

void KRV_TLSSCU::closeAssociation(const DcmCloseAssociationType closeType)
{
    FunctionTrace trace("virtual void __cdecl krv::KRV_TLSSCU::closeAssociation(const DcmCloseAssociationType)");
    DcmSCU::closeAssociation(closeType);
    writeRandomSeedBack();
}

OFCondition KRV_TLSSCU::addFile(const OFString& fileName, OFString& reason)
{
    FunctionTrace trace("OFCondition __cdecl krv::KRV_TLSSCU::addFile(const OFString,OFString&)");
    DcmFileFormat file;
    // Bounded as every outside file is: a file nesting too deeply never
    // reaches DCMTK's reader, here or when the upload sends it.
    OFCondition cond = dcm::loadBoundedFile(file, QString::fromUtf8(fileName.c_str()), 4096);
    if (cond.bad()) {
        netLog("Error: Could not load file " + fromOF(fileName));
        reason = cond.text();
        return cond;
    }
    DcmDataset* dataset = file.getDataset();
    if (!dataset) {
        netLog("Error: Could not load file");
        reason = "Could not load file";
        return EC_InvalidStream;
    }
    if (!dataset->tagExists(DCM_PixelData) && !dataset->tagExists(DCM_PixelDataProviderURL)) {
        netLog("Error: No pixel data available");
        reason = "No pixel data available - file could be a DICOM-TIFF";
        return EC_InvalidTag;
    }
    cond = addDicomFile(fileName.c_str(), ERM_fileOnly, OFTrue);
    if (cond.bad()) {
        netLog("Error: Could not add dicom file");
        reason = cond.text();
    }
    return cond;
}

void KRV_TLSSCU::setThreadProgress(ThreadProgress* progress)
{
    m_progress = progress;
    m_sent = 0;
    m_stop = false;
}

void KRV_TLSSCU::notifySOPInstanceSent(const TransferEntry& transferEntry)
{
    DcmStorageSCU::notifySOPInstanceSent(transferEntry);
    const Uint16 status = transferEntry.ResponseStatusCode;
    if (!transferEntry.RequestSent) {
        ++m_skipped;
    } else if (status == 0x0000 || (status & 0xF000) == 0xB000) {
        // 0xB0xx: stored, with coerced or dropped elements.
        ++m_stored;
    } else {
        if (m_failed == 0)
            m_firstFailure = status;
        ++m_failed;
    }
    if (!m_progress)
        return;
    const int sent = ++m_sent;
    const size_t total = getNumberOfSOPInstances();
    m_progress->update(total ? double(sent) / double(total) : 1.0);
}

OFBool KRV_TLSSCU::shouldStopAfterCurrentSOPInstance() { return m_stop.load(); }

std::string KRV_TLSSCU::refusedAnswer() const { return m_guardLayer ? m_guardLayer->refusal() : std::string(); }

void KRV_TLSSCU::boundAnswers(std::size_t maxPending, int seconds)
{
    m_maxPending = std::max<std::size_t>(1, maxPending);
    m_answerDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, seconds));
    m_pendingAnswers = 0;
    m_cancelledAt = 0;
    m_cut = AnswerCut::None;
    m_cancelIgnored = false;
    if (m_guardLayer)
        m_guardLayer->clearRefusal();
}

bool KRV_TLSSCU::boundPendingAnswer(T_ASC_PresentationContextID presID)
{
    ++m_pendingAnswers;
    const auto now = std::chrono::steady_clock::now();
    if (m_cut == AnswerCut::None) {
        if (m_stopAnswers)
            m_cut = AnswerCut::Stopped;
        else if (m_pendingAnswers >= m_maxPending)
            m_cut = AnswerCut::Count;
        else if (now >= m_answerDeadline)
            m_cut = AnswerCut::Time;
        if (m_cut != AnswerCut::None) {
            netLog(QString("Warning: %1 pending answers, sending C-CANCEL").arg(m_pendingAnswers));
            m_cancelledAt = m_pendingAnswers;
            m_answerDeadline = now + (m_cut == AnswerCut::Stopped ? StopGrace : CancelGrace);
            sendCANCELRequest(presID);
        }
        return true;
    }
    if (m_pendingAnswers > m_cancelledAt + AnswersAfterCancel || now >= m_answerDeadline) {
        netLog("Error: the archive ignores the C-CANCEL");
        m_cancelIgnored = true;
        return false;
    }
    return true;
}

OFCondition KRV_TLSSCU::handleFINDResponse(const T_ASC_PresentationContextID presID, QRResponse* response,
                                           OFBool& waitForNextResponse)
{
    const OFCondition cond = DcmSCU::handleFINDResponse(presID, response, waitForNextResponse);
    if (waitForNextResponse && response && DICOM_PENDING_STATUS(response->m_status)) {
        if (!boundPendingAnswer(presID))
            waitForNextResponse = OFFalse;
        // DCMTK keeps every answer until the end; past the bound only their
        // count matters.
        if (m_pendingAnswers > m_maxPending) {
            delete response->m_dataset;
            response->m_dataset = nullptr;
        }
    }
    return cond;
}

OFCondition KRV_TLSSCU::handleMOVEResponse(const T_ASC_PresentationContextID presID, RetrieveResponse* response,
                                           OFBool& waitForNextResponse)
{
    const OFCondition cond = DcmSCU::handleMOVEResponse(presID, response, waitForNextResponse);
    if (waitForNextResponse && response && DICOM_PENDING_STATUS(response->m_status) && !boundPendingAnswer(presID))
        waitForNextResponse = OFFalse;
    if (m_moveProgress && response && DICOM_PENDING_STATUS(response->m_status)) {
        const int done = int(response->m_numberOfCompletedSubops) + int(response->m_numberOfFailedSubops) +
                         int(response->m_numberOfWarningSubops);
        const int total = done + int(response->m_numberOfRemainingSubops);
        if (total > 0)
            m_moveProgress(done, total);
    }
    return cond;
}

void KRV_TLSSCU::clear()
{
    DcmStorageSCU::clear();
    m_stored = m_failed = m_skipped = 0;
    m_firstFailure = 0;
}

StoreTally KRV_TLSSCU::tally() const
{
    StoreTally t;
    t.stored = m_stored;
    t.failed = m_failed;
    t.firstFailureStatus = m_firstFailure;
    t.unsent = int(getNumberOfSOPInstances()) - m_stored - m_failed;
    return t;
}

}  // namespace krv
