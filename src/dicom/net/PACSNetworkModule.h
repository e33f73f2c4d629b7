#pragma once

#include <QDir>
#include <QObject>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/oflist.h>
#include <dcmtk/ofstd/ofstring.h>

#include <memory>
#include <utility>
#include <vector>

#include "dicom/net/DcmQueryRetrieve.h"
#include "dicom/net/PacsNotice.h"
#include "dicom/net/PacsSettings.h"
#include "tasks/BackgroundRun.h"

class DcmDataset;
class ThreadProgress;

namespace krv {
class DcmStorage;
}

// The program's one gateway to the DICOM network. Every operation is called
// on the GUI thread. The echo test runs as one background run on the
// client's thread and returns at once; its end arrives as signals on the GUI
// thread. The other operations block until the work, done on the client's or
// the storage server's own thread, has ended; the GUI keeps processing events
// meanwhile. What the user is to be told is raised as a notice
// (noticeRaised) for the window over the module to show; the module shows no
// box itself. One operation at a time: a second one, started from an event
// during a wait or while the echo test runs, is refused. An event during a
// wait may also delete the module: the destructor then finishes the threads'
// work, and the operation that waited returns `closedDuringWaitCondition()`
// without touching the module again.
class PACSNetworkModule : public QObject {
    Q_OBJECT
public:
    PACSNetworkModule();
    ~PACSNetworkModule() override;

    OFCondition connectSCU();
    OFCondition disconnectSCU(bool processEvents);
    OFCondition performEcho();
    OFCondition performFindQuery(DcmDataset* query, krv::FindResponses& responses);
    OFCondition performMoveQuery(DcmDataset* query, krv::MoveResponses& responses);
    OFCondition performStore(const OFList<OFString>& files, ThreadProgress* progress);
    void stopStore();
    OFCondition startSCPInternal();
    OFCondition stopSCPInternal(bool processEvents);
    bool startSCP();
    // Without `processEvents` the stop handles no event while it waits (at
    // most a minute for the listen loop): for a caller that is being
    // destroyed.
    void stopSCP(bool processEvents = true);
    void checkSCPStopped();
    bool isSCUConnected() const;
    QDir storageDirectory() const;
    int storageMode() const;
    void setStorageMode(int mode);
    OFList<OFString> getRecentlyReceivedFiles();
    // Deletes the files received for `seriesUid` since the last call above:
    // what a move that broke off left of a series must not pass for the
    // whole of it. The files of other series stay for that call. Returns
    // the number of files deleted.
    int discardRecentlyReceived(const OFString& seriesUid);
    OFList<OFString> getReceivedFilesBySeries(OFString uid);

    // An operation is waiting for its thread, or the echo test runs.
    bool isBusy() const { return m_waiting > 0 || m_echoTest.running; }
    // What an operation returns when the module was deleted during its wait.
    static OFCondition closedDuringWaitCondition();
    bool isSCPRunning() const { return m_storageThread.isRunning(); }
    // What the client and the server hold, for their callers' checks.
    krv::DcmQueryRetrieve* client() const { return m_client; }
    krv::DcmStorage* storageServer() const { return m_storageServer; }

signals:
    // Raised on the GUI thread where the operation used to show its box, so a
    // receiver connected directly shows it at the same point of the run.
    void noticeRaised(const krv::PacsNotice& notice);
    void cEchoTested(bool success);
    void closePleaseBePatient(bool success);
    void pacsSetupChanged();
    void pacsReadConfigurationChanged();

public slots:
    void updateFromSettings();
    void testCEcho();

public:
    // The echo test of values not saved yet (a settings page's); the client
    // goes back to the stored values afterwards. Starts the test and returns:
    // closes an open association, connects, echoes and disconnects on the
    // client's thread, and then, on the GUI thread, emits
    // closePleaseBePatient(true), raises the notice of the outcome and emits
    // cEchoTested(success). Refused (a log line, no signal) while another
    // operation runs; a module deleted meanwhile waits for the run and
    // emits nothing.
    void testCEchoWith(const krv::PacsSettings& values);

private:
    // Runs one client slot on the client thread and waits for it.
    OFCondition runClient(void (krv::DcmQueryRetrieve::*slot)(), bool processEvents = true);
    // False when the module was deleted by an event during the wait: the
    // caller returns at once, touching no member.
    bool waitWhileRunning(BackgroundRun& run, bool processEvents);
    // Starts the storage thread with the server in temporary or persistent
    // mode and waits until it listens or gave up; false as above.
    bool launchServer(bool temporary);
    // Refuses (with a log line) an operation entered during another's wait
    // or the echo test.
    bool refuseWhileBusy(const char* operation);
    // The end of a client run, on the GUI thread.
    void clientRunFinished();
    void finishEchoTest();
    void announce(const QString& title, const QString& text, const QString& icon, const QString& details);
    // A notice whose details are the client's last message.
    void announceClient(const char* title, const char* text, const char* icon = "Critical");

    krv::DcmQueryRetrieve* m_client = nullptr;
    // Each runs one job at a time: a client slot, or the listen loop.
    BackgroundRun m_clientThread;
    krv::DcmStorage* m_storageServer = nullptr;
    BackgroundRun m_storageThread;
    std::vector<std::pair<OFString, OFList<OFString>>> m_receivedFilesBySeries;
    // Taken from the server by a discard, for other series than its own.
    std::vector<std::pair<OFString, OFList<OFString>>> m_heldBack;
    int m_waiting = 0;
    // What the echo test's run found, written on the client's thread and
    // read after its join.
    struct EchoTestRun {
        bool running = false;
        OFCondition connected;
        OFCondition echoed;
        QString connectMessage;
        QString echoMessage;
    };
    EchoTestRun m_echoTest;
    // Turned false first thing in the destructor; each wait holds a copy.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
