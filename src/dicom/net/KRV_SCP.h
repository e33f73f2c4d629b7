#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scpthrd.h>
#include <dcmtk/ofstd/ofmap.h>

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "dicom/net/TlsParameters.h"

class DcmFileFormat;
class DcmTransportLayer;
struct T_ASC_Network;

namespace krv {

using ReceivedFiles = OFMap<OFString, OFList<OFString>>;

// The storage service provider: C-STORE and C-ECHO only, each received
// instance written below the output directory in a folder per series, the
// written names recorded for the application; optionally over TLS. Callers
// are checked: only our own AE title is answered, and outside receive mode
// only the archive (and our own client's ping) may call.
//
// This object listens and holds what every association shares (the
// configuration, the output folder, the limits, the record); a fixed number
// of serving loops, each with its own association handler, take
// associations at once, so a silent or slow sender holds one loop and not
// the others. Every socket accepted is registered with its loop: a stop
// shuts them down, so it ends within a turn of the loops whatever a peer
// sends, and acceptAssociations() returns only once every loop has ended.
// A peer that stalls the set-up (the TLS handshake included) is dropped
// after the ACSE time-out, and one host holds at most LoopsPerHost loops.
class KRV_SCP : public DcmThreadSCP, public KRV_TLSParameters {
public:
    // Loops that serve associations at the same time.
    static constexpr unsigned ServingLoops = 8;
    // Loops that connections from one host may hold at once: a host that
    // opens connections and stays silent holds at most half of them until
    // the ACSE time-out, and every other host still finds a loop. A further
    // connection from it is closed as soon as it is accepted.
    static constexpr unsigned LoopsPerHost = ServingLoops / 2;

    KRV_SCP();
    ~KRV_SCP() override;

    // Opens the listening port (with the TLS layer when secure).
    OFCondition openListenPort() override;
    // Serves associations on ServingLoops loops until a stop; closes the port.
    OFCondition acceptAssociations() override;
    OFBool stopAfterCurrentAssociation() override;
    OFBool stopAfterConnectionTimeout() override;

    ReceivedFiles getRecentlyReceivedFiles();
    // A retrieval of `seriesUid` broke off: its files recorded so far are
    // taken from the record and returned (for their removal), and from now
    // on an instance of it is refused, one still in transfer included.
    OFList<OFString> refuseSeries(const OFString& seriesUid);
    // A new retrieval of `seriesUid` begins: its instances are taken again.
    void admitSeries(const OFString& seriesUid);
    // A move of `seriesUid` begins (and admits it): until endRetrieval, an
    // instance of a series no move since named is refused and not kept, as a
    // peer that calls with the archive's title could otherwise pass its
    // images off as the archive's. The instances of this series stored from
    // now on are counted for storedOfMove.
    void beginMove(const OFString& seriesUid);
    int storedOfMove() const;
    // The retrieval is over: stores are taken as outside one.
    void endRetrieval();
    // Names the instance and moves the received file `receivedFile` (its
    // data set already in `file`) into place; the DIMSE status to answer.
    // Only a file placed in the output folder of the moment is recorded.
    Uint16 checkAndProcessSTORERequest(const T_DIMSE_C_StoreRQ& request, DcmFileFormat& file,
                                       const OFString& receivedFile);
    OFCondition generateDirAndFilename(OFString& fileName, OFString& dirName, OFString& sopClassUid,
                                       OFString& sopInstanceUid, DcmDataset* dataset);

    OFCondition initForRestart();
    // Also shuts down every connection open at the moment: a sender that
    // trickles bytes, or stalls its handshake, holds nothing.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }
    void writeRandomSeed();
    // Set from the owner's thread, also while the loop runs (a change of
    // storage mode); the next instance goes to the new folder. A new folder
    // starts a new record: what the old one received, and the series
    // refused there, are forgotten.
    void setOutputDirectory(const OFString& dir);
    OFString outputDirectory() const;

    // Who may call: in receive mode any AE title, otherwise only these.
    void setAcceptedCallers(const OFList<OFString>& callers, bool anyCaller);
    bool calledTitleAccepted(const OFString& calledAE);
    bool callingTitleAccepted(const OFString& callingAE);
    // Instances are refused while less than this is free where they go.
    void setMinimumFreeBytes(qint64 bytes) { m_minFreeBytes = bytes; }
    qint64 minimumFreeBytes() const { return m_minFreeBytes; }
    // How many instances were refused so far because too little disk was
    // free: a retrieval that fails tells its user why.
    int lowDiskRefusals() const { return m_lowDiskRefusals; }
    void noteLowDiskRefusal() { ++m_lowDiskRefusals; }
    // Instances larger than this are refused with 0xA700 and nothing kept:
    // the bytes of the data set as received, and for a deflated one also as
    // inflated. 0 takes any size.
    void setMaximumInstanceBytes(qint64 bytes) { m_maxInstanceBytes = bytes; }
    qint64 maximumInstanceBytes() const { return m_maxInstanceBytes; }

    // Called by the transport layer, in a serving loop's thread, for each
    // socket it accepted: registers it with the loop for a stop.
    void watchAcceptedSocket(int socket);

    // One serving loop's state (its socket), for the transport layer.
    struct Loop;

private:
    void serve(Loop& loop);
    void forgetSocket(Loop& loop);

    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_associationSeen{false};
    mutable std::mutex m_outputMutex;
    OFString m_outputDirectory;
    std::mutex m_callerMutex;
    OFList<OFString> m_acceptedCallers;
    bool m_anyCaller = false;
    std::atomic<qint64> m_minFreeBytes{0};
    std::atomic<int> m_lowDiskRefusals{0};
    std::atomic<qint64> m_maxInstanceBytes{0};
    // Also held while a received file is moved into place, so that a series
    // refused or a folder changed meanwhile is seen before it is recorded.
    // Taken before m_outputMutex.
    mutable std::mutex m_receivedMutex;
    ReceivedFiles m_received;
    std::set<OFString> m_refusedSeries;
    // The series the running retrieval moved so far; empty outside one.
    std::set<OFString> m_movedSeries;
    OFString m_movingSeries;
    int m_storedOfMove = 0;
    std::mutex m_seedMutex;
    // The listening port, and the layer that watches what it accepts.
    T_ASC_Network* m_network = nullptr;
    std::unique_ptr<DcmTransportLayer> m_watchingLayer;
    std::vector<std::unique_ptr<Loop>> m_loops;
    std::mutex m_loopMutex;
};

}  // namespace krv
