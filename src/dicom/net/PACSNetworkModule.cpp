#include "dicom/net/PACSNetworkModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "app/services/FunctionTrace.h"
#include "dicom/net/DcmStorage.h"

PACSNetworkModule::PACSNetworkModule()
{
    FunctionTrace trace("__cdecl PACSNetworkModule::PACSNetworkModule(void)");
    m_client = new krv::DcmQueryRetrieve;
    m_storageServer = new krv::DcmStorage;
    connect(&m_clientThread, &BackgroundRun::finished, this, &PACSNetworkModule::clientRunFinished);
}

PACSNetworkModule::~PACSNetworkModule()
{
    FunctionTrace trace("virtual __cdecl PACSNetworkModule::~PACSNetworkModule(void)");
    // A wait below us on the stack (an event of its loop deleted us) sees
    // this and returns without touching the module. The waits here process
    // no events, so nothing re-enters.
    *m_alive = false;
    // An echo test still running ends here unannounced.
    waitWhileRunning(m_clientThread, false);
    m_echoTest.running = false;
    if (m_storageThread.isRunning()) {
        waitWhileRunning(m_clientThread, false);
        disconnectSCU(false);
        // The listen loop looks at the stop flag every turn, so closing takes
        // a second or so without anyone having to connect.
        m_storageServer->stopServer();
        m_storageThread.waitForFinished(60000);
        checkSCPStopped();
    }
    waitWhileRunning(m_clientThread, false);
    delete m_storageServer;
    delete m_client;
}

OFCondition PACSNetworkModule::closedDuringWaitCondition()
{
    return makeOFCondition(OFM_dcmnet, 1951, OF_error, "PACS network module closed during the operation");
}

bool PACSNetworkModule::waitWhileRunning(BackgroundRun& run, bool processEvents)
{
    const std::shared_ptr<bool> alive = m_alive;
    ++m_waiting;
    while (run.isRunning()) {
        run.waitForFinished(20);
        if (processEvents) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            if (!*alive)
                return false;  // `run` and the counter went with the module
        }
    }
    --m_waiting;
    return true;
}

bool PACSNetworkModule::refuseWhileBusy(const char* operation)
{
    if (!isBusy())
        return false;
    krv::netLog(QString("Error: %1 refused: another PACS operation is running").arg(operation));
    return true;
}

void PACSNetworkModule::announce(const QString& title, const QString& text, const QString& icon, const QString& details)
{
    krv::PacsNotice notice;
    notice.title = title;
    notice.text = text;
    notice.iconType = icon;
    notice.details = details;
    emit noticeRaised(notice);
}

void PACSNetworkModule::announceClient(const char* title, const char* text, const char* icon)
{
    announce(tr(title), tr(text), icon, m_client->getLastMessage());
}

OFCondition PACSNetworkModule::runClient(void (krv::DcmQueryRetrieve::*slot)(), bool processEvents)
{
    krv::DcmQueryRetrieve* client = m_client;
    m_clientThread.start([client, slot] { (client->*slot)(); });
    if (!waitWhileRunning(m_clientThread, processEvents))
        return closedDuringWaitCondition();
    return m_client->getLastCondition();
}

OFCondition PACSNetworkModule::connectSCU()
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::connectSCU(void)");
    if (refuseWhileBusy("connect"))
        return EC_IllegalCall;
    const std::shared_ptr<bool> alive = m_alive;
    const OFCondition cond = runClient(&krv::DcmQueryRetrieve::connect);
    if (!*alive)
        return cond;
    if (cond.bad()) {
        emit closePleaseBePatient(true);
        announceClient("DICOM Association Test Failed", "It was not possible to establish a DICOM association.");
    }
    return cond;
}

OFCondition PACSNetworkModule::disconnectSCU(bool processEvents)
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::disconnectSCU(bool)");
    if (refuseWhileBusy("disconnect"))
        return EC_IllegalCall;
    return runClient(&krv::DcmQueryRetrieve::disconnect, processEvents);
}

OFCondition PACSNetworkModule::performEcho()
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::performEcho(void)");
    if (refuseWhileBusy("echo"))
        return EC_IllegalCall;
    const std::shared_ptr<bool> alive = m_alive;
    if (!m_client->isConnected()) {
        const OFCondition cond = connectSCU();
        if (!*alive)
            return cond;
        if (cond.bad()) {
            krv::netLog("Error: echo failed: ", cond);
            return cond;
        }
    }
    const OFCondition cond = runClient(&krv::DcmQueryRetrieve::doEcho);
    if (!*alive)
        return cond;
    if (cond.bad()) {
        emit closePleaseBePatient(true);
        announceClient("DICOM Association Test Failed",
                      "It was possible to establish a DICOM association, but C-ECHO failed.");
    }
    return cond;
}

OFCondition PACSNetworkModule::performFindQuery(DcmDataset* query, krv::FindResponses& responses)
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::performFindQuery(DcmDataset*,std::list<std::shared_ptr<"
                        "QRResponse>>&)");
    if (refuseWhileBusy("find"))
        return EC_IllegalCall;
    const std::shared_ptr<bool> alive = m_alive;
    if (!m_client->isConnected()) {
        const OFCondition cond = connectSCU();
        if (!*alive)
            return cond;
        if (cond.bad()) {
            krv::netLog("Error: find failed: ", cond);
            return cond;
        }
    }
    if (!query) {
        krv::netLog("Error: find query is empty");
        return EC_IllegalParameter;
    }
    m_client->setFindQuery(query);
    const OFCondition cond = runClient(&krv::DcmQueryRetrieve::doFind);
    if (!*alive)
        return cond;
    m_client->setFindQuery(nullptr);
    if (cond.good()) {
        responses = m_client->getLastFindResult();
    } else {
        announceClient("Unable to Query the PACS", "C-FIND failed");
    }
    return cond;
}

OFCondition PACSNetworkModule::performMoveQuery(DcmDataset* query, krv::MoveResponses& responses)
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::performMoveQuery(DcmDataset*,std::list<std::shared_ptr<"
                        "RetrieveResponse>>&)");
    if (refuseWhileBusy("move"))
        return EC_IllegalCall;
    const std::shared_ptr<bool> alive = m_alive;
    if (!m_storageThread.isRunning()) {
        const OFCondition cond = startSCPInternal();
        if (!*alive)
            return cond;
        if (cond.bad()) {
            krv::netLog("Error: move failed: ", cond);
            return cond;
        }
    }
    if (!m_client->isConnected()) {
        const OFCondition cond = connectSCU();
        if (!*alive)
            return cond;
        if (cond.bad()) {
            krv::netLog("Error: move connection failed: ", cond);
            return cond;
        }
    }
    if (!query)
        return EC_IllegalParameter;
    m_client->setMoveQuery(query);
    const OFCondition cond = runClient(&krv::DcmQueryRetrieve::doMove);
    if (!*alive)
        return cond;
    m_client->setMoveQuery(nullptr);
    if (cond.good()) {
        responses = m_client->getLastMoveResult();
    } else {
        announceClient("Unable to Retrieve Dataset", "C-MOVE failed");
    }
    return cond;
}

OFCondition PACSNetworkModule::performStore(const OFList<OFString>& files, ThreadProgress* progress)
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::performStore(OFList<OFString>,ThreadProgress*)");
    if (refuseWhileBusy("store"))
        return EC_IllegalCall;
    const std::shared_ptr<bool> alive = m_alive;
    if (!m_client->isConnected()) {
        const OFCondition cond = connectSCU();
        if (!*alive)
            return cond;
        if (cond.bad()) {
            krv::netLog("Error: store failed: ", cond);
            return cond;
        }
    }
    const int count = m_client->setStoreFiles(files);
    if (count == 0) {
        announceClient("Unable to Upload Files to the PACS", "There are no valid DICOM files to upload.");
        return m_client->getLastCondition();
    }
    if (m_client->getLastCondition().bad())
        announceClient("Unable to Upload Some Files to the PACS", "Some files cannot be uploaded.", "Warning");
    m_client->setThreadProgress(progress);
    const OFCondition cond = runClient(&krv::DcmQueryRetrieve::doStore);
    if (!*alive)
        return cond;
    m_client->setThreadProgress(nullptr);
    if (cond.bad())
        announceClient("Unable to Upload Files to the PACS", "C-STORE failed");
    else if (m_client->lastStoreStopped())
        announce(tr("Upload Stopped"), m_client->getLastStoreSummary(), "Info", QString());
    return cond;
}

void PACSNetworkModule::stopStore()
{
    FunctionTrace trace("void __cdecl PACSNetworkModule::stopStore(void)");
    m_client->doStopStore();
}

bool PACSNetworkModule::launchServer(bool temporary)
{
    krv::DcmStorage* server = m_storageServer;
    m_storageThread.start([server, temporary] { server->startServer(temporary); });
    const std::shared_ptr<bool> alive = m_alive;
    ++m_waiting;
    while (!server->isStarted() && m_storageThread.isRunning()) {
        m_storageThread.waitForFinished(20);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        if (!*alive)
            return false;
    }
    --m_waiting;
    return true;
}

OFCondition PACSNetworkModule::startSCPInternal()
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::startSCPInternal(void)");
    if (refuseWhileBusy("start of the local server"))
        return EC_IllegalCall;
    const std::shared_ptr<bool> alive = m_alive;
    const bool wasConnected = m_client->isConnected();
    if (wasConnected) {
        krv::netLog("Warning: Already connected: close previous connection");
        disconnectSCU(true);
        if (!*alive)
            return closedDuringWaitCondition();
    }
    bool ok = false;
    if (!m_storageThread.isRunning()) {
        m_storageServer->setConnectionTimeout(10);
        if (!launchServer(true))
            return closedDuringWaitCondition();
        if (m_storageThread.isRunning()) {
            const OFCondition stopped = stopSCPInternal(true);
            if (!*alive)
                return closedDuringWaitCondition();
            ok = stopped.good() || !m_storageThread.isRunning();
        }
    }
    if (ok) {
        if (!launchServer(false))
            return closedDuringWaitCondition();
    } else {
        krv::netLog("Warning: could not start scp thread");
    }
    if (m_storageThread.isRunning()) {
        if (wasConnected)
            connectSCU();
        return *alive ? EC_Normal : closedDuringWaitCondition();
    }
    krv::netLog("Error: Local scp could not be started");
    announce(tr("Local DICOM Receiver Could Not Be Started"),
            tr("Starting the local DICOM receiver (SCP) failed. It will not be possible to receive datasets from the "
               "PACS."),
            "Critical",
            m_storageServer->isStarted() ? QString("Could not establish a connection with the local server.")
                                         : krv::fromOF(m_storageServer->lastError()));
    if (wasConnected)
        connectSCU();
    return EC_IllegalCall;
}

OFCondition PACSNetworkModule::stopSCPInternal(bool processEvents)
{
    FunctionTrace trace("OFCondition __cdecl PACSNetworkModule::stopSCPInternal(bool)");
    const std::shared_ptr<bool> alive = m_alive;
    if (!waitWhileRunning(m_clientThread, processEvents))
        return closedDuringWaitCondition();
    runClient(&krv::DcmQueryRetrieve::disconnect, processEvents);
    if (!*alive)
        return closedDuringWaitCondition();
    if (m_storageThread.isRunning()) {
        m_storageServer->stopServer();
        // Wakes the loop at once instead of at the end of its turn.
        const OFCondition ping = runClient(&krv::DcmQueryRetrieve::pingLocalSCP, processEvents);
        Q_UNUSED(ping);
        if (!*alive)
            return closedDuringWaitCondition();
        // The loop sees the stop flag within one turn, ping or not; without
        // events the wait is bounded as the destructor's is.
        if (processEvents) {
            if (!waitWhileRunning(m_storageThread, true))
                return closedDuringWaitCondition();
        } else {
            m_storageThread.waitForFinished(60000);
        }
        checkSCPStopped();
    }
    return m_client->getLastCondition();
}

bool PACSNetworkModule::startSCP()
{
    if (m_storageThread.isRunning())
        return true;
    return startSCPInternal().good();
}

void PACSNetworkModule::stopSCP(bool processEvents)
{
    if (m_storageThread.isRunning() && !refuseWhileBusy("stop of the local server"))
        stopSCPInternal(processEvents);
}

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

OFList<OFString> PACSNetworkModule::getRecentlyReceivedFiles()
{
    FunctionTrace trace("OFList<OFString> __cdecl PACSNetworkModule::getRecentlyReceivedFiles(void)");
    OFList<OFString> result;
    std::vector<std::pair<OFString, OFList<OFString>>> received;
    received.swap(m_heldBack);
    for (const auto& series : m_storageServer->getRecentlyReceivedFiles())
        received.emplace_back(series.first, series.second);
    for (const auto& series : received) {
        auto entry = m_receivedFilesBySeries.begin();
        while (entry != m_receivedFilesBySeries.end() && entry->first != series.first)
            ++entry;
        if (entry == m_receivedFilesBySeries.end()) {
            m_receivedFilesBySeries.emplace_back(series.first, OFList<OFString>());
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
    for (const auto& series : m_storageServer->getRecentlyReceivedFiles()) {
        if (series.first != seriesUid) {
            m_heldBack.emplace_back(series.first, series.second);
            continue;
        }
        for (const OFString& file : series.second)
            deleted += QFile::remove(QString::fromUtf8(file.c_str())) ? 1 : 0;
    }
    krv::netLog(QStringLiteral("Discarded %1 files of an incomplete series").arg(deleted));
    return deleted;
}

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

void PACSNetworkModule::testCEchoWith(const krv::PacsSettings& values)
{
    if (refuseWhileBusy("echo test"))
        return;
    m_echoTest = EchoTestRun();
    m_echoTest.running = true;
    krv::DcmQueryRetrieve* client = m_client;
    EchoTestRun* run = &m_echoTest;
    // Read here, so that the settings store (and its secret reader) is used
    // on the GUI thread only.
    const krv::PacsSettings stored = krv::PacsSettings::read();
    // One run: the GUI thread touches neither the client nor the record
    // until the run's thread is joined.
    m_clientThread.start([client, run, values, stored] {
        // An association still open would be echoed instead of the peer tested.
        if (client->isConnected())
            client->disconnect();
        client->useSettings(values);
        client->connect();
        run->connected = client->getLastCondition();
        run->connectMessage = client->getLastMessage();
        if (run->connected.good()) {
            client->doEcho();
            run->echoed = client->getLastCondition();
            run->echoMessage = client->getLastMessage();
        }
        if (client->isConnected())
            client->disconnect();
        client->useSettings(stored);
    });
}

void PACSNetworkModule::clientRunFinished()
{
    // The blocking operations read their run's results themselves.
    if (m_echoTest.running)
        finishEchoTest();
}

void PACSNetworkModule::finishEchoTest()
{
    m_echoTest.running = false;
    const std::shared_ptr<bool> alive = m_alive;
    const EchoTestRun run = m_echoTest;
    bool success = false;
    emit closePleaseBePatient(true);
    if (!*alive)
        return;
    if (run.connected.bad()) {
        announce(tr("DICOM Association Test Failed"), tr("It was not possible to establish a DICOM association."),
                 "Critical", run.connectMessage);
        if (!*alive)
            return;
        krv::netLog("Error: echo failed: ", run.connected);
    } else if (run.echoed.bad()) {
        announce(tr("DICOM Association Test Failed"),
                 tr("It was possible to establish a DICOM association, but C-ECHO failed."), "Critical",
                 run.echoMessage);
    } else {
        success = true;
        announce(tr("DICOM Association Test Successful"), tr("C-ECHO was successful."), "Info", QString());
    }
    if (!*alive)
        return;
    emit cEchoTested(success);
}

void PACSNetworkModule::updateFromSettings()
{
    FunctionTrace trace("void __cdecl PACSNetworkModule::updateFromSettings(void)");
    if (refuseWhileBusy("settings update"))
        return;
    const std::shared_ptr<bool> alive = m_alive;
    const bool wasRunning = m_storageThread.isRunning();
    if (wasRunning)
        stopSCPInternal(true);
    if (!*alive)
        return;
    m_storageServer->updateSettings();
    m_client->updateSettings();
    emit pacsSetupChanged();
    if (wasRunning)
        startSCPInternal();
}
