/*
 * Keeps basic datasets under names, and dependent datasets built on them with or without a name,
 * holding one reference on each. A removal collects the sensors registered for a dataset, takes it
 * out of the maps, removes what the collection holds on top of it, tells the sensors and then
 * releases it. The collectionDepth counter joins nested removals, so that sensors are told once,
 * at the outermost end. Adding a dataset wakes the waiting sensors instead, provided that the
 * dataset has a name. Sensors may call back into the collection while being told, which is why
 * many loops here avoid live iterators.
 */
#include "model/DataCollection.h"

#include <iterator>
#include <vector>

#include "dataset/CachedDataset.h"
#include "dataset/DependentDataset.h"
#include "dataset/EmptyDataset.h"
#include "model/Sensor.h"

namespace vorl {

DataCollection::DataCollection() : collectionDepth(0) {}

DataCollection::~DataCollection()
{
    // Deleting the datasets calls refreshInput on the sensors registered for them, so those
    // sensors must still be alive here. The sets hold plain pointers and do not own the sensors.
    clear();
    registeredSensors.clear();
    waitingSensors.clear();
    collectedSensors.clear();
}

void DataCollection::clear()
{
    // Dependent datasets go first, so that by the time a basic one is released the collection no
    // longer holds anything built on it.
    deleteDependentDatasets();
    deleteBasicDatasets();
}

// Gives null for a null or non-dependent dataset, which lets callers pass the result straight on
// to lookups that simply find nothing for null.
DependentDataset* DataCollection::asDependent(Dataset* dataset)
{
    return dataset && dataset->isDependent() ? dynamic_cast<DependentDataset*>(dataset) : nullptr;
}

// Gives up the collection's reference and deletes the dataset only if nobody else refers to it.
// The caller must have taken it out of the maps first, since the pointer may be dangling
// afterwards.
void DataCollection::releaseDataset(Dataset* dataset)
{
    dataset->unrefer();
    if (dataset->isRefered())
        return;
    dataset->deleteDependingDatasetsRecursively();
    delete dataset;
}

// --- Basic datasets -----------------------------------------------------

bool DataCollection::isAcceptable(Dataset* dataset)
{
    // hasKnownAncestor covers hasNoKnownSourceDatasets at every depth.
    return dataset && !isDatasetExistant(dataset) && dataset->isInputOk() &&
           !hasBasicDatasetsAsDependingDatasets(dataset) && !hasKnownAncestor(dataset);
}

// Walks up the sources from the dataset. Example: X is outside the collection and built on the
// held A, and the new dataset is built on X. X is not held, so it is queued; its source A is held,
// so the answer is true.
bool DataCollection::hasKnownAncestor(Dataset* dataset)
{
    // Releasing a held dataset deletes everything built on it outside the
    // collection: a basic dataset built on one, even through outside
    // datasets, would be deleted under the collection.
    std::vector<Dataset*> pending{dataset};
    // Keeps a source that is reached by several paths from being walked more than once.
    std::set<Dataset*> seen{dataset};
    while (!pending.empty()) {
        DependentDataset* d = asDependent(pending.back());
        pending.pop_back();
        if (!d)
            continue;
        for (Dataset* s : d->getSourceDatasets()) {
            if (isDatasetExistant(s))
                return true;
            if (seen.insert(s).second)
                pending.push_back(s);
        }
    }
    return false;
}

bool DataCollection::addBasicDataset(Dataset* dataset, std::string datasetName)
{
    // An empty name must be refused because getBasicDatasetName returns an empty string for "not
    // held". On failure nothing is stored or referred to, and the dataset stays with the caller.
    if (datasetName.empty() || isDatasetExistant(datasetName) || !isAcceptable(dataset))
        return false;
    basicDatasets[datasetName] = dataset;
    dataset->refer();
    // Told only once the dataset is stored and referred to, so that a sensor looking it up from
    // refreshInput finds it.
    notifyWaitingSensors();
    return true;
}

// Reserves the name with an EmptyDataset, which the isBasicDatasetSet checks recognise by its
// class name and report as not set.
bool DataCollection::addUnsetBasicDataset(std::string datasetName)
{
    auto* placeholder = new EmptyDataset();
    if (addBasicDataset(placeholder, std::move(datasetName)))
        return true;
    delete placeholder;
    return false;
}

// Puts a dataset in the place of an existing one under the same name. An unknown name is refused
// rather than added, and so is a dataset already held, which includes replacing one with itself.
bool DataCollection::replaceBasicDataset(std::string datasetName, Dataset* dataset)
{
    const auto it = basicDatasets.find(datasetName);
    if (it == basicDatasets.end() || !isAcceptable(dataset))
        return false;
    Dataset* old = it->second;
    // Registrations are keyed by the old pointer and are dropped here; a sensor that wants to
    // follow the new dataset has to register again.
    collectRegisteredSensors(old);
    // Only dependent datasets held by the collection are moved over to the new source. Those built
    // on the old dataset outside the collection stay with it and share its fate in releaseDataset.
    const std::vector<DependentDataset*> held = dependentDatasets.values();
    old->changeSourceDatasetOfGivenDependingDatasets(
        dataset, std::set<DependentDataset*>(held.begin(), held.end()));
    it->second = dataset;
    dataset->refer();
    // The sensors are told while the old dataset still exists, but after the name leads to the new
    // one. The iterator must not be used past this point, as a sensor may change the map.
    notifyAndRemoveCollectedSensors();
    releaseDataset(old);
    return true;
}

bool DataCollection::setBasicDataset(std::string datasetName, Dataset* dataset)
{
    return replaceBasicDataset(std::move(datasetName), dataset);
}

// Swaps in a placeholder instead of erasing the entry, so the name and the dependent datasets held
// on it survive. Unknown and already unset names are left alone.
void DataCollection::unsetBasicDataset(std::string datasetName)
{
    if (!isBasicDatasetSet(datasetName))
        return;
    auto* placeholder = new EmptyDataset();
    if (!setBasicDataset(datasetName, placeholder))
        delete placeholder;
}

void DataCollection::unsetBasicDatasets()
{
    // The loop runs over a copy of the names, since each call can reach sensors that change the
    // map.
    for (const std::string& n : getBasicDatasetNames())
        unsetBasicDataset(n);
}

bool DataCollection::deleteBasicDataset(std::string datasetName)
{
    const auto it = basicDatasets.find(datasetName);
    if (it == basicDatasets.end())
        return false;
    Dataset* d = it->second;
    // Opens a level of collection that stays open across the nested deletions below. With one
    // dependent dataset the depth goes to 1 here, to 2 and back to 1 inside the nested call, and
    // to 0 at the end, where the sensors are told.
    collectRegisteredSensors(d);
    basicDatasets.erase(it);
    // Copied because deleting the dependent datasets can change the set being walked.
    const std::set<DependentDataset*> depending = d->getDependingDatasets();
    for (DependentDataset* dd : depending)
        if (dependentDatasets.contains(dd))
            deleteDependentDataset(dd);
    notifyAndRemoveCollectedSensors();
    releaseDataset(d);
    return true;
}

void DataCollection::deleteBasicDatasets()
{
    // The first entry is looked up afresh each time, as a deletion may change the map. The name is
    // passed by value and so outlives the erased entry.
    while (!basicDatasets.empty())
        deleteBasicDataset(basicDatasets.begin()->first);
}

Dataset* DataCollection::getBasicDataset(std::string datasetName)
{
    const auto it = basicDatasets.find(datasetName);
    return it == basicDatasets.end() ? nullptr : it->second;
}

// Searches by pointer through the whole map. At most one name can match, because a dataset already
// held is not accepted again.
std::string DataCollection::getBasicDatasetName(Dataset* dataset)
{
    if (!dataset)
        return {};
    for (const auto& entry : basicDatasets)
        if (entry.second == dataset)
            return entry.first;
    return {};
}

std::set<std::string> DataCollection::getBasicDatasetNames()
{
    std::set<std::string> names;
    for (const auto& entry : basicDatasets)
        names.insert(entry.first);
    return names;
}

int DataCollection::getBasicDatasetCount()
{
    return static_cast<int>(basicDatasets.size());
}

int DataCollection::getBasicDatasetMemoryUsage()
{
    int sum = 0;
    for (const auto& entry : basicDatasets)
        sum += entry.second->getMemoryUsage();
    return sum;
}

bool DataCollection::isBasicDatasetExistant(std::string datasetName)
{
    return basicDatasets.count(datasetName) > 0;
}

bool DataCollection::isBasicDatasetExistant(Dataset* dataset)
{
    return !getBasicDatasetName(dataset).empty();
}

bool DataCollection::isBasicDatasetSet(std::string datasetName)
{
    Dataset* d = getBasicDataset(std::move(datasetName));
    return d && d->getClassName() != "EmptyDataset";
}

bool DataCollection::isBasicDatasetSet(Dataset* dataset)
{
    return isBasicDatasetExistant(dataset) && dataset->getClassName() != "EmptyDataset";
}

// Repeats the admission tests on a held dataset, whose state may have changed since it was added.
// Only its direct sources are looked at here, whereas admission follows them to any depth.
bool DataCollection::isBasicDatasetValid(std::string datasetName)
{
    Dataset* d = getBasicDataset(std::move(datasetName));
    return d && d->isInputOk() && hasNoKnownSourceDatasets(d) &&
           !hasBasicDatasetsAsDependingDatasets(d);
}

// An empty collection counts as set; the same holds for the validity check below.
bool DataCollection::areBasicDatasetsSet()
{
    for (const auto& entry : basicDatasets)
        if (!isBasicDatasetSet(entry.first))
            return false;
    return true;
}

bool DataCollection::areBasicDatasetsValid()
{
    for (const auto& entry : basicDatasets)
        if (!isBasicDatasetValid(entry.first))
            return false;
    return true;
}

// --- Dependent datasets -------------------------------------------------

bool DataCollection::addDependentDataset(DependentDataset* dataset, std::string datasetName)
{
    if (!datasetName.empty() && isDatasetExistant(datasetName))
        return false;
    // Sources have to be held already, so a chain is added from the bottom up: with B built on the
    // basic A and C built on B, adding C before B fails. The source count is tested separately
    // because hasOnlyKnownSourceDatasets is also true for no sources.
    if (!dataset || !dataset->isDependent() || isDatasetExistant(dataset) || dataset->isRefered() ||
        !dataset->isInputOk() || dataset->getSourceDatasetCount() == 0 ||
        !hasOnlyKnownSourceDatasets(dataset) || hasBasicDatasetsAsDependingDatasets(dataset))
        return false;
    dependentDatasets.insert(dataset);
    dataset->refer();
    // An unnamed dataset cannot be found by name, so waiting sensors are not woken for it.
    if (!datasetName.empty()) {
        nameDependentDataset(dataset, datasetName);
        notifyWaitingSensors();
    }
    return true;
}

// Returns the dataset to use from now on: the one passed in if it is or becomes held, an
// equivalent one already held, or null if it was refused. In the last two cases the argument may
// have been deleted, so callers must go on with the result only.
DependentDataset* DataCollection::addDependentDatasetAndGetEquivalentDependentDataset(
    DependentDataset* dataset)
{
    if (!dataset)
        return nullptr;
    if (dependentDatasets.contains(dataset))
        return dataset;
    DependentDataset* held = getEquivalentDependentDataset(dataset);
    if (!held && addDependentDataset(dataset, ""))
        return dataset;
    // The caller handed the dataset over; one that somebody else still
    // refers to is left to that owner.
    if (!dataset->isRefered())
        delete dataset;
    return held;
}

DependentDataset* DataCollection::getEquivalentDependentDataset(DependentDataset* dataset)
{
    if (!dataset)
        return nullptr;
    for (DependentDataset* d : dependentDatasets.values())
        if (d->isDatasetEquivalent(dataset))
            return d;
    return nullptr;
}

bool DataCollection::isEquivalentDependentDatasetExistant(DependentDataset* dataset)
{
    return getEquivalentDependentDataset(dataset) != nullptr;
}

bool DataCollection::areDependentDatasetsEquivalent(DependentDataset* a, DependentDataset* b)
{
    return a && b && a->isDatasetEquivalent(b);
}

bool DataCollection::deleteDependentDataset(DependentDataset* dataset)
{
    if (!dataset || !dependentDatasets.contains(dataset))
        return false;
    // Depth first over what is built on the dataset, with a stack of our own:
    // a file can chain thousands of filters. Each dataset leaves the
    // collection when it is reached, and is released after everything built
    // on it (which its release would otherwise delete a second time); the
    // sensors are told once, before the dataset itself goes.
    struct Pending {
        DependentDataset* dataset;
        std::vector<DependentDataset*> depending;
    };
    std::vector<Pending> stack;
    std::vector<DependentDataset*> released;
    // Takes one dataset out of the collection and puts it on the stack. Both name maps are cleared
    // together because they mirror each other.
    auto enter = [&](DependentDataset* d) {
        collectRegisteredSensors(d);
        const auto named = dependentDatasetNames.find(d);
        if (named != dependentDatasetNames.end()) {
            namedDependentDatasets.erase(named->second);
            dependentDatasetNames.erase(named);
        }
        dependentDatasets.erase(d);
        const std::set<DependentDataset*>& depending = d->getDependingDatasets();
        // Popped from the back: reversed, they are visited in set order.
        stack.push_back({d, std::vector<DependentDataset*>(depending.rbegin(), depending.rend())});
    };
    // Example: B and C are built on A, and D on B. If B is visited before C, the released list
    // becomes D, B, C, A, so each dataset comes after those built on it.
    enter(dataset);
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.depending.empty()) {
            released.push_back(top.dataset);
            stack.pop_back();
            continue;
        }
        // Taken out and popped before enter runs: enter pushes onto the stack, which may move its
        // elements and leave top dangling.
        DependentDataset* next = top.depending.back();
        top.depending.pop_back();
        // Skips datasets outside the collection and those already entered by another path, so one
        // built on both B and C is released only once.
        if (dependentDatasets.contains(next))
            enter(next);
    }
    // The last one released is the dataset asked for.
    released.pop_back();
    // Each enter raised the depth by one, so each release lowers it by one. With the four datasets
    // above it falls from 4 to 1 in this loop, and the call after it reaches 0 and tells the
    // sensors, unless an outer deletion is still open. By then D, B and C may be gone, so
    // refreshInput must not rely on pointers to them.
    for (DependentDataset* d : released) {
        notifyAndRemoveCollectedSensors();
        releaseDataset(d);
    }
    notifyAndRemoveCollectedSensors();
    releaseDataset(dataset);
    return true;
}

bool DataCollection::deleteDependentDataset(std::string datasetName)
{
    DependentDataset* d = getDependentDataset(std::move(datasetName));
    return d && deleteDependentDataset(d);
}

void DataCollection::deleteDependentDatasets()
{
    // One deletion can take several datasets with it, so the front is read again each time instead
    // of iterating.
    while (!dependentDatasets.empty())
        deleteDependentDataset(dependentDatasets.front());
}

// Needed means that a sensor is registered for this very dataset. Those built on it are not
// consulted and leave the collection along with it.
void DataCollection::deleteDependentDatasetIfNotNeeded(DependentDataset* dataset)
{
    if (!dataset || !dependentDatasets.contains(dataset))
        return;
    const auto it = registeredSensors.find(dataset);
    if (it == registeredSensors.end() || it->second.empty())
        deleteDependentDataset(dataset);
}

void DataCollection::deleteDependentDatasetIfNotNeeded(std::string datasetName)
{
    deleteDependentDatasetIfNotNeeded(getDependentDataset(std::move(datasetName)));
}

DependentDataset* DataCollection::getDependentDataset(std::string datasetName)
{
    const auto it = namedDependentDatasets.find(datasetName);
    return it == namedDependentDatasets.end() ? nullptr : it->second;
}

std::string DataCollection::getDependentDatasetName(DependentDataset* dataset)
{
    const auto it = dependentDatasetNames.find(dataset);
    return it == dependentDatasetNames.end() ? std::string() : it->second;
}

// Writes both directions of the naming, which must stay in step. The caller has already checked
// that the name is free.
void DataCollection::nameDependentDataset(DependentDataset* dataset, const std::string& datasetName)
{
    namedDependentDatasets[datasetName] = dataset;
    dependentDatasetNames[dataset] = datasetName;
}

std::set<std::string> DataCollection::getNamedDependentDatasetNames()
{
    std::set<std::string> names;
    for (const auto& entry : namedDependentDatasets)
        names.insert(entry.first);
    return names;
}

int DataCollection::getDependentDatasetCount()
{
    return static_cast<int>(dependentDatasets.size());
}

int DataCollection::getNamedDependentDatasetCount()
{
    return static_cast<int>(namedDependentDatasets.size());
}

int DataCollection::getUnnamedDependentDatasetCount()
{
    // Holds because a dataset is named only after it has entered dependentDatasets, and loses its
    // name when it leaves.
    return getDependentDatasetCount() - getNamedDependentDatasetCount();
}

int DataCollection::getDependentDatasetMemoryUsage()
{
    int sum = 0;
    for (DependentDataset* d : dependentDatasets.values())
        sum += d->getMemoryUsage();
    return sum;
}

bool DataCollection::isDependentDatasetExistant(DependentDataset* dataset)
{
    return dataset && dependentDatasets.contains(dataset);
}

bool DataCollection::isDependentDatasetExistant(std::string datasetName)
{
    return namedDependentDatasets.count(datasetName) > 0;
}

bool DataCollection::isDependentDatasetSet(DependentDataset* dataset)
{
    if (!isDependentDatasetExistant(dataset))
        return false;
    // Every source, at any depth, must be a set basic dataset or a dependent
    // dataset of the collection; walked with a stack of our own, as chains
    // from a file can be long.
    std::vector<Dataset*> pending(1, dataset);
    std::set<Dataset*> seen{dataset};
    while (!pending.empty()) {
        DependentDataset* d = asDependent(pending.back());
        pending.pop_back();
        // The cast cannot have given null: the start and everything pushed later were found among
        // the held dependent datasets.
        for (Dataset* s : d->getSourceDatasets()) {
            if (!seen.insert(s).second)
                continue;
            // Basic datasets end the walk; a placeholder among them makes the whole chain count as
            // unset.
            if (isBasicDatasetExistant(s)) {
                if (!isBasicDatasetSet(s))
                    return false;
            } else if (isDependentDatasetExistant(asDependent(s))) {
                pending.push_back(s);
            } else {
                return false;
            }
        }
    }
    return true;
}

bool DataCollection::isDependentDatasetValid(DependentDataset* dataset)
{
    return isDependentDatasetExistant(dataset) && dataset->isDependent() && dataset->isInputOk() &&
           dataset->getSourceDatasetCount() > 0 && hasOnlyKnownSourceDatasets(dataset) &&
           !hasBasicDatasetsAsDependingDatasets(dataset);
}

// --- All datasets -------------------------------------------------------

Dataset* DataCollection::getDataset(std::string datasetName)
{
    // Names are checked against both kinds when a dataset is added, so the order of the two
    // lookups only decides which is tried first.
    if (Dataset* d = getBasicDataset(datasetName))
        return d;
    return getDependentDataset(std::move(datasetName));
}

std::string DataCollection::getDatasetName(Dataset* dataset)
{
    std::string n = getBasicDatasetName(dataset);
    if (n.empty())
        n = getDependentDatasetName(asDependent(dataset));
    return n;
}

std::set<std::string> DataCollection::getDatasetNames()
{
    std::set<std::string> names = getBasicDatasetNames();
    for (const auto& entry : namedDependentDatasets)
        names.insert(entry.first);
    return names;
}

int DataCollection::getDatasetCount()
{
    return getBasicDatasetCount() + getDependentDatasetCount();
}

int DataCollection::getDatasetMemoryUsage()
{
    return getBasicDatasetMemoryUsage() + getDependentDatasetMemoryUsage();
}

bool DataCollection::isDatasetExistant(std::string datasetName)
{
    return isBasicDatasetExistant(datasetName) || isDependentDatasetExistant(datasetName);
}

bool DataCollection::isDatasetExistant(Dataset* dataset)
{
    return isBasicDatasetExistant(dataset) || isDependentDatasetExistant(asDependent(dataset));
}

bool DataCollection::isDatasetSet(Dataset* dataset)
{
    return isBasicDatasetSet(dataset) || isDependentDatasetSet(asDependent(dataset));
}

bool DataCollection::isDatasetSet(std::string datasetName)
{
    Dataset* d = getDataset(std::move(datasetName));
    return d && isDatasetSet(d);
}

bool DataCollection::deleteDataset(std::string datasetName)
{
    // Both deletions are run before the results are combined, so a success in the first does not
    // skip the second.
    const bool basic = deleteBasicDataset(datasetName);
    const bool dependent = deleteDependentDataset(datasetName);
    return basic || dependent;
}

void DataCollection::makeValid()
{
    // By name, not by iterator: the sensors told of a deletion may change
    // the maps.
    for (const std::string& n : getBasicDatasetNames())
        if (isBasicDatasetExistant(n) && !isBasicDatasetValid(n))
            deleteBasicDataset(n);
    // Runs after the basic datasets, whose removal may already have taken dependent ones along.
    // Membership is tested before d is used, because an earlier deletion in this loop may have
    // removed it.
    for (DependentDataset* d : dependentDatasets.values())
        if (dependentDatasets.contains(d) && !isDependentDatasetValid(d))
            deleteDependentDataset(d);
}

void DataCollection::resetDatasetCaches(bool keepBasicCaches)
{
    for (const auto& entry : basicDatasets) {
        Dataset* d = entry.second;
        auto* cached = d->isCached() ? dynamic_cast<CachedDataset*>(d) : nullptr;
        // With keepBasicCaches, or for a basic dataset without a cache of its own, only the
        // datasets built on it are reset. Dependent datasets are not looped over here; they are
        // reached through their basic sources.
        if (keepBasicCaches || !cached)
            d->resetCacheOfDependingDatasets();
        else
            cached->resetCache();
    }
}

// --- Sensors ------------------------------------------------------------

void DataCollection::registerSensorForDataset(Sensor* sensor, Dataset* dataset)
{
    // A request for a dataset that is not held is ignored without notice. A registration lasts
    // until it is withdrawn or the dataset is removed or replaced.
    if (sensor && isDatasetExistant(dataset))
        registeredSensors[dataset].insert(sensor);
}

void DataCollection::registerSensorForWaiting(Sensor* sensor)
{
    if (sensor)
        waitingSensors.insert(sensor);
}

void DataCollection::unregisterSensorForDataset(Sensor* sensor, Dataset* dataset)
{
    const auto it = registeredSensors.find(dataset);
    if (it == registeredSensors.end())
        return;
    it->second.erase(sensor);
    // Empty sets are dropped, so an entry in the map means that at least one sensor is registered.
    if (it->second.empty())
        registeredSensors.erase(it);
}

void DataCollection::unregisterSensorForWaiting(Sensor* sensor)
{
    waitingSensors.erase(sensor);
}

void DataCollection::unregisterSensor(Sensor* sensor)
{
    for (auto it = registeredSensors.begin(); it != registeredSensors.end();) {
        it->second.erase(sensor);
        it = it->second.empty() ? registeredSensors.erase(it) : std::next(it);
    }
    waitingSensors.erase(sensor);
    // A sensor going away during a deletion must not be told at its end.
    collectedSensors.erase(sensor);
}

void DataCollection::unregisterAllSensors()
{
    registeredSensors.clear();
    waitingSensors.clear();
}

// Returns a copy, so a caller may unregister sensors while going through it.
std::set<Sensor*> DataCollection::getRegisteredSensorsForDataset(Dataset* dataset)
{
    const auto it = registeredSensors.find(dataset);
    return it == registeredSensors.end() ? std::set<Sensor*>() : it->second;
}

void DataCollection::collectRegisteredSensors(Dataset* dataset)
{
    // Counted even if no sensor is registered, so each call must be matched by one to
    // notifyAndRemoveCollectedSensors; a missing one would hold back later notifications.
    ++collectionDepth;
    const auto it = registeredSensors.find(dataset);
    if (it == registeredSensors.end())
        return;
    // Being a set, it merges repeats: a sensor registered for three of the removed datasets is
    // told once.
    collectedSensors.insert(it->second.begin(), it->second.end());
    registeredSensors.erase(it);
}

void DataCollection::notifyAndRemoveCollectedSensors()
{
    if (--collectionDepth > 0)
        return;
    collectionDepth = 0;
    // Moved to a local set before anyone is told, because refreshInput may start another removal
    // that collects sensors anew. A moved-from set has unspecified contents, hence the clear that
    // follows.
    const std::set<Sensor*> told = std::move(collectedSensors);
    collectedSensors.clear();
    for (Sensor* s : told)
        s->refreshInput();
}

void DataCollection::notifyWaitingSensors()
{
    // A told sensor leaves (or re-enters) the set: continue after it by
    // value, never through an iterator the call may have invalidated.
    auto it = waitingSensors.begin();
    while (it != waitingSensors.end()) {
        Sensor* s = *it;
        s->refreshInput();
        // Compares the pointer value only, so it works even if s has left the set. If s1 removes
        // itself and s2 while being told, the next one is s3; a sensor that re-enters is not told
        // twice in the same pass.
        it = waitingSensors.upper_bound(s);
    }
}

// Looks one level down only. Together with the source checks it keeps one basic dataset from being
// built directly on another.
bool DataCollection::hasBasicDatasetsAsDependingDatasets(Dataset* dataset)
{
    if (!dataset)
        return false;
    for (DependentDataset* d : dataset->getDependingDatasets())
        if (isBasicDatasetExistant(d))
            return true;
    return false;
}

bool DataCollection::hasKnownDependingDatasets(Dataset* dataset)
{
    if (!dataset)
        return false;
    for (DependentDataset* d : dataset->getDependingDatasets())
        if (isDatasetExistant(d))
            return true;
    return false;
}

bool DataCollection::hasNoKnownSourceDatasets(Dataset* dataset)
{
    DependentDataset* d = asDependent(dataset);
    if (!d)
        return true;
    for (Dataset* s : d->getSourceDatasets())
        if (isDatasetExistant(s))
            return false;
    return true;
}

// A dataset without sources passes, since there is nothing unknown to find.
bool DataCollection::hasOnlyKnownSourceDatasets(Dataset* dataset)
{
    DependentDataset* d = asDependent(dataset);
    if (!d)
        return true;
    for (Dataset* s : d->getSourceDatasets())
        if (!isDatasetExistant(s))
            return false;
    return true;
}

}  // namespace vorl
