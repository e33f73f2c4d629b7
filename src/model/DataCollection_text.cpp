// The data collection's text file: basic names and named dependent datasets.
#include <functional>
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

DependentDataset* DataCollection::constructDependentDatasetFromType(std::string className)
{
    for (const FilterClass& c : filterClasses)
        if (className == c.name)
            return c.create();
    return nullptr;
}

void DataCollection::setIDsAndNames()
{
    int next = 0;
    for (const auto& entry : basicDatasets)
        entry.second->setTempId(next++);
    for (DependentDataset* d : dependentDatasets.values())
        d->setTempId(next++);
}

void DataCollection::unsetIDsAndNames()
{
    for (const auto& entry : basicDatasets)
        entry.second->setTempId(-1);
    for (DependentDataset* d : dependentDatasets.values())
        d->setTempId(-1);
}

void DataCollection::buildReferencesFromTempIDLists()
{
    std::map<int, Dataset*> byID{{-1, nullptr}};
    for (DependentDataset* d : dependentDatasets.values())
        for (int id : d->tempSourceDatasetIDList)
            byID.emplace(id, nullptr);
    for (const auto& entry : basicDatasets)
        byID[entry.second->getTempId()] = entry.second;
    for (DependentDataset* d : dependentDatasets.values())
        byID[d->getTempId()] = d;

    for (DependentDataset* d : dependentDatasets.values()) {
        std::vector<Dataset*> sources;
        bool resolved = true;
        for (int id : d->tempSourceDatasetIDList) {
            const auto it = byID.find(id);
            if (it == byID.end() || !it->second) {
                resolved = false;
                break;
            }
            sources.push_back(it->second);
        }
        // The dataset library refuses a source list that names the dataset
        // itself or closes a cycle: such a dataset keeps no sources, and
        // makeValid removes it with what is built on it.
        if (resolved)
            d->setSourceDatasets(sources);
    }
    for (DependentDataset* d : dependentDatasets.values())
        d->tempSourceDatasetIDList.clear();
}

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
    if (datasetName.empty() || id == -1)
        return;
    auto* placeholder = new EmptyDataset();
    placeholder->setTempId(id);
    if (!addBasicDataset(placeholder, datasetName))
        delete placeholder;
}

void DataCollection::readDependentSection(std::istream& in)
{
    const std::string datasetName = previewFollowingEntryStringValue("Name", in);
    DependentDataset* d = constructDependentDatasetFromType(previewFollowingEntryStringValue("Type", in));
    if (!d) {
        skipEntries(in);
        return;
    }
    in >> *d;
    if (!datasetName.empty() && isDatasetExistant(datasetName)) {
        delete d;
        return;
    }
    dependentDatasets.insert(d);
    if (!datasetName.empty())
        namedDependentDatasets[datasetName] = d;
    d->refer();
}

void DataCollection::read(std::istream& in, bool repair)
{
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
            skipEntries(in);
        }
    }
    buildReferencesFromTempIDLists();
    unsetIDsAndNames();
    if (repair)
        makeValid();
}

}  // namespace vorl
