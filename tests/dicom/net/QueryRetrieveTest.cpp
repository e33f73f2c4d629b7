#include <dcmtk/dcmdata/dcdatset.h>

#include "ModuleFixture.h"

namespace {

using namespace vorl::test::net;

const char* const StudyUid = "1.2.826.0.1.3680043.99.40";
const char* const SeriesUid = "1.2.826.0.1.3680043.99.41";

// dcmqrscp with one archive "QRSCP" holding a three-slice series, indexed by
// dcmqridx, that knows our server as move destination "QVNSCP".
class QueryRetrieve : public ModuleFixture {
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        archivePort = freePort();
        series = writeCtSeries(temp.file("source"), 3, "P40", StudyUid, SeriesUid);
        archive = startQueryArchive(temp.path(), archivePort, scpPort, series);
        ASSERT_TRUE(archive);
    }
    void TearDown() override
    {
        ModuleFixture::TearDown();
        archive.reset();
    }

    int archivePort = 0;
    SeriesFiles series;
    std::unique_ptr<Peer> archive;
};

TEST_F(QueryRetrieve, FindsOnThePatientAndTheStudyRootModel)
{
    struct Case {
        int model;
        const char* level;
    };
    // Any model value but 0 means study root, as the settings page has it:
    // a study query without a patient ID only works there.
    const Case cases[] = {{0, "PATIENT"}, {1, "STUDY"}, {2, "STUDY"}};
    for (const Case& c : cases) {
        configure("QRSCP", archivePort, {{"pacs/informationModel", c.model}});
        PACSNetworkModule& m = make();
        DcmDataset query;
        query.putAndInsertString(DCM_QueryRetrieveLevel, c.level);
        query.putAndInsertString(DCM_PatientID, std::string(c.level) == "PATIENT" ? "" : nullptr);
        query.putAndInsertString(DCM_PatientName, "");
        if (std::string(c.level) == "STUDY")
            query.putAndInsertString(DCM_StudyInstanceUID, "");
        krv::FindResponses responses;
        const OFCondition cond = findNow(m, &query, responses);
        ASSERT_TRUE(cond.good()) << c.model << ": " << m.client()->getLastMessage().toStdString();
        int matches = 0;
        for (const auto& r : responses) {
            if (r->m_status != 0xFF00 && r->m_status != 0xFF01)
                continue;
            ++matches;
            OFString id;
            ASSERT_TRUE(r->m_dataset);
            r->m_dataset->findAndGetOFString(DCM_PatientID, id);
            EXPECT_EQ(std::string(id.c_str()), "P40");
        }
        EXPECT_EQ(matches, 1) << "model " << c.model;
        EXPECT_TRUE(boxes.empty());
        module.reset();
    }
}

TEST_F(QueryRetrieve, MovesASeriesIntoOurServer)
{
    configure("QRSCP", archivePort, {{"pacs/informationModel", 1}});
    PACSNetworkModule& m = make();
    DcmDataset query;
    query.putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
    query.putAndInsertString(DCM_StudyInstanceUID, StudyUid);
    query.putAndInsertString(DCM_SeriesInstanceUID, SeriesUid);
    krv::MoveResponses responses;
    const OFCondition cond = moveNow(m, &query, responses);
    ASSERT_TRUE(cond.good()) << m.client()->getLastMessage().toStdString() << " "
                             << (boxes.empty() ? "" : boxes[0].details.toStdString());
    ASSERT_FALSE(responses.empty());
    EXPECT_EQ(responses.back()->m_status, 0x0000);
    EXPECT_EQ(responses.back()->m_numberOfCompletedSubops, 3);
    EXPECT_TRUE(m.isSCPRunning());
    const OFList<OFString> got = m.getRecentlyReceivedFiles();
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(m.getReceivedFilesBySeries(SeriesUid).size(), 3u);
    for (const OFString& f : got)
        EXPECT_EQ(runTool("dcmdump", {"-q", QString::fromUtf8(f.c_str())}), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(QueryRetrieve, AMoveTheArchiveRefusesIsAFailure)
{
    // The archive does not know this destination: 0xA801.
    configure("QRSCP", archivePort, {{"pacs/informationModel", 1}, {"pacs/aetScp", "NOSUCHDEST"}});
    PACSNetworkModule& m = make();
    DcmDataset query;
    query.putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
    query.putAndInsertString(DCM_StudyInstanceUID, StudyUid);
    query.putAndInsertString(DCM_SeriesInstanceUID, SeriesUid);
    krv::MoveResponses responses;
    EXPECT_TRUE(moveNow(m, &query, responses).bad());
    EXPECT_TRUE(responses.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unable to Retrieve Dataset");
    EXPECT_TRUE(boxes[0].details.contains("0xa801")) << boxes[0].details.toStdString();
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
}

// Our own disk too full by the limit: the archive hears "out of resources",
// the user learns that the lack is on this computer.
TEST_F(QueryRetrieve, AMoveRefusedForLackOfDiskHereSaysSo)
{
    configure("QRSCP", archivePort, {{"pacs/informationModel", 1}, {"pacs/minFreeDiskMB", 1 << 30}});
    PACSNetworkModule& m = make();
    DcmDataset query;
    query.putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
    query.putAndInsertString(DCM_StudyInstanceUID, StudyUid);
    query.putAndInsertString(DCM_SeriesInstanceUID, SeriesUid);
    krv::MoveResponses responses;
    EXPECT_TRUE(moveNow(m, &query, responses).bad());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unable to Retrieve Dataset");
    EXPECT_EQ(boxes[0].text, QString("Not enough free disk space on this computer: 3 file(s) of the retrieval could "
                                     "not be stored, as %1 MB must stay free.")
                                 .arg(1 << 30));
    EXPECT_TRUE(boxes[0].details.contains("Storage folder: /")) << boxes[0].details.toStdString();
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
}

}  // namespace
