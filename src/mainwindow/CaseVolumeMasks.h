#pragma once

#include "volumerender/VolumeMaskSource.h"

class KRV_ResourceManager;
class TreeWidgetWrapper;

// The masks of the current case for the 3D view's volume stages: the mask
// tree's structures in tree order, each with the dataset its mask resource
// holds and its display attributes from the case record.
class CaseVolumeMasks : public krv::VolumeMaskSource {
public:
    CaseVolumeMasks(const TreeWidgetWrapper* trees, KRV_ResourceManager* resources);

    QVector<krv::MaskEntry> volumeMasks() const override;

private:
    const TreeWidgetWrapper* trees;
    KRV_ResourceManager* resources;
};
