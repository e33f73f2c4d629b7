/*
 * Runs the network operations of one session, each as a call into the module's client followed by
 * a read of the client's last condition. Echo, find, move and store open an association first when
 * none is open; find and move also try once more when a kept association turns out to have ended.
 * Nothing is shown from here: notices and wait box requests queue up in m_raised in the order they
 * arise, to be read after the thread is joined. Cancelling may come from another thread and works
 * through an atomic flag and the client's stop calls.
 */
#include "dicom/net/PacsSession.h"

#include <QCoreApplication>

#include "app/services/FunctionTrace.h"
#include "dicom/net/DcmStorage.h"
#include "dicom/net/KRV_SCP.h"
#include "dicom/net/PACSNetworkModule.h"

namespace krv {

namespace {

// The module's texts keep the translation context they always had.
QString moduleText(const char* text) { return QCoreApplication::translate("PACSNetworkModule", text); }

}  // namespace

PacsSession::PacsSession(PACSNetworkModule& module, const char* operation) : m_module(module), m_operation(operation)
{
    // Made before its run starts, while the client is idle: the stop of an
    // earlier run does not reach this one.
    m_module.client()->serviceUser().allowAnswers();
}

DcmQueryRetrieve& PacsSession::client() const { return *m_module.client(); }

void PacsSession::cancel()
{
    // The flag goes up before the client is told to stop, so that work woken by the stop already
    // finds it set and reconnectedAfterLostAssociation opens no new association for a cancelled
    // run.
    m_cancelled = true;
    // An upload stops after the instance in transfer, a C-FIND or C-MOVE
    // under way with a C-CANCEL; the work looks at the flag between two
    // operations.
    m_module.client()->doStopStore();
    m_module.client()->serviceUser().stopAnswers();
}

void PacsSession::announce(const QString& title, const QString& text, const QString& icon, const QString& details)
{
    Raised raised;
    raised.notice.title = title;
    raised.notice.text = text;
    raised.notice.iconType = icon;
    raised.notice.details = details;
    m_raised.push_back(raised);
}

// Translates both texts and takes the client's last message, as it reads at this moment, for the
// details, so the call belongs right after the operation it reports on.
void PacsSession::announceClient(const char* title, const char* text, const char* icon)
{
    announce(moduleText(title), moduleText(text), QString::fromLatin1(icon), client().getLastMessage());
}

void PacsSession::closeWaitBox()
{
    Raised raised;
    raised.closeWaitBox = true;
    m_raised.push_back(raised);
}

OFCondition PacsSession::connect()
{
    FunctionTrace trace("OFCondition __cdecl krv::PacsSession::connect(void)");
    client().connect();
    const OFCondition cond = client().getLastCondition();
    if (cond.bad()) {
        // Queued ahead of the failure notice, so that the wait box is closed before the message
        // box opens.
        closeWaitBox();
        announceClient("DICOM Association Test Failed", "It was not possible to establish a DICOM association.");
    }
    return cond;
}

OFCondition PacsSession::disconnect()
{
    // A failure raises no notice here; the returned condition is all the caller learns of it.
    FunctionTrace trace("OFCondition __cdecl krv::PacsSession::disconnect(void)");
    client().disconnect();
    return client().getLastCondition();
}

// `what` is only the prefix of the log line. A failed connect has already queued its notice for
// the user, so callers return the condition without announcing it again.
OFCondition PacsSession::connectIfNeeded(const char* what)
{
    if (client().isConnected())
        return EC_Normal;
    const OFCondition cond = connect();
    if (cond.bad())
        netLog(QString::fromLatin1(what), cond);
    return cond;
}

// Example: a find on a kept association fails with DUL_PEERABORTEDASSOCIATION and an empty result
// list. `reused` is true and `answered` false, so a new association is opened and the caller sends
// the query again, once. Had a single response arrived, the result is false and the error stands,
// since a repeat could deliver the same answers twice.
bool PacsSession::reconnectedAfterLostAssociation(bool reused, bool answered)
{
    const OFCondition cond = client().getLastCondition();
    if (!reused || answered || cond.good() || m_cancelled)
        return false;
    // Only conditions that say the association itself broke allow another try; other failures are
    // left to the caller as the outcome.
    if (cond != DUL_PEERABORTEDASSOCIATION && cond != DUL_PEERREQUESTEDRELEASE && cond != DUL_NETWORKCLOSED &&
        cond != DIMSE_SENDFAILED && cond != DIMSE_RECEIVEFAILED && cond != DIMSE_READPDVFAILED)
        return false;
    netLog("Warning: the association kept from before had ended, connecting again: ", cond);
    if (client().isConnected())
        client().disconnect();
    // When this connect fails it queues its own notice, and its condition is the one the caller
    // then reads as the client's last.
    return connect().good();
}

OFCondition PacsSession::echo()
{
    FunctionTrace trace("OFCondition __cdecl krv::PacsSession::echo(void)");
    const OFCondition connected = connectIfNeeded("Error: echo failed: ");
    if (connected.bad())
        return connected;
    client().doEcho();
    const OFCondition cond = client().getLastCondition();
    if (cond.bad()) {
        closeWaitBox();
        announceClient("DICOM Association Test Failed",
                       "It was possible to establish a DICOM association, but C-ECHO failed.");
    }
    return cond;
}

OFCondition PacsSession::find(DcmDataset* query, FindResponses& responses)
{
    FunctionTrace trace(
        "OFCondition __cdecl krv::PacsSession::find(DcmDataset*,std::list<std::shared_ptr<QRResponse>>&)");
    // Read before connectIfNeeded, which may open an association: afterwards a new one could not
    // be told from a kept one.
    const bool reused = client().isConnected();
    const OFCondition connected = connectIfNeeded("Error: find failed: ");
    if (connected.bad())
        return connected;
    if (!query) {
        netLog("Error: find query is empty");
        return EC_IllegalParameter;
    }
    client().setFindQuery(query);
    client().doFind();
    if (reconnectedAfterLostAssociation(reused, !client().getLastFindResult().empty()))
        client().doFind();
    client().setFindQuery(nullptr);
    const OFCondition cond = client().getLastCondition();
    // On failure `responses` keeps whatever the caller passed in.
    if (cond.good())
        responses = client().getLastFindResult();
    else
        announceClient("Unable to Query the PACS", "C-FIND failed");
    return cond;
}

OFCondition PacsSession::move(DcmDataset* query, MoveResponses& responses, KRV_TLSSCU::MoveProgress progress)
{
    FunctionTrace trace("OFCondition __cdecl krv::PacsSession::move(DcmDataset*,std::list<std::shared_ptr<"
                        "RetrieveResponse>>&)");
    // The start that failed has told the user why.
    if (!m_module.isSCPRunning()) {
        netLog("Error: move failed: ", EC_IllegalCall);
        return EC_IllegalCall;
    }
    const bool reused = client().isConnected();
    const OFCondition connected = connectIfNeeded("Error: move connection failed: ");
    if (connected.bad())
        return connected;
    if (!query)
        return EC_IllegalParameter;
    KRV_SCP* server = m_module.storageServer() ? &m_module.storageServer()->server() : nullptr;
    // Refusals are counted on the server across moves, so the value before this move is kept to
    // subtract later.
    const int lowDiskBefore = server ? server->lowDiskRefusals() : 0;
    client().setMoveQuery(query);
    client().serviceUser().setMoveProgress(std::move(progress));
    client().doMove();
    if (reconnectedAfterLostAssociation(reused, !client().getLastMoveResult().empty()))
        client().doMove();
    // Taken back on success and failure alike, so that the callback, and what it may refer to in
    // the caller, does not stay set for a later move.
    client().serviceUser().setMoveProgress({});
    client().setMoveQuery(nullptr);
    const OFCondition cond = client().getLastCondition();
    // With a count of 3 before and 5 now, 2 files of this move were refused. Without a server the
    // result is 0, so the branch below that uses `server` is reached only when there is one.
    const int lowDisk = server ? server->lowDiskRefusals() - lowDiskBefore : 0;
    if (cond.good()) {
        responses = client().getLastMoveResult();
    } else if (lowDisk > 0) {
        // The archive only hears "out of resources": the lack is here.
        const qint64 keptFreeMB = server->minimumFreeBytes() / (1024 * 1024);
        // translate() puts the number of refused files in place of %n, and arg() then fills %1
        // with the space to keep free: 268435456 bytes give 256.
        announce(moduleText("Unable to Retrieve Dataset"),
                 QCoreApplication::translate("PACSNetworkModule",
                                             "Not enough free disk space on this computer: %n file(s) of the "
                                             "retrieval could not be stored, as %1 MB must stay free.",
                                             nullptr, lowDisk)
                     .arg(keptFreeMB),
                 QStringLiteral("Critical"),
                 client().getLastMessage() + QLatin1Char('\n') +
                     QString("Storage folder: %1").arg(QString::fromLocal8Bit(server->outputDirectory().c_str())));
    } else {
        announceClient("Unable to Retrieve Dataset", "C-MOVE failed");
    }
    return cond;
}

OFCondition PacsSession::store(const OFList<OFString>& files, ThreadProgress* progress)
{
    FunctionTrace trace("OFCondition __cdecl krv::PacsSession::store(const OFList<OFString>&,ThreadProgress*)");
    const OFCondition connected = connectIfNeeded("Error: store failed: ");
    if (connected.bad())
        return connected;
    const int count = client().setStoreFiles(files);
    if (count == 0) {
        announceClient("Unable to Upload Files to the PACS", "There are no valid DICOM files to upload.");
        return client().getLastCondition();
    }
    // The count is above zero here, so a bad condition concerns only part of the list: the user
    // gets a warning and the upload goes on.
    if (client().getLastCondition().bad())
        announceClient("Unable to Upload Some Files to the PACS", "Some files cannot be uploaded.", "Warning");
    client().setThreadProgress(progress);
    client().doStore();
    client().setThreadProgress(nullptr);
    const OFCondition cond = client().getLastCondition();
    // A failure is told before a stop is looked at, so an upload that was stopped and also ended
    // badly is reported as failed.
    if (cond.bad())
        announceClient("Unable to Upload Files to the PACS", "C-STORE failed");
    else if (client().lastStoreStopped())
        announce(moduleText("Upload Stopped"), client().getLastStoreSummary(), QStringLiteral("Info"), QString());
    else
        // Every upload ends with what it sent, success included.
        announce(moduleText("Upload Finished"), client().getLastStoreSummary(), QStringLiteral("Info"), QString());
    return cond;
}

}  // namespace krv
