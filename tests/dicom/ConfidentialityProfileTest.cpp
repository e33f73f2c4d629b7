// Anonymisation against the standard's Basic Application Level
// Confidentiality Profile: every row of its table is applied, at the top
// level and inside kept sequences, so that no marked value is left in the
// written file (read by DCMTK, pydicom and a byte search), while what the
// image needs stays; and the objects stay valid for dciodvfy.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcstack.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "DicomTools.h"
#include "ItemPaths.h"
#include "dicom/BasicConfidentialityProfile.h"
#include "dicom/DcmAnonymizer.h"
#include "dicom/ModuleClasses.h"
#include "dicom/NewUid.h"
#include "support/DicomFixtures.h"
#include "support/DisplayRequirement.h"

namespace confidentiality_profile_test {

using krv::ConfidentialityProfileRow;
using krv::DcmAnonymizationProfile;
using Op = krv::DcmAnonymizationOperation;
namespace fx = vorl::test::dicom;

// Copies the library's table, given as a pointer and a count, into a vector, so that tests can
// loop over it and use a row's index. markEveryRow builds its markers from that index, so the same
// row has the same number on every level.
std::vector<ConfidentialityProfileRow> tableRows()
{
    std::size_t count = 0;
    const ConfidentialityProfileRow* rows = krv::basicConfidentialityProfileRows(count);
    return std::vector<ConfidentialityProfileRow>(rows, rows + count);
}

std::string tagText(const DcmTagKey& tag) { return DcmAnonymizationProfile::tagText(tag); }

// Tells which VRs can hold a replacement word. UI, numbers, dates, times and sequences answer
// false here; the table test names the dates, times and sequences it also accepts for a dummy
// itself.
bool isText(DcmEVR vr)
{
    switch (vr) {
    case EVR_AE: case EVR_CS: case EVR_LO: case EVR_LT: case EVR_PN: case EVR_SH: case EVR_ST: case EVR_UC:
    case EVR_UT: case EVR_UR: return true;
    default: return false;
    }
}

// Works in three steps: the table is checked row by row against the data dictionary, then the
// mapping from action codes to operations, and last the merged result that a profile gives for
// several SOP classes.
TEST(BasicConfidentialityProfile, TheTableAndWhatEveryProfileDoesWithIt)
{
    const std::vector<ConfidentialityProfileRow> rows = tableRows();
    // The loops below would pass on an empty table without checking anything, so its size is
    // asserted first.
    ASSERT_GT(rows.size(), 400u);
    const std::set<std::string> codes = {"X", "Z", "D", "U", "Z/D", "X/Z", "X/D", "X/Z/D", "X/Z/U*"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ConfidentialityProfileRow& row = rows[i];
        EXPECT_TRUE(codes.count(row.action)) << row.keyword << " " << row.action;
        // The strict comparison proves order and uniqueness at once: a tag listed twice would
        // compare equal to its predecessor and fail. Row 0 has no predecessor and is skipped.
        if (i > 0)
            EXPECT_LT(rows[i - 1].tag(), row.tag()) << row.keyword;  // in tag order, each once
        // The keyword names the tag as the data dictionary has it.
        DcmTag tag(row.tag());
        // DCMTK puts RETIRED_ before the names of retired attributes, while the table uses the
        // plain keyword. Both spellings are accepted, so OtherPatientIDs matches
        // RETIRED_OtherPatientIDs.
        EXPECT_TRUE(std::string(tag.getTagName()) == row.keyword ||
                    std::string(tag.getTagName()) == std::string("RETIRED_") + row.keyword)
            << tagText(row.tag()) << " " << row.keyword << " vs " << tag.getTagName();
        // A dummy must suit the VR, a new UID needs a UID or a sequence of them.
        const DcmEVR vr = tag.getEVR();
        // The checks use the operation that the action code resolves to, not the code itself, so a
        // compound code such as X/Z/D is held to the demands of the choice made for it.
        const Op op = krv::operationForAction(row.action);
        if (op == Op::ReplaceWithDummy)
            EXPECT_TRUE(isText(vr) || vr == EVR_DA || vr == EVR_DT || vr == EVR_TM || vr == EVR_SQ) << row.keyword;
        if (op == Op::ReplaceUid)
            EXPECT_TRUE(vr == EVR_UI || vr == EVR_SQ) << row.keyword;
    }
    // Rows that were once left alone.
    const std::map<std::string, std::string> named = {
        {"PersonTelecomInformation", "X"}, {"ReasonForTheRequestedProcedure", "X"}, {"DeviceDescription", "X"},
        {"DeviceLabel", "X"},           {"DateOfLastCalibration", "X"},          {"TargetUID", "U"},
        {"TrackingUID", "U"},           {"ManufacturerDeviceClassUID", "U"},
    };
    // Keyword and action must match in the same row, so a row that is present but has changed its
    // action fails just like a missing one.
    for (const auto& n : named) {
        bool found = false;
        for (const ConfidentialityProfileRow& row : rows)
            found = found || (n.first == row.keyword && n.second == row.action);
        EXPECT_TRUE(found) << n.first;
    }

    // Shows how compound codes are settled: D wins wherever it is offered, X/Z empties the value
    // instead of removing it, and X/Z/U* replaces the UID. K and a null action both mean that the
    // attribute is kept.
    const struct {
        const char* action;
        Op op;
    } choices[] = {{"X", Op::Remove},          {"Z", Op::ReplaceWithEmpty},   {"D", Op::ReplaceWithDummy},
                   {"U", Op::ReplaceUid},      {"X/Z", Op::ReplaceWithEmpty}, {"X/D", Op::ReplaceWithDummy},
                   {"Z/D", Op::ReplaceWithDummy}, {"X/Z/D", Op::ReplaceWithDummy}, {"X/Z/U*", Op::ReplaceUid},
                   {"K", Op::Keep},            {nullptr, Op::Keep}};
    for (const auto& c : choices)
        EXPECT_EQ(krv::operationForAction(c.action), c.op) << (c.action ? c.action : "null");

    // Every row has a rule in every profile: the profile's own where it has
    // one, else the table's.
    const char* classes[] = {fx::CtImageStorage, fx::SecondaryCaptureStorage, fx::MrImageStorage,
                             "1.2.840.10008.5.1.4.1.1.2.1", "1.2.840.10008.5.1.4.1.1.128",
                             "1.2.840.10008.5.1.4.1.1.12.1", "1.2.840.10008.5.1.4.1.1.481.3"};
    for (const char* sopClass : classes) {
        // The profile is asked for each table row, whether the rule is its own or comes from the
        // table. A row that answers Keep would be left in the file for this SOP class.
        const DcmAnonymizationProfile& profile = DcmAnonymizationProfile::forSopClass(sopClass, 0, 0);
        for (const ConfidentialityProfileRow& row : rows)
            EXPECT_NE(profile.operation(row.tag()), Op::Keep) << sopClass << " " << row.keyword;
        EXPECT_EQ(profile.operation(DCM_TrackingUID), Op::ReplaceUid);
        EXPECT_EQ(profile.operation(DCM_DateOfLastCalibration), Op::Remove);
        EXPECT_EQ(profile.operation(DCM_InstanceCreationDate), Op::ReplaceWithDummy);
        // The profile's own choice stays where it differs from the table's.
        EXPECT_EQ(profile.operation(DCM_StationName), Op::Remove) << sopClass;
        // Modality also serves as a counterexample: the loop above allows no table row to be kept,
        // so this holds only because the table has no row for Modality.
        EXPECT_EQ(profile.operation(DCM_Modality), Op::Keep);
    }
}

// A value no attribute holds by chance, findable in the file's bytes, of the
// row's VR: `place` tells the levels apart.
std::string marker(std::size_t row, int place, DcmEVR vr)
{
    // Holds four digits for the row, one for the place and the terminating zero, six bytes in all.
    // This needs a row below 10000 and a one-digit place. Row 12 at place 1 gives 00121.
    char index[8];
    std::snprintf(index, sizeof index, "%04u%d", unsigned(row), place);
    const std::string n(index);
    switch (vr) {
    // A DA value has exactly eight digits: 18, the five index digits and a closing 0, so row 12 at
    // place 1 becomes 18001210. Being all digits, it can also turn up inside a UID, which
    // unexplainedCount allows for.
    case EVR_DA: return "18" + n + "0";
    case EVR_TM: return "235959." + n;
    case EVR_DT: return "18" + n + "0000000";
    case EVR_DS: return "-7777." + n;
    case EVR_IS: return "-7" + n;
    case EVR_UI: return "1.2.999.7777.1" + n;
    // An age has the fixed form of three digits and a letter, which leaves no room for the index.
    // The value is the same for every row, which is why searchable excludes it.
    case EVR_AS: return "077Y";
    // These VRs are written in binary, so the number is only text on its way into the element. It
    // depends on the place and not on the row, and is compared through the data set alone.
    case EVR_US: case EVR_SS: case EVR_UL: case EVR_SL: case EVR_FL: case EVR_FD: return std::to_string(7000 + place);
    default: return "MRK" + n + "Q";
    }
}

// Whether the marker can be searched for as text in the written bytes.
bool searchable(DcmEVR vr)
{
    // Binary numbers do not appear as digits in the file, and the age marker is short and shared
    // by all rows. Such values are still checked by reading the attribute back after the
    // anonymisation.
    return vr != EVR_AS && vr != EVR_US && vr != EVR_SS && vr != EVR_UL && vr != EVR_SL && vr != EVR_FL &&
           vr != EVR_FD;
}

// Remembers one marked value and where it was put. The path is followed again after the
// anonymisation, because items and elements may have been removed by then and a pointer to them
// could dangle.
struct Placed {
    std::vector<DcmTagKey> path;  // sequences down to the item
    DcmTagKey tag;
    std::string value;
    bool searchable;
};

// Marks every row of the table in `item`; a sequence gets an item with a
// marked Person Name.
void markEveryRow(DcmItem& item, int place, const std::vector<DcmTagKey>& path, std::vector<Placed>& placed)
{
    // The asserts in this helper end only the helper, not the calling test. The caller therefore
    // checks the number of collected places before it relies on them.
    const std::vector<ConfidentialityProfileRow> rows = tableRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DcmTag tag(rows[i].tag());
        // Command and meta groups belong to no data set, the trailers to the
        // top level only.
        if (tag.getGroup() <= 0x0002 || (place > 0 && tag.getGroup() >= 0xFFFA))
            continue;
        const DcmEVR vr = tag.getEVR();
        const std::string value = marker(i, place, vr);
        // A sequence has no value of its own to mark, so it gets an item whose Person Name carries
        // the marker. Whether the sequence is removed, emptied or rebuilt, that name must be gone.
        if (vr == EVR_SQ) {
            DcmItem* inner = nullptr;
            // Item number -2 asks DCMTK to append a new item instead of reusing one, so an item
            // that the fixture already put there is not overwritten.
            ASSERT_TRUE(item.findOrCreateSequenceItem(tag, inner, -2).good()) << rows[i].keyword;
            // The S before the place sets these names apart from the text markers, and the closing
            // Q ends the number: MRK12S1Q cannot be found inside MRK12S11Q or MRK112S1Q.
            const std::string name = "MRK" + std::to_string(i) + "S" + std::to_string(place) + "Q";
            inner->putAndInsertString(DCM_PersonName, name.c_str());
            std::vector<DcmTagKey> inside = path;
            inside.push_back(tag);
            placed.push_back({inside, DCM_PersonName, name, true});
            continue;
        }
        // Byte values are inserted as raw bytes, since DCMTK reads a string given to an OB element
        // as hexadecimal numbers. This way the marker stands in the file as plain text and the
        // byte search can find it.
        if (vr == EVR_OB || vr == EVR_UN) {
            ASSERT_TRUE(item.putAndInsertUint8Array(tag, reinterpret_cast<const Uint8*>(value.data()),
                                                    static_cast<unsigned long>(value.size()))
                            .good())
                << rows[i].keyword;
        } else {
            ASSERT_TRUE(item.putAndInsertString(tag, value.c_str()).good()) << rows[i].keyword;
        }
        placed.push_back({path, tag, value, searchable(vr)});
    }
}

// Every UI value of the file, its meta header included.
std::vector<std::string> uidValues(DcmFileFormat& file)
{
    std::vector<std::string> uids;
    DcmStack stack;
    // OFTrue makes the walk descend into sequences, so UIDs in nested items are collected too. It
    // starts at the file format object, which holds both the meta header and the data set.
    while (file.nextObject(stack, OFTrue).good()) {
        DcmObject* object = stack.top();
        if (object->ident() != EVR_UI)
            continue;
        OFString value;
        // Fetches all values of a multi-valued element as one string joined by backslashes, so a
        // marker in the second UID counts as well.
        if (static_cast<DcmElement*>(object)->getOFStringArray(value).good())
            uids.push_back(value.c_str());
    }
    return uids;
}

std::size_t occurrences(const std::string& text, const std::string& needle)
{
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count: 11 is found
    // twice in 111. Text and UIDs are counted the same way, which keeps their difference
    // meaningful.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// How often `marker` is in `text` beyond its chance appearances inside the
// file's UIDs.
std::size_t unexplainedCount(const std::string& text, const std::string& marker, const std::vector<std::string>& uids)
{
    // Hits inside the known UIDs are subtracted from the hits in the whole text: three in the file
    // and two in UIDs leave one that has to be explained.
    std::size_t inUids = 0;
    for (const std::string& uid : uids)
        inUids += occurrences(uid, marker);
    const std::size_t all = occurrences(text, marker);
    // The counts are unsigned, so a plain subtraction could wrap to a huge number. The text may
    // hold fewer hits than the UIDs do, since pydicom's walk of the data set does not print every
    // UID of the meta header.
    return all > inUids ? all - inUids : 0;
}

using fx::firstItemAt;
std::string text(DcmItem& item, const DcmTagKey& tag) { return fx::valueText(item, tag); }

// What the image needs and must keep, as text.
const DcmTagKey controls[] = {DCM_SOPClassUID, DCM_Modality, DCM_ImageType, DCM_Rows, DCM_Columns,
                              DCM_SamplesPerPixel, DCM_PhotometricInterpretation, DCM_BitsAllocated,
                              DCM_BitsStored, DCM_HighBit, DCM_PixelRepresentation, DCM_PixelSpacing,
                              DCM_SliceThickness, DCM_ImagePositionPatient, DCM_ImageOrientationPatient,
                              DCM_RescaleIntercept, DCM_RescaleSlope, DCM_RescaleType, DCM_InstanceNumber,
                              DCM_ConversionType};

std::map<std::string, std::string> controlValues(DcmItem& d)
{
    std::map<std::string, std::string> values;
    for (const DcmTagKey& tag : controls)
        values[tagText(tag)] = text(d, tag);
    const Uint16* pixels = nullptr;
    unsigned long words = 0;
    d.findAndGetUint16Array(DCM_PixelData, pixels, &words);
    values["pixels"] = pixels ? std::string(reinterpret_cast<const char*>(pixels), words * 2) : "<none>";
    return values;
}

// Runs a script given as text and returns all it printed. The exit code is -1 when Python did not
// start, ran too long or crashed.
std::string runPython(const QString& script, const QStringList& arguments, int& exitCode)
{
    QProcess python;
    // Error output is merged into the result because the callers look there for the message about
    // a missing pydicom module and show the traceback when the script fails.
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 QStringList{"-c", script} + arguments);
    // This also fails when the program could not be started. A process that is still running is
    // killed and given five seconds to end, so that the QProcess object is not destroyed with a
    // live child.
    if (!python.waitForFinished(60000)) {
        python.kill();
        python.waitForFinished(5000);
        exitCode = -1;
        return "python did not finish";
    }
    // After a crash the exit code of QProcess has no meaning, so it is replaced by -1 and cannot
    // be mistaken for success.
    exitCode = python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
    return python.readAll().toStdString();
}

// pydicom's own walk of the written file: every value of every element at
// every depth as text, one per line, after the pixels as numbers and the
// geometry.
const char* const pydicomWalk = R"(
import sys, pydicom
ds = pydicom.dcmread(sys.argv[1])
print("TS", ds.file_meta.TransferSyntaxUID)
print("PIXELS", " ".join(str(int(v)) for v in ds.pixel_array.flatten()))
print("POSITION", [float(v) for v in ds.get("ImagePositionPatient", [])])
print("SPACING", [float(v) for v in ds.get("PixelSpacing", [])])
for element in ds.iterall():
    if element.tag == 0x7FE00010:
        continue
    value = element.value
    if isinstance(value, bytes):
        value = value.decode("latin-1")
    print("VALUE", element.tag, repr(value))
)";

struct MarkedCase {
    const char* name;
    const char* sopClass;
    bool full;  // the SOP class has a rule set of its own
};

class MarkedHeader : public ::testing::TestWithParam<MarkedCase> {};

// Marks the table's rows on three nested levels, anonymises the data set in memory and then looks
// for the markers in three ways: in the data set, in the bytes of the saved file and in pydicom's
// reading of it.
TEST_P(MarkedHeader, NoMarkedValueIsLeftAndTheImageStays)
{
    const MarkedCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fx::DicomImageFixture fixture;
    fixture.sopClass = c.sopClass;
    // Rescale values are among the controls, so the fixture has to contain them. An intercept of
    // -1024 and an instance number of 7 also make a reset to zero visible.
    fixture.rescale = true;
    fixture.intercept = -1024;
    fixture.instanceNumber = 7;
    std::unique_ptr<DcmFileFormat> file = fx::buildImage(fixture);
    DcmDataset& d = *file->getDataset();
    d.putAndInsertString(DCM_ConversionType, "WSD");
    std::vector<Placed> placed;
    markEveryRow(d, 0, {}, placed);
    // A kept sequence, and a kept one inside it.
    DcmItem* series = nullptr;
    // Appends an item to a sequence that the anonymiser keeps, so the markers inside it can only
    // disappear if the rules are applied within the item too.
    ASSERT_TRUE(d.findOrCreateSequenceItem(DCM_ReferencedSeriesSequence, series, -2).good());
    // Place 1 and the path identify this level. Its markers differ from those at the top, so a
    // failure in the file search shows which level was missed.
    markEveryRow(*series, 1, {DCM_ReferencedSeriesSequence}, placed);
    DcmItem* instance = nullptr;
    ASSERT_TRUE(series->findOrCreateSequenceItem(DCM_ReferencedInstanceSequence, instance, -2).good());
    markEveryRow(*instance, 2, {DCM_ReferencedSeriesSequence, DCM_ReferencedInstanceSequence}, placed);
    // Three levels of more than 400 rows each, less the groups that are skipped. A helper that
    // stopped early would stay below this number, and the checks below would cover less than they
    // appear to.
    ASSERT_GT(placed.size(), 1200u);
    // Taken after the marking and just before the anonymisation, so that any difference found
    // later comes from the anonymisation alone.
    const std::map<std::string, std::string> before = controlValues(d);

    ASSERT_TRUE(krv::anonymizeDataset(d, krv::makeUidMap()).good()) << c.name;

    // Every marked place holds no marked value; the kept sequences are there.
    for (const Placed& p : placed) {
        // An item or attribute that no longer exists has lost its value and passes. Where the
        // attribute is still there, its text is searched for the marker instead of compared, so a
        // marker left inside a longer value fails as well.
        DcmItem* item = firstItemAt(d, p.path);
        // OFFalse restricts the lookup to this item. Otherwise the same tag in a nested sequence
        // would count as present here.
        if (item && item->tagExists(p.tag, OFFalse))
            EXPECT_EQ(text(*item, p.tag).find(p.value), std::string::npos) << c.name << " " << tagText(p.tag);
    }
    // Had the sequences been removed, every nested place would have passed the loop above without
    // its rules being tested.
    ASSERT_TRUE(firstItemAt(d, {DCM_ReferencedSeriesSequence, DCM_ReferencedInstanceSequence}));
    EXPECT_EQ(controlValues(d), before) << c.name;
    // Only a class with its own rule set may declare the identity removed and carry the method
    // code. Any other class must say NO, give the limited method as text and have no code sequence
    // that claims more.
    if (c.full) {
        EXPECT_EQ(text(d, DCM_PatientIdentityRemoved), "YES");
        DcmItem* code = firstItemAt(d, {DCM_DeidentificationMethodCodeSequence});
        ASSERT_TRUE(code);
        EXPECT_EQ(text(*code, DCM_CodeValue), "113100");
    } else {
        EXPECT_EQ(text(d, DCM_PatientIdentityRemoved), "NO");
        EXPECT_EQ(text(d, DCM_DeidentificationMethod), krv::LimitedDeidentificationMethod);
        EXPECT_FALSE(d.tagExists(DCM_DeidentificationMethodCodeSequence));
    }

    const QString path = dir.filePath("anonymised.dcm");
    // EWM_updateMeta brings the UIDs of the meta header in line with the data set. Without it the
    // header could still carry the instance UID from before the anonymisation.
    ASSERT_TRUE(file->saveFile(path.toLocal8Bit().constData(), EXS_LittleEndianExplicit, EET_ExplicitLength,
                               EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta)
                    .good());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string bytes = written.readAll().toStdString();
    // The new UIDs are random digits, so an all-digit marker (a date) can
    // turn up inside one by chance: only what the UIDs do not explain counts.
    const std::vector<std::string> uids = uidValues(*file);
    std::set<std::string> values;
    for (const Placed& p : placed) {
        if (p.searchable) {
            EXPECT_EQ(unexplainedCount(bytes, p.value, uids), 0u)
                << c.name << " " << tagText(p.tag) << " " << p.value;
            values.insert(p.value);
        }
    }

    // Placed after the checks on the data set and the bytes, so those have already run when Python
    // is not available.
    VORL_NEEDS(QFile::exists("/usr/bin/python3") || fx::haveProgram("python3"), "python3 with pydicom is needed");
    int exitCode = 0;
    const std::string walk = runPython(pydicomWalk, {path}, exitCode);
    // Has to come before the exit code is checked: a missing module also makes the script fail,
    // and that says nothing about the written file.
    VORL_NEEDS(walk.find("No module named 'pydicom'") == std::string::npos, "python3-pydicom is needed");
    ASSERT_EQ(exitCode, 0) << walk;
    EXPECT_NE(walk.find("TS 1.2.840.10008.1.2.1"), std::string::npos) << walk.substr(0, 300);
    // Rebuilds the line the script prints. The newline added in the search makes the list end
    // where it should; otherwise extra pixels at the end would go unnoticed.
    std::string pixels = "PIXELS";
    for (long long v : fx::storedValues(fixture))
        pixels += " " + std::to_string(v);
    EXPECT_NE(walk.find(pixels + "\n"), std::string::npos) << walk.substr(0, 300);
    EXPECT_NE(walk.find("POSITION [0.0, 0.0, 0.0]"), std::string::npos);
    EXPECT_NE(walk.find("SPACING [0.5, 0.25]"), std::string::npos);
    // pydicom prints values of every depth, so this finds a marker that its parser can reach. The
    // walk contains the new UIDs too, and chance hits in them are subtracted as before.
    for (const std::string& value : values)
        EXPECT_EQ(unexplainedCount(walk, value, uids), 0u) << c.name << ": pydicom still reads " << value;
}

INSTANTIATE_TEST_SUITE_P(Classes, MarkedHeader,
                         ::testing::Values(MarkedCase{"CT", fx::CtImageStorage, true},
                                           MarkedCase{"SC", fx::SecondaryCaptureStorage, false}),
                         [](const ::testing::TestParamInfo<MarkedCase>& info) { return info.param.name; });

}  // namespace confidentiality_profile_test

namespace confidentiality_profile_test {

// The lines of dciodvfy's report that say Error.
std::vector<std::string> validatorErrors(const std::string& report)
{
    // Cuts the report at line ends and keeps the lines that begin with Error; rfind with position
    // 0 is a test for a prefix. Warnings, and lines that mention Error further on, are left out. A
    // last line without a newline still counts.
    std::vector<std::string> errors;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string::npos)
            end = report.size();
        const std::string line = report.substr(start, end - start);
        if (line.rfind("Error", 0) == 0)
            errors.push_back(line);
        start = end + 1;
    }
    return errors;
}

struct ValidatedCase {
    const char* name;
    const char* sopClass;
};

class Validated : public ::testing::TestWithParam<ValidatedCase> {};

// A CT and a Secondary Capture as the program writes them, with the
// identifying attributes of a clinic, anonymised and written: dciodvfy
// finds no error, dcmdump and pydicom read pixels and geometry back.
TEST_P(Validated, AnAnonymisedObjectStaysValid)
{
    const ValidatedCase& c = GetParam();
    VORL_NEEDS_PROGRAM("dciodvfy");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fx::DicomImageFixture fixture;
    fixture.sopClass = c.sopClass;
    // Both sides may be plain character pointers, so one is turned into a string to compare the
    // text and not the addresses.
    fixture.rescale = std::string(c.sopClass) == fx::CtImageStorage;
    fixture.intercept = -1024;
    fixture.instanceNumber = 3;
    // A slice position other than zero lets the later checks tell a kept position from a default
    // one.
    fixture.position[2] = 12.5;
    std::unique_ptr<DcmFileFormat> file = fx::buildImage(fixture);
    DcmDataset& d = *file->getDataset();
    const struct {
        DcmTagKey tag;
        const char* value;
    } clinic[] = {
        {DCM_SpecificCharacterSet, "ISO_IR 100"},
        {DCM_PatientName, "Mustermann^Erika"},
        {DCM_PatientID, "PAT-0815"},
        {DCM_PatientBirthDate, "19640812"},
        {DCM_PatientSex, "F"},
        {DCM_PatientAge, "058Y"},
        {DCM_PatientWeight, "71"},
        {DCM_RETIRED_OtherPatientIDs, "ALT-0815"},
        {DCM_StudyDate, "20220304"},
        {DCM_StudyTime, "101500"},
        {DCM_SeriesDate, "20220304"},
        {DCM_SeriesTime, "101700"},
        {DCM_AcquisitionDate, "20220304"},
        {DCM_ContentDate, "20220304"},
        {DCM_ContentTime, "101800"},
        {DCM_InstanceCreationDate, "20220304"},
        {DCM_InstanceCreationTime, "101900"},
        {DCM_AccessionNumber, "ACC-4711"},
        {DCM_StudyID, "ST-42"},
        {DCM_ReferringPhysicianName, "Schmidt^Hans"},
        {DCM_StudyDescription, "Thorax for Erika Mustermann"},
        {DCM_SeriesDescription, "Lung window"},
        {DCM_InstitutionName, "Klinikum Nordstadt"},
        {DCM_InstitutionAddress, "Nordstrasse 1, Hannover"},
        {DCM_StationName, "CTSTATION42"},
        {DCM_Manufacturer, "Example Medical"},
        {DCM_DeviceSerialNumber, "SN-99812"},
        {DCM_DeviceDescription, "Scanner in room 4"},
        {DCM_DateOfLastCalibration, "20220101"},
        {DCM_OperatorsName, "Meier^Anna"},
        {DCM_PerformingPhysicianName, "Klein^Otto"},
        {DCM_ProtocolName, "Erika thorax"},
        {DCM_BodyPartExamined, "CHEST"},
        {DCM_SeriesNumber, "2"},
        {DCM_KVP, "120"},
        {DCM_AcquisitionNumber, "1"},
        {DCM_PatientPosition, "HFS"},
        {DCM_BurnedInAnnotation, "NO"},
    };
    // Each value is put over whatever the fixture had set for the tag, so the searches below look
    // for texts known to have been in the object.
    for (const auto& a : clinic)
        ASSERT_TRUE(d.putAndInsertString(a.tag, a.value).good()) << tagText(a.tag);
    const bool ct = std::string(c.sopClass) == fx::CtImageStorage;
    if (ct) {
        // The attribute is required in a CT object but may be empty (type 2), so it is inserted
        // without a value.
        d.putAndInsertString(DCM_PositionReferenceIndicator, "");
    } else {
        d.putAndInsertString(DCM_ConversionType, "WSD");
        d.putAndInsertString(DCM_DateOfSecondaryCapture, "20220304");
        d.putAndInsertString(DCM_TimeOfSecondaryCapture, "102000");
        // The CT modules' attributes that no SC module has.
        for (const DcmTagKey& tag : {DCM_PixelSpacing, DCM_SliceThickness, DCM_ImagePositionPatient,
                                     DCM_ImageOrientationPatient, DCM_ImageType, DCM_KVP, DCM_AcquisitionNumber,
                                     DCM_FrameOfReferenceUID})
            d.findAndDeleteElement(tag);
    }
    // Free text one level down: the name in the reason must disappear even though it stands in an
    // item and not at the top level.
    DcmItem* reason = nullptr;
    ASSERT_TRUE(d.findOrCreateSequenceItem(DCM_RequestAttributesSequence, reason, -2).good());
    reason->putAndInsertString(DCM_ReasonForTheRequestedProcedure, "Erika: cough");
    DcmItem* institution = nullptr;
    // The codes name the clinic as clearly as the text does, so KN-4711 and 99NORD are among the
    // strings searched for at the end.
    ASSERT_TRUE(d.findOrCreateSequenceItem(DCM_InstitutionCodeSequence, institution, -2).good());
    institution->putAndInsertString(DCM_CodeValue, "KN-4711");
    institution->putAndInsertString(DCM_CodingSchemeDesignator, "99NORD");
    institution->putAndInsertString(DCM_CodeMeaning, "Klinikum Nordstadt");
    // The module classes' defaults make the object complete, as the export does.
    dcm::SOPCommonModule(&d, c.sopClass, false).insertDefaults();
    const QString original = dir.filePath("original.dcm");
    // The helper returns an error text, and an empty one means that the file was written.
    ASSERT_EQ(fx::saveFile(*file, original.toStdString()), "");
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start("dciodvfy", {original});
    ASSERT_TRUE(validator.waitForFinished(60000));
    const std::string before = validator.readAll().toStdString();
    // The validator ran and knew the object; what it finds after is the
    // anonymisation's doing.
    ASSERT_NE(before.find(ct ? "CTImage" : "SCImage"), std::string::npos) << before;
    ASSERT_TRUE(validatorErrors(before).empty()) << "the object before anonymisation:\n" << before;

    ASSERT_TRUE(krv::anonymizeDataset(d, krv::makeUidMap()).good());
    const QString path = dir.filePath("anonymised.dcm");
    ASSERT_TRUE(file->saveFile(path.toLocal8Bit().constData(), EXS_LittleEndianExplicit, EET_ExplicitLength,
                               EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta)
                    .good());
    // The same process object can be started again because its first run has finished. That run's
    // output was already read, so the report holds only the second one.
    validator.start("dciodvfy", {path});
    ASSERT_TRUE(validator.waitForFinished(60000));
    const std::string report = validator.readAll().toStdString();
    EXPECT_NE(report.find(ct ? "CTImage" : "SCImage"), std::string::npos) << report;
    EXPECT_TRUE(validatorErrors(report).empty()) << report;

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Name parts are searched singly because they also occur in the descriptions and the protocol
    // name. The last entry is only the beginning of a UID and so matches every UID under that
    // root.
    for (const char* old : {"Mustermann", "Erika", "PAT-0815", "19640812", "ALT-0815", "20220304", "ACC-4711",
                            "ST-42", "Schmidt", "Nordstadt", "Nordstrasse", "CTSTATION42", "SN-99812", "room 4",
                            "20220101", "Meier", "Klein", "cough", "KN-4711", "99NORD", "1.2.826.0.1.3680043.99."})
        EXPECT_FALSE(bytes.contains(old)) << old;

    VORL_NEEDS_PROGRAM("dcmdump");
    QProcess dump;
    // The options make the output fit for searching: -Un prints UIDs as numbers instead of names,
    // +L prints long values in full, and each +P selects one attribute.
    dump.start("dcmdump", {"-q", "-Un", "+L", "+P", "Rows", "+P", "Columns", "+P", "ImagePositionPatient", "+P",
                           "SOPClassUID", "+P", "PixelData", path});
    ASSERT_TRUE(dump.waitForFinished(60000));
    ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const std::string fields = dump.readAllStandardOutput().toStdString();
    EXPECT_NE(fields.find("(0028,0010) US 4"), std::string::npos) << fields;
    EXPECT_NE(fields.find("(0028,0011) US 3"), std::string::npos) << fields;
    EXPECT_NE(fields.find(c.sopClass), std::string::npos) << fields;
    if (ct)
        EXPECT_NE(fields.find("[0\\0\\12.5]"), std::string::npos) << fields;
    std::string words;
    // dcmdump prints 16-bit words as four hexadecimal digits with backslashes between them.
    // Masking with 0xFFFF brings negative values into that form, so -1 becomes ffff. A backslash,
    // four digits and the final zero fit the eight bytes.
    for (long long v : fx::storedValues(fixture)) {
        char word[8];
        std::snprintf(word, sizeof word, "%s%04llx", words.empty() ? "" : "\\", v & 0xFFFF);
        words += word;
    }
    // OW in front and the blank behind pin both ends of the value, so missing or additional words
    // do not match.
    EXPECT_NE(fields.find("OW " + words + " "), std::string::npos) << words << "\n" << fields;

    int exitCode = 0;
    const std::string walk = runPython(pydicomWalk, {path}, exitCode);
    VORL_NEEDS(walk.find("No module named 'pydicom'") == std::string::npos, "python3-pydicom is needed");
    ASSERT_EQ(exitCode, 0) << walk;
    std::string pixels = "PIXELS";
    for (long long v : fx::storedValues(fixture))
        pixels += " " + std::to_string(v);
    EXPECT_NE(walk.find(pixels + "\n"), std::string::npos) << walk.substr(0, 300);
    // The geometry was deleted from the Secondary Capture before anonymising, and the script
    // prints an empty list for a missing attribute. The empty list therefore also shows that no
    // geometry was added on the way.
    EXPECT_NE(walk.find(ct ? "POSITION [0.0, 0.0, 12.5]" : "POSITION []"), std::string::npos);
    EXPECT_NE(walk.find(ct ? "SPACING [0.5, 0.25]" : "SPACING []"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Classes, Validated,
                         ::testing::Values(ValidatedCase{"CT", fx::CtImageStorage},
                                           ValidatedCase{"SC", fx::SecondaryCaptureStorage}),
                         [](const ::testing::TestParamInfo<ValidatedCase>& info) { return info.param.name; });

}  // namespace confidentiality_profile_test
