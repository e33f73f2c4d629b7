/*
 * Runs a study query against a local archive that floods it with pending answers, once with data
 * sets and once without. Each round puts its own message box presenter in place, writes the PACS
 * settings, and only then builds the module that queries. Notices from the module go through the
 * presenter into a list, which the checks read along with the responses.
 */
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/scp.h>

#include <atomic>
#include <thread>

#include "HostileArchives.h"
#include "ModuleFixture.h"

namespace {

using namespace vorl::test::net;

TEST(HostileArchive, ThousandsOfPendingResponsesAreCollectedAndOnesWithoutDatasetsRefused)
{
    for (const bool withDatasets : {true, false}) {
        FloodingFindArchive archive(true, std::string(), 0, 10000, withDatasets);
        ASSERT_TRUE(archive.start());
        const int port = archive.port;

        std::vector<krv::MessageBoxRequest> boxes;
        // The presenter holds a reference to this round's list, so the previous one must be back
        // before the list goes out of scope.
        const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
            boxes.push_back(r);
            return 0x400;
        });
        // The match bound must exceed the 10000 answers; the stock bound of 5000 would cut the
        // query short.
        setPacsSettings({{"pacs/aetScu", "QVNSCU"}, {"pacs/aetPacs", "FLOOD"}, {"pacs/hostPacs", "127.0.0.1"},
                         {"pacs/portPacs", port}, {"pacs/aetScp", "QVNSCP"}, {"pacs/portScp", freePort()},
                         {"pacs/informationModel", 1}, {"pacs/maxQueryMatches", 20000}});
        {
            // The inner block destroys the module while the presenter that its notices reach is
            // still installed.
            PACSNetworkModule m;
            QObject::connect(&m, &PACSNetworkModule::noticeRaised,
                             [](const krv::PacsNotice& n) { krv::MessageBoxPresenter::show(n.request()); });
            DcmDataset query;
            query.putAndInsertString(DCM_QueryRetrieveLevel, "STUDY");
            query.putAndInsertString(DCM_StudyInstanceUID, "");
            krv::FindResponses responses;
            const OFCondition cond = findNow(m, &query, responses);
            if (withDatasets) {
                EXPECT_TRUE(cond.good()) << m.client()->getLastMessage().toStdString();
                // 10000 pending answers plus the final success response make 10001.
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
    }
}

}  // namespace
