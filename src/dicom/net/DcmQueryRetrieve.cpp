/*
 * Runs the client side of DICOM networking over one shared client object: association, echo,
 * query, retrieval and upload. The public slots check what an operation needs, hand over to a
 * private worker that talks to the peer, and emit queryDone when it returns. The outcome is left
 * in the last condition, the last message and the result lists, so a caller reads those after the
 * signal. Echo, find and move need an association opened by connect() beforehand, while an upload
 * closes that one and opens its own, one for each batch of files. Settings flow from m_settings
 * into the client, and the ping temporarily points that same client at the local server.
 */
#include "dicom/net/DcmQueryRetrieve.h"

#include <QCoreApplication>
#include <QSettings>

#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/dimse.h>

#include "app/services/FunctionTrace.h"

namespace krv {

namespace {

// Both the proposal in addDefaultPresentationContexts() and the lookup in findUncompressedPC()
// walk this array. Its order is the order of preference in the lookup.
const char* const UncompressedSyntaxes[] = {UID_LittleEndianExplicitTransferSyntax,
                                            UID_BigEndianExplicitTransferSyntax,
                                            UID_LittleEndianImplicitTransferSyntax};

QString conditionText(const OFCondition& c) { return QString::fromUtf8(c.text()); }

// What an upload came to is shown to the user as it is, in the module's
// translation context.
QString storeText(const char* text) { return QCoreApplication::translate("PACSNetworkModule", text); }

// Pending answers of one C-MOVE, at most one per instance moved: far more
// than any series has.
constexpr std::size_t MaxMoveAnswers = 100000;

// Success, or why the archive's last C-MOVE answer means the series did not
// (all) arrive.
QString moveRefusal(const MoveResponses& responses)
{
    // This has to come first, since back() on an empty list is undefined.
    if (responses.empty())
        return QString("The archive sent no C-MOVE response.");
    // Earlier entries are interim progress reports; the final status and the final count of
    // failures are in the last one.
    const RetrieveResponse& last = *responses.back();
    // Whatever is not plain success counts as a refusal, so a list that ends in a pending answer
    // is refused too, just without an explanation. The 0xA7 family is matched by its high byte:
    // 0xA702 & 0xFF00 gives 0xA700, and the text then reads "status 0xa702 (out of resources)".
    if (last.m_status != 0x0000) {
        QString meaning;
        if (last.m_status == 0xA801)
            meaning = " (move destination unknown)";
        else if ((last.m_status & 0xFF00) == 0xA700)
            meaning = " (out of resources)";
        else if (last.m_status == 0xB000)
            meaning = " (sub-operations failed)";
        else if (last.m_status == 0xFE00)
            meaning = " (cancelled)";
        return QString("The archive answered C-MOVE with status 0x%1%2; %3 sub-operations failed.")
            .arg(last.m_status, 4, 16, QChar('0'))
            .arg(meaning)
            .arg(last.m_numberOfFailedSubops);
    }
    // A success status does not settle it: an archive may end with 0x0000 and still count
    // instances it could not deliver.
    if (last.m_numberOfFailedSubops > 0)
        return QString("The archive reported %1 failed sub-operations.").arg(last.m_numberOfFailedSubops);
    // A null string is also empty, and move() takes an empty text as success.
    return QString();
}

}  // namespace

// Prepares the client without opening a connection. The query contexts are added before anything
// can negotiate, and the stored settings fill in titles, address and timeouts.
DcmQueryRetrieve::DcmQueryRetrieve()
{
    useUndelayedSockets();
    addDefaultPresentationContexts();
    updateSettings();
}

DcmQueryRetrieve::~DcmQueryRetrieve() { disconnectNetwork(&m_client); }

// Sets condition and message together so that they describe the same outcome. Despite the name it
// also records success, when setStoreFiles() passes EC_Normal.
void DcmQueryRetrieve::fail(const OFCondition& condition, const QString& message)
{
    m_lastCondition = condition;
    m_lastMessage = message;
}

// Proposes the classes for query, retrieval and verification. doStore() calls this again after an
// upload, because the upload plans contexts for its own files and a later find or move would
// otherwise not have these to negotiate.
void DcmQueryRetrieve::addDefaultPresentationContexts()
{
    OFList<OFString> syntaxes;
    for (const char* ts : UncompressedSyntaxes)
        syntaxes.push_back(ts);
    // Each class gets one context that offers all three syntaxes. The peer picks one of them when
    // it accepts the context, so the syntax in use is known only after negotiation.
    for (const char* as : {UID_FINDPatientRootQueryRetrieveInformationModel,
                           UID_MOVEPatientRootQueryRetrieveInformationModel,
                           UID_FINDStudyRootQueryRetrieveInformationModel,
                           UID_MOVEStudyRootQueryRetrieveInformationModel,
                           UID_GETCompositeInstanceRetrieveWithoutBulkData, UID_VerificationSOPClass})
        m_client.addPresentationContext(as, syntaxes);
}

// Reading the stored values again discards whatever useSettings() had put in place.
void DcmQueryRetrieve::updateSettings()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::updateSettings(void)");
    useSettings(PacsSettings::read());
}

// The assignment comes first because both update methods read from m_settings, not from the
// argument.
void DcmQueryRetrieve::useSettings(const PacsSettings& settings)
{
    m_settings = settings;
    updateServerParams();
    updateAuthenticationSettings();
}

// The peer's address and titles set here count from the next negotiation; an association that is
// already open stays with the peer it was made with.
void DcmQueryRetrieve::updateServerParams()
{
    m_client.setAETitle(toOF(m_settings.aetScu));
    m_client.setPeerHostName(toOF(m_settings.hostPacs));
    m_client.setPeerAETitle(toOF(m_settings.aetPacs));
    // The port is clamped before it is narrowed to 16 bits. Without that, 70000 would wrap round
    // to 4464 and look like a usable port; checkAddress() still tests the unclamped setting.
    m_client.setPeerPort(Uint16(qBound(0, m_settings.portPacs, 65535)));
    // A silent or vanished peer must not hold an operation for ever.
    m_client.setConnectionTimeout(m_settings.acseTimeout);
    m_client.setACSETimeout(Uint32(m_settings.acseTimeout));
    // The DIMSE timeout takes effect only in non-blocking mode; in blocking mode a read would wait
    // without limit.
    m_client.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
    m_client.setDIMSETimeout(Uint32(m_settings.dimseTimeout));
}

void DcmQueryRetrieve::updateAuthenticationSettings() { m_client.loadFromSettings(m_settings); }

// Runs the checks in turn, each one only if those before it found nothing, so a single problem is
// reported. When it returns false, the condition and message are already set and the caller just
// skips the network step. When it returns true, neither has been touched.
bool DcmQueryRetrieve::checkAddress(const QString& aet, const QString& aetWhat, int port, const QString& portWhat)
{
    QString problem = aeTitleProblem(m_settings.aetScu, "this computer's client");
    if (problem.isEmpty())
        problem = aeTitleProblem(aet, aetWhat);
    if (problem.isEmpty())
        problem = portProblem(port, portWhat);
    if (problem.isEmpty())
        return true;
    netLog("Error: " + problem);
    fail(EC_IllegalCall, problem);
    return false;
}

// Opens the association that echo, find and move use later. queryDone is emitted on each path, so
// the caller has to look at the last condition to learn whether it worked.
void DcmQueryRetrieve::connect()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::connect(void)");
    // The peer is set again although the settings were applied before, because pingLocalSCP()
    // leaves the client pointing at localhost with the local server's title and port.
    m_client.setPeerHostName(toOF(m_settings.hostPacs));
    m_client.setPeerAETitle(toOF(m_settings.aetPacs));
    m_client.setPeerPort(Uint16(qBound(0, m_settings.portPacs, 65535)));
    m_client.setExpectedPeerName(toOF(m_settings.hostPacs));
    // checkAddress() looks at titles and ports but not at the host, so a blank one is caught here;
    // a host of spaces alone counts as blank.
    if (m_settings.hostPacs.trimmed().isEmpty()) {
        fail(EC_IllegalCall, "The host of the PACS is not set.");
    } else if (checkAddress(m_settings.aetPacs, "the PACS", m_settings.portPacs, "the PACS")) {
        initNetwork(&m_client);
    }
    emit queryDone();
}

// Initializes the network and then negotiates, stopping at the first step that fails. On success
// only the condition is updated and the message keeps its earlier text, so callers must judge by
// the condition.
void DcmQueryRetrieve::initNetwork(DcmSCU* client)
{
    m_lastCondition = client->initNetwork();
    if (m_lastCondition.bad()) {
        netLog("Unable to initialize the network: ", m_lastCondition);
        m_lastMessage = QString("Network could not be initialized: %1.").arg(conditionText(m_lastCondition));
        return;
    }
    m_lastCondition = client->negotiateAssociation();
    if (m_lastCondition.bad()) {
        netLog("Unable to negotiate association: ", m_lastCondition);
        m_lastMessage = QString("DICOM association negotiation failed: %1.").arg(conditionText(m_lastCondition));
    }
}

void DcmQueryRetrieve::disconnect()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::disconnect(void)");
    disconnectNetwork(&m_client);
    emit queryDone();
}

// Does nothing without an open association, which lets the destructor and disconnect() call it
// unconditionally. In that case the last condition keeps its earlier value.
void DcmQueryRetrieve::disconnectNetwork(DcmSCU* client)
{
    if (!client->isConnected())
        return;
    m_lastCondition = client->releaseAssociation();
    // A release the peer no longer answers leaves the association open (and
    // the condition good): the next operation would use it instead of
    // connecting anew.
    if (client->isConnected())
        client->abortAssociation();
}

// Needs an association from connect(); without one nothing is sent and the failure is recorded.
void DcmQueryRetrieve::doEcho()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::doEcho(void)");
    if (isConnected()) {
        netLog("Echo OK");
        echo(&m_client);
    } else {
        netLog("Error: no connection: echo failed");
        fail(EC_IllegalCall, "C-ECHO failed.DICOM Client is not connected.");
    }
    emit queryDone();
}

void DcmQueryRetrieve::echo(DcmSCU* client)
{
    // A context ID of 0 leaves it to DCMTK to find the accepted context for verification.
    m_lastCondition = client->sendECHORequest(0);
    if (m_lastCondition.bad()) {
        netLog("Error: Echo failed");
        // A failed echo gives up the association, so connect() has to run again before the next
        // operation.
        client->abortAssociation();
        m_lastMessage = QString("C-ECHO with the DICOM Server failed: %1.").arg(conditionText(m_lastCondition));
    } else {
        netLog("Echo OK");
        m_lastMessage = "C-ECHO successful.";
    }
}

// The query is a plain pointer that this class never deletes: whoever set it must keep the dataset
// alive until the request is over.
void DcmQueryRetrieve::doFind()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::doFind(void)");
    if (!isConnected()) {
        netLog("Error: no connection: find failed");
        fail(EC_IllegalCall, "C-FIND failed.DICOM Client is not connected.");
    } else if (!m_findQuery) {
        netLog("Error: find query is empty");
        fail(EC_IllegalCall, "There is no DICOM Query Header for C-FIND.");
    } else {
        netLog("Find OK");
        find(&m_client);
    }
    emit queryDone();
}

// Returns the ID of the first context the peer accepted for this class, trying the syntaxes in
// array order. Valid IDs are odd numbers from 1, so 0 is free to mean that none was accepted. If
// the peer chose implicit little endian, the first two lookups give 0 and the third gives the ID.
unsigned char DcmQueryRetrieve::findUncompressedPC(const OFString& abstractSyntax, DcmSCU* client)
{
    unsigned char id = 0;
    for (const char* ts : UncompressedSyntaxes) {
        id = client->findPresentationContextID(abstractSyntax, ts);
        if (id != 0)
            break;
    }
    netLog(QString("Found uncompressed presentation context: %1").arg(id));
    return id;
}

// The place of this call matters: after the check for a refused answer, and before the general
// check for a bad condition, which would report the same timeout as a failure. A bad condition
// without a user's stop returns false and is left to that later check.
bool DcmQueryRetrieve::stoppedWhileSilent(DcmSCU* client, const char* operation)
{
    // The user's stop ended the wait for an archive gone silent: a stop, not
    // a failure.
    if (!m_lastCondition.bad() || !m_client.answersStopped())
        return false;
    netLog(QString("Warning: %1 stopped while the archive was silent: ").arg(operation), m_lastCondition);
    if (client->isConnected())
        client->abortAssociation();
    // The timeout that ended the wait is overwritten, so a caller who reads the last condition
    // sees no error, and the message alone tells of the stop.
    m_lastCondition = EC_Normal;
    m_lastMessage = QString("%1 stopped.").arg(operation);
    return true;
}

void DcmQueryRetrieve::find(DcmSCU* client)
{
    // The information model is read afresh for each query, with 0 when nothing is stored. It
    // replaces the value in m_settings, including one that came through useSettings().
    m_settings.informationModel = QSettings().value("pacs/informationModel", 0).toInt();
    const OFString syntax = m_settings.studyRoot() ? UID_FINDStudyRootQueryRetrieveInformationModel
                                                   : UID_FINDPatientRootQueryRetrieveInformationModel;
    const unsigned char pc = findUncompressedPC(syntax, client);
    if (pc == 0) {
        netLog("Error: No uncompressed presentation context for patient root find");
        client->abortAssociation();
        fail(EC_IllegalCall,
             "There is no uncompressed DICOM Presentation Context for DICOM Patient Root (C-FIND fails).");
        return;
    }
    // The bounds have to be in place before the request goes out; afterwards answersCut() tells
    // whether one of them, or the user, ended the answers.
    m_client.boundAnswers(std::size_t(m_settings.maxQueryMatches), m_settings.queryTimeLimit);
    OFList<QRResponse*> responses;
    m_lastCondition = client->sendFINDRequest(pc, m_findQuery, &responses);
    m_lastFindResult.clear();
    m_lastCutNotice.clear();
    // What came after the bound is dropped: the list holds the matches
    // the user is told about, and the final answer.
    std::size_t matches = 0;
    // The responses arrive as raw pointers that now belong to this method: each one is either
    // deleted or handed to a shared pointer. Only pending answers count towards the bound. With a
    // bound of 2 and four matches, the first two are kept, the next two deleted, and the final
    // answer is kept as well, so the list ends up with three entries.
    for (QRResponse* r : responses) {
        if (DICOM_PENDING_STATUS(r->m_status) && ++matches > std::size_t(m_settings.maxQueryMatches)) {
            delete r;
            continue;
        }
        m_lastFindResult.emplace_back(r);
    }
    netLog("Find Status: ", m_lastCondition);
    netLog(QString("Find Status Code: %1").arg(m_lastCondition.code()));
    netLog(QString("Found Datasets: %1").arg(m_lastFindResult.size()));
    // A refused answer is looked at before anything else, and the list is emptied, so that no
    // match from such an exchange reaches the caller.
    const QString refused = QString::fromStdString(m_client.refusedAnswer());
    if (!refused.isEmpty()) {
        netLog("Error: find failed: " + refused);
        if (client->isConnected())
            client->abortAssociation();
        m_lastFindResult.clear();
        fail(peerRefusedCondition(refused), QString("C-FIND failed: %1").arg(refused));
        return;
    }
    // What came is kept.
    if (stoppedWhileSilent(client, "C-FIND"))
        return;
    // The association is given up, but unlike after a refused answer the matches that did arrive
    // stay in the list.
    if (m_lastCondition.bad()) {
        netLog("Error: find failed: ", m_lastCondition);
        client->abortAssociation();
        m_lastMessage = QString("C-FIND failed: %1.").arg(conditionText(m_lastCondition));
        return;
    }
    if (m_client.answersCut() == AnswerCut::Stopped) {
        // The user's stop: what came is kept, and nothing is cut for the user.
        if (m_client.cancelIgnored() && client->isConnected())
            client->abortAssociation();
        netLog("Warning: C-FIND stopped");
        m_lastMessage = "C-FIND stopped.";
        return;
    }
    // A cut by count or time still counts as success, with the notice telling the user what is
    // missing. Returning here also skips the status check below, where a last answer that is still
    // pending would be read as a failed query.
    if (m_client.answersCut() != AnswerCut::None) {
        // Answers may still be on their way: this association is done.
        if (m_client.cancelIgnored() && client->isConnected())
            client->abortAssociation();
        // In the first text a single arg() call fills both places marked %1.
        m_lastCutNotice = m_client.answersCut() == AnswerCut::Count
                              ? QString("The PACS found more than %1 matches; only the first %1 are listed. Narrow "
                                        "the search to see the others.")
                                    .arg(m_settings.maxQueryMatches)
                              : QString("The PACS answered for longer than %1 s; only the matches that arrived by "
                                        "then are listed.")
                                    .arg(m_settings.queryTimeLimit);
        netLog("Warning: " + m_lastCutNotice);
        m_lastMessage = "C-FIND successful.";
        return;
    }
    // The last response carries the final status; anything but success or
    // a cancel the user asked for is a failed query.
    const Uint16 status = m_lastFindResult.empty() ? 0 : m_lastFindResult.back()->m_status;
    if (status != 0x0000 && status != 0xFE00) {
        const QString text = QString("The archive answered C-FIND with status 0x%1.").arg(status, 4, 16, QChar('0'));
        netLog("Error: find failed: " + text);
        fail(peerRefusedCondition(text), QString("C-FIND failed: %1").arg(text));
        return;
    }
    m_lastMessage = "C-FIND successful.";
    netLog("Find OK");
}

// The same rules hold as for doFind(): an open association first, and a query dataset that the
// caller owns and keeps alive.
void DcmQueryRetrieve::doMove()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::doMove(void)");
    if (!isConnected()) {
        netLog("Error: no connection: move failed");
        fail(EC_IllegalCall, "C-MOVE failed.DICOM Client is not connected.");
    } else if (!m_moveQuery) {
        netLog("Error: move query is empty");
        fail(EC_IllegalCall, "There is no DICOM Query Header for C-MOVE.");
    } else {
        netLog("Move OK");
        move(&m_client);
    }
    emit queryDone();
}

// Asks the archive to send a series to the local storage server. What comes back here are progress
// and status answers; the instances themselves travel over a separate association that the archive
// opens.
void DcmQueryRetrieve::move(DcmSCU* client)
{
    m_settings.informationModel = QSettings().value("pacs/informationModel", 0).toInt();
    const OFString syntax = m_settings.studyRoot() ? UID_MOVEStudyRootQueryRetrieveInformationModel
                                                   : UID_MOVEPatientRootQueryRetrieveInformationModel;
    // The association may be open and still be of no use here, since a peer can accept it while
    // rejecting the context for this class.
    const unsigned char pc = findUncompressedPC(syntax, client);
    if (pc == 0) {
        netLog("There is no uncompressed presentation context for patient root move");
        client->abortAssociation();
        fail(EC_IllegalCall,
             "There is no uncompressed DICOM Presentation Context for DICOM Patient Root (C-MOVE failed).");
        return;
    }
    m_client.boundAnswers(MaxMoveAnswers, m_settings.retrieveTimeLimit);
    OFList<RetrieveResponse*> responses;
    // The destination goes out as a title, not as an address, so the archive must have that title
    // in its own configuration. An archive that does not know it answers 0xA801, which
    // moveRefusal() explains.
    m_lastCondition = client->sendMOVERequest(pc, toOF(m_settings.aetScp), m_moveQuery, &responses);
    m_lastMoveResult.clear();
    // The shared pointers take over the responses, which would leak if they stayed raw pointers in
    // the local list.
    for (RetrieveResponse* r : responses)
        m_lastMoveResult.emplace_back(r);
    netLog("Move Status: ", m_lastCondition);
    netLog(QString("Moved Datasets: %1").arg(m_lastMoveResult.size()));
    const QString refused = QString::fromStdString(m_client.refusedAnswer());
    if (!refused.isEmpty()) {
        netLog("Error: move failed:" + refused);
        if (client->isConnected())
            client->abortAssociation();
        fail(peerRefusedCondition(refused), QString("MOVE request failed: %1").arg(refused));
        return;
    }
    // The caller keeps no part of a series.
    if (stoppedWhileSilent(client, "C-MOVE"))
        return;
    // Reached when the exchange itself broke and the user had not stopped it.
    if (m_lastCondition.bad()) {
        netLog("Error: move failed:", m_lastCondition);
        client->abortAssociation();
        m_lastMessage = QString("MOVE request failed: %1.").arg(conditionText(m_lastCondition));
        return;
    }
    if (m_client.answersCut() == AnswerCut::Stopped) {
        // The user's stop is no failure: the caller sees the archive's last
        // answer (a cancel status, or pending when it went unheard) and keeps
        // no part of a series.
        if (m_client.cancelIgnored() && client->isConnected())
            client->abortAssociation();
        netLog("Warning: C-MOVE stopped");
        m_lastMessage = "C-MOVE stopped.";
        return;
    }
    // In contrast to find(), reaching a bound is a failure here: a shortened list of matches is
    // still useful, but a series with instances missing must not pass for a whole one.
    if (m_client.answersCut() != AnswerCut::None) {
        if (m_client.cancelIgnored() && client->isConnected())
            client->abortAssociation();
        const QString text = m_client.answersCut() == AnswerCut::Count
                                 ? QString("The PACS sent more than %1 answers; the retrieval was cancelled.")
                                       .arg(MaxMoveAnswers)
                                 : QString("The retrieval took longer than %1 s and was cancelled.")
                                       .arg(m_settings.retrieveTimeLimit);
        netLog("Error: move failed:" + text);
        fail(peerRefusedCondition(text), QString("MOVE request failed: %1").arg(text));
        return;
    }
    // A good condition only means that the exchange went through. Whether the instances were
    // delivered is known from the status and the failure count in the archive's last answer.
    const QString refusal = moveRefusal(m_lastMoveResult);
    if (!refusal.isEmpty()) {
        netLog("Error: move failed:" + refusal);
        fail(peerRefusedCondition(refusal), QString("MOVE request failed: %1").arg(refusal));
        return;
    }
    m_lastMessage = "MOVE request has been transmitted.";
    netLog("Move OK");
}

// Replaces the upload list and returns how many files were taken. A file that cannot be added is
// skipped and named in the message while the others stay listed. With three files of which one is
// unreadable, the result is 2 and the condition is EC_InvalidFilename, yet doStore() can still
// send the two.
int DcmQueryRetrieve::setStoreFiles(const OFList<OFString>& files)
{
    FunctionTrace trace("int __cdecl krv::DcmQueryRetrieve::setStoreFiles(const OFList<OFString>&)");
    m_client.clear();
    QString message = "Could not add following files:\n";
    int count = 0;
    bool allAdded = true;
    for (const OFString& name : files) {
        OFString reason;
        const OFCondition cond = m_client.addFile(name, reason);
        if (cond.bad()) {
            netLog("Error: Could not add file: " + fromOF(name));
            // Both texts go into one arg() call, so a percent sign with a digit in a file name is
            // not mistaken for the second placeholder.
            message += QString("%1: %2, ignoring file\n")
                           .arg(name.empty() ? QString("<empty string>") : fromOF(name), fromOF(reason));
            allAdded = false;
        } else {
            ++count;
        }
    }
    if (!allAdded) {
        fail(EC_InvalidFilename, message);
    } else {
        fail(EC_Normal, "All files added successfully.");
    }
    return count;
}

void DcmQueryRetrieve::setThreadProgress(ThreadProgress* progress) { m_client.setThreadProgress(progress); }

// Needs files from setStoreFiles() but no connect(), because store() opens its own associations.
void DcmQueryRetrieve::doStore()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::doStore(void)");
    if (m_client.getNumberOfSOPInstances() == 0) {
        netLog("Error: no files to store");
        fail(EC_IllegalCall, "No files to be stored.");
        emit queryDone();
        return;
    }
    // An open association was negotiated for the query classes, and contexts cannot be added to it
    // afterwards. It is released so that store() can negotiate for the files.
    if (isConnected()) {
        netLog("Warning: Disconnecting current network");
        disconnectNetwork(&m_client);
    }
    netLog("Store OK");
    store(&m_client);
    // Puts the query contexts back, whether the upload succeeded or not, so that the next
    // connect() proposes them.
    addDefaultPresentationContexts();
    emit queryDone();
}

namespace {

// How much of an upload the archive took, from the per-instance answers.
QString tallyText(const StoreTally& t)
{
    // The total is the sum of the three counts. With 7 stored, 2 refused with 0xA700 first and 1
    // unsent, the text is "The archive stored 7 of 10 files; 2 were refused (first status 0xa700);
    // 1 were not sent."
    QString text =
        QString("The archive stored %1 of %2 files").arg(t.stored).arg(t.stored + t.failed + t.unsent);
    if (t.failed > 0)
        text += QString("; %1 were refused (first status 0x%2)").arg(t.failed).arg(t.firstFailureStatus, 4, 16, QChar('0'));
    if (t.unsent > 0)
        text += QString("; %1 were not sent").arg(t.unsent);
    return text + ".";
}

}  // namespace

// Sends the files in batches, because one association can carry at most 128 presentation contexts.
// Each pass plans the contexts for files still to be sent, negotiates, sends and releases. Network
// failures return from inside the loop; running out of files or a stop leaves it by break, and the
// outcome is then worked out from the tally.
void DcmQueryRetrieve::store(DcmStorageSCU* client)
{
    // Reset here so that the stop of an earlier upload does not end this one before its first
    // batch.
    m_cancelled = false;
    m_lastStoreStopped = false;
    m_lastStoreSummary.clear();
    bool batchStarted = false;
    bool ended = false;
    OFCondition negotiationFailure = EC_Normal;
    while (!ended) {
        // Kept apart from m_lastCondition on purpose: after the last batch, planning fails simply
        // because no files are left, and that must not overwrite the result of the upload.
        const OFCondition planning = client->addPresentationContexts();
        // The flag is looked at between batches. A failed plan is an error only before the first
        // batch has started; later it is the normal way out of the loop.
        if (planning.bad() || m_cancelled) {
            if (m_cancelled) {
                netLog("Warning: Store was cancelled");
            } else if (!batchStarted) {
                netLog("Error: no valid presentation context");
                fail(planning, "No valid DICOM Presentation Context for C-STORE.");
            }
            break;
        }
        m_lastCondition = planning;
        batchStarted = true;
        m_lastCondition = client->initNetwork();
        if (m_lastCondition.bad()) {
            netLog("Error: Unable to initialize the network: ", m_lastCondition);
            m_lastMessage = QString("Could not initialize the network for C-STORE: %1.").arg(conditionText(m_lastCondition));
            return;
        }
        m_lastCondition = client->negotiateAssociation();
        if (m_lastCondition == NET_EC_NoAcceptablePresentationContexts) {
            // The archive takes none of this batch's classes; DCMTK goes on
            // with the next batch, and the tally below reports these as unsent.
            netLog("Error: unknown error");
            // Remembered because later batches overwrite m_lastCondition; the end of the method
            // may report it as the cause.
            negotiationFailure = m_lastCondition;
        } else if (m_lastCondition.bad()) {
            netLog("Error: unable to negotiate association: ", m_lastCondition);
            m_lastMessage = QString("DICOM Association Negotiation failed for C-STORE: %1.").arg(conditionText(m_lastCondition));
            return;
        } else {
            m_lastCondition = client->sendSOPInstances();
            netLog("Store Status: ", m_lastCondition);
            if (m_lastCondition.bad()) {
                netLog("Error: cannot send instance: ", m_lastCondition);
                // Files before the break are in the archive: the user learns how many.
                m_lastStoreSummary = tallyText(m_client.tally());
                m_lastMessage = QString("Transmission of DICOM SOP Instances failed (C-STORE): %1. %2")
                                    .arg(conditionText(m_lastCondition), m_lastStoreSummary);
                // DCMTK is told how the peer ended the association, so that it closes its side
                // accordingly. After other errors an association that is still open is aborted.
                if (m_lastCondition == DUL_PEERREQUESTEDRELEASE) {
                    netLog("Error: Peer request release");
                    client->closeAssociation(DCMSCU_PEER_REQUESTED_RELEASE);
                } else if (m_lastCondition == DUL_PEERABORTEDASSOCIATION) {
                    netLog("Error: Peer aborted association");
                    client->closeAssociation(DCMSCU_PEER_ABORTED_ASSOCIATION);
                } else if (client->isConnected()) {
                    client->abortAssociation();
                }
                return;
            }
        }
        // The client holds one association at a time, so this one must be gone before the next
        // batch negotiates. There is none to release when the peer accepted no context. The result
        // of the release is not recorded, so the condition from sending stands.
        if (client->isConnected())
            client->releaseAssociation();
    }
    // The counts cover the whole upload, not just the last batch.
    const StoreTally t = m_client.tally();
    const int total = t.stored + t.failed + t.unsent;
    m_lastStoreStopped = m_cancelled;
    // Refused files were transmitted too, so they count as sent: with 3 stored, 1 refused and 6
    // left over, the text says 4 of 10.
    if (m_cancelled) {
        m_lastStoreSummary = storeText("%1 of %2 files sent to %3 before the upload was stopped.")
                                 .arg(t.stored + t.failed)
                                 .arg(total)
                                 .arg(m_settings.aetPacs);
        if (t.failed > 0)
            m_lastStoreSummary += QLatin1Char(' ') + storeText("The PACS refused %1 of them (first status 0x%2).")
                                                         .arg(t.failed)
                                                         .arg(t.firstFailureStatus, 4, 16, QChar('0'));
        netLog("Warning: " + m_lastStoreSummary);
        // A stop by itself is no failure and leaves the condition as the last batch set it.
        // Refusals before the stop still turn the outcome into a failure.
        if (t.failed > 0)
            fail(peerRefusedCondition(m_lastStoreSummary), "C-STORE was cancelled. " + m_lastStoreSummary);
        else
            m_lastMessage = "C-STORE was cancelled. " + m_lastStoreSummary;
        return;
    }
    // The very first plan failed, and the loop has already recorded why.
    if (!batchStarted)
        return;
    // DCMTK reports a batch as sent even when the archive refused some or
    // all of its instances; only the per-instance statuses tell.
    if (t.failed > 0 || t.unsent > 0) {
        const QString text = tallyText(t);
        m_lastStoreSummary = text;
        netLog("Error: " + text);
        // The negotiation error is given as the cause only if no file was refused. When five files
        // are unsent because their classes were not accepted, the caller sees that error; as soon
        // as one file was refused by status, the condition carries the tally instead.
        fail(negotiationFailure.bad() && t.failed == 0 ? negotiationFailure : peerRefusedCondition(text),
             "C-STORE failed: " + text);
        return;
    }
    m_lastStoreSummary = storeText("%1 of %2 files sent to %3.").arg(t.stored).arg(total).arg(m_settings.aetPacs);
    netLog("Store OK");
    m_lastMessage = "C-STORE successfull.";
}

// Meant to be called while store() is running, hence from another thread, which is why the flag is
// atomic. It emits no queryDone of its own: that comes from the doStore() being stopped.
void DcmQueryRetrieve::doStopStore()
{
    m_client.stopUpload();
    m_cancelled = true;
}

// Opens an association with the local storage server and closes it again at once; no echo request
// is sent. Connecting is enough to show that the server listens.
void DcmQueryRetrieve::pingLocalSCP()
{
    FunctionTrace trace("void __cdecl krv::DcmQueryRetrieve::pingLocalSCP(void)");
    // These values stay in the client afterwards. connect() sets all of them back to the
    // archive's, so it has to run before the next query.
    m_client.setPeerHostName("localhost");
    m_client.setPeerAETitle(toOF(m_settings.aetScp));
    m_client.setPeerPort(Uint16(qBound(0, m_settings.portScp, 65535)));
    // The server's certificate names this computer, whatever it is called.
    m_client.setExpectedPeerName(OFString());
    if (checkAddress(m_settings.aetScp, "the local server", m_settings.portScp, "the local server")) {
        initNetwork(&m_client);
        // initNetwork() has already left the reason in the last condition and message, so a log
        // line is enough here.
        if (m_lastCondition.bad()) {
            netLog("Error: Bad Ping");
        } else {
            netLog("Ping OK: Disonnect network now");
            disconnectNetwork(&m_client);
        }
    }
    emit queryDone();
}

}  // namespace krv
