#pragma once

#include <QMetaType>

#include "caselayer/AnnotationsData.h"

// The annotation record travels in the annotation input field's items and
// the analysis tools' signals under this name.
Q_DECLARE_METATYPE(AnnotationsData)
