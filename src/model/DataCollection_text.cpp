// The data collection's text file: basic names and named dependent datasets.
#include <algorithm>
#include <istream>
#include <map>
#include <ostream>
#include <vector>

#include "dataset/CastDataset.h"
#include "dataset/ConstantDataset.h"
#include "dataset/DirectionFilteredVectorLengthDataset.h"
#include "dataset/EmptyDataset.h"
#include "dataset/GradientDataset.h"
#include "dataset/IntervalPlateauDataset.h"
#include "dataset/IntervalThresholdDataset.h"
#include "dataset/LinearTransformationDataset.h"
#include "dataset/ScaleDataset.h"
#include "dataset/SmoothDataset.h"
#include "dataset/VectorLengthDataset.h"
#include "model/DataCollection.h"

namespace vorl {

namespace {

// Gives each filter class a plain function of one signature, so that the table below can hold a
// pointer to it. The object comes from new and belongs to the caller.
template <typename T>
DependentDataset* make()
{
    return new T();
}

struct FilterClass {
    const char* name;
    DependentDataset* (*create)();
};

// The filter classes a collection file may name, in full and case-sensitively.
const FilterClass filterClasses[] = {
    {"CastDataset", make<CastDataset>},
    {"ConstantDataset", make<ConstantDataset>},
    {"DirectionFilteredVectorLengthDataset", make<DirectionFilteredVectorLengthDataset>},
    {"GradientDataset", make<GradientDataset>},
    {"IntervalPlateauDataset", make<IntervalPlateauDataset>},
    {"IntervalThresholdDataset", make<IntervalThresholdDataset>},
    {"LinearTransformationDataset", make<LinearTransformationDataset>},
    {"ScaleDataset", make<ScaleDataset>},
    {"SmoothDataset", make<SmoothDataset>},
    {"VectorLengthDataset", make<VectorLengthDataset>},
};

}  // namespace

// Compares the name with the table entries in turn and returns a new object that the caller must
// insert or delete. An unknown name, the empty one included, gives null, on which
// readDependentSection passes over the section.
DependentDataset* DataCollection::constructDependentDatasetFromType(std::string className)
{
    for (const FilterClass& c : filterClasses)
        if (className == c.name)
            return c.create();
    return nullptr;
}

// Basic datasets are numbered first, in name order, then the dependent ones in arrival order: with
// basics "a" and "b" these get 0 and 1, and the first dependent dataset gets 2. Unnamed dependent
// datasets use up numbers too, although write gives them no section.
void DataCollection::setIDsAndNames()
{
    int next = 0;
    for (const auto& entry : basicDatasets)
        entry.second->setTempId(next++);
    for (DependentDataset* d : dependentDatasets.values())
        d->setTempId(next++);
}

// Puts back -1, which stands for no number, so that numbers from one read or write don't linger
// into the next.
void DataCollection::unsetIDsAndNames()
{
    for (const auto& entry : basicDatasets)
        entry.second->setTempId(-1);
    for (DependentDataset* d : dependentDatasets.values())
        d->setTempId(-1);
}

// Turns the source numbers noted while reading into pointers. It runs once all sections are in, so
// a dataset may name a source that comes later in the file.
void DataCollection::buildReferencesFromTempIDLists()
{
    std::map<int, Dataset*> byID{{-1, nullptr}};
    const std::vector<DependentDataset*> dependents = dependentDatasets.values();
    // Every number mentioned starts out as null; those that no dataset claims stay null and mark
    // the list as unresolvable.
    for (DependentDataset* d : dependents)
        for (int id : d->tempSourceDatasetIDList)
            byID.emplace(id, nullptr);
    // Assignment overwrites, so if a file gives one number twice, the later basic name wins, and a
    // dependent dataset wins over a basic one.
    for (const auto& entry : basicDatasets)
        byID[entry.second->getTempId()] = entry.second;
    for (DependentDataset* d : dependents)
        byID[d->getTempId()] = d;

    std::map<DependentDataset*, std::vector<Dataset*>> resolved;
    for (DependentDataset* d : dependents) {
        std::vector<Dataset*> sources;
        bool complete = true;
        for (int id : d->tempSourceDatasetIDList) {
            const auto it = byID.find(id);
            if (it == byID.end() || !it->second) {
                complete = false;
                break;
            }
            sources.push_back(it->second);
        }
        // A list is taken whole or not at all: one unknown number leaves the dataset without any
        // sources rather than with some missing.
        if (complete)
            resolved.emplace(d, std::move(sources));
        d->tempSourceDatasetIDList.clear();
    }

    // Sources first: a dataset linked before the ones it is built on would
    // update everything above it again at each later link.
    const std::map<DependentDataset*, int> depth = filterDepths(resolved);
    std::vector<DependentDataset*> linkOrder;
    for (DependentDataset* d : dependents)
        if (resolved.count(d))
            linkOrder.push_back(d);
    // Every key of resolved has a depth, so at() can't throw here. Datasets of equal depth stay in
    // arrival order.
    std::stable_sort(linkOrder.begin(), linkOrder.end(),
                     [&](DependentDataset* a, DependentDataset* b) { return depth.at(a) < depth.at(b); });
    for (DependentDataset* d : linkOrder) {
        // The dataset library refuses a source list that names the dataset
        // itself or closes a cycle; a chain deeper than its recursive checks
        // can take is not built. Such a dataset keeps no sources, and
        // makeValid removes it with what is built on it.
        if (depth.at(d) <= maximumFilterDepth)
            d->setSourceDatasets(resolved.at(d));
    }
}

std::map<DependentDataset*, int> DataCollection::filterDepths(
    const std::map<DependentDataset*, std::vector<Dataset*>>& sources)
{
    // Depth first with a stack of our own: one more than the deepest source,
    // basic datasets and datasets without sources at 0. A source met again
    // on the way (a cycle) counts as 0; that link is refused anyway.
    std::map<DependentDataset*, int> depth;
    // A negative depth marks a dataset still on the stack. If A is built on B and B on A, starting
    // at A, B sees A as 0 and gets 1, then A gets 2.
    auto sourceDepth = [&](Dataset* s) {
        const auto it = depth.find(asDependent(s));
        return it == depth.end() || it->second < 0 ? 0 : it->second;
    };
    // Static, because sourcesOf returns a reference that must outlive the call.
    static const std::vector<Dataset*> none;
    auto sourcesOf = [&](DependentDataset* d) -> const std::vector<Dataset*>& {
        const auto it = sources.find(d);
        return it == sources.end() ? none : it->second;
    };
    for (const auto& root : sources) {
        if (depth.count(root.first))
            continue;
        // Each stack element is a dataset and the index of its next source to look at.
        std::vector<std::pair<DependentDataset*, std::size_t>> stack{{root.first, 0}};
        depth[root.first] = -1;
        while (!stack.empty()) {
            DependentDataset* d = stack.back().first;
            const std::vector<Dataset*>& list = sourcesOf(d);
            // The index is advanced before anything is pushed, since emplace_back may move the
            // stack's elements. The list itself lives outside the stack and stays valid.
            const std::size_t next = stack.back().second++;
            if (next < list.size()) {
                DependentDataset* s = asDependent(list[next]);
                // Marking a source as it is pushed lets each dataset enter the stack only once, so
                // shared sources aren't walked again and cycles end.
                if (s && !depth.count(s)) {
                    depth[s] = -1;
                    stack.emplace_back(s, 0);
                }
                continue;
            }
            // All sources are finished or part of a cycle by now. A filter on a basic dataset gets
            // 1, and a filter on that one gets 2.
            int deepest = 0;
            for (Dataset* s : list)
                deepest = std::max(deepest, sourceDepth(s));
            depth[d] = deepest + 1;
            stack.pop_back();
        }
    }
    return depth;
}

// Numbers are set before the first section and taken back after the last, as the sections refer to
// each other by number.
void DataCollection::write(std::ostream& out)
{
    writeClassName(out, "File");
    writeValue(out, "Version", "2.1.0");
    writeClassName(out, "SMSM");
    writeValue(out, "Name", name);
    writeMap(out, "TextAttributes", textAttributes);
    setIDsAndNames();
    for (const auto& entry : basicDatasets) {
        writeClassName(out, "Basic");
        writeValue(out, "Name", entry.first);
        writeValue(out, "ID", entry.second->getTempId());
    }
    for (const auto& entry : namedDependentDatasets) {
        writeClassName(out, "Dependent");
        writeValue(out, "Name", entry.first);
        entry.second->write(out);
    }
    unsetIDsAndNames();
}

void DataCollection::skipEntries(std::istream& in)
{
    while (isEntry(in))
        skipCurrentLine(in);
}

void DataCollection::readBasicSection(std::istream& in)
{
    std::string datasetName;
    int id = -1;
    while (isEntry(in)) {
        const std::string key = readEntryName(in);
        if (key == "Name")
            datasetName = readStringValue(in);
        else if (key == "ID")
            id = readIntValue(in);
        else
            skipCurrentLine(in);
    }
    // Both entries are required, in either order; -1 can't serve as a number because it means
    // none.
    if (datasetName.empty() || id == -1)
        return;
    auto* placeholder = new EmptyDataset();
    placeholder->setTempId(id);
    // A refused placeholder is still owned here.
    if (!addBasicDataset(placeholder, datasetName))
        delete placeholder;
}

void DataCollection::readDependentSection(std::istream& in)
{
    // Name and type are looked up ahead, because the object must exist before it can read its own
    // section.
    const std::string datasetName = previewFollowingEntryStringValue("Name", in);
    DependentDataset* d = constructDependentDatasetFromType(previewFollowingEntryStringValue("Type", in));
    if (!d) {
        skipEntries(in);
        return;
    }
    in >> *d;
    // Tested only after the object has read its entries, so that the stream is already past the
    // section when the duplicate is dropped.
    if (!datasetName.empty() && isDatasetExistant(datasetName)) {
        delete d;
        return;
    }
    // Entered directly rather than through addDependentDataset, since the sources are still bare
    // numbers at this point.
    dependentDatasets.insert(d);
    if (!datasetName.empty())
        nameDependentDataset(d, datasetName);
    // Takes the collection's own reference, the one given up on deletion.
    d->refer();
}

void DataCollection::read(std::istream& in, bool repair)
{
    // Dependent datasets go first, as they are built on the basic ones. The name stays as it was
    // if the file has no entry for it.
    deleteDependentDatasets();
    deleteBasicDatasets();
    // Every helper consumes at least one line or ends the stream, so the loop
    // ends on any input; a stream handed over in a failed state reads as
    // empty.
    while (in.good()) {
        if (!isClass(in)) {
            skipCurrentLine(in);
            continue;
        }
        const std::string section = readClassName(in);
        if (section == "SMSM") {
            while (isEntry(in)) {
                const std::string key = readEntryName(in);
                if (key == "Name")
                    name = readStringValue(in);
                else if (key == "TextAttributes")
                    textAttributes = readStringStringMap(in);
                else
                    skipCurrentLine(in);
            }
        } else if (section == "Basic") {
            readBasicSection(in);
        } else if (section == "Dependent") {
            readDependentSection(in);
        } else {
            // The "File" section with its version ends up here, so the version isn't checked.
            skipEntries(in);
        }
    }
    // Linking needs the numbers from the file, so they are reset only afterwards. Without repair,
    // datasets left without sources stay in the collection.
    buildReferencesFromTempIDLists();
    unsetIDsAndNames();
    if (repair)
        makeValid();
}

}  // namespace vorl
