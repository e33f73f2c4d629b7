// The filter datasets' sections on arbitrary text; the first byte picks the
// filter. Besides the sanitizers: what a section reads (and corrects) saves
// and reads again into an equal filter with the same text.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "dataset/CastDataset.h"
#include "dataset/ConstantDataset.h"
#include "dataset/DirectionFilteredVectorLengthDataset.h"
#include "dataset/GradientDataset.h"
#include "dataset/IntervalPlateauDataset.h"
#include "dataset/IntervalThresholdDataset.h"
#include "dataset/LinearTransformationDataset.h"
#include "dataset/ScaleDataset.h"
#include "dataset/SmoothDataset.h"
#include "dataset/VectorLengthDataset.h"

using namespace vorl;

namespace {

// The first input byte picks a filter kind and the rest is read as that filter's section. The
// filter is attached to a small shared source volume and saved; a second filter of the same kind
// reads the saved text, is attached to the same source and is saved in turn. Both texts must
// match, and where the filters hold data, their sizes and every voxel must match too. The order
// read, attach, save is the same for both, so anything attaching changes affects them alike.
const std::vector<std::function<DependentDataset*()>>& factories()
{
    // The position in this table is the meaning of the first input byte, taken modulo the ten
    // entries: 23 picks entry 3, the direction-filtered one. Reordering or inserting makes stored
    // inputs select other filters. Each call returns a new object that the caller must own.
    static const std::vector<std::function<DependentDataset*()>> all = {
        [] { return new CastDataset(); },
        [] { return new ConstantDataset(); },
        [] { return new VectorLengthDataset(); },
        [] { return new DirectionFilteredVectorLengthDataset(); },
        [] { return new GradientDataset(); },
        [] { return new IntervalPlateauDataset(); },
        [] { return new IntervalThresholdDataset(); },
        [] { return new LinearTransformationDataset(); },
        [] { return new ScaleDataset(); },
        [] { return new SmoothDataset(); },
    };
    return all;
}

Dataset& source()
{
    // Built on first use and never deleted, so the one volume outlives the filters attached to it
    // in every run.
    static Dataset* d = [] {
        auto* s = new Dataset(true);
        s->newDataset<short>(DatasetCoordinates(4, 3, 3, 1, 1), DatasetWorldEmbedding());
        // Each voxel holds its first coordinate minus its third, from 0 - 2 = -2 to 3 - 0 = 3, so
        // the filters meet negative, zero and positive values.
        for (auto it = s->getStartCoordinatesIterator(); it.valid; s->incrementCoordinatesIterator(it))
            s->setElement<int>(it, it.coordinates[0] - it.coordinates[2]);
        s->setTempId(0);
        return s;
    }();
    return *d;
}

std::string save(DependentDataset& filter)
{
    std::ostringstream out;
    out << filter;
    return out.str();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    for (std::size_t which = 0; which < factories().size(); ++which) {
        std::unique_ptr<DependentDataset> filter(factories()[which]());
        filter->setSourceDataset(&source());
        filter->setTempId(3);
        // The index is below the table size, so the target's modulo leaves it unchanged and the
        // section goes back to the filter kind that wrote it.
        vorl::fuzz::addSeed(add, std::string(1, char(which)) + save(*filter));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (vorl::fuzz::silenceStandardError(), true);
    (void)quiet;
    // Controls moves data and size past the selector byte, so the stream below starts at the
    // section text. An empty input yields 0 and picks the first filter.
    const vorl::fuzz::Controls c(data, size, 1);
    const auto& make = factories()[c.byte(0) % factories().size()];
    std::unique_ptr<DependentDataset> first(make());
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    in >> *first;
    first->setSourceDataset(&source());
    const std::string saved = save(*first);

    std::unique_ptr<DependentDataset> second(make());
    std::istringstream again(saved);
    again >> *second;
    second->setSourceDataset(&source());
    if (save(*second) != saved || second->hasData() != first->hasData())
        std::abort();
    // With no data in either filter there are no voxels to compare, and the matching texts are the
    // whole result.
    if (!first->hasData())
        return 0;
    // The loop below uses the first filter's coordinates to read the second, so the sizes must
    // agree first.
    if (second->getSize() != first->getSize())
        std::abort();
    for (auto it = first->getStartCoordinatesIterator(); it.valid; first->incrementCoordinatesIterator(it)) {
        const double x = first->getElement<double>(it.coordinates), y = second->getElement<double>(it.coordinates);
        // NaN is not equal to itself, so two NaNs at the same voxel are accepted explicitly; a NaN
        // on one side only aborts.
        if (!(x == y || (std::isnan(x) && std::isnan(y))))
            std::abort();
    }
    return 0;
}
