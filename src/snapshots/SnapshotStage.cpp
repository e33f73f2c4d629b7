#include "snapshots/SnapshotStage.h"

#include "moc_SnapshotStage.cpp"
