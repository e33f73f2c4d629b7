#include "dicom/net/KRV_TLSSCU.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "app/FunctionTrace.h"
#include "dicom/net/PacsSettings.h"
#include "tasks/ThreadProgress.h"

namespace krv {

KRV_TLSSCU::KRV_TLSSCU() : KRV_TLSParameters(Client) {}

KRV_TLSSCU::~KRV_TLSSCU()
{
    // A TLS association must end while its layer still exists.
    if (isConnected())
        DcmSCU::closeAssociation(DCMSCU_ABORT_ASSOCIATION);
}

OFCondition KRV_TLSSCU::initNetwork()
{
    FunctionTrace trace("virtual OFCondition __cdecl krv::KRV_TLSSCU::initNetwork(void)");
    m_stop = false;
    OFCondition cond = EC_Normal;
    if (m_secure)
        cond = buildTransportLayer();
    if (cond.good())
        cond = DcmSCU::initNetwork();
    if (m_secure && cond.good())
        cond = useSecureConnection(transportLayer());
    if (cond.bad()) {
        netLog(QString("%1:%2 %3")
                   .arg(cond.module(), 4, 16, QChar('0'))
                   .arg(cond.code(), 4, 16, QChar('0'))
                   .arg(QString::fromUtf8(cond.text())));
        deleteTransportLayer();
    }
    return cond;
}

OFCondition KRV_TLSSCU::negotiateAssociation()
{
    FunctionTrace trace("virtual OFCondition __cdecl krv::KRV_TLSSCU::negotiateAssociation(void)");
    const OFCondition cond = DcmStorageSCU::negotiateAssociation();
    if (cond.bad()) {
        netLog("Error: negotiate association failed");
        // The network still refers to the layer until the next
        // initNetwork replaces both.
    }
    return cond;
}

void KRV_TLSSCU::closeAssociation(const DcmCloseAssociationType closeType)
{
    FunctionTrace trace("virtual void __cdecl krv::KRV_TLSSCU::closeAssociation(const DcmCloseAssociationType)");
    DcmSCU::closeAssociation(closeType);
    writeRandomSeedBack();
}

OFCondition KRV_TLSSCU::addFile(const OFString& fileName, OFString& reason)
{
    FunctionTrace trace("OFCondition __cdecl krv::KRV_TLSSCU::addFile(const OFString,OFString&)");
    DcmFileFormat file;
    OFCondition cond = file.loadFile(fileName.c_str(), EXS_Unknown, EGL_noChange, 4096, ERM_autoDetect);
    if (cond.bad()) {
        netLog("Error: Could not load file " + fromOF(fileName));
        reason = cond.text();
        return cond;
    }
    DcmDataset* dataset = file.getDataset();
    if (!dataset) {
        netLog("Error: Could not load file");
        reason = "Could not load file";
        return EC_InvalidStream;
    }
    if (!dataset->tagExists(DCM_PixelData) && !dataset->tagExists(DCM_PixelDataProviderURL)) {
        netLog("Error: No pixel data available");
        reason = "No pixel data available - file could be a DICOM-TIFF";
        return EC_InvalidTag;
    }
    cond = addDicomFile(fileName.c_str(), ERM_fileOnly, OFTrue);
    if (cond.bad()) {
        netLog("Error: Could not add dicom file");
        reason = cond.text();
    }
    return cond;
}

void KRV_TLSSCU::setThreadProgress(ThreadProgress* progress)
{
    m_progress = progress;
    m_sent = 0;
    m_stop = false;
}

void KRV_TLSSCU::notifySOPInstanceSent(const TransferEntry& transferEntry)
{
    DcmStorageSCU::notifySOPInstanceSent(transferEntry);
    const Uint16 status = transferEntry.ResponseStatusCode;
    if (!transferEntry.RequestSent) {
        ++m_skipped;
    } else if (status == 0x0000 || (status & 0xF000) == 0xB000) {
        // 0xB0xx: stored, with coerced or dropped elements.
        ++m_stored;
    } else {
        if (m_failed == 0)
            m_firstFailure = status;
        ++m_failed;
    }
    if (!m_progress)
        return;
    const int sent = ++m_sent;
    const size_t total = getNumberOfSOPInstances();
    m_progress->update(total ? double(sent) / double(total) : 1.0);
}

OFBool KRV_TLSSCU::shouldStopAfterCurrentSOPInstance() { return m_stop.load(); }

void KRV_TLSSCU::clear()
{
    DcmStorageSCU::clear();
    m_stored = m_failed = m_skipped = 0;
    m_firstFailure = 0;
}

StoreTally KRV_TLSSCU::tally() const
{
    StoreTally t;
    t.stored = m_stored;
    t.failed = m_failed;
    t.firstFailureStatus = m_firstFailure;
    t.unsent = int(getNumberOfSOPInstances()) - m_stored - m_failed;
    return t;
}

}  // namespace krv
