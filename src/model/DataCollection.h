#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/FileReadWrite.h"
#include "core/VORLBase.h"
#include "model/InsertionOrderedSet.h"

namespace vorl {

class Dataset;
class DependentDataset;
class Sensor;

// The named store of image datasets from which the sensors of a shape model
// take their input: basic datasets with voxel data of their own, known by a
// unique name, and dependent (filter) datasets computed from them, named or
// not. The collection holds one reference to each dataset and deletes it when
// that is the last; a dependent dataset enters only when its sources are all
// in the collection. Sensors registered for a dataset are told once after
// the deletion or replacement that removed it; waiting sensors when a named
// dataset arrives.
//
// Its text file records the basic names and the named dependent datasets;
// after reading, each basic dataset is an unset placeholder (an
// EmptyDataset) that setBasicDataset fills.
//
// Dependent datasets are kept in the order they arrived, which numbers them
// in a written file and decides which of several equal ones is found first.
//
// Not copyable: a copy would release the same datasets twice.
class DataCollection : public VORLBase, public FileReadWrite {
public:
    DataCollection();
    DataCollection(const DataCollection&) = delete;
    DataCollection& operator=(const DataCollection&) = delete;
    ~DataCollection() override;

    void read(std::istream& in, bool repair) override;
    void write(std::ostream& out) override;

    // Deletes every dataset, as the destructor does; name, text attributes
    // and the other registrations stay.
    void clear();

    const std::string& getName() const { return name; }
    void setName(std::string newName) { name = std::move(newName); }

    // --- Basic datasets -------------------------------------------------
    bool addBasicDataset(Dataset* dataset, std::string name);
    bool addUnsetBasicDataset(std::string name);
    bool replaceBasicDataset(std::string name, Dataset* dataset);
    bool setBasicDataset(std::string name, Dataset* dataset);
    void unsetBasicDataset(std::string name);
    void unsetBasicDatasets();
    bool deleteBasicDataset(std::string name);
    void deleteBasicDatasets();
    Dataset* getBasicDataset(std::string name);
    std::string getBasicDatasetName(Dataset* dataset);
    std::set<std::string> getBasicDatasetNames();
    int getBasicDatasetCount();
    int getBasicDatasetMemoryUsage();
    bool isBasicDatasetExistant(std::string name);
    bool isBasicDatasetExistant(Dataset* dataset);
    bool isBasicDatasetSet(std::string name);
    bool isBasicDatasetSet(Dataset* dataset);
    bool isBasicDatasetValid(std::string name);
    bool areBasicDatasetsSet();
    bool areBasicDatasetsValid();

    // --- Dependent datasets ---------------------------------------------
    bool addDependentDataset(DependentDataset* dataset, std::string name);
    // The equivalent dataset already held (the given one is deleted), else
    // the given one added unnamed. A dataset the collection refuses is
    // deleted and null returned: nothing outside the collection would own it.
    DependentDataset* addDependentDatasetAndGetEquivalentDependentDataset(DependentDataset* dataset);
    DependentDataset* getEquivalentDependentDataset(DependentDataset* dataset);
    bool isEquivalentDependentDatasetExistant(DependentDataset* dataset);
    static bool areDependentDatasetsEquivalent(DependentDataset* a, DependentDataset* b);
    bool deleteDependentDataset(DependentDataset* dataset);
    bool deleteDependentDataset(std::string name);
    void deleteDependentDatasets();
    void deleteDependentDatasetIfNotNeeded(DependentDataset* dataset);
    void deleteDependentDatasetIfNotNeeded(std::string name);
    DependentDataset* getDependentDataset(std::string name);
    std::string getDependentDatasetName(DependentDataset* dataset);
    std::set<std::string> getNamedDependentDatasetNames();
    int getDependentDatasetCount();
    int getNamedDependentDatasetCount();
    int getUnnamedDependentDatasetCount();
    int getDependentDatasetMemoryUsage();
    bool isDependentDatasetExistant(DependentDataset* dataset);
    bool isDependentDatasetExistant(std::string name);
    bool isDependentDatasetSet(DependentDataset* dataset);
    bool isDependentDatasetValid(DependentDataset* dataset);
    bool areDependentDatasetsValid() { return true; }

    // --- All datasets ---------------------------------------------------
    Dataset* getDataset(std::string name);
    std::string getDatasetName(Dataset* dataset);
    std::set<std::string> getDatasetNames();
    int getDatasetCount();
    int getDatasetMemoryUsage();
    bool isDatasetExistant(std::string name);
    bool isDatasetExistant(Dataset* dataset);
    bool isDatasetSet(Dataset* dataset);
    bool isDatasetSet(std::string name);
    bool deleteDataset(std::string name);
    bool isEmpty() { return basicDatasets.empty(); }
    bool isSet() { return areBasicDatasetsSet(); }
    bool isValid() { return areBasicDatasetsValid(); }
    bool isComplete() { return isValid() && isSet(); }
    // Deletes the basic datasets that are not valid, then the dependent
    // datasets that are not valid (with what is built on them).
    void makeValid();
    // With true the basic datasets keep their own caches.
    void resetDatasetCaches(bool keepBasicCaches);

    // --- Sensor registration --------------------------------------------
    void registerSensorForDataset(Sensor* sensor, Dataset* dataset);
    void registerSensorForWaiting(Sensor* sensor);
    // The dataset is only compared: it may be one the collection deleted.
    void unregisterSensorForDataset(Sensor* sensor, Dataset* dataset);
    void unregisterSensorForWaiting(Sensor* sensor);
    void unregisterSensor(Sensor* sensor);
    void unregisterAllSensors();
    std::set<Sensor*> getRegisteredSensorsForDataset(Dataset* dataset);

protected:
    virtual DependentDataset* constructDependentDatasetFromType(std::string className);

    void collectRegisteredSensors(Dataset* dataset);
    void notifyAndRemoveCollectedSensors();
    void notifyWaitingSensors();
    bool hasBasicDatasetsAsDependingDatasets(Dataset* dataset);
    bool hasKnownDependingDatasets(Dataset* dataset);
    bool hasNoKnownSourceDatasets(Dataset* dataset);
    bool hasOnlyKnownSourceDatasets(Dataset* dataset);

    void setIDsAndNames();
    void unsetIDsAndNames();
    void buildReferencesFromTempIDLists();

    std::string name;
    std::map<std::string, Dataset*> basicDatasets;
    std::map<std::string, DependentDataset*> namedDependentDatasets;
    // The same names by dataset, so that a deletion finds a name at once.
    std::map<DependentDataset*, std::string> dependentDatasetNames;
    // Every dependent dataset, named or not, in the order it arrived.
    InsertionOrderedSet<DependentDataset*> dependentDatasets;
    std::map<Dataset*, std::set<Sensor*>> registeredSensors;
    std::set<Sensor*> waitingSensors;
    std::set<Sensor*> collectedSensors;
    int collectionDepth;

private:
    // Longest chain of filters a collection file may build: the dataset
    // library checks and updates chains recursively.
    static constexpr int maximumFilterDepth = 1000;

    static DependentDataset* asDependent(Dataset* dataset);
    // Per dependent dataset, the length of its longest chain of filters down
    // to a dataset without sources, were it given these sources.
    static std::map<DependentDataset*, int> filterDepths(
        const std::map<DependentDataset*, std::vector<Dataset*>>& sources);
    // Gives up the collection's reference; deletes the dataset (after what
    // still depends on it) when that was the last.
    static void releaseDataset(Dataset* dataset);
    // Whether the dataset may enter: not null, not held, input ok, and no
    // basic dataset of the collection depends on it.
    bool isAcceptable(Dataset* dataset);
    // Whether a dataset of the collection is among its sources, at any depth.
    bool hasKnownAncestor(Dataset* dataset);
    void nameDependentDataset(DependentDataset* dataset, const std::string& name);
    void readBasicSection(std::istream& in);
    void readDependentSection(std::istream& in);
    void skipEntries(std::istream& in);
};

}  // namespace vorl
