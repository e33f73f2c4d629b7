/*
 * Defines the geometry category with info as its lowest default level.
 */
#include "tools/analysis/AnalysisLog.h"

Q_LOGGING_CATEGORY(geometryAnalysisLog, "quorvane.analysis.geometry", QtInfoMsg)
