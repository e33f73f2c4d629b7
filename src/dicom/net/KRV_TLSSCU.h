#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dstorscu.h>

#include <atomic>

#include "dicom/net/TlsParameters.h"

class ThreadProgress;

namespace krv {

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

protected:
    void notifySOPInstanceSent(const TransferEntry& transferEntry) override;
    OFBool shouldStopAfterCurrentSOPInstance() override;

private:
    std::atomic<int> m_sent{0};
    ThreadProgress* m_progress = nullptr;
    std::atomic<bool> m_stop{false};
    // Filled as DCMTK hands back each instance (client thread only).
    int m_stored = 0;
    int m_failed = 0;
    int m_skipped = 0;
    unsigned short m_firstFailure = 0;
};

}  // namespace krv
