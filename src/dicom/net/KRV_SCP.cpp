#include "dicom/net/KRV_SCP.h"

#include <QFile>
#include <QStorageInfo>

#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmnet/diutil.h>
#include <dcmtk/ofstd/ofstd.h>

#include <cstdio>

#include "app/FunctionTrace.h"
#include "dicom/net/PacsSettings.h"
#include "dicom/net/ReceivedInstanceNaming.h"

namespace krv {

namespace {

OFString trimmed(const OFString& text)
{
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.substr(b, e - b);
}

}  // namespace

KRV_SCP::KRV_SCP() : KRV_TLSParameters(Server) {}

KRV_SCP::~KRV_SCP() = default;

void KRV_SCP::setOutputDirectory(const OFString& dir)
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    m_outputDirectory = dir;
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

OFBool KRV_SCP::checkCalledAETitleAccepted(const OFString& calledAE)
{
    const bool ok = trimmed(calledAE) == getAETitle();
    if (!ok)
        netLog("Error: association refused: called AE title " + fromOF(calledAE) + " is not ours");
    return ok;
}

OFBool KRV_SCP::checkCallingAETitleAccepted(const OFString& callingAE)
{
    std::lock_guard<std::mutex> lock(m_callerMutex);
    if (m_anyCaller)
        return OFTrue;
    const OFString caller = trimmed(callingAE);
    for (const OFString& accepted : m_acceptedCallers)
        if (!accepted.empty() && accepted == caller)
            return OFTrue;
    netLog("Error: association refused: calling AE title " + fromOF(callingAE) + " may not send to us");
    return OFFalse;
}

OFCondition KRV_SCP::handleIncomingCommand(T_DIMSE_Message* incomingMsg, const DcmPresentationContextInfo& presInfo)
{
    FunctionTrace trace("virtual OFCondition __cdecl krv::KRV_SCP::handleIncomingCommand(T_DIMSE_Message*,const "
                        "DcmPresentationContextInfo&)");
    OFCondition cond = EC_IllegalParameter;
    if (!incomingMsg)
        return cond;
    if (incomingMsg->CommandField == DIMSE_C_STORE_RQ) {
        T_DIMSE_C_StoreRQ& request = incomingMsg->msg.CStoreRQ;
        DcmDataset* dataset = nullptr;
        m_receivedBytes = 0;
        cond = receiveSTORERequest(request, presInfo.presentationContextID, dataset);
        const qint64 limit = m_maxInstanceBytes;
        if (cond.good() && limit > 0 && m_receivedBytes > limit) {
            // Refused before anything reaches the disk; the sender hears why.
            netLog(QString("Error: received object of %1 bytes is larger than the limit of %2 bytes: refused")
                       .arg(m_receivedBytes)
                       .arg(limit));
            delete dataset;
            return sendSTOREResponse(presInfo.presentationContextID, request, STATUS_STORE_Refused_OutOfResources);
        }
        if (cond.good()) {
            DcmFileFormat file(dataset, OFFalse);
            const Uint16 status = checkAndProcessSTORERequest(request, file);
            return sendSTOREResponse(presInfo.presentationContextID, request, status);
        }
        delete dataset;
        if (cond == DIMSE_OUTOFRESOURCES)
            sendSTOREResponse(presInfo.presentationContextID, request, STATUS_STORE_Refused_OutOfResources);
        return cond;
    }
    if (incomingMsg->CommandField == DIMSE_C_ECHO_RQ)
        return handleECHORequest(incomingMsg->msg.CEchoRQ, presInfo.presentationContextID);
    netLog(QString("Error: cannot handle this kind of DIMSE command (0x%1), we are a Storage SCP only")
               .arg(unsigned(incomingMsg->CommandField), 4, 16, QChar('0')));
    OFString dump;
    DIMSE_dumpMessage(dump, *incomingMsg, DIMSE_INCOMING);
    netLog(fromOF(dump));
    return DIMSE_BADCOMMANDTYPE;
}

Uint16 KRV_SCP::checkAndProcessSTORERequest(const T_DIMSE_C_StoreRQ& request, DcmFileFormat& file)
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
    cond = OFStandard::createDirectory(dirName, outputDir);
    if (cond.bad()) {
        netLog("Error: cannot create directory for received object: " + fromOF(dirName) + ": " +
               QString::fromUtf8(cond.text()));
        return STATUS_STORE_Refused_OutOfResources;
    }
    const qint64 minFree = m_minFreeBytes;
    if (minFree > 0) {
        const QStorageInfo storage(fromOF(dirName));
        if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < minFree) {
            netLog("Error: not enough free disk space for received object: " + fromOF(fileName));
            return STATUS_STORE_Refused_OutOfResources;
        }
    }
    if (OFStandard::fileExists(fileName))
        netLog("Error: file already exists, overwriting: " + fromOF(fileName));
    // Written under a temporary name and renamed when complete, so that a
    // failed or partial write never shows under the instance's name.
    const OFString partName = fileName + ".part";
    cond = file.saveFile(partName.c_str());
    if (cond.good() && std::rename(partName.c_str(), fileName.c_str()) != 0)
        cond = EC_IllegalCall;
    if (cond.bad()) {
        std::remove(partName.c_str());
        netLog("Error: cannot store received object: " + fromOF(fileName));
        return STATUS_STORE_Refused_OutOfResources;
    }
    netLog("Error: Stored received object to file: " + fromOF(fileName));
    {
        std::lock_guard<std::mutex> lock(m_receivedMutex);
        m_received[seriesUid].push_back(fileName);
    }
    return STATUS_Success;
}

OFCondition KRV_SCP::generateDirAndFilename(OFString& fileName, OFString& dirName, OFString& sopClassUid,
                                            OFString& sopInstanceUid, DcmDataset* dataset)
{
    FunctionTrace trace("OFCondition __cdecl krv::KRV_SCP::generateDirAndFilename(OFString&,OFString&,OFString&,"
                        "OFString&,DcmDataset*)");
    OFString seriesUid;
    return nameReceivedInstance(outputDirectory(), dataset, sopClassUid, sopInstanceUid, seriesUid, dirName, fileName);
}

void KRV_SCP::notifyRECEIVEProgress(unsigned long byteCount)
{
    DcmSCP::notifyRECEIVEProgress(byteCount);
    m_receivedBytes = qint64(byteCount);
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
    if (m_associationSeen)
        writeRandomSeedBack();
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
