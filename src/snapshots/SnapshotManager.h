#pragma once

#include "snapshots/ControlLocks.h"
#include "snapshots/SnapshotPlaybackControl.h"
#include "snapshots/SnapshotState.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

class KRV_ResourceManager;
class TextureImageDatabase;

namespace kernel {
class CRSegmentedStructure;
class CRSnapshot;
class CRSnapshotList;
}  // namespace kernel

namespace krv {

class SnapshotStage;
class SnapshotViewHost;

// The snapshots of the open project: stored views with a thumbnail each,
// nodes of the case record's "Snapshots" list. GUI snapshots are the user's
// and shown in the bars; Internal ones remember the view during an export
// and are never shown or counted. Restores, playback and recordings go to
// the playback control, which the manager owns. GUI thread only.
class SnapshotManager : public QObject {
    Q_OBJECT
public:
    using IdType = qint32;
    enum Category { GUI = 0, Internal = 1 };
    Q_ENUM(Category)

    struct SnapshotPreview {
        IdType id = -1;
        QImage preview;
    };

    SnapshotManager(KRV_ResourceManager* resources, TextureImageDatabase* textures, SnapshotViewHost* host,
                    SnapshotStage* stage);
    ~SnapshotManager() override;

    SnapshotPlaybackControl* playbackControl() const { return m_playback; }
    // The groups the snapshot list locks (export, playback, restoring the last).
    ControlLocks* locks() { return &m_locks; }

    // Also raises "NextSnapshotId" above every stored snapshot number, so a
    // new snapshot never takes the name of an existing one.
    void setSnapshotList(kernel::CRSnapshotList* list);
    kernel::CRSnapshotList* snapshotList() const { return m_list; }
    void clearSnapshotList();
    void reloadSnapshots();

    // -1 without a snapshot list.
    IdType createSnapshot(Category category);
    void deleteSnapshot(IdType id);
    // Internal snapshots of a running recording stay: the export restores
    // its view from them when it ends.
    void deleteAllSnapshots(Category category);
    void moveSnapshot(int fromIndex, int toIndex, Category category);
    // Moves a GUI snapshot to the list position of another, or to the end
    // when target is -1; bars address snapshots by id, since snapshots they
    // cannot show would shift positions.
    void moveSnapshotToPlaceOf(IdType moving, IdType target);
    kernel::CRSnapshot* findSnapshot(IdType id) const;
    int snapshotCount() const;
    IdType snapshotIdAt(Category category, int index) const;
    QList<IdType> snapshotIds(Category category) const;
    // The GUI snapshots the bars show (those with a loaded thumbnail).
    QList<IdType> shownSnapshotIds() const;
    QList<SnapshotPreview> guiPreviews() const;
    QList<SnapshotState> viewStatesFor(const QList<IdType>& ids) const;
    QList<SnapshotState> viewStatesAt(Category category, QList<int> indices) const;

    bool restoreSnapshots(const QList<IdType>& ids, const PlaybackRequest& request);
    bool animateMeshes(const QList<IdType>& ids, int stepDurationMs);
    void restoreSnapshotAnimated(IdType id);
    void restoreFirstSnapshot();
    // The settings' snapshotIds when given, else its snapshotIndices as GUI
    // category indices.
    void recordSnapshots(const std::shared_ptr<SnapshotFrameQueue>& queue, const RecordingSettings& settings,
                         bool withCurrentView);
    void recordVideo(const std::shared_ptr<SnapshotFrameQueue>& queue, const RecordingSettings& settings);
    void stopPlayback();
    void stopRecording();
    bool isPlaybackIdle() const;

    static Category categoryOf(kernel::CRSnapshot& node);
    static IdType idOf(kernel::CRSnapshot& node);
    // The compiled-in picture of a snapshot whose thumbnail is missing.
    static QImage placeholderPicture();

signals:
    void viewUpdateRequested();
    void snapshotCreated(krv::SnapshotManager::Category category, QImage thumbnailData,
                         krv::SnapshotManager::IdType id);
    void snapshotDeleted(krv::SnapshotManager::Category category, krv::SnapshotManager::IdType id);
    void cleared();
    void guiSnapshotsAvailable(bool snapshotsExist);
    // Also after restores and loads, which change nothing the project keeps.
    void snapshotListChanged();
    // The user's snapshots were taken, deleted or reordered: an edit of the
    // project. Internal snapshots and restores never raise it.
    void snapshotsEdited();
    void playbackActiveChanged(bool active);
    void refreshVolumeRenderer(krv::VisibilityApplicationContext3D context);
    void recordingBecameAbortable();
    void recordingFinished();

public slots:
    void restoreSnapImmediate(krv::SnapshotManager::IdType id, bool snapListChangedSignal);
    void restoreSnapImmediate(krv::SnapshotManager::IdType id) { restoreSnapImmediate(id, true); }
    void removeMeshFromSnapshots(kernel::CRSegmentedStructure* structure);
    void updateFeatureAvailability();

private:
    std::vector<kernel::CRSnapshot*> entries() const;
    QImage thumbnailOf(IdType id, bool* shown) const;
    void announce();
    void repairFreePlanes(kernel::CRSnapshot& node);
    void raiseNextSnapshotId();
    void releaseTexture(const std::string& hash);
    QList<SnapshotState> recordingStates(const RecordingSettings& settings) const;

    KRV_ResourceManager* m_resources;
    TextureImageDatabase* m_textures;
    SnapshotViewHost* m_host;
    SnapshotPlaybackControl* m_playback;
    kernel::CRSnapshotList* m_list = nullptr;
    ControlLocks m_locks;
    // "NextSnapshotId" before and after each Internal snapshot was taken, so
    // deleting it puts the counter back when nothing was taken since.
    std::map<IdType, std::pair<unsigned, unsigned>> m_internalCounters;
};

}  // namespace krv
