/*
 * Defines the shared attribute keys as global QStrings, so static initialisers in other source
 * files must not rely on them.
 */
#include "app/services/TreeItemAttributes.h"

const QString TW_ATT_NAME = QStringLiteral("TW_ATT_NAME");
const QString TW_ATT_COLOR = QStringLiteral("TW_ATT_COLOR");
const QString TW_ATT_TRANS = QStringLiteral("TW_ATT_TRANS");
const QString TW_ATT_VIS = QStringLiteral("TW_ATT_VIS");
const QString TW_ATT_CLIP = QStringLiteral("TW_ATT_CLIP");
const QString TW_ATT_SIZE = QStringLiteral("TW_ATT_SIZE");
