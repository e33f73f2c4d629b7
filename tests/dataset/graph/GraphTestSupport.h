#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "dataset/Dataset.h"
#include "dataset/DependentDataset.h"
#include "dataset/ROICachedDataset.h"

namespace vorl::graphtest {

inline DatasetCoordinates dc(int x, int y = 0, int z = 0, int t = 0, int f = 0)
{
    return DatasetCoordinates(x, y, z, t, f);
}

inline DatasetBoundingBox box(const DatasetCoordinates& lo, const DatasetCoordinates& hi)
{
    return DatasetBoundingBox(lo, hi);
}

// A new dataset of the given size and type, filled by value(x, y, z, t, f).
inline Dataset* makeDataset(const DatasetCoordinates& size, VORLElementType type,
                            const std::function<double(const DatasetCoordinates&)>& value,
                            const DatasetWorldEmbedding& embedding = DatasetWorldEmbedding())
{
    auto* d = new Dataset(true);
    d->newDataset(size, type, embedding);
    for (auto it = d->getStartCoordinatesIterator(); it.valid; d->incrementCoordinatesIterator(it))
        d->setElement<double>(it.coordinates, value(it.coordinates));
    return d;
}

// Records reports and cancels at a chosen report.
class RecordingProgress : public Progress {
public:
    explicit RecordingProgress(int cancelAtReport = -1) : cancelAt(cancelAtReport) {}
    void report(double fraction) override
    {
        reports.push_back(fraction);
        if (static_cast<int>(reports.size()) == cancelAt)
            cancel();
    }
    std::vector<double> reports;
    int cancelAt;
};

// A ROI-cached dataset whose element at (x, y, z) is x + 100 y + 10000 z,
// counting its calculations; protected members made reachable for tests.
class CountingROIDataset : public ROICachedDataset {
public:
    CountingROIDataset() { className = "CountingROIDataset"; }
    using ROICachedDataset::initializeDataset;
    using ROICachedDataset::reshapeCache;
    int calculations = 0;
    std::vector<DatasetCoordinates> calculated;

protected:
    bool calculateElement(const DatasetCoordinates& c) override
    {
        ++calculations;
        calculated.push_back(c);
        setElementReference(c, c[0] + 100.0 * c[1] + 10000.0 * c[2]);
        setElementCacheStatus(c, true);
        return true;
    }
};

// A dependent dataset that adds 1 to its first source and counts how often
// its input was evaluated (once per update).
class ProbeDataset : public DependentDataset {
public:
    ProbeDataset() { className = "ProbeDataset"; }
    bool isInputOk() const override
    {
        ++inputChecks;
        return DependentDataset::isInputOk();
    }
    mutable int inputChecks = 0;

protected:
    bool calculateElement(const DatasetCoordinates& c) override
    {
        setElementReference(c, sourceDatasets.front()->getElement<double>(c) + 1.0);
        setElementCacheStatus(c, true);
        return true;
    }
    bool readDatasetSpecificValue(std::string, std::istream&) override { return false; }
    void writeDatasetSpecificValues(std::ostream&) override {}
    void setParametersFromTempFields() override {}
};

}  // namespace vorl::graphtest
