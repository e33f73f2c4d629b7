#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// The state of one viewport in a snapshot: view kind, grey-value window,
// 2D slice and zoom, 3D camera, free planes and clipping box.
class CRViewportState : public InformationTreeNode {
public:
    explicit CRViewportState(const std::string& name = std::string());
    ~CRViewportState() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
