#pragma once

#include <QDir>
#include <QObject>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/oflist.h>
#include <dcmtk/ofstd/ofstring.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dicom/net/DcmQueryRetrieve.h"
#include "dicom/net/PacsNotice.h"
#include "dicom/net/PacsSession.h"
#include "dicom/net/PacsSettings.h"
#include "tasks/BackgroundRun.h"

namespace krv {
class DcmStorage;
}

// The program's one gateway to the DICOM network. Every call comes from the
// GUI thread, and no call waits with events handled. Each operation towards
// the archive (connect, echo, find, move, store, disconnect, or a series of
// them such as a search) is one session: its work runs on the client's
// thread through a krv::PacsSession, and its end arrives on the GUI thread
// (queued there by the run), where the notices it raised leave as
// noticeRaised, in order, before the caller's `done` and sessionFinished.
// One session at a time: a second one is refused with a log line. A session
// can be cancelled; it then ends after its current network operation. The
// module's owner deletes it from the GUI thread; the destructor cancels and
// joins a session still running and drops its `done` (the work's owner
// must still be alive then, or have abandoned it, see abandonSession).
class PACSNetworkModule : public QObject {
    Q_OBJECT
public:
    using SessionWork = std::function<void(krv::PacsSession&)>;
    using SessionDone = std::function<void()>;

    PACSNetworkModule();
    ~PACSNetworkModule() override;

    // Starts `work` as the one session; false (with a log line naming
    // `operation`) while another runs. `owner` only names the caller for
    // abandonSession; it may be null. A run that needs the storage server
    // (`needsStorageServer`, a move) has it started first.
    bool startSession(const void* owner, const char* operation, SessionWork work, SessionDone done = SessionDone(),
                      bool needsStorageServer = false);
    // Asks the running session to end after its current operation; with an
    // `owner`, only when the session is that owner's.
    void cancelSession(const void* owner = nullptr);
    // For an owner being destroyed: when the running session is its own,
    // cancels it and waits for its thread, handling no event; its `done`
    // and its notices are dropped.
    void abandonSession(const void* owner);
    // Closes the association on the client's thread and waits for it, after
    // any running session (cancelled first), handling no event: for
    // destructors.
    void disconnectNow();

    // The storage server's start and stop wait without handling events: for
    // its port to open, and for its listen loop, which the stop's ping wakes
    // at once. Refused (a log line) while a session runs.
    bool startSCP();
    void stopSCP();
    void checkSCPStopped();
    // Not while a session runs: the client is the session's then.
    bool isSCUConnected() const;
    QDir storageDirectory() const;
    int storageMode() const;
    void setStorageMode(int mode);
    // The files received since the last call; called from a session's work.
    OFList<OFString> getRecentlyReceivedFiles();
    // Deletes the files received for `seriesUid` since the last call above:
    // what a move that broke off left of a series must not pass for the
    // whole of it. An instance of it that arrives later (the one in transfer
    // when the move broke off) is refused, until `admitSeries`. The files of
    // other series stay for that call. Returns the number of files deleted.
    int discardRecentlyReceived(const OFString& seriesUid);
    // A retrieval of `seriesUid` begins: a discard before no longer refuses it.
    void admitSeries(const OFString& seriesUid);
    // A move of `seriesUid` begins in the running session, which admits it:
    // until the session ends, an instance of a series none of its moves
    // named is refused at the store and not kept. storedOfMove counts the
    // instances of this series stored since, for the move's end to check
    // against what the archive says it sent.
    void beginMove(const OFString& seriesUid);
    int storedOfMove() const;
    OFList<OFString> getReceivedFilesBySeries(OFString uid);

    // A session runs (the echo test's too).
    bool isBusy() const { return m_session != nullptr; }
    bool isSCPRunning() const { return m_storageThread.isRunning(); }
    // What the client and the server hold, for their callers' checks.
    krv::DcmQueryRetrieve* client() const { return m_client; }
    krv::DcmStorage* storageServer() const { return m_storageServer; }

signals:
    // Raised on the GUI thread at the end of the session that has it to
    // say, before that session's `done`.
    void noticeRaised(const krv::PacsNotice& notice);
    void cEchoTested(bool success);
    void closePleaseBePatient(bool success);
    void pacsSetupChanged();
    void pacsReadConfigurationChanged();
    // A session ended, after its notices and its `done`.
    void sessionFinished();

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
    // Runs one client slot on the client thread and waits for it without
    // handling events; only while no session runs.
    void runClientNow(void (krv::DcmQueryRetrieve::*slot)());
    // Starts the storage thread with the server in temporary or persistent
    // mode and waits, handling no event, until it listens or gave up.
    void launchServer(bool temporary);
    OFCondition startSCPInternal();
    void stopSCPInternal();
    // The end of a session, on the GUI thread.
    void sessionRunFinished();
    void announce(const QString& title, const QString& text, const QString& icon, const QString& details);

    krv::DcmQueryRetrieve* m_client = nullptr;
    // Each runs one job at a time: a session, or the listen loop.
    BackgroundRun m_clientThread;
    krv::DcmStorage* m_storageServer = nullptr;
    BackgroundRun m_storageThread;
    std::vector<std::pair<OFString, OFList<OFString>>> m_receivedFilesBySeries;
    // The running session and what its end does on the GUI thread.
    struct Session {
        std::unique_ptr<krv::PacsSession> run;
        const void* owner = nullptr;
        SessionDone done;
    };
    std::unique_ptr<Session> m_session;
    // Settings saved while a session ran; taken over once no session runs.
    bool m_settingsUpdatePending = false;
    // Turned false first thing in the destructor: a receiver of a notice
    // may delete the module (its box handles events).
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
