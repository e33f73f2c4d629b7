/*
 * Translates between the export, which speaks of positions in the snapshot bar, and the snapshot
 * manager, which works with ids. Each query fetches the list of shown snapshots anew, so a
 * position holds only until that list changes. To record, the chosen positions become ids in a
 * settings object, the manager is asked to start, and its signal during that call tells whether it
 * did. Without a manager the queries give empty values and recordings are refused.
 */
#include "snapshots/SnapshotExportRecorder.h"

#include "kernel/CRSnapshot.h"
#include "snapshots/SnapshotManager.h"

#include <algorithm>

namespace krv {

SnapshotExportRecorder::SnapshotExportRecorder(SnapshotManager* snapshots, QObject* parent)
    : SnapshotRecorder(parent), m_snapshots(snapshots)
{
    if (!m_snapshots)
        return;
    // The manager emits this from inside its recordSnapshots() or recordVideo(), once the playback
    // has accepted the job. The flag is therefore set before that call returns, and it is set
    // before the signal goes on to the receivers.
    connect(m_snapshots, &SnapshotManager::recordingBecameAbortable, this, [this] {
        m_started = true;
        emit recordingBecameAbortable();
    });
    connect(m_snapshots, &SnapshotManager::recordingFinished, this, &SnapshotRecorder::recordingFinished);
    // The list signal also follows deletions, moves and reloads, so receivers should read the list
    // again and not assume one more snapshot.
    connect(m_snapshots, &SnapshotManager::snapshotListChanged, this, &SnapshotRecorder::snapshotCreated);
}

int SnapshotExportRecorder::snapshotCount() const
{
    return m_snapshots ? m_snapshots->shownSnapshotIds().size() : 0;
}

QString SnapshotExportRecorder::snapshotName(int position) const
{
    const QList<SnapshotManager::IdType> ids = m_snapshots ? m_snapshots->shownSnapshotIds() : QList<int>();
    if (position < 0 || position >= ids.size())
        return {};
    kernel::CRSnapshot* node = m_snapshots->findSnapshot(ids[position]);
    return node ? QString::fromStdString(node->getAttributeName()) : QString();
}

QImage SnapshotExportRecorder::snapshotThumbnail(int position) const
{
    const QList<SnapshotManager::IdType> ids = m_snapshots ? m_snapshots->shownSnapshotIds() : QList<int>();
    if (position < 0 || position >= ids.size())
        return {};
    // Matched by id and not by index: the previews also contain snapshots without a thumbnail
    // resource, which the shown ids leave out, so the two lists can differ in length.
    for (const SnapshotManager::SnapshotPreview& preview : m_snapshots->guiPreviews())
        if (preview.id == ids[position])
            return preview.preview;
    return {};
}

bool SnapshotExportRecorder::isIdle() const
{
    return m_snapshots && m_snapshots->isPlaybackIdle();
}

int SnapshotExportRecorder::createInternalSnapshot()
{
    return m_snapshots ? m_snapshots->createSnapshot(SnapshotManager::Internal) : -1;
}

void SnapshotExportRecorder::deleteSnapshot(int id)
{
    if (m_snapshots && id >= 0)
        m_snapshots->deleteSnapshot(id);
}

void SnapshotExportRecorder::restoreSnapImmediate(int id, bool announce)
{
    if (m_snapshots && id >= 0)
        m_snapshots->restoreSnapImmediate(id, announce);
}

// The result is in bar order whatever the order of the choice. With shown ids 10, 11, 12, 13 and
// positions 3, 1, 1, 9 the sort gives 1, 1, 3, 9, the repeated 1 goes, 9 is out of range, and the
// ids are 11 and 13.
RecordingSettings SnapshotExportRecorder::settingsFor(const QSize& size, const QList<int>& positions,
                                                      StereoExportFormat stereo) const
{
    RecordingSettings settings;
    settings.frameSize = size;
    const QList<SnapshotManager::IdType> ids = m_snapshots ? m_snapshots->shownSnapshotIds() : QList<int>();
    QList<int> chosen = positions;
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    for (int position : chosen)
        if (position >= 0 && position < ids.size())
            settings.snapshotIds.append(ids[position]);
    // The grab composes the two stereo halves itself; the other formats are
    // drawn by the views from the stereo settings the export applies.
    switch (stereo) {
    case StereoExportFormat::OnTopOfEachOther:
        settings.stereoMode = 1;
        break;
    case StereoExportFormat::SideBySide:
        settings.stereoMode = 2;
        break;
    default:
        settings.stereoMode = 0;
        break;
    }
    return settings;
}

bool SnapshotExportRecorder::isRecording() const
{
    return m_snapshots && m_snapshots->playbackControl()->state() == SnapshotPlaybackControl::Recording;
}

bool SnapshotExportRecorder::recordSnapshots(const std::shared_ptr<FrameQueue>& queue,
                                             const PictureExportParameters& parameters, bool startWithCurrentView)
{
    if (!m_snapshots || !queue || !isIdle())
        return false;
    const RecordingSettings settings = settingsFor(parameters.size, parameters.snapshots, parameters.stereo);
    // Pictures can be recorded with no snapshot chosen as long as the current view is wanted.
    if (settings.snapshotIds.isEmpty() && !startWithCurrentView)
        return false;
    // Cleared before the call, since the flag may still be set from an earlier recording. Asking
    // isRecording() afterwards would miss a recording that has already ended.
    m_started = false;
    m_snapshots->recordSnapshots(queue, settings, startWithCurrentView);
    return m_started;
}

bool SnapshotExportRecorder::recordVideo(const std::shared_ptr<FrameQueue>& queue,
                                         const VideoExportParameters& parameters)
{
    if (!m_snapshots || !queue || !isIdle())
        return false;
    RecordingSettings settings = settingsFor(parameters.size, parameters.snapshots, parameters.stereo);
    // A video has no current view to fall back on, so it needs at least one snapshot that is still
    // shown.
    if (settings.snapshotIds.isEmpty())
        return false;
    settings.totalDurationMs = parameters.durationMs;
    settings.framesPerSecond = parameters.frameRate;
    m_started = false;
    m_snapshots->recordVideo(queue, settings);
    return m_started;
}

void SnapshotExportRecorder::stopRecording()
{
    // This check also covers a missing manager. A playback or mesh animation started from the
    // panel is left running.
    if (isRecording())
        m_snapshots->stopRecording();
}

}  // namespace krv

#include "moc_SnapshotExportRecorder.cpp"
