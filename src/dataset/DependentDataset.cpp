/*
 * Keeps a computed dataset in step with its sources and controls access to its cache. Each change
 * of sources unregisters from the old ones, edits the list, registers with the new ones and ends
 * in updateToChangedSourceDatasets, which derives the shape again and passes the change
 * downstream. That update stores its verdict in inputOk, which element access and announcements
 * consult instead of asking the sources again. The registrations are also the edges that
 * wouldCloseCycle follows, so the list and the registrations must change together. In text form
 * the sources appear as temporary IDs, and reading only collects these.
 */
#include "dataset/DependentDataset.h"

#include <cstring>
#include <iostream>

namespace vorl {

DependentDataset::DependentDataset()
    : ROICachedDataset(true), dynamicallyCached(true), inputOk(false)
{
    // The name is written as the "Type" entry and compared by isDatasetEquivalent, so a derived
    // class sets its own in its constructor.
    className = "DependentDataset";
    isDependentDataset = true;
}

DependentDataset::~DependentDataset()
{
    // Unregistering keeps the sources from holding a pointer to a destroyed object, so the listed
    // sources must still be alive here. The derived parts are already gone: virtual calls made on
    // the way no longer reach their overrides.
    removeSourceDatasets();
}

// A dependent source asks its own sources in turn, so one source without input anywhere up the
// chain makes the answer false. An empty list counts as no input.
bool DependentDataset::isInputOk() const
{
    if (sourceDatasets.empty())
        return false;
    for (Dataset* s : sourceDatasets)
        if (!s->isInputOk())
            return false;
    return true;
}

// The box goes to the sources unchanged, so it is taken to mean the same coordinates there. The
// sources hear of it before this dataset's own cache, which computes from them.
void DependentDataset::announceAccess(const DatasetBoundingBox& box)
{
    if (inputOk)
        for (Dataset* s : sourceDatasets)
            s->announceAccess(box);
    ROICachedDataset::announceAccess(box);
}

void DependentDataset::announceAccessToFullDataset()
{
    if (inputOk)
        for (Dataset* s : sourceDatasets)
            s->announceAccessToFullDataset();
    ROICachedDataset::announceAccessToFullDataset();
}

// Without valid input the caller gets an element of zero bytes instead of whatever the buffer held
// before.
void DependentDataset::getElementByBuffer(const DatasetCoordinates& c, void* buffer)
{
    if (inputOk)
        ROICachedDataset::getElementByBuffer(c, buffer);
    else
        std::memset(buffer, 0, static_cast<std::size_t>(memory->getElementByteSize()));
}

// Without valid input the write is dropped silently.
void DependentDataset::setElementByBuffer(const DatasetCoordinates& c, const void* buffer)
{
    if (inputOk)
        ROICachedDataset::setElementByBuffer(c, buffer);
}

// Searches downstream from this dataset through the registered dependents. If B reads from A and C
// reads from B, then asking A about C visits B, finds C among its dependents and returns true.
bool DependentDataset::wouldCloseCycle(Dataset* candidate) const
{
    if (!candidate)
        return false;
    if (candidate == this)
        return true;
    // Is the candidate downstream of this dataset?
    std::vector<const Dataset*> pending{this};
    // A dataset reached along two paths is queued only once, which also bounds the search.
    std::set<const Dataset*> seen{this};
    while (!pending.empty()) {
        const Dataset* d = pending.back();
        pending.pop_back();
        for (DependentDataset* next : d->getDependingDatasets()) {
            if (next == candidate)
                return true;
            if (seen.insert(next).second)
                pending.push_back(next);
        }
    }
    return false;
}

// All candidates are checked before anything changes, so one refused source leaves the old list
// whole. The dependents are updated twice: once when the old sources go and once when the new ones
// are in place.
bool DependentDataset::setSourceDatasets(std::vector<Dataset*> sources)
{
    for (Dataset* s : sources)
        if (wouldCloseCycle(s))
            return false;
    removeSourceDatasets();
    sourceDatasets = std::move(sources);
    claimSourceDatasets();
    updateToChangedSourceDatasets();
    return true;
}

// A null source is dropped by claimSourceDatasets, which leaves this dataset without input; the
// result is still true.
bool DependentDataset::setSourceDataset(Dataset* source)
{
    return setSourceDatasets(std::vector<Dataset*>{source});
}

Dataset* DependentDataset::getSourceDataset() const
{
    return sourceDatasets.empty() ? nullptr : sourceDatasets.front();
}

bool DependentDataset::changeSourceDataset(Dataset* oldSource, Dataset* newSource)
{
    if (wouldCloseCycle(newSource))
        return false;
    // Releasing walks the list, so it must come before the replacement; afterwards oldSource would
    // no longer be found and would stay registered. Editing in place keeps the order of the other
    // sources.
    releaseSourceDatasets();
    for (Dataset*& s : sourceDatasets)
        if (s == oldSource)
            s = newSource;
    claimSourceDatasets();
    updateToChangedSourceDatasets();
    return true;
}

void DependentDataset::removeSourceDatasets()
{
    releaseSourceDatasets();
    sourceDatasets.clear();
    updateToChangedSourceDatasets();
}

// The order matters: the determine methods consult inputOk, so it is set first, and the dependents
// come last because they derive their own shape from the finished one.
void DependentDataset::updateToChangedSourceDatasets()
{
    inputOk = isInputOk();
    if (inputOk) {
        const DatasetWorldEmbedding embedding = determineWorldEmbedding();
        const VORLElementType type = determineElementType();
        const DatasetCoordinates newSize = determineSize();
        initializeDataset(newSize, type, embedding);
        // setDynamicallyCached only stores the flag, so a change takes effect here, at the next
        // source update.
        if (!dynamicallyCached)
            reshapeCacheToFullDataset();
        checkParametersRegardingTheSourceDatasets();
    } else {
        reset();
    }
    updateDependingDatasets();
}

// Takes the smallest extent on each axis, so that a coordinate inside the result exists in every
// source: (256, 256, 100, 1, 1) and (256, 200, 120, 1, 1) give (256, 200, 100, 1, 1).
DatasetCoordinates DependentDataset::determineSize()
{
    if (!inputOk)
        return DatasetCoordinates(0, 0, 0, 0, 0);
    DatasetCoordinates s = sourceDatasets.front()->getSize();
    for (std::size_t i = 1; i < sourceDatasets.size(); ++i) {
        const DatasetCoordinates o = sourceDatasets[i]->getSize();
        for (int k = 0; k < 5; ++k)
            if (o[k] < s[k])
                s[k] = o[k];
    }
    return s;
}

// The element type, like the world embedding below, comes from the first source alone, so the
// order of the sources matters.
VORLElementType DependentDataset::determineElementType()
{
    return inputOk ? sourceDatasets.front()->getElementType() : VORL_NO_TYPE;
}

DatasetWorldEmbedding DependentDataset::determineWorldEmbedding()
{
    return inputOk ? sourceDatasets.front()->getWorldEmbedding() : DatasetWorldEmbedding();
}

void DependentDataset::checkParametersRegardingTheSourceDatasets() {}

void DependentDataset::initializeTempFields()
{
    tempId = -1;
}

// Nulls are removed before registering, so the other methods can use the entries unchecked. Later
// sources move up: {A, null, B} becomes {A, B}.
void DependentDataset::claimSourceDatasets()
{
    std::vector<Dataset*> kept;
    kept.reserve(sourceDatasets.size());
    for (Dataset* s : sourceDatasets)
        if (s)
            kept.push_back(s);
    sourceDatasets.swap(kept);
    for (Dataset* s : sourceDatasets)
        s->addDependingDataset(this);
}

void DependentDataset::releaseSourceDatasets()
{
    for (Dataset* s : sourceDatasets)
        if (s)
            s->removeDependingDataset(this);
}

void DependentDataset::buildTempIDListsFromReferences()
{
    tempSourceDatasetIDList.clear();
    for (Dataset* s : sourceDatasets)
        tempSourceDatasetIDList.push_back(s->getTempId());
}

void DependentDataset::clearTempIDLists()
{
    tempSourceDatasetIDList.clear();
}

// Sources are compared pairwise in order. Plain datasets must be the same object, while dependent
// ones may be separate objects of equal structure. Derived classes add their parameters to this
// test.
bool DependentDataset::isDatasetEquivalent(DependentDataset* other)
{
    if (!other || className != other->className ||
        sourceDatasets.size() != other->sourceDatasets.size())
        return false;
    for (std::size_t i = 0; i < sourceDatasets.size(); ++i) {
        Dataset* a = sourceDatasets[i];
        Dataset* b = other->sourceDatasets[i];
        if (a->isDependent() != b->isDependent())
            return false;
        if (!a->isDependent()) {
            if (a != b)
                return false;
        } else {
            auto* da = dynamic_cast<DependentDataset*>(a);
            auto* db = dynamic_cast<DependentDataset*>(b);
            if (!da || !db || !da->isDatasetEquivalent(db))
                return false;
        }
    }
    return true;
}

// The temporary fields are reset first, so entries absent from the section fall back to defaults.
// A name that nobody recognises costs only its line.
void DependentDataset::read(std::istream& in, bool)
{
    initializeTempFields();
    while (isEntry(in)) {
        const std::string name = readEntryName(in);
        if (name == "ID")
            tempId = readIntValue(in);
        else if (name == "DynamicallyCached")
            dynamicallyCached = readBoolValue(in);
        else if (name == "SourceDatasetIDList")
            tempSourceDatasetIDList = readIntList(in);
        else if (!readDatasetSpecificValue(name, in))
            skipCurrentLine(in);
    }
    setParametersFromTempFields();
}

void DependentDataset::write(std::ostream& out)
{
    // The IDs are all checked before the first entry goes out, so a refused dataset leaves no
    // partial section in the stream.
    buildTempIDListsFromReferences();
    for (int id : tempSourceDatasetIDList) {
        if (id < 0) {
            // -1 ends the list on reading: the sources behind it would be
            // lost without a trace.
            std::cerr << "Warning: " << className
                      << " not written: a source dataset has no ID." << std::endl;
            out.setstate(std::ios::failbit);
            clearTempIDLists();
            return;
        }
    }
    writeValue(out, "ID", tempId);
    writeValue(out, "Type", className);
    writeValue(out, "DynamicallyCached", dynamicallyCached);
    writeList(out, "SourceDatasetIDList", tempSourceDatasetIDList);
    writeDatasetSpecificValues(out);
    clearTempIDLists();
}

}  // namespace vorl
