#pragma once

#include "multimedia/SnapshotRecorder.h"
#include "snapshots/SnapshotState.h"

namespace krv {

class SnapshotManager;

// The picture and video export's view of the snapshots: positions are those
// of the snapshot bar (snapshots with a shown thumbnail), handed to the
// manager as ids so a snapshot that cannot be shown never shifts the choice.
// The recording itself is the manager's playback control.
class SnapshotExportRecorder : public SnapshotRecorder {
    Q_OBJECT
public:
    explicit SnapshotExportRecorder(SnapshotManager* snapshots, QObject* parent = nullptr);
    SnapshotManager* snapshotManager() const { return m_snapshots; }

    int snapshotCount() const override;
    QString snapshotName(int position) const override;
    QImage snapshotThumbnail(int position) const override;
    bool isIdle() const override;
    int createInternalSnapshot() override;
    void deleteSnapshot(int id) override;
    void restoreSnapImmediate(int id, bool announce) override;
    bool recordSnapshots(const std::shared_ptr<FrameQueue>& queue, const PictureExportParameters& parameters,
                         bool startWithCurrentView) override;
    bool recordVideo(const std::shared_ptr<FrameQueue>& queue, const VideoExportParameters& parameters) override;
    void stopRecording() override;

    // The recording's settings for the chosen bar positions (out-of-range
    // ones dropped, ascending) and the stereo composition of the frame grab.
    RecordingSettings settingsFor(const QSize& size, const QList<int>& positions, StereoExportFormat stereo) const;

private:
    bool isRecording() const;

    SnapshotManager* m_snapshots;
    // Set when the manager reports a recording begun (a short one may already
    // have ended by the time the call returns).
    bool m_started = false;
};

}  // namespace krv
