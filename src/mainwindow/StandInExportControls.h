#pragma once

#include "multimedia/SnapshotRecorder.h"

namespace krv {

class SnapshotManager;

// The snapshot recording of the picture and video export, until the snapshot
// module arrives: the stand-in snapshot manager lists no snapshots and
// records nothing, so no export starts.
class StandInSnapshotRecorder : public SnapshotRecorder {
    Q_OBJECT
public:
    explicit StandInSnapshotRecorder(SnapshotManager* snapshots, QObject* parent = nullptr)
        : SnapshotRecorder(parent), m_snapshots(snapshots)
    {
    }
    SnapshotManager* snapshotManager() const { return m_snapshots; }

    int snapshotCount() const override { return 0; }
    QString snapshotName(int) const override { return {}; }
    QImage snapshotThumbnail(int) const override { return {}; }
    bool isIdle() const override { return false; }
    int createInternalSnapshot() override { return 0; }
    void deleteSnapshot(int) override {}
    void restoreSnapImmediate(int, bool) override {}
    bool recordSnapshots(const std::shared_ptr<FrameQueue>&, const PictureExportParameters&, bool) override
    {
        return false;
    }
    bool recordVideo(const std::shared_ptr<FrameQueue>&, const VideoExportParameters&) override { return false; }
    void stopRecording() override {}

private:
    SnapshotManager* m_snapshots;
};

}  // namespace krv
