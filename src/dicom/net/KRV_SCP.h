#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scp.h>
#include <dcmtk/ofstd/ofmap.h>

#include <atomic>
#include <mutex>

#include "dicom/net/TlsParameters.h"

class DcmFileFormat;

namespace krv {

using ReceivedFiles = OFMap<OFString, OFList<OFString>>;

// The storage service provider: C-STORE and C-ECHO only, each received
// instance written below the output directory in a folder per series, the
// written names recorded for the application; optionally over TLS. Callers
// are checked: only our own AE title is answered, and outside receive mode
// only the archive (and our own client's ping) may call.
class KRV_SCP : public DcmSCP, public KRV_TLSParameters {
public:
    KRV_SCP();
    ~KRV_SCP() override;

    OFCondition handleIncomingCommand(T_DIMSE_Message* incomingMsg, const DcmPresentationContextInfo& presInfo) override;
    OFBool stopAfterCurrentAssociation() override;
    // The listen loop waits for associations in short turns, so a stop is
    // seen within one turn without anyone having to connect.
    OFBool stopAfterConnectionTimeout() override;

    ReceivedFiles getRecentlyReceivedFiles();
    Uint16 checkAndProcessSTORERequest(const T_DIMSE_C_StoreRQ& request, DcmFileFormat& file);
    OFCondition generateDirAndFilename(OFString& fileName, OFString& dirName, OFString& sopClassUid,
                                       OFString& sopInstanceUid, DcmDataset* dataset);

    OFCondition initForRestart();
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }
    void writeRandomSeed();
    // Set from the owner's thread, also while the loop runs (a change of
    // storage mode); the next instance goes to the new folder.
    void setOutputDirectory(const OFString& dir);
    OFString outputDirectory() const;

    // Who may call: in receive mode any AE title, otherwise only these.
    void setAcceptedCallers(const OFList<OFString>& callers, bool anyCaller);
    // Instances are refused while less than this is free where they go.
    void setMinimumFreeBytes(qint64 bytes) { m_minFreeBytes = bytes; }
    // Instances larger than this (bytes of the data set as received) are
    // refused with 0xA700 and nothing written; 0 takes any size.
    void setMaximumInstanceBytes(qint64 bytes) { m_maxInstanceBytes = bytes; }

protected:
    // Counts the bytes of the data set being received.
    void notifyRECEIVEProgress(unsigned long byteCount) override;
    OFBool checkCalledAETitleAccepted(const OFString& calledAE) override;
    OFBool checkCallingAETitleAccepted(const OFString& callingAE) override;

private:
    std::atomic<bool> m_stopRequested{false};
    bool m_associationSeen = false;
    mutable std::mutex m_outputMutex;
    OFString m_outputDirectory;
    std::mutex m_callerMutex;
    OFList<OFString> m_acceptedCallers;
    bool m_anyCaller = false;
    std::atomic<qint64> m_minFreeBytes{0};
    std::atomic<qint64> m_maxInstanceBytes{0};
    // Of the C-STORE in reception; the listen loop takes one at a time.
    qint64 m_receivedBytes = 0;
    std::mutex m_receivedMutex;
    ReceivedFiles m_received;
};

}  // namespace krv
