#pragma once

// One PACS operation of the module started and waited for as the program's
// windows do it: the session runs on the client's thread while this thread
// handles its events, until the session's end has arrived.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <functional>

#include "dicom/net/DcmPACSScanner.h"
#include "dicom/net/PACSNetworkModule.h"
#include "dicom/net/PacsSession.h"

namespace vorl::test::net {

// What the helpers below return when the module refused the session, and
// when it was deleted (by an event) before the session's end.
inline OFCondition refusedCondition() { return EC_IllegalCall; }
inline OFCondition moduleGoneCondition()
{
    return makeOFCondition(OFM_dcmnet, 1951, OF_error, "the module was deleted during the operation");
}

// Handles events until `ended` or the module is gone; false when the limit
// passed first.
inline bool handleEventsUntil(const bool& ended, const QPointer<PACSNetworkModule>& module,
                              std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!ended && module) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!ended && module)
            QThread::msleep(1);
    }
    return true;
}

// Runs `work` as one session and waits for its end. The refusal and a
// module deleted meanwhile come back as the conditions above.
inline OFCondition runSession(PACSNetworkModule& m, const std::function<OFCondition(krv::PacsSession&)>& work,
                              bool needsStorageServer = false,
                              std::chrono::milliseconds limit = std::chrono::minutes(3))
{
    auto result = std::make_shared<OFCondition>(EC_Normal);
    bool ended = false;
    const QPointer<PACSNetworkModule> module(&m);
    if (!m.startSession(
            nullptr, "test", [result, work](krv::PacsSession& s) { *result = work(s); }, [&ended] { ended = true; },
            needsStorageServer))
        return refusedCondition();
    if (!handleEventsUntil(ended, module, limit)) {
        // The work refers to this frame: it must not outlive it.
        m.abandonSession(nullptr);
        return makeOFCondition(OFM_dcmnet, 1952, OF_error, "the operation did not end in time");
    }
    return module ? *result : moduleGoneCondition();
}

inline OFCondition connectNow(PACSNetworkModule& m)
{
    return runSession(m, [](krv::PacsSession& s) { return s.connect(); });
}

inline OFCondition echoNow(PACSNetworkModule& m)
{
    return runSession(m, [](krv::PacsSession& s) { return s.echo(); });
}

inline OFCondition findNow(PACSNetworkModule& m, DcmDataset* query, krv::FindResponses& responses)
{
    krv::FindResponses found;
    const OFCondition cond = runSession(m, [query, &found](krv::PacsSession& s) { return s.find(query, found); });
    responses = found;
    return cond;
}

inline OFCondition moveNow(PACSNetworkModule& m, DcmDataset* query, krv::MoveResponses& responses)
{
    krv::MoveResponses moved;
    const OFCondition cond =
        runSession(m, [query, &moved](krv::PacsSession& s) { return s.move(query, moved); }, true);
    responses = moved;
    return cond;
}

inline OFCondition storeNow(PACSNetworkModule& m, const OFList<OFString>& files, ThreadProgress* progress)
{
    return runSession(m, [&files, progress](krv::PacsSession& s) { return s.store(files, progress); });
}

// The scanner's calls that talk to the PACS, made inside one run of it and
// waited for; false when the run was refused or did not end in time.
inline bool inScannerRun(krv::DcmPACSScanner& scanner, PACSNetworkModule& m, const std::function<void()>& work,
                         bool retrieval = false, std::chrono::milliseconds limit = std::chrono::minutes(3))
{
    bool ended = false;
    const QPointer<PACSNetworkModule> module(&m);
    if (!scanner.runInBackground("test", work, [&ended] { ended = true; }, retrieval))
        return false;
    if (handleEventsUntil(ended, module, limit))
        return ended;
    m.abandonSession(&scanner);
    return false;
}

}  // namespace vorl::test::net
