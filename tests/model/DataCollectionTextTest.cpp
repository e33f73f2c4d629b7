#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "ModelTestSupport.h"
#include "dataset/GradientDataset.h"
#include "model/DataCollection.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

std::string text(DataCollection& c)
{
    std::ostringstream out;
    c.write(out);
    return out.str();
}

void readText(DataCollection& c, const std::string& t, bool repair = false)
{
    std::istringstream in(t);
    c.read(in, repair);
}

// The sections of a small collection: basic A and B, gradient G on A.
const char* const abg =
    "\n[File]\nVersion = '2.1.0'\n"
    "\n[SMSM]\nName = 'lungs'\nTextAttributes = -1\n"
    "\n[Basic]\nName = 'A'\nID = 0\n"
    "\n[Basic]\nName = 'B'\nID = 1\n"
    "\n[Dependent]\nName = 'G'\nID = 2\nType = 'GradientDataset'\nDynamicallyCached = 1\n"
    "SourceDatasetIDList = 0 -1\n";

}  // namespace

TEST(DataCollectionText, RoundTripLeavesPlaceholdersToBeSet)
{
    DataCollection c;
    c.setName("lungs");
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    c.addBasicDataset(image(), "B");
    c.addDependentDataset(gradient(a), "G");
    const std::string first = text(c);
    EXPECT_EQ(first.compare(0, std::string(abg).size(), abg), 0) << first;
    EXPECT_EQ(a->getTempId(), -1);

    DataCollection back;
    readText(back, first);
    EXPECT_EQ(back.getName(), "lungs");
    EXPECT_EQ(back.getBasicDatasetNames(), (std::set<std::string>{"A", "B"}));
    EXPECT_FALSE(back.isBasicDatasetSet("A"));
    DependentDataset* g = back.getDependentDataset("G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getSourceDatasets(), std::vector<Dataset*>{back.getBasicDataset("A")});
    EXPECT_EQ(g->getTempId(), -1);
    EXPECT_EQ(text(back), first);

    EXPECT_FALSE(back.isComplete());
    Dataset* realA = image();
    ASSERT_TRUE(back.setBasicDataset("A", realA));
    EXPECT_EQ(g->getSourceDataset(), realA);
    EXPECT_FALSE(back.isComplete());
    back.setBasicDataset("B", image());
    EXPECT_TRUE(back.isComplete());
}

TEST(DataCollectionText, NamedFilterOnAnUnnamedOneLosesItsSource)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    DependentDataset* hidden = c.addDependentDatasetAndGetEquivalentDependentDataset(gradient(a));
    c.addDependentDataset(gradient(hidden), "G");
    const std::string t = text(c);
    EXPECT_NE(t.find("SourceDatasetIDList = 1 -1\n"), std::string::npos);
    EXPECT_EQ(t.find("[Dependent]", t.find("[Dependent]") + 1), std::string::npos);  // unnamed: not written

    for (bool repair : {false, true}) {
        DataCollection back;
        readText(back, t, repair);
        EXPECT_EQ(back.isDependentDatasetExistant("G"), !repair);
        if (!repair) {
            EXPECT_TRUE(back.getDependentDataset("G")->getSourceDatasets().empty());
        }
    }
}

TEST(DataCollectionText, SectionsThatCannotBeUsedAreDropped)
{
    const std::string t =
        "[File]\nVersion = '9'\nExtra = 1\n"
        "[Dependent]\nName = 'X'\nType = 'MysteryDataset'\nSourceDatasetIDList = 0\n"
        "[Basic]\nName = 'A'\nID = 0\n"
        "[Basic]\nName = 'A'\nID = 1\n"   // repeated name: the first stays
        "[Basic]\nName = ''\nID = 2\n"    // no name
        "[Basic]\nName = 'C'\n"           // no identifier
        "[Dependent]\nName = 'A'\nType = 'GradientDataset'\nID = 5\nSourceDatasetIDList = 0\n"
        "[Other]\nName = 'Q'\n"
        "[Dependent]\nName = 'G'\nType = 'GradientDataset'\nID = 6\nSourceDatasetIDList = 0\n";
    DataCollection c;
    readText(c, t, true);
    EXPECT_EQ(c.getDatasetNames(), (std::set<std::string>{"A", "G"}));
    EXPECT_EQ(c.getDependentDatasetCount(), 1);
    EXPECT_EQ(c.getDependentDataset("G")->getSourceDataset(), c.getBasicDataset("A"));
}

TEST(DataCollectionText, ReadingReplacesTheDatasetsAndTellsTheirSensors)
{
    DataCollection c;
    c.setName("kept");
    c.setTextAttribute("k", "v");
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    GradientDataset* g = gradient(a);
    c.addDependentDataset(g, "G");
    CountingSensor s;
    c.registerSensorForDataset(&s, g);
    readText(c, "[Basic]\nName = 'Z'\nID = 0\n");
    EXPECT_EQ(s.refreshes, 1);
    EXPECT_EQ(c.getDatasetNames(), (std::set<std::string>{"Z"}));
    EXPECT_EQ(c.getName(), "kept");
    EXPECT_EQ(c.getTextAttribute("k"), "v");
    readText(c, "[SMSM]\nName = 'new'\nTextAttributes = x 'y' -1\n");
    EXPECT_EQ(c.getName(), "new");
    EXPECT_EQ(c.getTextAttribute("k"), "");
    EXPECT_TRUE(c.isEmpty());
}

TEST(DataCollectionText, SourcesNamingTheDatasetItselfOrACycleAreDropped)
{
    // Self reference, a two-cycle, a three-cycle and a dataset that names
    // the same identifier as another: none may recurse without end.
    const char* const texts[] = {
        "[Basic]\nName = 'A'\nID = 0\n"
        "[Dependent]\nName = 'S'\nType = 'GradientDataset'\nID = 1\nSourceDatasetIDList = 1\n",
        "[Basic]\nName = 'A'\nID = 0\n"
        "[Dependent]\nName = 'P'\nType = 'GradientDataset'\nID = 1\nSourceDatasetIDList = 2\n"
        "[Dependent]\nName = 'Q'\nType = 'GradientDataset'\nID = 2\nSourceDatasetIDList = 1\n",
        "[Basic]\nName = 'A'\nID = 0\n"
        "[Dependent]\nName = 'P'\nType = 'VectorLengthDataset'\nID = 1\nSourceDatasetIDList = 3 0\n"
        "[Dependent]\nName = 'Q'\nType = 'GradientDataset'\nID = 2\nSourceDatasetIDList = 1\n"
        "[Dependent]\nName = 'R'\nType = 'GradientDataset'\nID = 3\nSourceDatasetIDList = 2\n",
        "[Basic]\nName = 'A'\nID = 1\n"
        "[Dependent]\nName = 'S'\nType = 'GradientDataset'\nID = 1\nSourceDatasetIDList = 1\n",
    };
    for (const char* t : texts) {
        DataCollection c;
        readText(c, t);
        for (const std::string& n : c.getNamedDependentDatasetNames())
            c.isDatasetSet(n);  // walks the sources
        DataCollection repaired;
        readText(repaired, t, true);
        EXPECT_EQ(repaired.getDatasetNames(), (std::set<std::string>{"A"})) << t;
        EXPECT_EQ(repaired.getDependentDatasetCount(), 0);
    }
}

TEST(DataCollectionText, BadInputEndsAndIsRepaired)
{
    const std::string good = abg;
    std::string crlf;
    for (char ch : good)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const char withNul[] = "[SMSM]\nName = 'x\0y'\nTextAttributes = a\n";
    const std::string texts[] = {
        "",
        "\n\n\n",
        "[",
        "[]\n= = =\n[Basic\nName = 'A\n",
        "[Basic]\nName = 'A'\nID = nan\n[Basic]\nName = 'B'\nID = inf\n[Basic]\nName = 'C'\nID = 99999999999999999999\n",
        "[Dependent]\nName = 'G'\nType = 'GradientDataset'\nID = -7\nSourceDatasetIDList = 4294967296 -2 nan\n"
        "GradientDimensionality = 2147483647\nGradientFilterSize = -1\nMarginValue = inf\n",
        "[Dependent]\nName = 'D'\nType = 'DirectionFilteredVectorLengthDataset'\nID = 1\n"
        "FilterNormalizedDirection = 99999 1 2 3\nSourceDatasetIDList = 0 0 0 0 0 0 0 0 0\n[Basic]\nName = 'A'\nID = 0\n",
        std::string(withNul, sizeof withNul - 1),
        good + good,
        crlf,
        good.substr(0, good.size() / 2),
    };
    for (const std::string& t : texts) {
        DataCollection c;
        readText(c, t, true);
        // Repaired means stable: a second repair changes nothing, and what is
        // written reads back to the same text.
        const std::string once = text(c);
        c.makeValid();
        EXPECT_EQ(text(c), once);
        DataCollection again;
        readText(again, once, true);
        EXPECT_EQ(text(again), once);
    }
    DataCollection fromCrlf, fromLf;
    readText(fromCrlf, crlf);
    readText(fromLf, good);
    EXPECT_EQ(text(fromCrlf), text(fromLf));
    EXPECT_EQ(fromCrlf.getDatasetNames(), (std::set<std::string>{"A", "B", "G"}));
}

TEST(DataCollectionText, AStreamInAFailedStateReadsAsEmpty)
{
    DataCollection c;
    c.addUnsetBasicDataset("A");
    std::istringstream in("[Basic]\nName = 'B'\nID = 0\n");
    in.setstate(std::ios::failbit);
    c.read(in, true);
    EXPECT_EQ(c.getDatasetCount(), 0);
}

TEST(DataCollectionText, IdentifiersFollowArrivalNotMemory)
{
    // Files of the same collection are the same file, wherever the datasets
    // happen to live in memory.
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    c.addDependentDataset(gradient(a, 2), "Z");
    c.addDependentDatasetAndGetEquivalentDependentDataset(gradient(a, 1));
    c.addDependentDataset(gradient(a, 0), "B");
    const std::string t = text(c);
    EXPECT_NE(t.find("[Dependent]\nName = 'B'\nID = 3\n"), std::string::npos) << t;
    EXPECT_NE(t.find("[Dependent]\nName = 'Z'\nID = 1\n"), std::string::npos) << t;
    std::unique_ptr<GradientDataset> probe(gradient(a, 2));
    EXPECT_EQ(c.getEquivalentDependentDataset(probe.get()), c.getDependentDataset("Z"));
}

TEST(DataCollectionText, EveryFilterClassOfTheFactoryReadsBack)
{
    const char* const classes[] = {"CastDataset", "ConstantDataset", "DirectionFilteredVectorLengthDataset",
                                   "GradientDataset", "IntervalPlateauDataset", "IntervalThresholdDataset",
                                   "LinearTransformationDataset", "ScaleDataset", "SmoothDataset",
                                   "VectorLengthDataset"};
    for (const char* name : classes) {
        const std::string t = std::string("[Basic]\nName = 'A'\nID = 0\n[Dependent]\nName = 'F'\nID = 1\nType = '") +
                              name + "'\nSourceDatasetIDList = 0\n";
        DataCollection c;
        readText(c, t, true);
        ASSERT_TRUE(c.isDependentDatasetExistant("F")) << name;
        EXPECT_EQ(c.getDependentDataset("F")->getClassName(), name);
        const std::string once = text(c);
        DataCollection again;
        readText(again, once, true);
        EXPECT_EQ(text(again), once) << name;
    }
    DataCollection c;
    readText(c, "[Basic]\nName = 'A'\nID = 0\n[Dependent]\nName = 'F'\nID = 1\nType = 'gradientdataset'\n"
                "SourceDatasetIDList = 0\n[Dependent]\nName = 'G'\nType = 'GradientDataset'\nID = 2\n"
                "SourceDatasetIDList = 0\n");
    EXPECT_EQ(c.getNamedDependentDatasetNames(), (std::set<std::string>{"G"}));
}

TEST(DataCollectionText, OverlongFilterChainsAreCutWhereverTheyStand)
{
    // The dataset library checks chains recursively: a file must not be able
    // to build one deep enough to exhaust the stack. Chains up to 1000
    // filters stand, in whatever order the sections come.
    for (bool reversed : {false, true}) {
        const int n = 1100;
        std::string t = "[Basic]\nName = 'A'\nID = 0\n";
        for (int k = 1; k <= n; ++k) {
            const int i = reversed ? n + 1 - k : k;
            t += "[Dependent]\nName = 'D" + std::to_string(i) + "'\nType = 'LinearTransformationDataset'\nID = " +
                 std::to_string(i) + "\nSourceDatasetIDList = " + std::to_string(i - 1) + "\n";
        }
        DataCollection c;
        readText(c, t);
        EXPECT_EQ(c.getDependentDataset("D1000")->getSourceDataset(), c.getDependentDataset("D999"));
        EXPECT_TRUE(c.getDependentDataset("D1001")->getSourceDatasets().empty());
        EXPECT_FALSE(c.isDatasetSet("D1000"));  // A is still a placeholder
        c.makeValid();
        EXPECT_EQ(c.getDependentDatasetCount(), 1000);
        EXPECT_TRUE(c.setBasicDataset("A", image()));
        EXPECT_TRUE(c.isDatasetSet("D1000"));
    }
}
