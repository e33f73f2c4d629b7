/*
 * Answers C-STORE and C-ECHO requests on one association, asking the server object it refers to
 * for its limits, its output folder and the titles it accepts. A C-STORE goes through stages: the
 * free space is checked, the data set is streamed into a temporary file, that file is checked and
 * parsed, and the server then takes it over. A stage that refuses the object becomes a DIMSE
 * status for the sender, whereas a failed network read goes back to the caller as a condition. The
 * temporary file is removed on each path that follows its reception.
 */
#include "dicom/net/KRV_StoreAssociation.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmnet/diutil.h>

#include <sys/statvfs.h>

#include <atomic>
#include <cstdio>

#include "app/services/FunctionTrace.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/net/KRV_SCP.h"
#include "dicom/net/PacsSettings.h"
#include "dicom/net/ReceivedDataSet.h"
#include "dicom/net/ReceivedInstanceNaming.h"

namespace krv {

namespace {

// Values up to this size are read when the received file is opened; larger
// ones (the pixels) stay in the file, which is moved into place as it is.
constexpr Uint32 LoadedValueBytes = 4096;

// The UID a data set element holds, bytes as sent, without its padding;
// empty when absent. A NUL inside stays, so that the UID is not well formed.
OFString rawUid(DcmDataset& dataset, const DcmTagKey& tag)
{
    DcmElement* element = nullptr;
    if (dataset.findAndGetElement(tag, element).bad() || !element)
        return OFString();
    char* value = nullptr;
    Uint32 length = 0;
    if (element->getString(value, length).bad() || !value)
        return OFString();
    // UIDs are padded to an even length, so "1.2.840" arrives as 8 bytes with a closing NUL and
    // leaves here as 7 characters. The test of the length comes first, so a value of padding only
    // ends as an empty string.
    while (length > 0 && (value[length - 1] == '\0' || value[length - 1] == ' '))
        --length;
    return OFString(value, length);
}

// Shared by the associations of the process, and atomic, so that receptions going on at once write
// to different files. The first one is ".incoming-1.part".
std::atomic<unsigned long long> receptionCount{0};

}  // namespace

OFCondition KRV_StoreAssociation::serve(T_ASC_Association* assoc)
{
    // The handlers that run() calls get no association argument, so handleStore finds it here. It
    // is cleared afterwards because run() has destroyed the association by then.
    m_assoc = assoc;
    const OFCondition cond = run(assoc);
    m_assoc = nullptr;
    return cond;
}

OFBool KRV_StoreAssociation::checkCalledAETitleAccepted(const OFString& calledAE)
{
    return m_server.calledTitleAccepted(calledAE);
}

OFBool KRV_StoreAssociation::checkCallingAETitleAccepted(const OFString& callingAE)
{
    return m_server.callingTitleAccepted(callingAE);
}

// Called for each command of the association. A bad condition ends the association, so an object
// that is merely refused is answered with a status and the condition of sending that answer is
// returned.
OFCondition KRV_StoreAssociation::handleIncomingCommand(T_DIMSE_Message* incomingMsg,
                                                        const DcmPresentationContextInfo& presInfo)
{
    FunctionTrace trace("virtual OFCondition __cdecl krv::KRV_SCP::handleIncomingCommand(T_DIMSE_Message*,const "
                        "DcmPresentationContextInfo&)");
    if (!incomingMsg)
        return EC_IllegalParameter;
    if (incomingMsg->CommandField == DIMSE_C_STORE_RQ)
        return handleStore(incomingMsg->msg.CStoreRQ, presInfo);
    if (incomingMsg->CommandField == DIMSE_C_ECHO_RQ)
        return handleECHORequest(incomingMsg->msg.CEchoRQ, presInfo.presentationContextID);
    // The command field is printed as four hex digits: a C-FIND request shows as 0x0020.
    netLog(QString("Error: cannot handle this kind of DIMSE command (0x%1), we are a Storage SCP only")
               .arg(unsigned(incomingMsg->CommandField), 4, 16, QChar('0')));
    OFString dump;
    DIMSE_dumpMessage(dump, *incomingMsg, DIMSE_INCOMING);
    netLog(fromOF(dump));
    return DIMSE_BADCOMMANDTYPE;
}

OFCondition KRV_StoreAssociation::handleStore(T_DIMSE_C_StoreRQ& request, const DcmPresentationContextInfo& presInfo)
{
    const T_ASC_PresentationContextID presId = presInfo.presentationContextID;
    // No data set follows such a command, so the answer can go out without reading anything more.
    if (request.DataSetType == DIMSE_DATASET_NULL)
        return sendSTOREResponse(presId, request, STATUS_STORE_Error_CannotUnderstand);
    const OFString outputDir = m_server.outputDirectory();
    // Without an output folder the object is refused at once; a minimum of zero or less switches
    // the space check off.
    bool refused = outputDir.empty();
    const qint64 minFree = m_server.minimumFreeBytes();
    if (!refused && minFree > 0) {
        // One statvfs per object: QStorageInfo reads the whole mount table
        // each time, a tenth of a millisecond per instance of a series.
        struct statvfs volume {};
        // Blocks open to unprivileged processes times the fragment size: 1000 blocks of 4096 bytes
        // give 4096000. Widening before the product keeps it from overflowing a narrower type. A
        // failed call gives -1, which is below any positive minimum and so refuses the object.
        const qint64 available = ::statvfs(outputDir.c_str(), &volume) == 0
                                     ? qint64(volume.f_bavail) * qint64(volume.f_frsize)
                                     : qint64(-1);
        if (available < minFree) {
            netLog(QString("Error: not enough free disk space for received object: %1 bytes free, %2 kept free")
                       .arg(available)
                       .arg(minFree));
            m_server.noteLowDiskRefusal();
            refused = true;
        }
    }
    if (refused) {
        // Read and dropped, so that the sender hears the refusal.
        DIC_UL bytes = 0, pdvs = 0;
        // The sender transmits the data set whatever is decided here. Left unread, its fragments
        // would be met where the next command is expected.
        const OFCondition cond = DIMSE_ignoreDataSet(m_assoc, getConfig().getDIMSEBlockingMode(),
                                                     int(getConfig().getDIMSETimeout()), &bytes, &pdvs);
        if (cond.bad())
            return cond;
        return sendSTOREResponse(presId, request, STATUS_STORE_Refused_OutOfResources);
    }
    // A dot name in the output folder: no series folder, and the receive
    // browser takes no ".part" name for an instance.
    const OFString part = outputDir + "/.incoming-" + OFString(std::to_string(++receptionCount).c_str()) + ".part";
    ReceivedDataSet received;
    const qint64 limit = m_server.maximumInstanceBytes();
    // The condition speaks for the exchange with the sender; an object over the limit or a failed
    // write can come back with a good condition and is then told by the flags in `received`.
    const OFCondition cond = receiveDataSetIntoFile(m_assoc, presId, request, part, limit,
                                                    getConfig().getDIMSEBlockingMode(),
                                                    int(getConfig().getDIMSETimeout()), received);
    if (cond.bad()) {
        std::remove(part.c_str());
        // Running out of resources is the one bad condition that is still answered before the
        // association is given up.
        if (cond == DIMSE_OUTOFRESOURCES)
            sendSTOREResponse(presId, request, STATUS_STORE_Refused_OutOfResources);
        return cond;
    }
    Uint16 status = STATUS_Success;
    if (received.overLimit) {
        netLog(QString("Error: received object of %1 bytes is larger than the limit of %2 bytes: refused")
                   .arg(received.dataSetBytes)
                   .arg(limit));
        status = STATUS_STORE_Refused_OutOfResources;
    } else if (received.writeFailed) {
        netLog("Error: cannot store received object: " + fromOF(part));
        status = STATUS_STORE_Refused_OutOfResources;
    } else {
        status = storeReceived(request, presInfo, part, received);
    }
    // Once the server has moved the file into place this name is gone and the call has no effect;
    // otherwise it drops the refused data.
    std::remove(part.c_str());
    return sendSTOREResponse(presId, request, status);
}

Uint16 KRV_StoreAssociation::storeReceived(const T_DIMSE_C_StoreRQ& request, const DcmPresentationContextInfo& presInfo,
                                           const OFString& part, const ReceivedDataSet& received)
{
    // A deflated data set can grow far beyond its size on disk, so the check has to know whether
    // to measure the inflated bytes.
    const bool deflated = DcmXfer(presInfo.acceptedTransferSyntax.c_str()).getStreamCompression() != ESC_none;
    // Only Fit goes on to the parser; the other results each return a status. Size and read
    // problems are reported as lack of resources, a malformed object as one that cannot be
    // understood.
    switch (checkReceivedDataSet(part, received, deflated, m_server.maximumInstanceBytes())) {
    case DataSetBytes::Fit:
        break;
    case DataSetBytes::TooLarge:
        netLog(QString("Error: received object inflates to more than the limit of %1 bytes: refused")
                   .arg(m_server.maximumInstanceBytes()));
        return STATUS_STORE_Refused_OutOfResources;
    case DataSetBytes::Malformed:
        netLog("Error: received object is malformed: refused");
        return STATUS_STORE_Error_CannotUnderstand;
    case DataSetBytes::Unreadable:
        netLog("Error: cannot store received object: " + fromOF(part));
        return STATUS_STORE_Refused_OutOfResources;
    }
    DcmFileFormat file;
    // The nesting is walked before DCMTK's reader, which recurses per level.
    const OFCondition loaded = dcm::loadBoundedFile(file, fromOF(part), LoadedValueBytes);
    if (loaded == dcm::SequencesNestTooDeep) {
        netLog("Error: received object nests sequences too deeply: refused");
        return STATUS_STORE_Error_CannotUnderstand;
    }
    if (loaded.bad() || !file.getDataset())
        return STATUS_STORE_Error_CannotUnderstand;
    DcmDataset& dataset = *file.getDataset();
    const OFString sopClass = rawUid(dataset, DCM_SOPClassUID);
    const OFString sopInstance = rawUid(dataset, DCM_SOPInstanceUID);
    // An absent UID reads as empty and so fails against a command that names one. The command's
    // UIDs end at their first NUL, so a data set UID with a NUL inside cannot match either.
    if (sopClass != OFString(request.AffectedSOPClassUID) || sopInstance != OFString(request.AffectedSOPInstanceUID)) {
        netLog("Error: received object is not the instance its command names: refused");
        return STATUS_STORE_Error_DataSetDoesNotMatchSOPClass;
    }
    // Large values are still read from `part`, so the caller removes that file only after this has
    // returned.
    return m_server.checkAndProcessSTORERequest(request, file, part);
}

}  // namespace krv
