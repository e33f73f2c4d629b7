#pragma once

#include <QString>

// Keys of the structure-tree columns and item attributes; each value is its own name.
extern const QString TW_ATT_NAME;
extern const QString TW_ATT_COLOR;
extern const QString TW_ATT_TRANS;
extern const QString TW_ATT_VIS;
extern const QString TW_ATT_CLIP;  // a Qt::CheckState
extern const QString TW_ATT_SIZE;
