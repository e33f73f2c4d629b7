#pragma once

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/oflist.h>
#include <dcmtk/ofstd/ofstring.h>

#include <atomic>
#include <vector>

#include "dicom/net/DcmQueryRetrieve.h"
#include "dicom/net/PacsNotice.h"

class DcmDataset;
class PACSNetworkModule;
class ThreadProgress;

namespace krv {

// One PACS operation as it runs on the network module's client thread: the
// work the module was given calls these, each blocking that thread (never
// the GUI's) until the archive has answered. What the user is to be told is
// kept in order and raised on the GUI thread once the run has ended, before
// the caller hears of the end, so a search whose every query failed shows
// the same boxes in the same order as before. Made and owned by the module;
// only the run's own thread calls the operations, while `cancel` may come
// from any thread.
class PacsSession {
public:
    // What the GUI thread raises after the run: a notice, or a request to
    // close the wait box (`closePleaseBePatient(true)`).
    struct Raised {
        bool closeWaitBox = false;
        PacsNotice notice;
    };

    PacsSession(PACSNetworkModule& module, const char* operation);
    PacsSession(const PacsSession&) = delete;
    PacsSession& operator=(const PacsSession&) = delete;

    // Connects when no association is open; a failure raises "DICOM
    // Association Test Failed".
    OFCondition connect();
    OFCondition disconnect();
    // Connects first when needed.
    OFCondition echo();
    // Connects first when needed. With a null query: EC_IllegalParameter.
    OFCondition find(DcmDataset* query, FindResponses& responses);
    // Needs the module's storage server, which the module starts on the GUI
    // thread before a run that asks for it; connects first when needed.
    // `progress` hears the archive's count of files sent so far.
    OFCondition move(DcmDataset* query, MoveResponses& responses, KRV_TLSSCU::MoveProgress progress = {});
    // Uploads `files`; `progress` (may be null) hears of each instance sent.
    // A stop ends it after the instance in transfer. Whatever went out is
    // told: "Upload Finished", "Upload Stopped" or the failure, each with
    // how many of how many files reached the archive.
    OFCondition store(const OFList<OFString>& files, ThreadProgress* progress);

    // True once the run was asked to stop: the work ends after the current
    // network operation (an upload after the instance in transfer, a C-FIND
    // or C-MOVE with the C-CANCEL sent at the archive's next answer).
    bool cancelled() const { return m_cancelled.load(); }
    void cancel();

    PACSNetworkModule& module() const { return m_module; }
    DcmQueryRetrieve& client() const;
    const char* operation() const { return m_operation; }
    // Read by the GUI thread after the run's thread was joined.
    const std::vector<Raised>& raised() const { return m_raised; }

private:
    void announce(const QString& title, const QString& text, const QString& icon, const QString& details);
    void announceClient(const char* title, const char* text, const char* icon = "Critical");
    void closeWaitBox();
    OFCondition connectIfNeeded(const char* what);
    // True when the last request went out on an association kept from an
    // earlier operation (`reused`), got no answer at all and failed as if
    // the archive had ended that association meanwhile, as archives do with
    // idle ones; a new association is then open for one more try.
    bool reconnectedAfterLostAssociation(bool reused, bool answered);

    PACSNetworkModule& m_module;
    const char* m_operation;
    std::atomic<bool> m_cancelled{false};
    std::vector<Raised> m_raised;
};

}  // namespace krv
