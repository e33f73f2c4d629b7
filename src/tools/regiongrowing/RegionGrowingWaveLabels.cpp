// The log of wave labels written since a copy of the wave dataset was
// taken, so that an animated growth hands over each wave's new labels and
// the copy is brought up to date while the next wave grows.

#include "tools/regiongrowing/RegionGrowing.h"

#include "dataset/TImageDataset.h"

void IRGA::startWaveLabelLog(std::size_t limit)
{
    labelLog.on = waveState.waveDataset != nullptr;
    labelLog.labels.clear();
    labelLog.limit = limit;
}

void IRGA::stopWaveLabelLog()
{
    labelLog.on = false;
    decltype(labelLog.labels)().swap(labelLog.labels);
}

bool IRGA::takeWaveLabelLog(std::vector<IRGAH::WaveLabel>& labels)
{
    labels.clear();
    if (!labelLog.on)
        return false;
    // The storage of the last log taken is the next one's: no allocation
    // while the growth waits.
    labels.swap(labelLog.labels);
    return true;
}
