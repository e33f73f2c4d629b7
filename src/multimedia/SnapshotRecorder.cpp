#include "multimedia/SnapshotRecorder.h"

krv::SnapshotRecorder::~SnapshotRecorder() = default;
