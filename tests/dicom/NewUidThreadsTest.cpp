// New UIDs made on several threads at once, as the export queue and the
// storage server do beside the GUI thread: all valid, none twice.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ParallelFor.h"
#include "dicom/NewUid.h"

namespace new_uid_threads_test {

TEST(NewUidThreads, ManyThreadsNeverMakeOneUidTwice)
{
    constexpr std::size_t pieces = 8;
    constexpr int perPiece = 1500;
    for (const char* root : {"", "1.2.826.0.1.3680043.10.4711"}) {
        dcm::setOrganisationUidRoot(root);
        std::vector<std::vector<std::string>> made(pieces);
        vorl::parallelPieces(pieces, unsigned(pieces), [&](std::size_t piece) {
            for (int i = 0; i < perPiece; ++i)
                made[piece].push_back(dcm::newUid(i % 2 ? dcm::UidArc::Instance : dcm::UidArc::Series));
        });
        std::set<std::string> all;
        for (const auto& uids : made) {
            for (const std::string& uid : uids) {
                ASSERT_TRUE(dcm::isValidUid(uid)) << uid;
                ASSERT_TRUE(all.insert(uid).second) << uid;
            }
        }
        EXPECT_EQ(all.size(), pieces * perPiece);
        EXPECT_EQ(all.begin()->rfind(*root ? root : "2.25.", 0), 0u) << *all.begin();
    }
    dcm::setOrganisationUidRoot(QByteArray());
}

}  // namespace new_uid_threads_test
