#pragma once

#include <map>
#include <vector>

// Histograms by key: -1 the whole region or dataset, otherwise a slice
// coordinate along the chosen axis. Every vector has the call's bin count.
using HistogramMap = std::map<int, std::vector<double>>;
