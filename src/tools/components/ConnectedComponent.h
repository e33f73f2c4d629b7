#pragma once

#include <cstdint>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"

// One labelled region as the labelling run found it, handed out by value.
// Edits change the `active` flag only; size, value, seed and box stay as
// labelled.
class ConnectedComponent {
public:
    explicit ConnectedComponent(int label = -1) : id(label), seed(0, 0, 0, 0, 0) {}
    virtual ~ConnectedComponent() = default;
    ConnectedComponent(const ConnectedComponent&) = default;
    ConnectedComponent(ConnectedComponent&&) = default;
    ConnectedComponent& operator=(const ConnectedComponent&) = default;
    ConnectedComponent& operator=(ConnectedComponent&&) = default;

    // On each of x, y and z the lower corner takes the smaller and the upper
    // corner the larger coordinate.
    void extendBoundingBox(const vorl::DatasetCoordinates& c);

    int voxelCount = -1;
    int id;
    double value = 0.0;
    bool touchesBorder = false;
    bool active = true;
    vorl::DatasetCoordinates seed;
    vorl::DatasetBoundingBox boundingBox;
};
