#pragma once

#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include "core/FileReadWrite.h"
#include "dataset/ROICachedDataset.h"

namespace vorl {

// A dataset computed from source datasets. It registers with each source so
// that source changes propagate to it, derives its size, element type and
// world embedding from the sources, and computes elements on demand in its
// ROI cache through calculateElement. Stored as entries of the sectioned
// text format, with the sources referenced by tempId.
//
// The sources form a graph without cycles: a source change that would make
// this dataset depend on itself is refused and leaves the sources as they
// were.
class DependentDataset : public ROICachedDataset, public FileReadWrite {
public:
    DependentDataset();
    ~DependentDataset() override;

    bool isInputOk() const override;
    void announceAccess(const DatasetBoundingBox& box) override;
    void announceAccessToFullDataset() override;
    void getElementByBuffer(const DatasetCoordinates& c, void* buffer) override;
    void setElementByBuffer(const DatasetCoordinates& c, const void* buffer) override;
    using ROICachedDataset::getElementByBuffer;
    using ROICachedDataset::setElementByBuffer;

    // Returns false (and changes nothing) when a source would close a cycle.
    bool setSourceDatasets(std::vector<Dataset*> sources);
    bool setSourceDataset(Dataset* source);
    std::vector<Dataset*> getSourceDatasets() const { return sourceDatasets; }
    Dataset* getSourceDataset() const;
    int getSourceDatasetCount() const { return static_cast<int>(sourceDatasets.size()); }
    // Every entry equal to oldSource becomes newSource (null removes it).
    bool changeSourceDataset(Dataset* oldSource, Dataset* newSource);
    void removeSourceDatasets();
    void updateToChangedSourceDatasets();

    bool isDynamicallyCached() const { return dynamicallyCached; }
    void setDynamicallyCached(bool dynamic) { dynamicallyCached = dynamic; }

    virtual bool isDatasetEquivalent(DependentDataset* other);

    // Reads the entries of this object's section; the sources are resolved
    // by the owning collection from tempSourceDatasetIDList.
    void read(std::istream& in, bool flag) override;
    // Writes the entries. A source without a tempId (< 0) cannot be
    // referenced: nothing is written, a diagnostic goes to the standard
    // error stream and the stream's failbit is set.
    void write(std::ostream& out) override;

    // IDs of the sources while a document is written or read.
    std::list<int> tempSourceDatasetIDList;

protected:
    virtual DatasetCoordinates determineSize();
    virtual VORLElementType determineElementType();
    virtual DatasetWorldEmbedding determineWorldEmbedding();
    virtual bool readDatasetSpecificValue(std::string name, std::istream& in) = 0;
    virtual void writeDatasetSpecificValues(std::ostream& out) = 0;
    virtual void checkParametersRegardingTheSourceDatasets();
    virtual void initializeTempFields();
    virtual void setParametersFromTempFields() = 0;

    void claimSourceDatasets();
    void releaseSourceDatasets();
    void buildTempIDListsFromReferences();
    void clearTempIDLists();
    // Would the candidate, as a source, make this dataset depend on itself?
    bool wouldCloseCycle(Dataset* candidate) const;

    // The FileReadWrite line helpers, open to the filter classes.
    using FileReadWrite::readBoolValue;
    using FileReadWrite::readDoubleCoordinatesValue;
    using FileReadWrite::readDoubleValue;
    using FileReadWrite::readIntValue;
    using FileReadWrite::writeValue;

    std::vector<Dataset*> sourceDatasets;
    bool dynamicallyCached;
    bool inputOk;
};

}  // namespace vorl
