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
    // Room for the most a log holds, taken now (its pages come as they are
    // first written): a log that grew with the waves was moved to fresh
    // memory again and again while the growth waited.
    labelLog.labels.reserve(limit);
}

void IRGA::stopWaveLabelLog()
{
    labelLog.on = false;
    decltype(labelLog.labels)().swap(labelLog.labels);
}

bool IRGA::takeWaveLabelLog(IRGAH::WaveLabels& labels)
{
    labels.clear();
    if (!labelLog.on)
        return false;
    if (labels.capacity() < labelLog.limit)
        labels.reserve(labelLog.limit);
    // The storage of the last log taken is the next one's: no allocation
    // while the growth waits.
    labels.swap(labelLog.labels);
    return true;
}
