#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/scp.h>

#include <atomic>
#include <thread>

#include "ModuleFixture.h"

namespace {

using namespace vorl::test::net;

// An archive that answers every C-FIND with `pending` responses, each with a
// one-element dataset or none at all, then success; run on a thread of the
// test, stopped by a flag.
class FloodingArchive : public DcmSCP {
public:
    FloodingArchive(int port, int pending, bool withDatasets) : m_pending(pending), m_withDatasets(withDatasets)
    {
        setPort(Uint16(port));
        setAETitle("FLOOD");
        setConnectionBlockingMode(DUL_NOBLOCK);
        setConnectionTimeout(1);
        OFList<OFString> syntaxes;
        syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
        syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
        addPresentationContext(UID_FINDStudyRootQueryRetrieveInformationModel, syntaxes);
        addPresentationContext(UID_VerificationSOPClass, syntaxes);
    }
    std::atomic<bool> stop{false};

protected:
    OFCondition handleIncomingCommand(T_DIMSE_Message* msg, const DcmPresentationContextInfo& info) override
    {
        if (msg->CommandField != DIMSE_C_FIND_RQ)
            return DcmSCP::handleIncomingCommand(msg, info);
        DcmDataset* query = nullptr;
        T_DIMSE_C_FindRQ& rq = msg->msg.CFindRQ;
        OFCondition cond = receiveFINDRequest(rq, info.presentationContextID, query);
        delete query;
        for (int i = 0; cond.good() && i < m_pending; ++i) {
            DcmDataset match;
            match.putAndInsertString(DCM_StudyInstanceUID, ("1.2.826.0.1.3680043.99.70." + std::to_string(i + 1)).c_str());
            cond = sendFINDResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID,
                                    m_withDatasets ? &match : nullptr, STATUS_FIND_Pending_MatchesAreContinuing);
        }
        if (cond.good())
            cond = sendFINDResponse(info.presentationContextID, rq.MessageID, rq.AffectedSOPClassUID, nullptr,
                                    STATUS_Success);
        return cond;
    }
    OFBool stopAfterConnectionTimeout() override { return stop.load(); }
    OFBool stopAfterCurrentAssociation() override { return stop.load(); }

private:
    int m_pending;
    bool m_withDatasets;
};

TEST(HostileArchive, ThousandsOfPendingResponsesAreCollectedAndOnesWithoutDatasetsRefused)
{
    for (const bool withDatasets : {true, false}) {
        const int port = freePort();
        FloodingArchive archive(port, 10000, withDatasets);
        std::thread runner([&] { archive.listen(); });
        QElapsedTimer wait;
        wait.start();
        while (!portAnswers(port) && wait.elapsed() < 5000)
            QThread::msleep(20);

        std::vector<krv::MessageBoxRequest> boxes;
        const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
            boxes.push_back(r);
            return 0x400;
        });
        setPacsSettings({{"pacs/aetScu", "QVNSCU"}, {"pacs/aetPacs", "FLOOD"}, {"pacs/hostPacs", "127.0.0.1"},
                         {"pacs/portPacs", port}, {"pacs/aetScp", "QVNSCP"}, {"pacs/portScp", freePort()},
                         {"pacs/informationModel", 1}, {"pacs/maxQueryMatches", 20000}});
        {
            PACSNetworkModule m;
            DcmDataset query;
            query.putAndInsertString(DCM_QueryRetrieveLevel, "STUDY");
            query.putAndInsertString(DCM_StudyInstanceUID, "");
            krv::FindResponses responses;
            const OFCondition cond = m.performFindQuery(&query, responses);
            if (withDatasets) {
                EXPECT_TRUE(cond.good()) << m.client()->getLastMessage().toStdString();
                EXPECT_EQ(responses.size(), 10001u);
                EXPECT_EQ(responses.empty() ? 0 : responses.back()->m_status, STATUS_Success);
                EXPECT_TRUE(boxes.empty());
            } else {
                // DCMTK aborts such a query; the user is told.
                EXPECT_TRUE(cond.bad());
                EXPECT_TRUE(responses.empty());
                EXPECT_EQ(boxes.size(), 1u);
                if (!boxes.empty()) {
                    EXPECT_EQ(boxes[0].title, "Unable to Query the PACS");
                    EXPECT_FALSE(boxes[0].details.isEmpty());
                }
            }
        }
        krv::MessageBoxPresenter::setPresenter(previous);
        archive.stop = true;
        runner.join();
    }
}

}  // namespace
