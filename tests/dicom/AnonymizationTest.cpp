// Anonymisation of DICOM data sets: the profiles' rules, the pass over data
// sets and sequences, UIDs shared through one map, the de-identification
// marks, failures that leave the data set as it was, hostile input, and
// three CT files anonymised together and written.
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcvrfd.h>

#include "dicom/DatasetPrinter.h"
#include "dicom/DcmAnonymizer.h"
#include "dicom/DcmHeader.h"
#include "dicom/DeidentificationRuleCache.h"
#include "dicom/DicomModule.h"
#include "dicom/PatientModule.h"
#include "dicom/PersonName.h"
#include "support/DicomFixtures.h"
#include "support/DisplayRequirement.h"

namespace anonymization_test {

using krv::DcmAnonymizationProfile;
using Op = krv::DcmAnonymizationOperation;
namespace fx = vorl::test::dicom;

// These two classes differ from plain CT in the table below: for DCM_ReferencedImageSequence CT
// removes the sequence, EnhancedCt empties it and Xa replaces its UIDs.
constexpr const char* EnhancedCt = "1.2.840.10008.5.1.4.1.1.2.1";
constexpr const char* Xa = "1.2.840.10008.5.1.4.1.1.12.1";

std::string dump(DcmItem& item)
{
    std::ostringstream out;
    item.print(out);
    return out.str();
}

// Joins several values with backslashes and looks at this level only. A missing attribute and an
// empty one both give an empty string, so tests that care about the difference also call has().
std::string text(DcmItem& item, const DcmTagKey& tag)
{
    OFString value;
    item.findAndGetOFStringArray(tag, value, OFFalse);
    return value.c_str();
}

// OFFalse keeps the search out of sequences, so the same tag inside an item does not count as
// present here.
bool has(DcmItem& item, const DcmTagKey& tag) { return item.tagExists(tag, OFFalse); }

// The first item of each sequence in turn (items of an anonymised data set
// are new objects).
DcmItem* firstItemAt(DcmItem& top, std::initializer_list<DcmTagKey> path)
{
    // Returns null as soon as a sequence on the path is missing or has no item. The result still
    // belongs to the data set, and an empty path gives the top item itself.
    DcmItem* item = &top;
    for (const DcmTagKey& tag : path) {
        DcmItem* next = nullptr;
        if (item->findAndGetSequenceItem(tag, next, 0).bad())
            return nullptr;
        item = next;
    }
    return item;
}

DcmItem* appendItem(DcmItem& parent, const DcmTagKey& sequence)
{
    // Item number -2 tells DCMTK to append a new item, creating the sequence first if it is
    // missing. The parent owns the item, and the pointer stays null if the call fails.
    DcmItem* item = nullptr;
    parent.findOrCreateSequenceItem(sequence, item, -2);
    return item;
}

DcmDataset baseDataset(const char* sopClass = fx::CtImageStorage)
{
    // Two data sets from here share their study, series and instance UIDs until a test overwrites
    // them, which the tests of shared UID maps build on. A null class leaves the SOP Class UID
    // out.
    DcmDataset d;
    if (sopClass)
        d.putAndInsertString(DCM_SOPClassUID, sopClass);
    d.putAndInsertString(DCM_SOPInstanceUID, "1.2.3.100");
    d.putAndInsertString(DCM_StudyInstanceUID, "1.2.3.200");
    d.putAndInsertString(DCM_SeriesInstanceUID, "1.2.3.300");
    d.putAndInsertString(DCM_PatientName, "Doe^John");
    d.putAndInsertString(DCM_PatientID, "ID-4711");
    return d;
}

TEST(AnonymizationProfile, RulesBySopClassPatternAndSequence)
{
    struct Case {
        const char* sopClass;
        DcmTagKey sequence;  // (0000,0000): the general rule
        DcmTagKey tag;
        Op expected;
    };
    const DcmTagKey none(0, 0);
    // The same attribute can have different rules by class and by place. DCM_ContentDate is
    // emptied for CT but gets a dummy for EnhancedCt; DCM_VerifyingOrganization is removed at the
    // top but gets a dummy inside the observer sequence. Groups such as 6002 and 60fe test the
    // wildcard rules, while (5100,0000) lies just past the 50xx groups and is kept.
    const Case cases[] = {
        {fx::CtImageStorage, none, DCM_PatientName, Op::ReplaceWithEmpty},
        {fx::CtImageStorage, none, DCM_SOPInstanceUID, Op::ReplaceUid},
        {fx::CtImageStorage, none, DCM_InstitutionAddress, Op::Remove},
        {fx::CtImageStorage, none, DCM_PersonName, Op::ReplaceWithDummy},
        {fx::CtImageStorage, none, DCM_Modality, Op::Keep},
        {fx::CtImageStorage, none, DcmTagKey(0x6000, 0x3000), Op::Remove},
        {fx::CtImageStorage, none, DcmTagKey(0x6002, 0x3000), Op::Remove},
        {fx::CtImageStorage, none, DcmTagKey(0x60fe, 0x4000), Op::Remove},
        {fx::CtImageStorage, none, DcmTagKey(0x6000, 0x0010), Op::Keep},
        {fx::CtImageStorage, none, DcmTagKey(0x5012, 0xabcd), Op::Remove},
        {fx::CtImageStorage, none, DcmTagKey(0x5100, 0x0000), Op::Keep},
        {fx::CtImageStorage, none, DCM_ReferencedImageSequence, Op::Remove},
        {EnhancedCt, none, DCM_ReferencedImageSequence, Op::ReplaceWithEmpty},
        {Xa, none, DCM_ReferencedImageSequence, Op::ReplaceUid},
        {"1.2.840.10008.5.1.4.1.1.128", none, DCM_SeriesDate, Op::ReplaceWithDummy},
        {"1.2.840.10008.5.1.4.1.1.6.2", none, DCM_SourceImageSequence, Op::ReplaceUid},
        {fx::CtImageStorage, none, DCM_ContentDate, Op::ReplaceWithEmpty},
        {EnhancedCt, none, DCM_ContentDate, Op::ReplaceWithDummy},
        {fx::CtImageStorage, none, DCM_VerifyingOrganization, Op::Remove},
        {fx::CtImageStorage, DCM_VerifyingObserverSequence, DCM_VerifyingOrganization, Op::ReplaceWithDummy},
        {fx::CtImageStorage, DCM_VerifyingObserverSequence, DCM_VerificationDateTime, Op::ReplaceWithDummy},
        {fx::CtImageStorage, DCM_ReferencedImageSequence, DCM_ReferencedSOPInstanceUID, Op::ReplaceUid},
        {fx::CtImageStorage, DCM_InstitutionCodeSequence, DCM_CodeValue, Op::ReplaceWithDummy},
        {fx::CtImageStorage, DCM_InstitutionCodeSequence, DCM_ContextUID, Op::ReplaceUid},
        {fx::CtImageStorage, DCM_InstitutionCodeSequence, DCM_CodeMeaning, Op::Remove},
        {fx::CtImageStorage, DCM_PersonIdentificationCodeSequence, DCM_CodeMeaning, Op::Remove},
        {fx::CtImageStorage, DCM_ReferencedImageSequence, DCM_CodeMeaning, Op::Keep},
        {fx::CtImageStorage, DCM_InstitutionCodeSequence, DCM_Modality, Op::Keep},
    };
    for (const Case& c : cases) {
        const DcmAnonymizationProfile& profile = DcmAnonymizationProfile::forSopClass(c.sopClass, 0, 0);
        // The two lookups are separate: the general rule ignores sequences, the other takes the
        // sequence and the attribute inside it. An attribute without a rule in its sequence is
        // kept, as DCM_Modality shows.
        const Op op = c.sequence == none ? profile.operation(c.tag) : profile.sequenceOperation(c.sequence, c.tag);
        EXPECT_EQ(op, c.expected) << c.sopClass << " " << DcmAnonymizationProfile::tagText(c.sequence) << " "
                                  << DcmAnonymizationProfile::tagText(c.tag);
    }
    // Capital hex digits go in and small ones come out, each half four digits wide. The pattern
    // strings have the same form.
    EXPECT_EQ(DcmAnonymizationProfile::tagText(DcmTagKey(0x00AB, 0xCDEF)), "(00ab,cdef)");
}

TEST(AnonymizationProfile, PatternsComeBeforeExactRules)
{
    DcmAnonymizationProfile profile;
    // The first tag gets an exact rule and a matching pattern, the second an exact rule alone.
    // That shows the pattern winning where both apply and leaving its neighbour (6000,3001)
    // untouched.
    profile.setOperation(DcmTagKey(0x6000, 0x3000), Op::ReplaceWithDummy);
    profile.setOperation(DcmTagKey(0x6000, 0x3001), Op::ReplaceWithDummy);
    profile.setPatternOperation("(60xx,3000)", Op::Remove);
    EXPECT_EQ(profile.operation(DcmTagKey(0x6000, 0x3000)), Op::Remove);
    EXPECT_EQ(profile.operation(DcmTagKey(0x6000, 0x3001)), Op::ReplaceWithDummy);
    // The xx covers the last two digits of the group, so 6100 does not match 60xx, and a tag
    // without a rule is kept.
    EXPECT_EQ(profile.operation(DcmTagKey(0x6100, 0x3000)), Op::Keep);
}

TEST(AnonymizationProfile, GenericClassesAndTheCacheKeys)
{
    for (const char* full : {fx::CtImageStorage, fx::MrImageStorage, EnhancedCt, Xa, "1.2.840.10008.5.1.4.1.1.1"})
        EXPECT_FALSE(DcmAnonymizationProfile::forSopClass(full, 0, 0).isGenericSopClass()) << full;
    // A generic class still gets working rules: private attributes go and the station name is
    // removed.
    const DcmAnonymizationProfile& sc = DcmAnonymizationProfile::forSopClass(fx::SecondaryCaptureStorage, 0, 0);
    EXPECT_TRUE(sc.isGenericSopClass());
    EXPECT_TRUE(sc.removesPrivateTags());
    EXPECT_EQ(sc.operation(DCM_StationName), Op::Remove);

    dcm::DeidentificationRuleCache& cache = dcm::DeidentificationRuleCache::instance();
    // The type and the options are both part of the key, and a negative type is written as it is.
    EXPECT_EQ(dcm::DeidentificationRuleCache::key(fx::CtImageStorage, -1, 3u),
              QByteArray("1.2.840.10008.5.1.4.1.1.2.type-1.options3"));
    const DcmAnonymizationProfile& first = DcmAnonymizationProfile::forSopClass(fx::CtImageStorage, 7, 9);
    // The cache is one object for the whole process and may hold profiles from earlier tests, so
    // the checks compare with this size and not with a fixed number.
    const int size = cache.size();
    EXPECT_EQ(&DcmAnonymizationProfile::forSopClass(fx::CtImageStorage, 7, 9), &first);
    EXPECT_EQ(cache.size(), size);
    // Has to be a combination not looked up before in the process, or the cache would not grow by
    // one. Keep type 8 with options 9 for this test.
    const DcmAnonymizationProfile& other = DcmAnonymizationProfile::forSopClass(fx::CtImageStorage, 8, 9);
    EXPECT_NE(&other, &first);
    EXPECT_EQ(cache.size(), size + 1);
    // The first reference is used again after another profile was added, so entries must stay
    // where they are when the cache grows.
    EXPECT_EQ(other.operation(DCM_PatientName), first.operation(DCM_PatientName));
}

TEST(Anonymizer, OperationsByRuleAndVr)
{
    // The letters beside the values name the rule: D puts in a dummy, X removes, Z empties and U
    // replaces a UID. Values that are empty from the start stay empty, whichever of D, Z or U
    // applies.
    DcmDataset d = baseDataset();
    d.putAndInsertString(DCM_InstitutionName, "St. Example Hospital");  // LO, D
    d.putAndInsertString(DCM_StationName, "CT-STATION-7");             // X (rule set)
    d.putAndInsertString(DCM_PatientBirthDate, "19500101");            // Z
    d.putAndInsertString(DCM_AccessionNumber, "");                      // Z, empty stays
    d.putAndInsertString(DCM_FrameOfReferenceUID, "");                  // U, empty stays
    d.putAndInsertString(DCM_PersonName, "");                           // D, empty stays
    d.putAndInsertString(DCM_Modality, "CT");                           // no rule
    d.putAndInsertString(DcmTagKey(0x6000, 0x3000), "1");
    d.putAndInsertString(DcmTagKey(0x6000, 0x0010), "4");
    d.putAndInsertString(DcmTagKey(0x5000, 0x0005), "2");
    d.putAndInsertString(DCM_DeidentificationMethod, "old method");
    DcmItem* institution = appendItem(d, DCM_InstitutionCodeSequence);
    institution->putAndInsertString(DCM_CodeValue, "HOSP1");
    institution->putAndInsertString(DCM_CodeMeaning, "St. Example Hospital");
    institution->putAndInsertString(DCM_ContextIdentifier, "99");
    // A second copy of this attribute one level down, so that the check below can tell whether old
    // method texts go from inside sequences as well.
    institution->putAndInsertString(DCM_DeidentificationMethod, "nested method");
    DcmItem* observer = appendItem(d, DCM_VerifyingObserverSequence);
    observer->putAndInsertString(DCM_VerifyingOrganization, "Example Org");
    observer->putAndInsertString(DCM_VerificationDateTime, "20200101120000");
    observer->putAndInsertString(DCM_VerifyingObserverName, "Smith^Ann");
    // The same attribute as in the observer item, where the rule differs: this one has to
    // disappear, the nested one becomes a dummy.
    d.putAndInsertString(DCM_VerifyingOrganization, "Top Org");

    // The pass puts new items in place of the old ones, so institution and observer must not be
    // used after this call. The checks look the items up again.
    ASSERT_TRUE(krv::anonymizeDataset(d, krv::makeUidMap()).good());
    const std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
    EXPECT_EQ(text(d, DCM_InstitutionName), "removed");
    EXPECT_FALSE(has(d, DCM_StationName));
    // Emptied is not removed: the attribute has to remain with no value, so presence and text are
    // checked separately.
    EXPECT_TRUE(has(d, DCM_PatientBirthDate));
    EXPECT_EQ(text(d, DCM_PatientBirthDate), "");
    EXPECT_EQ(text(d, DCM_PatientName), "");
    for (const DcmTagKey& kept : {DCM_AccessionNumber, DCM_FrameOfReferenceUID, DCM_PersonName}) {
        EXPECT_TRUE(has(d, kept)) << DcmAnonymizationProfile::tagText(kept);
        EXPECT_EQ(text(d, kept), "");
    }
    EXPECT_EQ(text(d, DCM_Modality), "CT");
    EXPECT_FALSE(has(d, DcmTagKey(0x6000, 0x3000)));
    EXPECT_TRUE(has(d, DcmTagKey(0x6000, 0x0010)));
    EXPECT_FALSE(has(d, DcmTagKey(0x5000, 0x0005)));
    EXPECT_FALSE(has(d, DCM_VerifyingOrganization));
    // OFTrue searches the sequences too, which covers the nested copy set above.
    EXPECT_FALSE(d.tagExists(DCM_DeidentificationMethod, OFTrue));

    DcmItem* code = nullptr;
    ASSERT_TRUE(d.findAndGetSequenceItem(DCM_InstitutionCodeSequence, code, 0).good());
    EXPECT_EQ(text(*code, DCM_CodeValue), "removed");
    // A code string (CS) allows no small letters, so its dummy is in capitals, while the short
    // text next to it gets small ones.
    EXPECT_EQ(text(*code, DCM_ContextIdentifier), "REMOVED");
    EXPECT_FALSE(has(*code, DCM_CodeMeaning));
    DcmItem* verifying = nullptr;
    ASSERT_TRUE(d.findAndGetSequenceItem(DCM_VerifyingObserverSequence, verifying, 0).good());
    EXPECT_EQ(text(*verifying, DCM_VerifyingOrganization), "removed");
    EXPECT_EQ(text(*verifying, DCM_VerifyingObserverName), "removed");
    // The dummy for a date and time is the current moment in 14 digits. The date part alone is
    // compared, because the seconds move on between the call and the check.
    EXPECT_EQ(text(*verifying, DCM_VerificationDateTime).substr(0, 8), today);
    EXPECT_EQ(text(*verifying, DCM_VerificationDateTime).size(), 14u);

    // The dummy value follows the VR of the attribute itself.
    DcmAnonymizationProfile dummies;
    DcmItem item;
    const struct {
        DcmTagKey tag;
        std::string expected;
    } byVr[] = {{DCM_Modality, "REMOVED"},
                {DCM_InstitutionName, "removed"},
                {DCM_StationName, "removed"},
                {DCM_ReferringPhysicianName, "removed"},
                {DCM_StudyDate, today},
                {DCM_StudyTime, QTime::currentTime().toString("HH").toStdString()}};
    for (const auto& c : byVr) {
        dummies.setOperation(c.tag, Op::ReplaceWithDummy);
        // A value has to be there, since an empty attribute would stay empty instead of getting a
        // dummy. The text 1 is merely a placeholder to be replaced.
        item.putAndInsertString(c.tag, "1");
    }
    ASSERT_TRUE(krv::applyAnonymizationProfile(item, krv::makeUidMap(), dummies).good());
    // Compares as many characters as are expected. For the time that is just the hour, such as 14
    // out of 143059; the full length of six is checked afterwards.
    for (const auto& c : byVr)
        EXPECT_EQ(text(item, c.tag).substr(0, c.expected.size()), c.expected) << DcmAnonymizationProfile::tagText(c.tag);
    EXPECT_EQ(text(item, DCM_StudyTime).size(), 6u);
}

TEST(Anonymizer, PrivateAttributesGoAtEveryDepth)
{
    DcmDataset d = baseDataset();
    // Odd group numbers are private in DICOM. The element at 0010 names the creator and reserves
    // block 10, to which 1001 belongs, so both the name and the value have to go.
    auto addPrivate = [](DcmItem& item) {
        item.putAndInsertString(DcmTagKey(0x0009, 0x0010), "ACME");
        item.putAndInsertString(DcmTagKey(0x0009, 0x1001), "secret");
    };
    addPrivate(d);
    DcmItem* kept = appendItem(d, DCM_ReferencedSeriesSequence);          // no rule: passed
    addPrivate(*kept);
    DcmItem* deep = appendItem(*kept, DCM_ReferencedInstanceSequence);
    addPrivate(*deep);
    DcmItem* descended = appendItem(d, DCM_VerifyingObserverSequence);    // D: passed
    addPrivate(*descended);
    DcmItem* privateSequence = appendItem(d, DcmTagKey(0x0011, 0x1010));  // a private sequence
    addPrivate(*privateSequence);
    ASSERT_TRUE(krv::anonymizeDataset(d, krv::makeUidMap()).good());
    // Searching the printed text covers every level at once, without walking to each item.
    const std::string listing = dump(d);
    EXPECT_EQ(listing.find("secret"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("ACME"), std::string::npos) << listing;
    EXPECT_FALSE(has(d, DcmTagKey(0x0011, 0x1010)));
    // The public sequence has to survive, so the test cannot pass by dropping whole sequences.
    EXPECT_TRUE(has(d, DCM_ReferencedSeriesSequence));
}

TEST(Anonymizer, UidsShareOneMapAndStayUnderTheOrganisationRoot)
{
    const std::string root = "1.2.826.0.1.3680043.10.4711";
    // The root is kept outside the data sets and applies to later calls as well, which is why it
    // is cleared again further down.
    ASSERT_TRUE(dcm::setOrganisationUidRoot(root.c_str()));
    // 64 characters is the longest UID that DICOM allows. The replacement has to stay within that
    // limit although the root alone takes 27.
    const std::string longUid = "1.2.3." + std::string(58, '9');  // 64 characters
    DcmDataset first = baseDataset();
    first.putAndInsertString(DCM_FrameOfReferenceUID, longUid.c_str());
    // A reference two sequence levels deep names the top-level SOP Instance UID.
    DcmItem* outer = appendItem(first, DCM_ReferencedSeriesSequence);
    DcmItem* inner = appendItem(*outer, DCM_ReferencedInstanceSequence);
    inner->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.3.100");
    std::string failed = "1.2.3.900";
    for (int i = 1; i < 1000; ++i)
        failed += "\\1.2.3.9" + std::to_string(i);
    first.putAndInsertString(DCM_FailedSOPInstanceUIDList, failed.c_str());
    // Keeps the study UID of the first data set, gets an instance UID of its own and refers back
    // to the first one's instance.
    DcmDataset second = baseDataset();
    second.putAndInsertString(DCM_SOPInstanceUID, "1.2.3.101");
    DcmItem* reference = appendItem(second, DCM_ReferencedInstanceSequence);
    reference->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.3.100");

    // One map for both calls is what keeps the references whole: an old UID met a second time gets
    // the replacement it got before. With a map for each call, the second data set would point to
    // an instance that does not exist.
    const krv::DcmUidMap map = krv::makeUidMap();
    ASSERT_TRUE(krv::anonymizeDataset(first, map).good());
    ASSERT_TRUE(krv::anonymizeDataset(second, map).good());

    const std::string sop = text(first, DCM_SOPInstanceUID);
    EXPECT_NE(sop, "1.2.3.100");
    // Calling rfind with position 0 and comparing with 0 tests for a prefix. Instance, study and
    // series UIDs each have a branch of their own under the root: 1.4, 1.2 and 1.3.
    EXPECT_EQ(sop.rfind(root + ".1.4.", 0), 0u) << sop;
    EXPECT_EQ(text(first, DCM_StudyInstanceUID).rfind(root + ".1.2.", 0), 0u);
    EXPECT_EQ(text(first, DCM_SeriesInstanceUID).rfind(root + ".1.3.", 0), 0u);
    EXPECT_EQ(text(first, DCM_StudyInstanceUID), text(second, DCM_StudyInstanceUID));
    // The old inner pointer was replaced by the pass, so the item is fetched anew before it is
    // read.
    inner = firstItemAt(first, {DCM_ReferencedSeriesSequence, DCM_ReferencedInstanceSequence});
    ASSERT_TRUE(inner);
    EXPECT_EQ(text(*inner, DCM_ReferencedSOPInstanceUID), sop);
    DcmItem* source = nullptr;
    ASSERT_TRUE(second.findAndGetSequenceItem(DCM_ReferencedInstanceSequence, source, 0).good());
    EXPECT_EQ(text(*source, DCM_ReferencedSOPInstanceUID), sop);
    // Guards against a map that hands out the same replacement for different UIDs, which would
    // also satisfy the reference checks above.
    EXPECT_NE(text(second, DCM_SOPInstanceUID), sop);
    const std::string frame = text(first, DCM_FrameOfReferenceUID);
    EXPECT_LE(frame.size(), 64u);
    EXPECT_EQ(frame.rfind(root + ".", 0), 0u);
    EXPECT_EQ(text(first, DCM_FailedSOPInstanceUIDList), map->at("1.2.3.900"));
    for (const auto& entry : *map)
        EXPECT_TRUE(dcm::isValidUid(entry.second)) << entry.second;

    // Without a root of the organisation's own, UUID-derived UIDs.
    dcm::setOrganisationUidRoot(QByteArray());
    DcmDataset third = baseDataset();
    ASSERT_TRUE(krv::anonymizeDataset(third, krv::makeUidMap()).good());
    EXPECT_NE(text(third, DCM_SOPInstanceUID), sop);
    // A UID under 2.25 carries a UUID written as a decimal number, so it needs no registered root.
    for (const DcmTagKey& tag : {DCM_SOPInstanceUID, DCM_StudyInstanceUID, DCM_SeriesInstanceUID}) {
        const std::string uid = text(third, tag);
        EXPECT_EQ(uid.rfind("2.25.", 0), 0u) << uid;
        EXPECT_TRUE(dcm::isValidUid(uid)) << uid;
    }
}

TEST(Anonymizer, MarksFullRunsAndSaysWhenOnlyBasicRulesRan)
{
    DcmDataset ct = baseDataset();
    ASSERT_TRUE(krv::isFullAnonymizationSupported(ct));
    // The data set is anonymised twice on purpose. The marks of the first run have to survive the
    // second, and the code sequence then holds two items with the same code.
    ASSERT_TRUE(dcm::anonymizeBasicProfile(ct, krv::makeUidMap(), 0, 0).good());
    ASSERT_TRUE(krv::anonymizeDataset(ct, krv::makeUidMap()).good());
    EXPECT_EQ(text(ct, DCM_PatientIdentityRemoved), "YES");
    DcmSequenceOfItems* codes = nullptr;
    ASSERT_TRUE(ct.findAndGetSequence(DCM_DeidentificationMethodCodeSequence, codes).good());
    ASSERT_EQ(codes->card(), 2u);
    for (unsigned long i = 0; i < 2; ++i) {
        // Code 113100 of the DCM scheme stands for the basic profile in the DICOM standard, so
        // other software can recognise it without reading the text.
        EXPECT_EQ(text(*codes->getItem(i), DCM_CodeValue), "113100");
        EXPECT_EQ(text(*codes->getItem(i), DCM_CodingSchemeDesignator), "DCM");
        EXPECT_EQ(text(*codes->getItem(i), DCM_CodeMeaning), "Basic Application Confidentiality Profile");
    }
    EXPECT_FALSE(has(ct, DCM_DeidentificationMethod));

    DcmDataset sc = baseDataset(fx::SecondaryCaptureStorage);
    // Starts out as YES, so the check shows that a run with basic rules alone overrides a claim
    // made earlier and does not let it stand.
    sc.putAndInsertString(DCM_PatientIdentityRemoved, "YES");
    EXPECT_FALSE(dcm::hasSpecificAnonymizationProfile(sc));
    ASSERT_TRUE(krv::anonymizeDataset(sc, krv::makeUidMap()).good());
    EXPECT_EQ(text(sc, DCM_PatientIdentityRemoved), "NO");
    EXPECT_EQ(text(sc, DCM_DeidentificationMethod), krv::LimitedDeidentificationMethod);
    EXPECT_FALSE(has(sc, DCM_DeidentificationMethodCodeSequence));
    // Basic rules still do their part: the mark says NO, yet the patient's name is emptied.
    EXPECT_EQ(text(sc, DCM_PatientName), "");
}

TEST(Anonymizer, EveryFailureLeavesTheDataSetAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(DcmDataset&)> spoil;
        const char* condition;  // expected text, or null for any failure
    };
    const Case cases[] = {
        {"no SOP Class UID", [](DcmDataset& d) { d.findAndDeleteElement(DCM_SOPClassUID); }, "Tag not found"},
        {"a dummy value the VR cannot hold",
         [](DcmDataset& d) {
             // The rule for this attribute writes a text, which an element holding a double cannot
             // take, so the pass fails. The data set owns the element once inserted, and OFTrue
             // lets it replace one with the same tag.
             auto* number = new DcmFloatingPointDouble(DcmTag(DCM_InstitutionName, EVR_FD));
             number->putFloat64(1.5);
             d.insert(number, OFTrue);
         },
         nullptr},
        {"a failure inside a sequence",
         [](DcmDataset& d) {
             // The failing element sits in an item, so the error has to travel up from the nested
             // pass and still leave the top level untouched.
             DcmItem* observer = appendItem(d, DCM_VerifyingObserverSequence);
             auto* number = new DcmFloatingPointDouble(DcmTag(DCM_VerifyingOrganization, EVR_FD));
             number->putFloat64(2.5);
             observer->insert(number, OFTrue);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        DcmDataset d = baseDataset();
        // Anonymising would remove this attribute, so a pass that changed the data set before
        // failing shows up in the comparison of the two dumps.
        d.putAndInsertString(DcmTagKey(0x0009, 0x1001), "private");
        c.spoil(d);
        const std::string before = dump(d);
        // Where a condition text is given, the SOP Class UID is missing and full support must be
        // denied. For the other cases the expression is false anyway, so nothing is demanded of
        // them.
        EXPECT_FALSE(krv::isFullAnonymizationSupported(d) && c.condition) << c.name;
        const OFCondition result = krv::anonymizeDataset(d, krv::makeUidMap());
        EXPECT_TRUE(result.bad()) << c.name;
        if (c.condition)
            EXPECT_STREQ(result.text(), c.condition) << c.name;
        // The printed text covers nested items as well, so partial work at a lower level would be
        // seen too.
        EXPECT_EQ(dump(d), before) << c.name;
    }
}

TEST(Anonymizer, DeepNestingAndForeignCharacterSets)
{
    DcmDataset d = baseDataset();
    DcmItem* item = &d;
    // DCM_ReferencedSeriesSequence has no rule and is kept, so the pass has to go down all 100
    // levels to reach the values at the bottom.
    for (int level = 0; level < 100; ++level)
        item = appendItem(*item, DCM_ReferencedSeriesSequence);
    item->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.3.100");
    item->putAndInsertString(DcmTagKey(0x0009, 0x1001), "deep secret");
    item->putAndInsertString(DCM_StationName, "deep station");
    const krv::DcmUidMap map = krv::makeUidMap();
    ASSERT_TRUE(krv::anonymizeDataset(d, map).good());
    item = &d;
    // The loop stops at a missing level with item null, and the assertion after it reports that
    // instead of a crash.
    for (int level = 0; level < 100 && item; ++level)
        item = firstItemAt(*item, {DCM_ReferencedSeriesSequence});
    ASSERT_TRUE(item);
    // The reference at the bottom and the instance UID at the top held the same value, so the
    // shared map must give both the same replacement.
    EXPECT_EQ(text(*item, DCM_ReferencedSOPInstanceUID), text(d, DCM_SOPInstanceUID));
    EXPECT_FALSE(has(*item, DcmTagKey(0x0009, 0x1001)));
    EXPECT_FALSE(has(*item, DCM_StationName));

    struct Names {
        const char* charset;
        dcm::PersonName name;
        QString id;
    };
    // The backslash at the start of the second character set leaves its first value empty, which
    // means the default repertoire, with the Japanese set as an extension. An empty name and ID
    // must come back empty too.
    const Names cases[] = {
        {"GB18030", dcm::PersonName(QString::fromUtf8("明"), QString::fromUtf8("王")), QStringLiteral("X-1")},
        {"\\ISO 2022 IR 87", dcm::PersonName(QStringLiteral("Taro"), QStringLiteral("Yamada")), QStringLiteral("X-2")},
        {"ISO_IR 100", dcm::PersonName(QString(), QString()), QString()},
        {"ISO_IR 100", dcm::PersonName(QStringLiteral("XXXXXXXX"), QStringLiteral("XXXXXXXX")), QStringLiteral("XXXXXXXX")},
    };
    for (const Names& c : cases) {
        DcmDataset named = baseDataset();
        // The character set has to be in place before the name is written, because it decides how
        // the name is encoded and how it is decoded when read back.
        named.putAndInsertString(DCM_SpecificCharacterSet, c.charset);
        ASSERT_TRUE(krv::anonymizeDataset(named, krv::makeUidMap()).good()) << c.charset;
        ASSERT_TRUE(dcm::setPatientNameAndId(named, c.name, c.id).good()) << c.charset;
        dcm::PatientModule patient(&named);
        // The family name is compared by itself first as plain text, so a wrong encoding gives a
        // readable message; the next check takes in the whole alphabetic group.
        EXPECT_EQ(patient.getPatientName().alphabetic.familyNameComplex.toStdString(),
                  c.name.alphabetic.familyNameComplex.toStdString()) << c.charset;
        EXPECT_EQ(patient.getPatientName().alphabetic, c.name.alphabetic) << c.charset;
        EXPECT_EQ(patient.getPatientId(), c.id) << c.charset;
    }
    // Kanji typed as the name, which the alphabetic group in the default
    // repertoire cannot hold: refused, and the ID is not written either.
    DcmDataset japanese = baseDataset();
    japanese.putAndInsertString(DCM_SpecificCharacterSet, "\\ISO 2022 IR 87");
    ASSERT_TRUE(krv::anonymizeDataset(japanese, krv::makeUidMap()).good());
    EXPECT_EQ(krv::setAnonymizedPatient(japanese, dcm::PersonName(QString::fromUtf8("太郎"), QString::fromUtf8("山田")),
                                        QStringLiteral("X-3")),
              EC_IllegalCall);
    // Both values were emptied by the anonymisation before. Finding them still empty shows that
    // the refused call wrote neither.
    EXPECT_EQ(text(japanese, DCM_PatientID), "");
    EXPECT_EQ(text(japanese, DCM_PatientName), "");
}

// Three CT images with identifying values at the top, in sequences and in
// private groups, anonymised with one map and written: no old value is left
// in any file's bytes, the references between them resolve, dcmdump reads them.
TEST(Anonymizer, ThreeCtFilesKeepTheirReferencesAndLoseEveryIdentifier)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string identifiers[] = {"Mustermann^Erika", "PAT-0815", "19640812", "Klinikum Nordstadt",
                                       "CTSTATION42", "1.2.826.0.1.3680043.99.1", "1.2.826.0.1.3680043.99.2",
                                       "1.2.826.0.1.3680043.77.500", "1.2.826.0.1.3680043.77.1",
                                       "1.2.826.0.1.3680043.77.2", "1.2.826.0.1.3680043.77.3"};
    std::unique_ptr<DcmFileFormat> files[3];
    // Shared by the three calls, as the files refer to one another in a ring.
    const krv::DcmUidMap map = krv::makeUidMap();
    for (int i = 0; i < 3; ++i) {
        fx::DicomImageFixture fixture;
        fixture.instanceNumber = i + 1;
        files[i] = fx::buildImage(fixture);
        DcmDataset& d = *files[i]->getDataset();
        const std::string sop = "1.2.826.0.1.3680043.77." + std::to_string(i + 1);
        d.putAndInsertString(DCM_SOPInstanceUID, sop.c_str());
        // This copy lies in the meta header, outside the data set that anonymizeDataset is given.
        // It stays old until the file is saved.
        files[i]->getMetaInfo()->putAndInsertString(DCM_MediaStorageSOPInstanceUID, sop.c_str());
        d.putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.77.500");
        d.putAndInsertString(DCM_PatientName, "Mustermann^Erika");
        d.putAndInsertString(DCM_PatientID, "PAT-0815");
        d.putAndInsertString(DCM_PatientBirthDate, "19640812");
        d.putAndInsertString(DCM_InstitutionName, "Klinikum Nordstadt");
        d.putAndInsertString(DCM_StationName, "CTSTATION42");
        DcmItem* code = appendItem(d, DCM_InstitutionCodeSequence);
        code->putAndInsertString(DCM_CodeValue, "KN");
        code->putAndInsertString(DCM_CodeMeaning, "Klinikum Nordstadt");
        DcmItem* series = appendItem(d, DCM_ReferencedSeriesSequence);
        DcmItem* instance = appendItem(*series, DCM_ReferencedInstanceSequence);
        // Closes the ring: file 0 names UID 3, file 1 names UID 1 and file 2 names UID 2. File 0
        // thus refers to an instance the map has not met yet, so the replacement made for the
        // reference must be used again when that instance's turn comes.
        const std::string previous = "1.2.826.0.1.3680043.77." + std::to_string(i == 0 ? 3 : i);
        instance->putAndInsertString(DCM_ReferencedSOPInstanceUID, previous.c_str());
        // A name two sequences down, inside sequences that are kept, so it is lost only if the
        // rules are applied to nested items as well.
        instance->putAndInsertString(DCM_PerformingPhysicianName, "Mustermann^Erika");
        d.putAndInsertString(DcmTagKey(0x0029, 0x0010), "VENDOR");
        d.putAndInsertString(DcmTagKey(0x0029, 0x1001), "PAT-0815 Klinikum Nordstadt");
        ASSERT_TRUE(krv::anonymizeDataset(d, map).good());
    }
    QProcess dump;
    const bool dcmdump = QFile::exists("/usr/bin/dcmdump");
    // A loop of its own, because file 0 is compared with file 2, which has to be anonymised first.
    for (int i = 0; i < 3; ++i) {
        DcmDataset& d = *files[i]->getDataset();
        DcmItem* series = nullptr;
        DcmItem* instance = nullptr;
        ASSERT_TRUE(d.findAndGetSequenceItem(DCM_ReferencedSeriesSequence, series, 0).good());
        ASSERT_TRUE(series->findAndGetSequenceItem(DCM_ReferencedInstanceSequence, instance, 0).good());
        // The same ring in terms of indices: file 0 looks at file 2, the others at the file before
        // them.
        DcmDataset& previous = *files[i == 0 ? 2 : i - 1]->getDataset();
        EXPECT_EQ(text(*instance, DCM_ReferencedSOPInstanceUID), text(previous, DCM_SOPInstanceUID));
        EXPECT_EQ(text(d, DCM_StudyInstanceUID), text(previous, DCM_StudyInstanceUID));

        const QString path = dir.filePath(QString("ct%1.dcm").arg(i));
        // EWM_updateMeta rewrites the meta header from the data set. Without it the old instance
        // UID would remain there and the search of the bytes below would find it.
        ASSERT_TRUE(files[i]->saveFile(path.toLocal8Bit().constData(), EXS_LittleEndianExplicit, EET_ExplicitLength,
                                       EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta).good());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Searching the raw bytes also covers the meta header and private data, which a lookup by
        // tag in the data set could miss.
        for (const std::string& old : identifiers)
            EXPECT_FALSE(bytes.contains(old.c_str())) << old << " in " << path.toStdString();
        VORL_NEEDS(dcmdump, "dcmtk's dcmdump is needed (scripts/install-deps.sh)");
        // With -E dcmdump gives up on a damaged file, so the exit code tells whether the written
        // file can be read.
        dump.start("/usr/bin/dcmdump", {"-q", "-E", path});
        ASSERT_TRUE(dump.waitForFinished(60000));
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    }
}

TEST(DatasetPrinter, PrintsTheHeaderDecodedAndNothingWithout)
{
    auto dataset = std::make_shared<DcmDataset>(baseDataset());
    // ISO_IR 192 is UTF-8, so the printer has to decode the name's bytes for the umlauts to come
    // out right in the listing.
    dataset->putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
    dataset->putAndInsertString(DCM_PatientName, "Müller^Jürgen");
    const QString listing = dcm::DatasetPrinter(dataset).toText();
    EXPECT_TRUE(listing.contains(QString::fromUtf8("(0010,0010) PN [Müller^Jürgen]"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains("(0008,0016) UI =CTImageStorage")) << listing.toStdString();
    // The null pointer is given its type so that the overload for data sets is chosen. It has to
    // give an empty text, as does the header without content below.
    EXPECT_TRUE(dcm::DatasetPrinter(std::shared_ptr<DcmDataset>()).toText().isEmpty());
    const krv::DcmHeader empty;
    EXPECT_TRUE(dcm::DatasetPrinter(&empty).toText().isEmpty());
    EXPECT_EQ(dcm::patientSexText(dcm::PatientSex::Female), QStringLiteral("Female"));
}

}  // namespace anonymization_test
