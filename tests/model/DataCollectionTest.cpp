#include <gtest/gtest.h>

#include <type_traits>

#include "ModelTestSupport.h"
#include "dataset/ConstantDataset.h"
#include "dataset/EmptyDataset.h"
#include "dataset/GradientDataset.h"
#include "model/DataCollection.h"

using namespace vorl;
using namespace vorl::modeltest;

static_assert(!std::is_copy_constructible_v<DataCollection> && !std::is_copy_assignable_v<DataCollection>,
              "a copy would release the same datasets twice");

TEST(DataCollection, BasicAdditionsAreChecked)
{
    DataCollection c;
    Dataset* a = image();
    ASSERT_TRUE(c.addBasicDataset(a, "A"));
    GradientDataset* g = gradient(a);
    ASSERT_TRUE(c.addDependentDataset(g, "G"));

    Dataset* spare = image();
    GradientDataset* onHeld = gradient(a, 1);  // its source is in the collection
    GradientDataset* twoSteps = gradient(onHeld);
    struct Case {
        Dataset* dataset;
        const char* name;
    };
    const Case refused[] = {{spare, ""}, {spare, "A"}, {spare, "G"}, {a, "B"},
                            {onHeld, "B"}, {twoSteps, "B"}, {nullptr, "B"}};
    for (const Case& k : refused)
        EXPECT_FALSE(c.addBasicDataset(k.dataset, k.name)) << k.name;
    // Built on a held dataset through an outside one: releasing the held one
    // would delete it under the collection.
    const Case refusedReplacements[] = {{nullptr, "A"}, {a, "A"}, {onHeld, "A"}, {twoSteps, "A"},
                                        {spare, "Z"}};
    for (const Case& k : refusedReplacements)
        EXPECT_FALSE(c.replaceBasicDataset(k.name, k.dataset));
    EXPECT_EQ(c.getDatasetCount(), 2);
    EXPECT_TRUE(c.addBasicDataset(spare, "B"));
    EXPECT_EQ(c.getBasicDatasetName(spare), "B");
    delete twoSteps;
    delete onHeld;
}

TEST(DataCollection, DependentAdditionsAreChecked)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    Dataset outside;
    outside.newDataset(DatasetCoordinates(2, 2, 1, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());

    GradientDataset noSource;
    EXPECT_FALSE(c.addDependentDataset(&noSource, "N"));
    GradientDataset* foreign = gradient(&outside);
    EXPECT_FALSE(c.addDependentDataset(foreign, "F"));
    delete foreign;
    GradientDataset* referred = gradient(a);
    referred->refer();
    EXPECT_FALSE(c.addDependentDataset(referred, "R"));
    referred->unrefer();
    EXPECT_FALSE(c.addDependentDataset(referred, "A"));  // name taken
    EXPECT_FALSE(c.addDependentDataset(nullptr, ""));

    ASSERT_TRUE(c.addDependentDataset(referred, ""));
    EXPECT_FALSE(c.addDependentDataset(referred, "again"));
    EXPECT_EQ(c.getDependentDatasetName(referred), "");
    EXPECT_EQ(c.getDatasetNames(), (std::set<std::string>{"A"}));
    EXPECT_EQ(c.getUnnamedDependentDatasetCount(), 1);
    EXPECT_TRUE(c.addDependentDataset(gradient(a, 1), "G"));
    EXPECT_EQ(c.getDatasetNames(), (std::set<std::string>{"A", "G"}));
    EXPECT_EQ(c.getDatasetCount(), 3);
    EXPECT_EQ(c.getNamedDependentDatasetCount(), 1);
    EXPECT_FALSE(c.isEmpty());
    EXPECT_TRUE(c.isDatasetSet("G"));
    EXPECT_FALSE(c.isDatasetSet("nothing"));
    Dataset* unused = image();
    EXPECT_FALSE(c.setBasicDataset("nothing", unused));
    delete unused;
}

TEST(DataCollection, EquivalentFiltersAreShared)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    DependentDataset* first = c.addDependentDatasetAndGetEquivalentDependentDataset(gradient(a));
    ASSERT_NE(first, nullptr);
    // The second request's dataset is deleted (the sanitizer would see a
    // leak or a double deletion).
    EXPECT_EQ(c.addDependentDatasetAndGetEquivalentDependentDataset(gradient(a)), first);
    EXPECT_EQ(c.addDependentDatasetAndGetEquivalentDependentDataset(first), first);
    DependentDataset* other = c.addDependentDatasetAndGetEquivalentDependentDataset(gradient(a, 1));
    EXPECT_NE(other, first);
    EXPECT_EQ(c.getDependentDatasetCount(), 2);
    EXPECT_TRUE(DataCollection::areDependentDatasetsEquivalent(first, first));
    EXPECT_FALSE(DataCollection::areDependentDatasetsEquivalent(first, other));
}

TEST(DataCollection, RefusedFilterIsDeletedNotReturned)
{
    DataCollection c;
    c.addBasicDataset(image(), "A");
    Dataset outside;
    outside.newDataset(DatasetCoordinates(2, 2, 1, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());
    // Nobody would own a filter handed back outside the collection, and it
    // would dangle once its source goes.
    EXPECT_EQ(c.addDependentDatasetAndGetEquivalentDependentDataset(gradient(&outside)), nullptr);
    EXPECT_TRUE(outside.getDependingDatasets().empty());
    EXPECT_EQ(c.addDependentDatasetAndGetEquivalentDependentDataset(new GradientDataset()), nullptr);
    EXPECT_EQ(c.getDependentDatasetCount(), 0);
}

TEST(DataCollection, ChainDeletionTellsEachSensorOnceAfterwards)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    GradientDataset* g1 = gradient(a);
    GradientDataset* g2 = gradient(g1, 1);
    GradientDataset* g3 = gradient(g2, 2);
    c.addDependentDataset(g1, "G1");
    c.addDependentDataset(g2, "");
    c.addDependentDataset(g3, "G3");
    CountingSensor s1, s2, s3, all;
    int datasetsWhenTold = -1;
    all.onRefresh = [&] { datasetsWhenTold = c.getDatasetCount(); };
    c.registerSensorForDataset(&s1, g1);
    c.registerSensorForDataset(&s2, g2);
    c.registerSensorForDataset(&s3, g3);
    for (Dataset* d : {static_cast<Dataset*>(g1), static_cast<Dataset*>(g2), static_cast<Dataset*>(g3)})
        c.registerSensorForDataset(&all, d);

    EXPECT_TRUE(c.deleteBasicDataset("A"));
    EXPECT_EQ(c.getDatasetCount(), 0);
    for (CountingSensor* s : {&s1, &s2, &s3, &all})
        EXPECT_EQ(s->refreshes, 1);
    EXPECT_EQ(datasetsWhenTold, 0);
    EXPECT_FALSE(c.deleteBasicDataset("A"));
    EXPECT_TRUE(c.getRegisteredSensorsForDataset(g1).empty());
}

TEST(DataCollection, DependentDeletionTakesWhatIsBuiltOnIt)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    GradientDataset* g1 = gradient(a);
    c.addDependentDataset(g1, "G1");
    c.addDependentDataset(gradient(g1), "G2");
    c.addDependentDataset(gradient(a, 1), "H");
    CountingSensor s;
    c.registerSensorForDataset(&s, c.getDataset("G2"));
    EXPECT_TRUE(c.deleteDataset("G1"));
    EXPECT_EQ(c.getDatasetNames(), (std::set<std::string>{"A", "H"}));
    EXPECT_EQ(s.refreshes, 1);
    EXPECT_FALSE(c.deleteDependentDataset("G1"));
    EXPECT_FALSE(c.deleteDependentDataset(static_cast<DependentDataset*>(nullptr)));
}

TEST(DataCollection, FiltersNotNeededGoWithTheirLastSensor)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    DependentDataset* g = c.addDependentDatasetAndGetEquivalentDependentDataset(gradient(a));
    CountingSensor s1, s2;
    c.registerSensorForDataset(&s1, g);
    c.registerSensorForDataset(&s2, g);
    c.unregisterSensorForDataset(&s1, g);
    c.deleteDependentDatasetIfNotNeeded(g);
    EXPECT_TRUE(c.isDependentDatasetExistant(g));
    c.unregisterSensor(&s2);
    c.deleteDependentDatasetIfNotNeeded(g);
    EXPECT_EQ(c.getDependentDatasetCount(), 0);
    EXPECT_EQ(s1.refreshes + s2.refreshes, 0);
    c.unregisterSensorForDataset(&s1, g);  // a deleted dataset is only compared
}

TEST(DataCollection, PlaceholdersSetLaterCarryTheirFilters)
{
    DataCollection c;
    EXPECT_TRUE(c.addUnsetBasicDataset("A"));
    EXPECT_FALSE(c.addUnsetBasicDataset("A"));
    EXPECT_FALSE(c.addUnsetBasicDataset(""));
    Dataset* placeholder = c.getBasicDataset("A");
    EXPECT_FALSE(c.isBasicDatasetSet("A"));
    EXPECT_TRUE(c.isValid());
    EXPECT_FALSE(c.isComplete());
    GradientDataset* g = gradient(placeholder);
    ASSERT_TRUE(c.addDependentDataset(g, "G"));
    EXPECT_FALSE(c.isDatasetSet("G"));
    CountingSensor s;
    std::string inputWhenTold;
    s.onRefresh = [&] { inputWhenTold = c.getBasicDataset("A")->getClassName(); };
    c.registerSensorForDataset(&s, placeholder);

    Dataset* real = image();
    ASSERT_TRUE(c.setBasicDataset("A", real));
    EXPECT_EQ(g->getSourceDatasets(), std::vector<Dataset*>{real});
    EXPECT_EQ(s.refreshes, 1);
    EXPECT_EQ(inputWhenTold, "Dataset");
    EXPECT_TRUE(c.isComplete());
    EXPECT_TRUE(c.isDatasetSet("G"));

    c.unsetBasicDatasets();
    EXPECT_FALSE(c.isBasicDatasetSet("A"));
    EXPECT_EQ(g->getSourceDataset()->getClassName(), "EmptyDataset");
    EXPECT_EQ(c.getDependentDataset("G"), g);
}

TEST(DataCollection, BasicDatasetsLiveOnWhileOthersReferToThem)
{
    DataCollection c;
    Dataset* a = image();
    a->refer();  // the caller's own reference
    c.addBasicDataset(a, "A");
    c.deleteBasicDataset("A");
    EXPECT_EQ(a->getClassName(), "Dataset");  // still alive
    a->unrefer();
    delete a;
}

TEST(DataCollection, WaitingSensorsHearOfNamedArrivals)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    CountingSensor w1, w2;
    c.registerSensorForWaiting(&w1);
    c.registerSensorForWaiting(&w2);
    // A sensor that finds its input leaves the waiting set while told. The
    // sensors are told in address order, which the stack layout decides: the
    // first one told takes both out, whichever it is.
    const auto leaveBoth = [&] { c.unregisterSensorForWaiting(&w1); c.unregisterSensorForWaiting(&w2); };
    w1.onRefresh = leaveBoth;
    w2.onRefresh = leaveBoth;
    c.addDependentDataset(gradient(a), "");
    EXPECT_EQ(w1.refreshes + w2.refreshes, 0);
    c.addDependentDataset(gradient(a, 1), "G");
    EXPECT_EQ(w1.refreshes + w2.refreshes, 1);
    const int before = w2.refreshes;
    w2.onRefresh = nullptr;
    c.registerSensorForWaiting(&w2);
    c.addUnsetBasicDataset("B");
    EXPECT_EQ(w2.refreshes, before + 1);
    c.unregisterAllSensors();
    c.addUnsetBasicDataset("C");
    EXPECT_EQ(w2.refreshes, before + 1);
}

TEST(DataCollection, MakeValidRemovesFiltersThatLostTheirSource)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    c.addUnsetBasicDataset("B");
    GradientDataset* g = gradient(a);
    c.addDependentDataset(g, "G");
    c.addDependentDataset(gradient(g), "G2");
    c.addDependentDataset(gradient(a, 1), "H");
    g->removeSourceDatasets();
    c.makeValid();
    EXPECT_EQ(c.getDatasetNames(), (std::set<std::string>{"A", "B", "H"}));
    EXPECT_EQ(c.getDependentDatasetCount(), 1);
}

TEST(DataCollection, CachesAndMemory)
{
    DataCollection c;
    Dataset* a = image();
    c.addBasicDataset(a, "A");
    auto* k = new ConstantDataset();
    k->setSourceDataset(a);
    k->setParameters(2.0);
    c.addDependentDataset(k, "K");
    EXPECT_EQ(k->getElement<double>(DatasetCoordinates(1, 1, 1, 0, 0)), 2.0);
    EXPECT_EQ(c.getDatasetMemoryUsage(), c.getBasicDatasetMemoryUsage() + c.getDependentDatasetMemoryUsage());
    c.resetDatasetCaches(false);
    c.resetDatasetCaches(true);
    EXPECT_EQ(k->getElement<double>(DatasetCoordinates(0, 0, 0, 0, 0)), 2.0);
}
