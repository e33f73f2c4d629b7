#include "snapshots/SnapshotStage.h"
