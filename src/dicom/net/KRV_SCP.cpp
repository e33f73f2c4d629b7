#include "dicom/net/KRV_SCP.h"

#include <QFile>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dcmlayer.h>
#include <dcmtk/dcmnet/dcmtrans.h>
#include <dcmtk/dcmnet/diutil.h>
#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/ofstd/ofstd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/services/FunctionTrace.h"
#include "core/ParallelFor.h"
#include "dicom/net/AnswerGuard.h"
#include "dicom/net/KRV_StoreAssociation.h"
#include "dicom/net/PacsSettings.h"
#include "dicom/net/ReceivedInstanceNaming.h"

namespace krv {

// One serving loop: the socket it serves at the moment (a duplicate, so
// that a stop may shut it down while the loop closes its own).
struct KRV_SCP::Loop {
    std::mutex mutex;
    int socket = -1;
    std::string host;  // the peer's address, without its port, while a socket is held
};

namespace {

thread_local KRV_SCP::Loop* currentLoop = nullptr;

// The address of the socket's peer, without its port ("" when unknown).
std::string peerHost(int socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
        // An IPv4 peer on an IPv6 socket is the same host as on an IPv4 one.
        if (IN6_IS_ADDR_V4MAPPED(&in->sin6_addr))
            ::inet_ntop(AF_INET, &in->sin6_addr.s6_addr[12], text, sizeof text);
        else
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    }
    return text;
}

OFString trimmed(const OFString& text)
{
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.substr(b, e - b);
}

// Hands each accepted socket to the server before the connection is made on
// it, by the TLS layer when there is one. The connection reads through a
// guard: DCMTK's DIMSE layer allocates a command's elements at the lengths
// they declare, and a sender's few bytes could ask for gigabytes.
class WatchingTransportLayer : public DcmTransportLayer {
public:
    WatchingTransportLayer(KRV_SCP& server, DcmTransportLayer* inner) : m_server(server), m_inner(inner) {}
    DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override
    {
        m_server.watchAcceptedSocket(int(openSocket));
        DcmTransportConnection* inner = m_inner ? m_inner->createConnection(openSocket, useSecureLayer)
                                                : DcmTransportLayer::createConnection(openSocket, useSecureLayer);
        if (!inner)
            return nullptr;
        const DcmSCPConfig& cfg = m_server.getConfig();
        return newGuardedConnection(openSocket, inner, IncomingPduGuard::commandsOnly(),
                                    int(qMax(cfg.getDIMSETimeout(), cfg.getACSETimeout())),
                                    [](const std::string& why) {
                                        netLog("Error: association dropped: " + QString::fromStdString(why));
                                    });
    }

private:
    KRV_SCP& m_server;
    DcmTransportLayer* m_inner;
};

}  // namespace

KRV_SCP::KRV_SCP() : KRV_TLSParameters(Server) {}

KRV_SCP::~KRV_SCP()
{
    if (m_network)
        ASC_dropNetwork(&m_network);
}

void KRV_SCP::setOutputDirectory(const OFString& dir)
{
    std::lock_guard<std::mutex> received(m_receivedMutex);
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (dir == m_outputDirectory)
        return;
    m_outputDirectory = dir;
    // Pushed files of the receive mode must not pass for a retrieval's, nor
    // a retrieval's for pushed ones.
    m_received.clear();
    m_refusedSeries.clear();
    m_movedSeries.clear();
    m_movingSeries.clear();
    m_storedOfMove = 0;
}

OFString KRV_SCP::outputDirectory() const
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    return m_outputDirectory;
}

void KRV_SCP::setAcceptedCallers(const OFList<OFString>& callers, bool anyCaller)
{
    std::lock_guard<std::mutex> lock(m_callerMutex);
    m_acceptedCallers = callers;
    m_anyCaller = anyCaller;
}

bool KRV_SCP::calledTitleAccepted(const OFString& calledAE)
{
    const bool ok = trimmed(calledAE) == getConfig().getAETitle();
    if (!ok)
        netLog("Error: association refused: called AE title " + fromOF(calledAE) + " is not ours");
    return ok;
}

bool KRV_SCP::callingTitleAccepted(const OFString& callingAE)
{
    std::lock_guard<std::mutex> lock(m_callerMutex);
    if (m_anyCaller)
        return true;
    const OFString caller = trimmed(callingAE);
    for (const OFString& accepted : m_acceptedCallers)
        if (!accepted.empty() && accepted == caller)
            return true;
    netLog("Error: association refused: calling AE title " + fromOF(callingAE) + " may not send to us");
    return false;
}

Uint16 KRV_SCP::checkAndProcessSTORERequest(const T_DIMSE_C_StoreRQ& request, DcmFileFormat& file,
                                            const OFString& receivedFile)
{
    FunctionTrace trace("unsigned short __cdecl krv::KRV_SCP::checkAndProcessSTORERequest(const "
                        "T_DIMSE_C_StoreRQ&,DcmFileFormat&)");
    DcmDataset* dataset = file.getDataset();
    if (!dataset || dataset->card() == 0)
        return STATUS_STORE_Error_CannotUnderstand;
    OFString sopClass = request.AffectedSOPClassUID;
    OFString sopInstance = request.AffectedSOPInstanceUID;
    OFString fileName, dirName;
    const OFString outputDir = outputDirectory();
    OFString seriesUid;
    OFCondition cond = nameReceivedInstance(outputDir, dataset, sopClass, sopInstance, seriesUid, dirName, fileName);
    if (cond.bad()) {
        netLog("Error: cannot generate directory or file name for received object: ", cond);
        return STATUS_STORE_Error_CannotUnderstand;
    }
    netLog("Error: generated filename for received object: " + fromOF(fileName));
    file.clear();
    // A discard of the series, or a change of folder, comes either before
    // this or after the file is recorded: it never misses the file.
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    if (m_refusedSeries.count(seriesUid) > 0) {
        // Its retrieval broke off and what came of it was removed: the
        // instance still in transfer then must not stand for the series.
        netLog("Error: received object of a series whose retrieval broke off: refused");
        std::remove(receivedFile.c_str());
        return STATUS_STORE_Refused_OutOfResources;
    }
    if (!m_movedSeries.empty() && m_movedSeries.count(seriesUid) == 0) {
        // Whoever sends it, it is not what the retrieval asked for.
        netLog("Error: received object of a series no running retrieval moves: refused");
        std::remove(receivedFile.c_str());
        return STATUS_STORE_Refused_NotAuthorized;
    }
    cond = OFStandard::createDirectory(dirName, outputDir);
    if (cond.bad() || !OFStandard::dirExists(dirName)) {
        netLog("Error: cannot create directory for received object: " + fromOF(dirName) + ": " +
               QString::fromUtf8(cond.text()));
        return STATUS_STORE_Refused_OutOfResources;
    }
    if (OFStandard::fileExists(fileName))
        netLog("Error: file already exists, overwriting: " + fromOF(fileName));
    // The received file is complete and checked: it is moved into place as
    // it came, so a failed move never shows under the instance's name, and
    // its pixels are never read into memory.
    if (std::rename(receivedFile.c_str(), fileName.c_str()) != 0) {
        netLog("Error: cannot store received object: " + fromOF(fileName));
        return STATUS_STORE_Refused_OutOfResources;
    }
    netLog("Error: Stored received object to file: " + fromOF(fileName));
    // Placed in the folder of the mode before a switch: not the new mode's.
    if (outputDir == outputDirectory()) {
        m_received[seriesUid].push_back(fileName);
        if (!m_movedSeries.empty() && seriesUid == m_movingSeries)
            ++m_storedOfMove;
    }
    return STATUS_Success;
}

OFList<OFString> KRV_SCP::refuseSeries(const OFString& seriesUid)
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    m_refusedSeries.insert(seriesUid);
    OFList<OFString> files;
    const ReceivedFiles::iterator entry = m_received.find(seriesUid);
    if (entry != m_received.end()) {
        files = entry->second;
        m_received.erase(entry);
    }
    return files;
}

void KRV_SCP::admitSeries(const OFString& seriesUid)
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    m_refusedSeries.erase(seriesUid);
}

void KRV_SCP::beginMove(const OFString& seriesUid)
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    // A retrieval starts: what was pushed before it is none of its files.
    if (m_movedSeries.empty())
        m_received.clear();
    m_refusedSeries.erase(seriesUid);
    m_movedSeries.insert(seriesUid);
    m_movingSeries = seriesUid;
    m_storedOfMove = 0;
}

int KRV_SCP::storedOfMove() const
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    return m_storedOfMove;
}

void KRV_SCP::endRetrieval()
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    m_movedSeries.clear();
    m_movingSeries.clear();
    m_storedOfMove = 0;
}

OFCondition KRV_SCP::generateDirAndFilename(OFString& fileName, OFString& dirName, OFString& sopClassUid,
                                            OFString& sopInstanceUid, DcmDataset* dataset)
{
    FunctionTrace trace("OFCondition __cdecl krv::KRV_SCP::generateDirAndFilename(OFString&,OFString&,OFString&,"
                        "OFString&,DcmDataset*)");
    OFString seriesUid;
    return nameReceivedInstance(outputDirectory(), dataset, sopClassUid, sopInstanceUid, seriesUid, dirName, fileName);
}

ReceivedFiles KRV_SCP::getRecentlyReceivedFiles()
{
    FunctionTrace trace("OFMap<OFString,OFList<OFString>> __cdecl krv::KRV_SCP::getRecentlyReceivedFiles(void)");
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    ReceivedFiles copy = m_received;
    m_received.clear();
    return copy;
}

OFBool KRV_SCP::stopAfterCurrentAssociation()
{
    writeRandomSeed();
    m_associationSeen = true;
    return m_stopRequested.load();
}

OFBool KRV_SCP::stopAfterConnectionTimeout() { return m_stopRequested.load(); }

void KRV_SCP::writeRandomSeed()
{
    std::lock_guard<std::mutex> lock(m_seedMutex);
    if (m_associationSeen)
        writeRandomSeedBack();
}

void KRV_SCP::requestStop()
{
    m_stopRequested = true;
    std::lock_guard<std::mutex> lock(m_loopMutex);
    for (const std::unique_ptr<Loop>& loop : m_loops) {
        std::lock_guard<std::mutex> socketLock(loop->mutex);
        if (loop->socket >= 0)
            ::shutdown(loop->socket, SHUT_RDWR);
    }
}

void KRV_SCP::watchAcceptedSocket(int socket)
{
    Loop* loop = currentLoop;
    if (!loop)
        return;
    const std::string host = peerHost(socket);
    std::lock_guard<std::mutex> loopsLock(m_loopMutex);
    unsigned held = 0;
    if (!host.empty())
        for (const std::unique_ptr<Loop>& other : m_loops) {
            if (other.get() == loop)
                continue;
            std::lock_guard<std::mutex> otherLock(other->mutex);
            held += other->socket >= 0 && other->host == host;
        }
    std::lock_guard<std::mutex> lock(loop->mutex);
    if (loop->socket >= 0)
        ::close(loop->socket);
    loop->socket = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    loop->host = host;
    // Shut down, the association set-up fails at once and the loop goes
    // back to the port.
    const bool tooMany = held >= LoopsPerHost;
    if ((m_stopRequested || tooMany) && loop->socket >= 0)
        ::shutdown(loop->socket, SHUT_RDWR);
    if (tooMany && !m_stopRequested)
        netLog(QStringLiteral("Error: connection refused: %1 already holds %2 connections")
                   .arg(QString::fromStdString(host))
                   .arg(held));
}

void KRV_SCP::forgetSocket(Loop& loop)
{
    std::lock_guard<std::mutex> lock(loop.mutex);
    if (loop.socket >= 0)
        ::close(loop.socket);
    loop.socket = -1;
    loop.host.clear();
}

OFCondition KRV_SCP::openListenPort()
{
    FunctionTrace trace("OFCondition __cdecl krv::KRV_SCP::openListenPort(void)");
    if (m_network)
        ASC_dropNetwork(&m_network);
    DcmSCPConfig& cfg = getConfig();
    dcmDisableGethostbyaddr.set(cfg.getHostLookupEnabled() ? OFFalse : OFTrue);
    // DCMTK gives each accepted socket this receive time-out (60 s unless
    // set), and a TLS handshake waits on nothing else: a peer that stops in
    // the middle of it must be dropped after the ACSE time-out.
    dcmSocketReceiveTimeout.set(Sint32(qMax<Uint32>(1, cfg.getACSETimeout())));
    OFCondition cond = ASC_initializeNetwork(NET_ACCEPTOR, int(cfg.getPort()), int(cfg.getACSETimeout()), &m_network);
    if (cond.bad())
        return cond;
    m_watchingLayer.reset(new WatchingTransportLayer(*this, m_secure ? transportLayer() : nullptr));
    cond = ASC_setTransportLayer(m_network, m_watchingLayer.get(), 0);
    if (cond.bad()) {
        ASC_dropNetwork(&m_network);
        return cond;
    }
    // Several loops wait on the port: the one that loses the race for a
    // connection must not block in accept().
    const int listening = int(DUL_networkSocket(m_network->network));
    if (listening >= 0)
        ::fcntl(listening, F_SETFL, ::fcntl(listening, F_GETFL) | O_NONBLOCK);
    return EC_Normal;
}

OFCondition KRV_SCP::acceptAssociations()
{
    FunctionTrace trace("OFCondition __cdecl krv::KRV_SCP::acceptAssociations(void)");
    if (!m_network)
        return NET_EC_InvalidSCPAssociationProfile;
    {
        std::lock_guard<std::mutex> lock(m_loopMutex);
        m_loops.clear();
        for (unsigned i = 0; i < ServingLoops; ++i)
            m_loops.push_back(std::make_unique<Loop>());
    }
    std::vector<Loop*> loops;
    for (const std::unique_ptr<Loop>& loop : m_loops)
        loops.push_back(loop.get());
    vorl::parallelPieces(loops.size(), ServingLoops, [&](std::size_t k) { serve(*loops[k]); });
    {
        std::lock_guard<std::mutex> lock(m_loopMutex);
        m_loops.clear();
    }
    ASC_dropNetwork(&m_network);
    m_network = nullptr;
    m_watchingLayer.reset();
    return m_stopRequested ? NET_EC_StopAfterConnectionTimeout : EC_Normal;
}

void KRV_SCP::serve(Loop& loop)
{
    currentLoop = &loop;
    const int turn = int(qMax<Uint32>(1, getConfig().getConnectionTimeout()));
    while (!m_stopRequested) {
        T_ASC_Association* assoc = nullptr;
        const OFCondition cond = ASC_receiveAssociation(m_network, &assoc, getConfig().getMaxReceivePDULength(),
                                                        nullptr, nullptr, m_secure ? OFTrue : OFFalse, DUL_NOBLOCK,
                                                        turn);
        if (cond.good() && !m_stopRequested) {
            // A handler per association: DCMTK's handler drops and frees the
            // association it served as it goes.
            KRV_StoreAssociation handler(*this);
            handler.setSharedConfig(getSharedConfig());
            handler.serve(assoc);
            stopAfterCurrentAssociation();
        } else if (assoc) {
            ASC_dropSCPAssociation(assoc);
            ASC_destroyAssociation(&assoc);
        }
        forgetSocket(loop);
        // Another loop took the connection, or the peer broke off: try again,
        // but never spin on a failure that lasts (no descriptors left).
        if (cond.bad() && cond != DUL_NOASSOCIATIONREQUEST)
            ::usleep(10000);
    }
    currentLoop = nullptr;
}

OFCondition KRV_SCP::initForRestart()
{
    FunctionTrace trace("OFCondition __cdecl krv::KRV_SCP::initForRestart(void)");
    writeRandomSeed();
    getConfig().setTransportLayer(nullptr);
    deleteTransportLayer();
    m_stopRequested = false;
    m_associationSeen = false;
    if (!m_secure)
        return EC_Normal;
    const OFCondition cond = buildTransportLayer();
    if (cond.good())
        getConfig().setTransportLayer(transportLayer());
    return cond;
}

}  // namespace krv
