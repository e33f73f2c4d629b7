/*
 * Tests two krv functions: one judges whether a string is a well-formed UID, the other turns the
 * UIDs of a received instance into a series, a folder and a file path. The naming call takes the
 * SOP class and instance UIDs as arguments and the series UID from the dataset. Only the returned
 * condition and strings are compared.
 */
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmnet/cond.h>

#include "dicom/net/ReceivedInstanceNaming.h"

namespace {

TEST(ReceivedInstanceNaming, OnlyDigitGroupsSeparatedBySingleStopsAreUids)
{
    struct Case {
        const char* uid;
        bool ok;
    };
    // Leading zeros pass ("01.002"), while an empty group, a path separator, a letter or a
    // trailing blank is refused.
    const Case cases[] = {{"1.2.3", true},       {"1", true},          {"1..2", false}, {".1", false},
                          {"1.", false},         {"", false},          {"1/2", false},  {"1\\2", false},
                          {"../../etc", false},  {"1.2a", false},      {"1.2 ", false}, {"01.002", true}};
    for (const Case& c : cases)
        EXPECT_EQ(krv::isWellFormedUid(c.uid), c.ok) << c.uid;
    // Both sides of the length limit: one group of 64 digits passes, and one digit more fails on
    // length alone.
    EXPECT_TRUE(krv::isWellFormedUid(OFString(64, '1')));
    EXPECT_FALSE(krv::isWellFormedUid(OFString(65, '1')));
}

TEST(ReceivedInstanceNaming, NamesFollowSeriesModalityAndInstance)
{
    struct Case {
        const char* sopClass;
        const char* sopInstance;
        const char* series;  // null: not in the dataset
        const char* fileName;  // null: refused
    };
    // The first row traced: the class ending in 1.1.2 gives the prefix CT and series 1.2.3 the
    // folder, hence "/out/1.2.3/CT.1.2.3.4.dcm". A missing series only drops the folder level, but
    // a malformed one refuses the instance.
    const Case cases[] = {
        {"1.2.840.10008.5.1.4.1.1.2", "1.2.3.4", "1.2.3", "/out/1.2.3/CT.1.2.3.4.dcm"},
        {"1.2.840.10008.5.1.4.1.1.2", "1.2.3.4", nullptr, "/out/CT.1.2.3.4.dcm"},
        {"1.2.3.999", "1.2.3.4", "1.2.3", "/out/1.2.3/UNKNOWN.1.2.3.4.dcm"},
        {"1.2.840.10008.5.1.4.1.1.2", "1..2", "1.2.3", nullptr},
        {"1.2.840.10008.5.1.4.1.1.2", "1.2/../../x", "1.2.3", nullptr},
        {"1.2.840.10008.5.1.4.1.1.2", "1.2.3.4", "../../etc", nullptr},
        {"1.2.840.10008.5.1.4.1.1.2", "", "1.2.3", nullptr},
        {"", "1.2.3.4", "1.2.3", nullptr},
    };
    for (const Case& c : cases) {
        DcmDataset d;
        if (c.series)
            d.putAndInsertString(DCM_SeriesInstanceUID, c.series);
        OFString sopClass = c.sopClass, sopInstance = c.sopInstance, series, dir, file;
        const OFCondition cond = krv::nameReceivedInstance("/out", &d, sopClass, sopInstance, series, dir, file);
        if (c.fileName) {
            EXPECT_TRUE(cond.good()) << c.sopInstance << " " << cond.text();
            EXPECT_EQ(std::string(file.c_str()), c.fileName);
        } else {
            EXPECT_TRUE(cond.bad()) << c.sopInstance << " in " << (c.series ? c.series : "-") << " gave " << file;
        }
    }
}

TEST(ReceivedInstanceNaming, MissingRequestUidsComeFromTheDataset)
{
    DcmDataset d;
    d.putAndInsertString(DCM_SOPClassUID, "1.2.840.10008.5.1.4.1.1.4");
    d.putAndInsertString(DCM_SOPInstanceUID, "5.6.7");
    d.putAndInsertString(DCM_SeriesInstanceUID, "5.6");
    OFString sopClass, sopInstance, series, dir, file;
    // Both request UIDs are passed in empty, so MR and 5.6.7 in the file name can only stem from
    // the dataset.
    ASSERT_TRUE(krv::nameReceivedInstance("/r", &d, sopClass, sopInstance, series, dir, file).good());
    EXPECT_EQ(std::string(file.c_str()), "/r/5.6/MR.5.6.7.dcm");
    EXPECT_EQ(std::string(dir.c_str()), "/r/5.6");
    EXPECT_EQ(std::string(series.c_str()), "5.6");
}

}  // namespace
