/*
 * Runs the query client and the storage server on a background thread each: the client's work as
 * one session at a time, the server's listening loop until it is told to stop. A session's end
 * comes back through sessionRunFinished, which emits the notices collected on the way, calls the
 * done callback and applies a settings update that had to wait. Starting, stopping and
 * reconfiguring the server use the client thread too, so they are refused or put off while a
 * session exists. A receiver of a signal may delete the module, which the session code detects
 * through a shared flag.
 */
#include "dicom/net/PACSNetworkModule.h"

#include <QFile>

#include "app/services/FunctionTrace.h"
#include "dicom/net/DcmStorage.h"

namespace {

// What the echo test's run found, written on the client's thread and read
// after its join.
struct EchoTestRun {
    // Both conditions start out good, and `echoed` stays so when the connection fails, so
    // `connected` has to be tested first.
    OFCondition connected;
    OFCondition echoed;
    QString connectMessage;
    QString echoMessage;
};

}  // namespace

PACSNetworkModule::PACSNetworkModule()
{
    FunctionTrace trace("__cdecl PACSNetworkModule::PACSNetworkModule(void)");
    m_client = new krv::DcmQueryRetrieve;
    m_storageServer = new krv::DcmStorage;
    connect(&m_clientThread, &BackgroundRun::finished, this, &PACSNetworkModule::sessionRunFinished);
}

PACSNetworkModule::~PACSNetworkModule()
{
    FunctionTrace trace("virtual __cdecl PACSNetworkModule::~PACSNetworkModule(void)");
    // A receiver of a notice below us on the stack sees this and returns
    // without touching the module.
    *m_alive = false;
    // A session still running ends here unannounced.
    if (m_session) {
        // Cancel, join, then free: the run's thread uses the session object until it ends. The
        // done callback is not called.
        m_session->run->cancel();
        m_clientThread.waitForFinished();
        m_session.reset();
    }
    if (m_storageThread.isRunning()) {
        runClientNow(&krv::DcmQueryRetrieve::disconnect);
        // The listen loop looks at the stop flag every turn, so closing takes
        // a second or so without anyone having to connect.
        m_storageServer->stopServer();
        m_storageThread.waitForFinished(60000);
        checkSCPStopped();
    }
    // No run may still be using the client when it is deleted below.
    m_clientThread.waitForFinished();
    delete m_storageServer;
    delete m_client;
}

// Returns false without calling `done` when the session is refused. Otherwise `work` runs on the
// client thread, and `done` is called from sessionRunFinished after that thread has ended.
bool PACSNetworkModule::startSession(const void* owner, const char* operation, SessionWork work, SessionDone done,
                                     bool needsStorageServer)
{
    if (m_session) {
        krv::netLog(QString("Error: %1 refused: another PACS operation is running").arg(operation));
        return false;
    }
    // The server is started before the session exists because startSCPInternal needs the client
    // thread for itself. A failed start is only logged, and the session goes ahead without the
    // server.
    if (needsStorageServer && !m_storageThread.isRunning()) {
        // Starting the server can raise a notice whose receiver deletes the module. The copy keeps
        // the flag readable after that.
        const std::shared_ptr<bool> alive = m_alive;
        const OFCondition started = startSCPInternal();
        if (!*alive)
            return false;
        if (started.bad())
            krv::netLog(QString("Error: %1: ").arg(operation), started);
    }
    auto session = std::make_unique<Session>();
    session->run = std::make_unique<krv::PacsSession>(*this, operation);
    session->owner = owner;
    session->done = std::move(done);
    // The session object lives on the heap, so this pointer stays good when its owner is moved
    // into the member. The member is set before the thread starts, so that the end of even a very
    // short run finds its session.
    krv::PacsSession* run = session->run.get();
    m_session = std::move(session);
    // The GUI thread touches neither the client nor the session until the
    // run's thread is joined. What the session's moves let through at the
    // store ends with it, also when its work broke off early.
    krv::DcmStorage* server = m_storageServer;
    m_clientThread.start([run, work, server] {
        work(*run);
        server->server().endRetrieval();
    });
    return true;
}

// Only asks the run to stop, and returns at once. The session still ends through
// sessionRunFinished, with its notices and its done callback. A null owner cancels whichever
// session is running.
void PACSNetworkModule::cancelSession(const void* owner)
{
    if (m_session && (!owner || m_session->owner == owner))
        m_session->run->cancel();
}

// For an owner that can no longer take the callback: blocks until the run has ended and drops the
// session, so neither its notices nor `done` are delivered. Another owner's session is left alone.
void PACSNetworkModule::abandonSession(const void* owner)
{
    if (!m_session || m_session->owner != owner)
        return;
    m_session->run->cancel();
    m_clientThread.waitForFinished();
    m_session.reset();
}

// Ends the session whoever owns it, unannounced, and then closes the association. The run has to
// be joined first, as the disconnect needs the same thread.
void PACSNetworkModule::disconnectNow()
{
    if (m_session) {
        m_session->run->cancel();
        m_clientThread.waitForFinished();
        m_session.reset();
    }
    runClientNow(&krv::DcmQueryRetrieve::disconnect);
}

void PACSNetworkModule::sessionRunFinished()
{
    // Ends of runs that were waited for (or abandoned) find no session.
    if (!m_session || m_clientThread.isRunning())
        return;
    // Taken out of the member before anything is emitted, so that a receiver or the done callback
    // can start the next session. As a local it also keeps the notices and the callback alive if
    // the module is deleted meanwhile.
    const std::unique_ptr<Session> ended = std::move(m_session);
    const std::shared_ptr<bool> alive = m_alive;
    // Delivered in the order the run raised them, with a look at the flag after each emit, since
    // any receiver may have deleted the module.
    for (const krv::PacsSession::Raised& raised : ended->run->raised()) {
        if (raised.closeWaitBox)
            emit closePleaseBePatient(true);
        else
            emit noticeRaised(raised.notice);
        if (!*alive)
            return;
    }
    if (ended->done)
        ended->done();
    if (!*alive)
        return;
    emit sessionFinished();
    if (!*alive)
        return;
    // The done callback or a receiver may have started another session. The update then stays
    // pending until that one ends.
    if (m_settingsUpdatePending && !m_session)
        updateFromSettings();
}

void PACSNetworkModule::announce(const QString& title, const QString& text, const QString& icon, const QString& details)
{
    krv::PacsNotice notice;
    notice.title = title;
    notice.text = text;
    notice.iconType = icon;
    notice.details = details;
    // Last on purpose: the receiver may delete the module, so nothing here touches a member
    // afterwards. Callers that go on have to check for that themselves.
    emit noticeRaised(notice);
}

// Runs one client method on the client thread and blocks until it is done. It must not be called
// while a session is running; the callers here refuse, put off or end the session first.
void PACSNetworkModule::runClientNow(void (krv::DcmQueryRetrieve::*slot)())
{
    krv::DcmQueryRetrieve* client = m_client;
    m_clientThread.start([client, slot] { (client->*slot)(); });
    m_clientThread.waitForFinished();
}

void PACSNetworkModule::launchServer(bool temporary)
{
    krv::DcmStorage* server = m_storageServer;
    m_storageThread.start([server, temporary] { server->startServer(temporary); });
    // Opening the port takes no time worth handling events for.
    while (!server->isStarted() && m_storageThread.isRunning())
        m_storageThread.waitForFinished(20);
}

// Starts the server in two steps: a temporary start shows that it comes up and can be stopped
// again, and only then is it launched for good. The caller makes sure that no session is running,
// because the client thread is used on the way.
OFCondition PACSNetworkModule::startSCPInternal()
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::startSCPInternal(void)");
    if (m_client->isConnected()) {
        // The next session connects again when it needs to.
        krv::netLog("Warning: Already connected: close previous connection");
        runClientNow(&krv::DcmQueryRetrieve::disconnect);
    }
    bool ok = false;
    if (!m_storageThread.isRunning()) {
        m_storageServer->setConnectionTimeout(10);
        launchServer(true);
        if (m_storageThread.isRunning()) {
            stopSCPInternal();
            // Set only when the trial server came up and its thread has ended again, which leaves
            // the way clear for the lasting one.
            ok = !m_storageThread.isRunning();
        }
    }
    if (ok)
        launchServer(false);
    else
        krv::netLog("Warning: could not start scp thread");
    if (m_storageThread.isRunning())
        return EC_Normal;
    krv::netLog("Error: Local scp could not be started");
    announce(tr("Local DICOM Receiver Could Not Be Started"),
            tr("Starting the local DICOM receiver (SCP) failed. It will not be possible to receive datasets from the "
               "PACS."),
            "Critical",
            m_storageServer->isStarted() ? QString("Could not establish a connection with the local server.")
                                         : krv::fromOF(m_storageServer->lastError()));
    return EC_IllegalCall;
}

// Closes the client's association even when no server is running. Like the start, it needs the
// client thread free of a session.
void PACSNetworkModule::stopSCPInternal()
{
    FunctionTrace trace("void __cdecl PACSNetworkModule::stopSCPInternal(void)");
    runClientNow(&krv::DcmQueryRetrieve::disconnect);
    if (!m_storageThread.isRunning())
        return;
    // The flag is set before the ping, so that the loop woken by it already finds the request to
    // stop.
    m_storageServer->stopServer();
    // Wakes the loop at once instead of at the end of its turn; the loop
    // sees the stop flag within one turn, ping or not.
    runClientNow(&krv::DcmQueryRetrieve::pingLocalSCP);
    // Waits for a minute at the most. A thread that outlives this is reported by checkSCPStopped
    // and left running.
    m_storageThread.waitForFinished(60000);
    checkSCPStopped();
}

bool PACSNetworkModule::startSCP()
{
    if (m_storageThread.isRunning())
        return true;
    // The start would run client methods on the thread the session occupies. A server that is
    // already running counts as success, session or not.
    if (m_session) {
        krv::netLog("Error: start of the local server refused: another PACS operation is running");
        return false;
    }
    return startSCPInternal().good();
}

void PACSNetworkModule::stopSCP()
{
    if (!m_storageThread.isRunning())
        return;
    if (m_session) {
        krv::netLog("Error: stop of the local server refused: another PACS operation is running");
        return;
    }
    stopSCPInternal();
}

// Meant to be called after a timed wait for the thread; it reports only when the thread is still
// running then.
void PACSNetworkModule::checkSCPStopped()
{
    if (!m_storageThread.isRunning())
        return;
    krv::netLog("Error: SCP could not be stopped");
    announce(tr("Local DICOM Receiver Could Not Be Stopped"),
            tr("Stopping the local DICOM receiver (SCP) failed. The Quorvane process will not terminate on its own."),
            "Critical", QString());
}

bool PACSNetworkModule::isSCUConnected() const { return m_client->isConnected(); }

QDir PACSNetworkModule::storageDirectory() const { return m_storageServer->storageDirectory(); }

int PACSNetworkModule::storageMode() const { return m_storageServer->storageMode(); }

void PACSNetworkModule::setStorageMode(int mode) { m_storageServer->setStorageMode(mode); }

// Returns the files the server reports as one flat list and also files them by series for
// getReceivedFilesBySeries. Two files of one series and one of another give a list of three, while
// the two entries grow by two and one.
OFList<OFString> PACSNetworkModule::getRecentlyReceivedFiles()
{
    FunctionTrace trace("OFList<OFString> __cdecl PACSNetworkModule::getRecentlyReceivedFiles(void)");
    OFList<OFString> result;
    for (const auto& series : m_storageServer->getRecentlyReceivedFiles()) {
        auto entry = m_receivedFilesBySeries.begin();
        while (entry != m_receivedFilesBySeries.end() && entry->first != series.first)
            ++entry;
        if (entry == m_receivedFilesBySeries.end()) {
            m_receivedFilesBySeries.emplace_back(series.first, OFList<OFString>());
            // Adding an element can invalidate iterators, so the position of the new last entry is
            // taken afresh.
            entry = m_receivedFilesBySeries.end() - 1;
        }
        for (const OFString& file : series.second) {
            entry->second.push_back(file);
            result.push_back(file);
        }
    }
    return result;
}

int PACSNetworkModule::discardRecentlyReceived(const OFString& seriesUid)
{
    FunctionTrace trace("int __cdecl PACSNetworkModule::discardRecentlyReceived(const OFString&)");
    int deleted = 0;
    // Counts only files that were really deleted: of five paths with one already gone, four are
    // counted.
    for (const OFString& file : m_storageServer->server().refuseSeries(seriesUid))
        deleted += QFile::remove(QString::fromUtf8(file.c_str())) ? 1 : 0;
    krv::netLog(QStringLiteral("Discarded %1 files of an incomplete series").arg(deleted));
    return deleted;
}

void PACSNetworkModule::admitSeries(const OFString& seriesUid) { m_storageServer->server().admitSeries(seriesUid); }

void PACSNetworkModule::beginMove(const OFString& seriesUid) { m_storageServer->server().beginMove(seriesUid); }

int PACSNetworkModule::storedOfMove() const { return m_storageServer->server().storedOfMove(); }

// Knows only what getRecentlyReceivedFiles has filed so far. An unknown series gives an empty list
// and a warning in the log.
OFList<OFString> PACSNetworkModule::getReceivedFilesBySeries(OFString uid)
{
    FunctionTrace trace("OFList<OFString> __cdecl PACSNetworkModule::getReceivedFilesBySeries(OFString)");
    for (const auto& entry : m_receivedFilesBySeries)
        if (entry.first == uid)
            return entry.second;
    krv::netLog("Warning: Retrieving empty series");
    return OFList<OFString>();
}

void PACSNetworkModule::testCEcho()
{
    FunctionTrace trace("void __cdecl PACSNetworkModule::testCEcho(void)");
    testCEchoWith(krv::PacsSettings::read());
}

// Tests the given values, which need not be the stored ones, as a session of its own. The work
// connects, echoes and disconnects on the client thread, and the outcome is announced from the
// done callback.
void PACSNetworkModule::testCEchoWith(const krv::PacsSettings& values)
{
    if (m_session) {
        krv::netLog("Error: echo test refused: another PACS operation is running");
        return;
    }
    // Held by both callbacks: the work fills it on the client thread, and `done` reads it once
    // that thread has ended, so no lock is needed.
    auto result = std::make_shared<EchoTestRun>();
    // Read here, so that the settings store (and its secret reader) is used
    // on the GUI thread only.
    const krv::PacsSettings stored = krv::PacsSettings::read();
    auto work = [result, values, stored](krv::PacsSession& session) {
        krv::DcmQueryRetrieve& client = session.client();
        // An association still open would be echoed instead of the peer tested.
        if (client.isConnected())
            client.disconnect();
        client.useSettings(values);
        client.connect();
        // Kept at once, because the echo and the disconnect that follow can replace the client's
        // last condition and message.
        result->connected = client.getLastCondition();
        result->connectMessage = client.getLastMessage();
        if (result->connected.good()) {
            client.doEcho();
            result->echoed = client.getLastCondition();
            result->echoMessage = client.getLastMessage();
        }
        if (client.isConnected())
            client.disconnect();
        // Puts the stored settings back whatever the outcome, so that the next session does not go
        // to the server under test.
        client.useSettings(stored);
    };
    auto done = [this, result] {
        const std::shared_ptr<bool> alive = m_alive;
        bool success = false;
        // The wait box is closed before the result is announced, so that the two do not stand on
        // the screen together.
        emit closePleaseBePatient(true);
        if (!*alive)
            return;
        if (result->connected.bad()) {
            announce(tr("DICOM Association Test Failed"), tr("It was not possible to establish a DICOM association."),
                     "Critical", result->connectMessage);
            if (!*alive)
                return;
            krv::netLog("Error: echo failed: ", result->connected);
        } else if (result->echoed.bad()) {
            announce(tr("DICOM Association Test Failed"),
                     tr("It was possible to establish a DICOM association, but C-ECHO failed."), "Critical",
                     result->echoMessage);
        } else {
            success = true;
            announce(tr("DICOM Association Test Successful"), tr("C-ECHO was successful."), "Info", QString());
        }
        if (!*alive)
            return;
        emit cEchoTested(success);
    };
    startSession(this, "echo test", work, done);
}

// Takes over the stored settings in a fixed order: the server is stopped, both sides are updated
// with the association closed in between, the change is signalled, and the server is started
// again.
void PACSNetworkModule::updateFromSettings()
{
    FunctionTrace trace("void __cdecl PACSNetworkModule::updateFromSettings(void)");
    if (m_session) {
        // Refusing would leave the module on the old server until the
        // program starts again, as the page that saved them signals once.
        krv::netLog("Settings update waits for the running PACS operation");
        // Picked up by sessionRunFinished. Several requests during one session end in a single
        // update.
        m_settingsUpdatePending = true;
        return;
    }
    m_settingsUpdatePending = false;
    // Remembered before the stop, so that a server that was off stays off after the update.
    const bool wasRunning = m_storageThread.isRunning();
    if (wasRunning)
        stopSCPInternal();
    m_storageServer->updateSettings();
    // An association left open by the last operation would carry the next
    // one to the old server.
    runClientNow(&krv::DcmQueryRetrieve::disconnect);
    m_client->updateSettings();
    emit pacsSetupChanged();
    if (wasRunning)
        startSCPInternal();
}
