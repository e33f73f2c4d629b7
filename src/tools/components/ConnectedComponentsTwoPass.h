#pragma once

#include "tools/components/ConnectedComponentsAnalyzer.h"

// The two-pass union-find labelling, on several threads for large volumes.
// Only the first time point of the input is labelled.
class ConnectedComponentsTwoPass : public ConnectedComponentsAnalyzer {
public:
    void analyze() override;
};
