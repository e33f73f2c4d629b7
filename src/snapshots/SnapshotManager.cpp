/*
 * Keeps the snapshots of the open project: it creates, deletes, moves and announces the entries of
 * the project's snapshot list and hands their stored states to the playback control, which shows
 * or records them. The list is the single source of truth; ids, counts and previews are read from
 * it on each request. After a change, receivers are mostly told cleared() and then given the
 * remaining snapshots again. A snapshot is bound to a thumbnail resource, whose id is the
 * snapshot's id, and to texture pictures that are retained on creation and released on deletion.
 * Internal snapshots serve exports and stay out of the user's list.
 */
#include "snapshots/SnapshotManager.h"

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "pictures/TextureImageDatabase.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "snapshots/SnapshotStage.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cmath>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one. placeholderPicture() calls it too, as that static method can run before a
// manager exists.
static void initSnapshotResources()
{
    Q_INIT_RESOURCE(snapshots);
}

namespace krv {

namespace {

const QString kAvailability = QStringLiteral("Availablility");
const std::string kNamePrefix = "Snapshot ";

// By view: a key given as a literal builds no string (the mesh motion looks
// up three children of each of hundreds of structures every tick).
template <class T>
T* child(kernel::InformationTreeNode& node, std::string_view key)
{
    return dynamic_cast<T*>(node.findByPath(key));
}

std::string text(kernel::InformationTreeNode& node, const std::string& key)
{
    auto* attribute = child<kernel::ITStringAttribute>(node, key);
    return attribute ? attribute->getValue() : std::string();
}

// The number in "Snapshot <n>", or -1 for any other name.
long long snapshotNumber(const std::string& name)
{
    // Accepts one to ten digits after the prefix, which a long long holds without overflow.
    // "Snapshot 12" gives 12, while "Snapshot " with nothing behind it and "Snapshot 1a" give -1.
    if (name.compare(0, kNamePrefix.size(), kNamePrefix) != 0 || name.size() == kNamePrefix.size()
        || name.size() > kNamePrefix.size() + 10)
        return -1;
    long long number = 0;
    for (std::size_t i = kNamePrefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The angle between two plane vectors as the core library measures it.
double planeAngle(const double a[3], const double b[3])
{
    double u[3] = {a[0], a[1], a[2]}, v[3] = {b[0], b[1], b[2]};
    for (double* w : {u, v}) {
        const double length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        // An angle of 0 makes planeValid() reject the plane, so infinite or not-a-number
        // coordinates count as invalid.
        if (!std::isfinite(length))
            return 0.0;
        // A vector without length has no direction and is replaced by the x axis, which avoids the
        // division by zero. If all three points of a plane coincide, both vectors become that
        // axis, the angle is 0 and the plane is invalid.
        if (std::abs(length) <= 1e-7) {
            w[0] = 1;
            w[1] = w[2] = 0;
        } else {
            for (int i = 0; i < 3; ++i)
                w[i] /= length;
        }
    }
    // Rounding can push the product of two unit vectors slightly beyond 1, where acos gives
    // not-a-number.
    const double dot = std::clamp(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], -1.0, 1.0);
    return std::acos(dot);
}

// The two edges from the centre must span a plane: at an angle of 0 or of pi they lie on one line.
// Edges along y and x give pi/2 and are valid.
bool planeValid(const ViewportState& state, int plane)
{
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = state.freePlanePoint1[plane][i] - state.freePlaneCenter[plane][i];
        b[i] = state.freePlanePoint2[plane][i] - state.freePlaneCenter[plane][i];
    }
    const double angle = planeAngle(a, b);
    return std::abs(angle) >= 1e-8 && std::abs(angle - M_PI) >= 1e-8;
}

}  // namespace

SnapshotManager::SnapshotManager(KRV_ResourceManager* resources, TextureImageDatabase* textures,
                                 SnapshotViewHost* host, SnapshotStage* stage)
    : m_resources(resources), m_textures(textures), m_host(host)
{
    initSnapshotResources();
    // Qt looks up the argument types of queued signals by their written name, so the id is
    // registered with and without the namespace.
    qRegisterMetaType<krv::SnapshotManager::IdType>("SnapshotManager::IdType");
    qRegisterMetaType<krv::SnapshotManager::IdType>("krv::SnapshotManager::IdType");
    qRegisterMetaType<krv::SnapshotManager::Category>("krv::SnapshotManager::Category");
    qRegisterMetaType<krv::SnapshotPlaybackControl::State>("SnapshotPlaybackControl::State");
    m_playback = new SnapshotPlaybackControl(host, stage, this);
    connect(m_playback, &SnapshotPlaybackControl::refreshVolumeRenderer, this,
            &SnapshotManager::refreshVolumeRenderer);
    connect(m_playback, &SnapshotPlaybackControl::viewUpdateRequested, this, &SnapshotManager::viewUpdateRequested);
    connect(m_playback, &SnapshotPlaybackControl::finishedRecording, this, &SnapshotManager::recordingFinished);
    // Connected here, before outside receivers can connect. Qt calls slots in the order of
    // connection, so the locks are already up to date when the others hear of the changed list.
    connect(this, &SnapshotManager::snapshotListChanged, this, &SnapshotManager::updateFeatureAvailability);
    connect(m_playback, &SnapshotPlaybackControl::stateChanged, this,
            [this](SnapshotPlaybackControl::State state) {
                // Mesh animation and recording count as not playing here, so they do not check the
                // play button.
                emit playbackActiveChanged(state == SnapshotPlaybackControl::Playing);
            });
    updateFeatureAvailability();
}

SnapshotManager::~SnapshotManager() = default;

QImage SnapshotManager::placeholderPicture()
{
    initSnapshotResources();
    QImage picture(QStringLiteral(":/images/ajax-loader.png"));
    return picture;
}

SnapshotManager::Category SnapshotManager::categoryOf(kernel::CRSnapshot& node)
{
    // A missing or unknown category counts as GUI, so such a snapshot stays visible to the user.
    return text(node, "SnapshotCategory") == "Internal" ? Internal : GUI;
}

SnapshotManager::IdType SnapshotManager::idOf(kernel::CRSnapshot& node)
{
    const long id = krv::CaseEntries::resourceId(&node);
    // An id too large for IdType becomes -1 and is not cut to a number that might belong to
    // another snapshot.
    return id > std::numeric_limits<IdType>::max() ? -1 : IdType(id);
}

std::vector<kernel::CRSnapshot*> SnapshotManager::entries() const
{
    std::vector<kernel::CRSnapshot*> result;
    kernel::ITListDataContainer* list = m_list ? m_list->getEntries() : nullptr;
    if (!list)
        return result;
    // Children of another type are skipped, so a position in this result is not a position in the
    // list; moves go through indexOf() for that reason.
    for (int i = 0; i < int(list->getChildCount()); ++i)
        if (auto* snapshot = dynamic_cast<kernel::CRSnapshot*>(list->childAt(i)))
            result.push_back(snapshot);
    return result;
}

// The flag tells whether a resource exists for the id, not whether a real picture was found. A
// resource without a usable picture counts as shown and yields the placeholder; a missing resource
// gives a null image and false.
QImage SnapshotManager::thumbnailOf(IdType id, bool* shown) const
{
    *shown = false;
    if (id < 0 || !m_resources)
        return QImage();
    KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resourceOfId(m_resources, id);
    if (!resource)
        return QImage();
    *shown = true;
    auto* thumbnail = dynamic_cast<KRV_ResourceThumbnail*>(resource.get());
    if (thumbnail && !thumbnail->image().isNull())
        return thumbnail->image();
    return placeholderPicture();
}

// The counters go because their ids belong to the former list, and the next number is raised
// before receivers hear of the snapshots and may create one. No cleared() is emitted here, unlike
// in reloadSnapshots().
void SnapshotManager::setSnapshotList(kernel::CRSnapshotList* list)
{
    m_list = list;
    m_internalCounters.clear();
    raiseNextSnapshotId();
    announce();
}

void SnapshotManager::raiseNextSnapshotId()
{
    auto* next = m_list ? child<kernel::ITUIntAttribute>(*m_list, "NextSnapshotId") : nullptr;
    if (!next)
        return;
    long long highest = -1;
    for (kernel::CRSnapshot* snapshot : entries())
        highest = std::max(highest, snapshotNumber(snapshot->getKey()));
    // The stored number is only ever raised. With "Snapshot 3" and "Snapshot 7" in the list and 5
    // stored it becomes 8; with 9 stored it stays. The upper limit keeps highest + 1 from wrapping
    // to 0.
    if (highest >= 0 && highest < 0xffffffffll && (long long)next->getValue() <= highest)
        next->setValue(unsigned(highest + 1));
}

// Reports the snapshots in list order. guiSnapshotsAvailable(true) comes ahead of the first GUI
// snapshot, or false at the end if there was none, and one snapshotListChanged closes the run.
// Nothing is cleared here, so a caller whose receivers already hold snapshots emits cleared()
// first, or they would get them twice.
void SnapshotManager::announce()
{
    bool guiAnnounced = false;
    for (kernel::CRSnapshot* snapshot : entries()) {
        bool shown = false;
        const QImage picture = thumbnailOf(idOf(*snapshot), &shown);
        if (!shown)
            continue;
        const Category category = categoryOf(*snapshot);
        if (category == GUI && !guiAnnounced) {
            guiAnnounced = true;
            emit guiSnapshotsAvailable(true);
        }
        emit snapshotCreated(category, picture, idOf(*snapshot));
        // Announcing can write to the project: broken planes are corrected in the stored node.
        repairFreePlanes(*snapshot);
    }
    if (!guiAnnounced)
        emit guiSnapshotsAvailable(false);
    emit snapshotListChanged();
}

void SnapshotManager::clearSnapshotList()
{
    // The list is dropped before the signals, so a receiver that asks back during them finds no
    // snapshots.
    m_list = nullptr;
    m_internalCounters.clear();
    emit cleared();
    emit snapshotListChanged();
}

void SnapshotManager::reloadSnapshots()
{
    emit cleared();
    announce();
}

// Returns the new snapshot's id, or -1 before anything was changed. The thumbnail is rendered and
// the state written while the node is still outside the list; it is inserted when complete, and
// the signals come last.
SnapshotManager::IdType SnapshotManager::createSnapshot(Category category)
{
    kernel::ITListDataContainer* list = m_list ? m_list->getEntries() : nullptr;
    auto* next = m_list ? child<kernel::ITUIntAttribute>(*m_list, "NextSnapshotId") : nullptr;
    if (!list || !next || !m_resources)
        return -1;
    // Names key the entries: one already taken would replace its snapshot.
    std::string name = kNamePrefix + std::to_string(next->getValue());
    // With 4 stored and "Snapshot 4" already taken, the number moves on to 5 and is tried again.
    // The search ends at the largest unsigned value, so that it does not wrap to 0.
    while (list->findByPath(name) && next->getValue() < 0xffffffffu) {
        next->setValue(next->getValue() + 1);
        name = kNamePrefix + std::to_string(next->getValue());
    }
    // Read after taken names were skipped, so this is the number the new snapshot carries. For an
    // internal snapshot, deletion puts it back.
    const unsigned counterBefore = next->getValue();
    auto* node = new kernel::CRSnapshot(name);
    if (auto* stored = child<kernel::ITStringAttribute>(*node, "SnapshotCategory"))
        stored->setValue(category == Internal ? "Internal" : "GUI");

    KRV_ResourceThumbnail* thumbnail = m_resources->createThumbnailResource(QImage());
    m_resources->addResource(thumbnail);
    RecordingSettings settings;
    settings.frameSize = QSize(1600, 1200);
    thumbnail->setImage(m_playback->renderPicture(settings));
    if (auto* file = child<kernel::ITStringAttribute>(*node, "Filename"))
        file->setValue(thumbnail->fileName().toStdString());
    // From here on the resource's id identifies the snapshot; findSnapshot() and thumbnailOf()
    // depend on it.
    krv::CaseEntries::setResourceId(node, thumbnail->id());

    if (m_host) {
        SnapshotState state = m_host->viewOptions();
        state.structureAppearances = m_host->structureAppearances();
        state.annotationAppearances = m_host->annotationAppearances();
        state.writeToNode(*node);
        // The snapshot keeps its pictures until it is deleted.
        for (const StructureAppearance& appearance : state.structureAppearances)
            for (const std::string& hash : {appearance.textureFileHash, appearance.normalMapFileHash})
                if (m_textures && !hash.empty())
                    m_textures->retainImage(hash);
    }
    list->insertAt(node, int(list->getChildCount()));
    next->setValue(next->getValue() + 1);
    const IdType id = thumbnail->id();
    // Holds the counter before and after this snapshot, for example 5 and 6, so that deletion can
    // tell whether a later snapshot has used the counter since.
    if (category == Internal)
        m_internalCounters[id] = {counterBefore, next->getValue()};
    emit snapshotCreated(category, thumbnail->image(), id);
    emit snapshotListChanged();
    // An internal snapshot is not an edit by the user and does not report one.
    if (category == GUI)
        emit snapshotsEdited();
    return id;
}

void SnapshotManager::releaseTexture(const std::string& hash)
{
    if (m_textures && !hash.empty())
        m_textures->releaseImage(hash);
}

// Takes back what createSnapshot() set up: the retained pictures, the entry, the thumbnail
// resource and, for internal snapshots, the counter. The category and the picture hashes are read
// first, since the node must not be used once its entry is deleted.
void SnapshotManager::deleteSnapshot(IdType id)
{
    kernel::CRSnapshot* node = findSnapshot(id);
    if (!node || !m_list)
        return;
    const Category category = categoryOf(*node);
    if (auto* appearances = child<kernel::InformationTreeNode>(*node, "StructureAppearances"))
        if (kernel::ITListDataContainer* list = appearances->getEntries())
            for (int i = 0; i < int(list->getChildCount()); ++i)
                if (auto* entry = dynamic_cast<kernel::InformationTreeNode*>(list->childAt(i))) {
                    releaseTexture(text(*entry, "TextureFileHash"));
                    releaseTexture(text(*entry, "NormalMapFileHash"));
                }
    m_list->getEntries()->deleteEntry(node->getKey());
    if (m_resources && id >= 0)
        m_resources->removeResource(id);
    const auto counters = m_internalCounters.find(id);
    if (counters != m_internalCounters.end()) {
        // An export's view snapshot leaves the stored counter as it found it.
        auto* next = child<kernel::ITUIntAttribute>(*m_list, "NextSnapshotId");
        // Put back only if no one moved the counter since. With 5 and 6 remembered, a stored 6
        // returns to 5; a stored 7 means another snapshot followed, and it stays.
        if (next && next->getValue() == counters->second.second)
            next->setValue(counters->second.first);
        m_internalCounters.erase(counters);
    }
    emit snapshotDeleted(category, id);
    emit snapshotListChanged();
    if (category == GUI)
        emit snapshotsEdited();
    // The remaining snapshots are announced afresh, so receivers see snapshotListChanged twice for
    // one deletion.
    emit cleared();
    announce();
}

void SnapshotManager::deleteAllSnapshots(Category category)
{
    // A running recording may depend on the internal snapshot made for it, so these stay until it
    // has ended.
    if (category == Internal && m_playback->state() == SnapshotPlaybackControl::Recording)
        return;
    // Runs over a copy of the ids, because each deletion changes the list and announces it.
    for (IdType id : snapshotIds(category))
        deleteSnapshot(id);
}

// The indices count within one category and are translated to positions in the whole list. With
// the entries GUI, Internal, GUI, moving GUI index 1 to 0 moves list position 2 to 0.
void SnapshotManager::moveSnapshot(int fromIndex, int toIndex, Category category)
{
    kernel::ITListDataContainer* list = m_list ? m_list->getEntries() : nullptr;
    bool moved = false;
    if (list) {
        int from = -1, to = -1, counted = 0;
        const std::vector<kernel::CRSnapshot*> all = entries();
        for (int position = 0; position < int(all.size()) && (from < 0 || to < 0); ++position) {
            if (categoryOf(*all[std::size_t(position)]) != category)
                continue;
            if (counted == fromIndex)
                from = list->indexOf(all[std::size_t(position)]);
            if (counted == toIndex)
                to = list->indexOf(all[std::size_t(position)]);
            ++counted;
        }
        if (from >= 0 && to >= 0 && from != to) {
            list->moveEntry(from, to);
            moved = category == GUI;
        }
    }
    // Sent even when nothing moved, so receivers that already show a new order are set back to the
    // stored one.
    emit cleared();
    announce();
    if (moved)
        emit snapshotsEdited();
}

// A negative target means the end of the list. A target id that is given but not found moves
// nothing, which keeps a stale id from sending the snapshot to the end.
void SnapshotManager::moveSnapshotToPlaceOf(IdType moving, IdType target)
{
    kernel::ITListDataContainer* list = m_list ? m_list->getEntries() : nullptr;
    kernel::CRSnapshot* node = findSnapshot(moving);
    bool moved = false;
    if (list && node) {
        const int from = list->indexOf(node);
        kernel::CRSnapshot* targetNode = target >= 0 ? findSnapshot(target) : nullptr;
        int to = int(list->getChildCount()) - 1;
        if (targetNode)
            to = list->indexOf(targetNode);
        if (target < 0 || targetNode) {
            if (from >= 0 && to >= 0 && from != to) {
                list->moveEntry(from, to);
                moved = categoryOf(*node) == GUI;
            }
        }
    }
    emit cleared();
    announce();
    if (moved)
        emit snapshotsEdited();
}

kernel::CRSnapshot* SnapshotManager::findSnapshot(IdType id) const
{
    for (kernel::CRSnapshot* snapshot : entries())
        if (idOf(*snapshot) == id)
            return snapshot;
    return nullptr;
}

// Counts GUI snapshots even if they have no thumbnail resource; shownSnapshotIds() may be shorter.
int SnapshotManager::snapshotCount() const
{
    return snapshotIds(GUI).size();
}

SnapshotManager::IdType SnapshotManager::snapshotIdAt(Category category, int index) const
{
    if (category != GUI && category != Internal)
        return -1;
    const QList<IdType> ids = snapshotIds(category);
    return index >= 0 && index < ids.size() ? ids[index] : -1;
}

QList<SnapshotManager::IdType> SnapshotManager::snapshotIds(Category category) const
{
    QList<IdType> ids;
    for (kernel::CRSnapshot* snapshot : entries())
        if (categoryOf(*snapshot) == category)
            ids.append(idOf(*snapshot));
    return ids;
}

// Leaves out snapshots whose resource is missing, just as announce() does, so the positions match
// those of the announced GUI snapshots.
QList<SnapshotManager::IdType> SnapshotManager::shownSnapshotIds() const
{
    QList<IdType> ids;
    for (kernel::CRSnapshot* snapshot : entries()) {
        bool shown = false;
        thumbnailOf(idOf(*snapshot), &shown);
        if (shown && categoryOf(*snapshot) == GUI)
            ids.append(idOf(*snapshot));
    }
    return ids;
}

QList<SnapshotManager::SnapshotPreview> SnapshotManager::guiPreviews() const
{
    QList<SnapshotPreview> previews;
    for (kernel::CRSnapshot* snapshot : entries()) {
        if (categoryOf(*snapshot) != GUI)
            continue;
        bool shown = false;
        QImage picture = thumbnailOf(idOf(*snapshot), &shown);
        // Snapshots without a resource keep their place with the placeholder, so there are as many
        // previews as snapshotCount() tells.
        previews.append({idOf(*snapshot), shown ? picture : placeholderPicture()});
    }
    return previews;
}

// Keeps the order and the repetitions of the ids and drops unknown ones, so the result can be
// shorter than the request.
QList<SnapshotState> SnapshotManager::viewStatesFor(const QList<IdType>& ids) const
{
    QList<SnapshotState> states;
    for (IdType id : ids)
        if (kernel::CRSnapshot* node = findSnapshot(id))
            states.append(SnapshotState::readFromNode(*node));
    return states;
}

// Gives the states in list order, each once, whatever the order of the indices. For 2, 0, 2, -1
// the sort gives -1, 0, 2, 2: the -1 is skipped at the first snapshot, 0 matches it, and the third
// matches 2 and passes over the second 2. Indices past the end find nothing.
QList<SnapshotState> SnapshotManager::viewStatesAt(Category category, QList<int> indices) const
{
    std::sort(indices.begin(), indices.end());
    QList<SnapshotState> states;
    int wanted = 0, counted = 0;
    for (kernel::CRSnapshot* snapshot : entries()) {
        if (wanted >= indices.size())
            break;
        if (categoryOf(*snapshot) != category)
            continue;
        while (wanted < indices.size() && indices[wanted] < counted)
            ++wanted;
        if (wanted < indices.size() && indices[wanted] == counted) {
            states.append(SnapshotState::readFromNode(*snapshot));
            while (wanted < indices.size() && indices[wanted] == counted)
                ++wanted;
        }
        ++counted;
    }
    return states;
}

bool SnapshotManager::restoreSnapshots(const QList<IdType>& ids, const PlaybackRequest& request)
{
    const QList<SnapshotState> states = viewStatesFor(ids);
    return !states.isEmpty() && m_playback->play(states, request);
}

bool SnapshotManager::animateMeshes(const QList<IdType>& ids, int stepDurationMs)
{
    const QList<SnapshotState> states = viewStatesFor(ids);
    return !states.isEmpty() && m_playback->startMeshAnimation(states, stepDurationMs);
}

// The result of the playback is not passed on: the list signal is sent on request even if the id
// was unknown or the playback declined.
void SnapshotManager::restoreSnapImmediate(IdType id, bool snapListChangedSignal)
{
    restoreSnapshots({id}, PlaybackRequest{0, {}});
    if (snapListChangedSignal)
        emit snapshotListChanged();
}

void SnapshotManager::restoreSnapshotAnimated(IdType id)
{
    restoreSnapshots({id}, PlaybackRequest{1, {QString::fromLatin1(SnapshotGroups::LeftPanel)}});
    emit snapshotListChanged();
}

void SnapshotManager::restoreFirstSnapshot()
{
    if (snapshotCount() < 1)
        return;
    const IdType id = snapshotIdAt(GUI, 0);
    if (id < 0)
        return;
    // The project opens as it was saved: structures and annotations made
    // after this snapshot keep the visibility they were saved with, where a
    // plain restore would hide everything the snapshot does not know.
    QList<SnapshotState> states = viewStatesFor({id});
    if (states.isEmpty())
        return;
    if (m_host) {
        SnapshotState& state = states.first();
        const StructureAppearances structures = m_host->structureAppearances();
        // Only structures missing from the snapshot are filled in with their present appearance;
        // what the snapshot knows keeps the snapshot's values. This changes the copy to be played,
        // not the stored node.
        for (auto it = structures.cbegin(); it != structures.cend(); ++it)
            if (!state.structureAppearances.contains(it.key()))
                state.structureAppearances.insert(it.key(), it.value());
        const AnnotationAppearances annotations = m_host->annotationAppearances();
        for (auto it = annotations.cbegin(); it != annotations.cend(); ++it)
            if (!state.annotationAppearances.contains(it.key()))
                state.annotationAppearances.insert(it.key(), it.value());
    }
    m_playback->play(states, PlaybackRequest{0, {}});
    emit snapshotListChanged();
}

QList<SnapshotState> SnapshotManager::recordingStates(const RecordingSettings& settings) const
{
    // Ids take precedence and the indices are then ignored. Ids keep the caller's order, while
    // indices are sorted.
    if (!settings.snapshotIds.isEmpty())
        return viewStatesFor(settings.snapshotIds);
    return viewStatesAt(GUI, settings.snapshotIndices);
}

void SnapshotManager::recordSnapshots(const std::shared_ptr<SnapshotFrameQueue>& queue,
                                      const RecordingSettings& settings, bool withCurrentView)
{
    // The signal is sent only for an accepted job and before this method returns;
    // SnapshotExportRecorder derives its return value from that.
    if (m_playback->startRecordingPictures(settings, recordingStates(settings), queue, withCurrentView))
        emit recordingBecameAbortable();
}

void SnapshotManager::recordVideo(const std::shared_ptr<SnapshotFrameQueue>& queue,
                                  const RecordingSettings& settings)
{
    RecordingSettings chosen = settings;
    if (!chosen.snapshotIds.isEmpty())
        chosen.snapshotIndices.clear();  // the playback counts the states
    if (m_playback->startRecordingVideo(chosen, recordingStates(settings), queue))
        emit recordingBecameAbortable();
}

// Ends a playback or mesh animation by taking away the states still to come. A recording is left
// alone and is ended by stopRecording().
void SnapshotManager::stopPlayback()
{
    const auto state = m_playback->state();
    if (state == SnapshotPlaybackControl::Playing || state == SnapshotPlaybackControl::MeshAnimation)
        m_playback->clearPendingStates();
}

void SnapshotManager::stopRecording()
{
    m_playback->abortRecording();
}

bool SnapshotManager::isPlaybackIdle() const
{
    return m_playback->state() == SnapshotPlaybackControl::Idle;
}

// Removes the structure's appearance from the snapshots and releases the pictures held by its mesh
// and by those entries. The structure and its mesh stay in place, and no signal is sent.
void SnapshotManager::removeMeshFromSnapshots(kernel::CRSegmentedStructure* structure)
{
    if (!structure)
        return;
    if (kernel::CRSegmentationMesh* mesh = structure->getMesh(0)) {
        releaseTexture(text(*mesh, "TextureFileHash"));
        releaseTexture(text(*mesh, "NormalMapFileHash"));
    }
    const std::string structureId = text(*structure, "Id");
    for (kernel::CRSnapshot* snapshot : entries()) {
        auto* appearances = child<kernel::InformationTreeNode>(*snapshot, "StructureAppearances");
        kernel::ITListDataContainer* list = appearances ? appearances->getEntries() : nullptr;
        if (!list)
            continue;
        for (int i = 0; i < int(list->getChildCount()); ++i) {
            auto* entry = dynamic_cast<kernel::InformationTreeNode*>(list->childAt(i));
            if (!entry || text(*entry, "ReferringStructure") != structureId)
                continue;
            releaseTexture(text(*entry, "TextureFileHash"));
            releaseTexture(text(*entry, "NormalMapFileHash"));
            list->deleteEntry(entry->getKey());
            // One entry is removed per snapshot. The loop has to end here, because the deletion
            // shifts the children and the entry is gone.
            break;
        }
    }
}

// One snapshot is enough to export or to restore, but a playback needs a second one to move to.
// With 0 all three groups are locked, with 1 only the playback, with 2 none.
void SnapshotManager::updateFeatureAvailability()
{
    const int n = snapshotCount();
    m_locks.setLocked(SnapshotGroups::Export, kAvailability, n == 0);
    m_locks.setLocked(SnapshotGroups::RestoreLast, kAvailability, n == 0);
    m_locks.setLocked(SnapshotGroups::Playback, kAvailability, n < 2);
}

// Gives a snapshot usable free planes if its stored ones are degenerate. A plane counts as valid
// if at least one of the four viewports holds it validly, and then nothing is changed for it, not
// even in the other viewports.
void SnapshotManager::repairFreePlanes(kernel::CRSnapshot& node)
{
    std::array<ViewportState, 4> states;
    std::array<kernel::CRViewportState*, 4> stored{};
    for (int i = 0; i < 4; ++i) {
        stored[std::size_t(i)] = child<kernel::CRViewportState>(node, "ViewportState " + std::to_string(i));
        if (stored[std::size_t(i)])
            states[std::size_t(i)].readFromNode(*stored[std::size_t(i)]);
    }
    for (int plane = 0; plane < 2; ++plane) {
        bool valid = false;
        for (const ViewportState& state : states)
            valid |= planeValid(state, plane);
        if (valid)
            continue;
        std::array<int, 3> d{};
        std::array<double, 3> s{};
        // Without a dataset there is nothing to place the plane in; it stays
        // until a snapshot is announced with one.
        if (!m_host || !m_host->datasetGeometry(d, s))
            continue;
        qDebug().noquote() << QStringLiteral("detected invalid free plane %1 in Snapshot - repairing").arg(plane + 1);
        double center[3], p1[3], p2[3];
        // The first plane is laid at the middle slice in z, the second at the middle in x. With
        // 512 x 512 x 101 voxels of 0.5, 0.5 and 2, the first has z = 50 * 2 = 100, centre (0, 0,
        // 100) and corners (0, 256, 100) and (256, 0, 100). The second has x = 256 * 0.5 = 128.
        // The halving is done in whole numbers, so the plane falls on a slice index.
        if (plane == 0) {
            const double z = double(d[2] / 2) * s[2];
            const double c[3] = {0, 0, z}, a[3] = {0, double(d[1]) * s[1], z}, b[3] = {double(d[0]) * s[0], 0, z};
            std::copy(c, c + 3, center), std::copy(a, a + 3, p1), std::copy(b, b + 3, p2);
        } else {
            const double x = double(d[0] / 2) * s[0];
            const double c[3] = {x, 0, 0}, a[3] = {x, 0, double(d[2]) * s[2]}, b[3] = {x, double(d[1]) * s[1], 0};
            std::copy(c, c + 3, center), std::copy(a, a + 3, p1), std::copy(b, b + 3, p2);
        }
        // All four states get the same plane, so the viewports agree; those without a stored node
        // are not written.
        for (int i = 0; i < 4; ++i) {
            ViewportState& state = states[std::size_t(i)];
            std::copy(center, center + 3, state.freePlaneCenter[plane]);
            std::copy(p1, p1 + 3, state.freePlanePoint1[plane]);
            std::copy(p2, p2 + 3, state.freePlanePoint2[plane]);
            if (stored[std::size_t(i)])
                state.writeToNode(*stored[std::size_t(i)]);
        }
    }
}

// Looks up once what a mesh motion writes to, so that the ticks can reuse it. The pointers belong
// to the structure's tree and must be fetched again when its mesh or attributes are replaced. For
// a structure that did not come from a mesh the search ends early and applyMeshMotion() does
// nothing.
MeshMotionTargets meshMotionTargets(kernel::CRSegmentedStructure& structure)
{
    MeshMotionTargets targets;
    targets.type = child<kernel::ITStringAttribute>(structure, "OriginalDataType");
    if (!targets.type || targets.type->getValue() != "Mesh")
        return targets;
    targets.mesh = structure.getMesh(0);
    if (targets.mesh)
        targets.matrix = child<kernel::ITVec16dAttribute>(*targets.mesh, "WorldMatrix");
    targets.color = child<kernel::ITVec4iAttribute>(structure, "Color");
    return targets;
}

// Writes the place and colour and reports the larger change, so the caller can do less work when a
// mesh merely moved. If both changed, the answer is Appearance, which outranks PlaceOnly.
AppearanceChange applyMeshMotion(const MeshMotionTargets& targets, const StructureAppearance& appearance)
{
    if (!targets.type || targets.type->getValue() != "Mesh" || !targets.mesh)
        return AppearanceChange::None;
    bool moved = false, recoloured = false;
    if (kernel::ITVec16dAttribute* matrix = targets.matrix) {
        // Compared before the new value is written, otherwise old and new would always be equal.
        moved = !std::equal(matrix->getValue().begin(), matrix->getValue().end(), appearance.worldMatrix);
        matrix->setValue(appearance.worldMatrix);
    }
    if (kernel::ITVec4iAttribute* color = targets.color) {
        // The alpha is stored as 255 whatever the appearance says, so a different alpha there does
        // not count as a new colour.
        const kernel::ITVec4iAttribute::ValueType opaque{appearance.color.red(), appearance.color.green(),
                                                         appearance.color.blue(), 255};
        recoloured = !(color->getValue() == opaque);
        color->setValue(opaque);
    }
    return recoloured ? AppearanceChange::Appearance : moved ? AppearanceChange::PlaceOnly : AppearanceChange::None;
}

// Does the lookup on each call, which suits a single change; for repeated ticks keep the targets
// and use the other overload.
AppearanceChange applyMeshMotion(kernel::CRSegmentedStructure& structure, const StructureAppearance& appearance)
{
    return applyMeshMotion(meshMotionTargets(structure), appearance);
}

}  // namespace krv

#include "moc_SnapshotManager.cpp"
