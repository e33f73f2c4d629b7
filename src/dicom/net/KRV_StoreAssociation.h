#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scpthrd.h>

namespace krv {

class KRV_SCP;
struct ReceivedDataSet;

// Serves one association at a time for the storage server, in one of its
// serving loops: C-STORE and C-ECHO. A data set is received into a file
// in the output folder, checked there (size, inflated size, element
// lengths, nesting), only then parsed, and kept only when its command names it:
// the Affected SOP Class and Instance UIDs must be the data set's own.
class KRV_StoreAssociation : public DcmThreadSCP {
public:
    explicit KRV_StoreAssociation(KRV_SCP& server) : m_server(server) {}

    // Negotiates and serves `assoc`, which it drops and destroys at the end.
    OFCondition serve(T_ASC_Association* assoc);

protected:
    OFCondition handleIncomingCommand(T_DIMSE_Message* incomingMsg, const DcmPresentationContextInfo& presInfo) override;
    OFBool checkCalledAETitleAccepted(const OFString& calledAE) override;
    OFBool checkCallingAETitleAccepted(const OFString& callingAE) override;

private:
    OFCondition handleStore(T_DIMSE_C_StoreRQ& request, const DcmPresentationContextInfo& presInfo);
    // What to answer for the data set received into `part`.
    Uint16 storeReceived(const T_DIMSE_C_StoreRQ& request, const DcmPresentationContextInfo& presInfo,
                         const OFString& part, const ReceivedDataSet& received);

    KRV_SCP& m_server;
    T_ASC_Association* m_assoc = nullptr;
};

}  // namespace krv
