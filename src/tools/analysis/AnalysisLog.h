#pragma once

#include <QLoggingCategory>

// The geometric analyses' per-measurement reports (pair kinds, end points,
// signed distances, containment tests). Off unless enabled, for instance
// with QT_LOGGING_RULES="quorvane.analysis.geometry.debug=true".
Q_DECLARE_LOGGING_CATEGORY(geometryAnalysisLog)
