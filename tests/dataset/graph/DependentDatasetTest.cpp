/*
 * Checks how datasets computed from other datasets manage their sources: deriving size and type,
 * passing changes down a chain, refusing cycles, comparing for equivalence, and saving to and
 * loading from text. Most tests feed constant datasets into ProbeDataset filters, whose results
 * here are the first source's value plus 1, so a chain's depth can be read off the result. Sources
 * are declared before the filters that use them and thus outlive them. Loading just records source
 * IDs; connecting the datasets is a separate step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "GraphTestSupport.h"
#include "dataset/CastDataset.h"
#include "dataset/LinearTransformationDataset.h"

using namespace vorl;
using namespace vorl::graphtest;

namespace {

// Builds a dataset with the same value in each element; the caller owns it through the returned
// pointer.
std::unique_ptr<Dataset> constant(const DatasetCoordinates& size, VORLElementType type, double v,
                                  const DatasetWorldEmbedding& e = DatasetWorldEmbedding())
{
    return std::unique_ptr<Dataset>(makeDataset(size, type, [v](const DatasetCoordinates&) { return v; }, e));
}

}  // namespace

TEST(DependentDataset, SourcesSkipNullsAndDeriveGeometryFromTheFirst)
{
    const DatasetWorldEmbedding e(WorldCoordinates(1, 2, 3, 0), WorldCoordinates(2, 2, 2, 1));
    auto a = constant(dc(4, 5, 6, 1, 1), VORL_SHORT, 3, e);
    auto b = constant(dc(6, 2, 7, 2, 1), VORL_DOUBLE, 4);
    ProbeDataset p;
    EXPECT_FALSE(p.hasData());
    ASSERT_TRUE(p.setSourceDatasets({nullptr, a.get(), nullptr, b.get()}));
    EXPECT_EQ(p.getSourceDatasets(), (std::vector<Dataset*>{a.get(), b.get()}));
    EXPECT_EQ(p.getSourceDataset(), a.get());
    // The size is the smaller extent on each axis: (4, 5, 6, 1, 1) and (6, 2, 7, 2, 1) give (4, 2,
    // 6, 1, 1). Element type and world embedding come from the first source that is not null.
    EXPECT_EQ(p.getSize(), dc(4, 2, 6, 1, 1));
    EXPECT_EQ(p.getElementType(), VORL_SHORT);
    EXPECT_TRUE(p.getWorldEmbedding() == e);
    EXPECT_EQ(p.getElement<int>(dc(3, 1, 5)), 4);

    p.setSourceDatasets({nullptr, nullptr});
    EXPECT_EQ(p.getSourceDatasetCount(), 0);
    EXPECT_FALSE(p.hasData());
    EXPECT_EQ(p.getElementType(), VORL_NO_TYPE);
}

TEST(DependentDataset, UpdatesTravelDownTheGraph)
{
    auto a = constant(dc(3, 3, 1, 1, 1), VORL_FLOAT, 1);
    auto b = constant(dc(3, 3, 1, 1, 1), VORL_FLOAT, 2);
    ProbeDataset first, second;
    first.setSourceDataset(a.get());
    second.setSourceDataset(&first);
    EXPECT_EQ(second.getElement<int>(dc(1, 1)), 3);
    // The counter is cleared here so that the checks caused by the first connection do not count.
    second.inputChecks = 0;
    // Emptying and refilling the source list updates the dependents twice.
    first.setSourceDataset(b.get());
    EXPECT_EQ(second.inputChecks, 2);
    EXPECT_EQ(second.getElement<int>(dc(1, 1)), 4);
    // A new size of the root travels down as well.
    b->newDataset<float>(dc(2, 1, 1, 1, 1), DatasetWorldEmbedding());
    EXPECT_EQ(second.getSize(), dc(2, 1, 1, 1, 1));
    // Resetting the cache of a source makes the dependents recalculate.
    b->setAllElementsValue(10, nullptr);
    // Resetting the middle filter is enough: second reads 10 + 1 + 1 = 12 without being reset
    // itself.
    first.resetCache();
    EXPECT_EQ(second.getElement<int>(dc(1)), 12);
}

TEST(DependentDataset, ChangeSourceReplacesEveryOccurrence)
{
    auto a = constant(dc(2, 2, 1, 1, 1), VORL_FLOAT, 1);
    auto b = constant(dc(2, 2, 1, 1, 1), VORL_FLOAT, 5);
    ProbeDataset p;
    p.setSourceDatasets({a.get(), b.get(), a.get()});
    // Both entries for a are replaced, and b may then appear three times. The old source must also
    // drop p from its dependents, or it would later notify a filter that no longer uses it.
    p.changeSourceDataset(a.get(), b.get());
    EXPECT_EQ(p.getSourceDatasets(), (std::vector<Dataset*>{b.get(), b.get(), b.get()}));
    EXPECT_FALSE(a->isDependingDataset(&p));
    EXPECT_EQ(p.getElement<int>(dc(0, 0)), 6);
    // Null as the replacement removes the entries, which leaves the filter without sources or
    // data.
    p.changeSourceDataset(b.get(), nullptr);
    EXPECT_EQ(p.getSourceDatasetCount(), 0);
    EXPECT_FALSE(b->areDependingDatasetsExistant());
    EXPECT_FALSE(p.hasData());
}

TEST(DependentDataset, InvalidDatasetReadsNothingAndDropsWrites)
{
    ProbeDataset p;
    unsigned char buffer[16] = {7, 7, 7, 7};
    // With no source there is nothing to read, so the buffer keeps its 7 instead of being zeroed.
    p.getElementByBuffer(dc(0, 0), buffer);
    EXPECT_EQ(buffer[0], 7);
    p.setElementByBuffer(dc(0, 0), buffer);
    EXPECT_FALSE(p.hasData());
}

TEST(DependentDataset, CyclesAreRefused)
{
    auto a = constant(dc(2, 2, 1, 1, 1), VORL_FLOAT, 1);
    ProbeDataset p, q, r;
    EXPECT_FALSE(p.setSourceDataset(&p));
    p.setSourceDataset(a.get());
    q.setSourceDataset(&p);
    r.setSourceDataset(&q);
    // The chain runs p, q, r, so r as a source of p would close a loop in which updates and reads
    // never end. The whole list is refused and the previous one stays in place.
    EXPECT_FALSE(p.setSourceDatasets({a.get(), &r}));
    EXPECT_EQ(p.getSourceDatasets(), std::vector<Dataset*>{a.get()});
    EXPECT_FALSE(p.changeSourceDataset(a.get(), &q));
    // The refused calls left the chain working: 1 plus one for each of p, q and r gives 4.
    EXPECT_EQ(r.getElement<int>(dc(1, 1)), 4);
}

TEST(DependentDataset, WholeCacheWhenNotDynamicallyCached)
{
    auto a = constant(dc(20, 20, 20, 1, 1), VORL_FLOAT, 1);
    ProbeDataset p;
    p.setDynamicallyCached(false);
    p.setSourceDataset(a.get());
    // Without dynamic caching the region spans the full dataset, with an inclusive upper corner:
    // 20 elements end at index 19.
    EXPECT_EQ(p.getCacheRegion().upper, dc(19, 19, 19, 0, 0));
    EXPECT_EQ(p.getCacheRegion().lower, dc(0, 0, 0, 0, 0));
}

TEST(DependentDataset, Equivalence)
{
    auto a = constant(dc(2, 2, 1, 1, 1), VORL_FLOAT, 1);
    auto twin = constant(dc(2, 2, 1, 1, 1), VORL_FLOAT, 1);
    LinearTransformationDataset x, y, z, inner1, inner2;
    CastDataset c;
    x.setSourceDataset(a.get());
    y.setSourceDataset(a.get());
    z.setSourceDataset(twin.get());
    c.setSourceDataset(a.get());
    EXPECT_TRUE(x.isDatasetEquivalent(&y));
    // The twin has equal contents but is another object. Plain sources must be the same dataset,
    // not merely hold equal values.
    EXPECT_FALSE(x.isDatasetEquivalent(&z));
    EXPECT_FALSE(x.isDatasetEquivalent(&c));
    y.setParameters(2, 0);
    EXPECT_FALSE(x.isDatasetEquivalent(&y));
    // Dependent sources compare by their own equivalence.
    inner1.setSourceDataset(&x);
    inner2.setSourceDataset(&z);
    EXPECT_FALSE(inner1.isDatasetEquivalent(&inner2));
    z.setSourceDataset(a.get());
    EXPECT_TRUE(inner1.isDatasetEquivalent(&inner2));
    LinearTransformationDataset bare1, bare2;
    EXPECT_TRUE(bare1.isDatasetEquivalent(&bare2));
}

TEST(DependentDataset, WritesItsEntries)
{
    auto a = constant(dc(2, 2, 1, 1, 1), VORL_SHORT, 1);
    a->setTempId(1);
    CastDataset c;
    c.setSourceDataset(a.get());
    c.setTempId(3);
    std::ostringstream out;
    out << c;
    EXPECT_EQ(out.str(),
              "ID = 3\nType = 'CastDataset'\nDynamicallyCached = 1\nSourceDatasetIDList = 1 -1\n"
              "ElementType = 12\n");
    // The ID list is filled for writing and emptied again, so it does not linger in the filter.
    EXPECT_TRUE(c.tempSourceDatasetIDList.empty());

    // A source without an ID would end the list early: nothing is written.
    a->setTempId(-1);
    // The ID -1 also marks the end of the list, so it cannot name a source. The writer reports
    // this through the stream's fail state.
    std::ostringstream refused;
    refused << c;
    EXPECT_TRUE(refused.str().empty());
    EXPECT_TRUE(refused.fail());
}

TEST(DependentDataset, ReadsItsEntries)
{
    std::istringstream in(
        "ID = 4\nType = 'LinearTransformationDataset'\nDynamicallyCached = 0\n"
        "SourceDatasetIDList = 1 2 -1\nSourceDatasetIDList = 7 -1\nUnknown = 5\nFactor = 3\n"
        "Summand = -2\n\n[Next]\nFactor = 9\n");
    LinearTransformationDataset l;
    in >> l;
    EXPECT_EQ(l.getTempId(), 4);
    EXPECT_FALSE(l.isDynamicallyCached());
    // A repeated entry replaces the earlier one, so 1 and 2 are gone. The unknown entry is skipped
    // without stopping the read.
    EXPECT_EQ(l.tempSourceDatasetIDList, std::list<int>{7});
    double f, s;
    l.getParameters(f, s);
    // The factor is 3, not 9, because the second Factor line belongs to the next section.
    EXPECT_EQ(f, 3.0);
    EXPECT_EQ(s, -2.0);
    EXPECT_EQ(l.getSourceDatasetCount(), 0);
    std::string next;
    std::getline(in, next);  // the entry loop stops at the class line
    EXPECT_EQ(next, "[Next]");
}
