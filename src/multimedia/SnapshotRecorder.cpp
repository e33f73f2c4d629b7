/*
 * Gives the recorder interface one place for its destructor and moc code.
 */
#include "multimedia/SnapshotRecorder.h"

krv::SnapshotRecorder::~SnapshotRecorder() = default;

#include "moc_SnapshotRecorder.cpp"
