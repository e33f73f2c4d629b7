#pragma once

#include <QColor>
#include <QVector>

#include "dataset/ImageDatasetPtr.h"

namespace krv {

// One mask structure of the case as the volume stages see it: its dataset
// (held for as long as a computation uses it) and its display attributes.
struct MaskEntry {
    vorl::ImageDatasetPtr mask;
    QColor color;
    int transparency = 0;
    bool clipping = false;
    bool visible = false;
};

// Where the volume chain reads the masks of the current case, in tree order;
// asked again at every start so that the list follows the case.
class VolumeMaskSource {
public:
    virtual ~VolumeMaskSource() = default;
    virtual QVector<MaskEntry> volumeMasks() const = 0;
};

}  // namespace krv
