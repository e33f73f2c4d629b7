/*
 * Lets snapshots read and write the window's present look through the callbacks in Sources. The
 * callbacks are asked again at each call, so the render widget or case record may change in
 * between. Reading collects view options and the structures' appearances keyed by id; writing
 * matches those ids against the structures of the current record. Picture uses are counted on
 * writing only.
 */
#include "mainwindow/StandInSnapshots.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "renderwidget/AppearanceTransitionControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"

namespace krv {

namespace {

// Reading for a snapshot changes no use count: the snapshot manager counts
// the pictures a snapshot keeps.
class UncountedImages : public TextureImageUses {
public:
    void retainImage(const std::string&) override {}
    void releaseImage(const std::string&) override {}
};

// Passes picture uses on to the database; empty hashes are skipped, and without a database nothing
// is counted.
class CountedImages : public TextureImageUses {
public:
    explicit CountedImages(TextureImageDatabase* textures) : m_textures(textures) {}
    void retainImage(const std::string& hash) override
    {
        if (m_textures && !hash.empty())
            m_textures->retainImage(hash);
    }
    void releaseImage(const std::string& hash) override
    {
        if (m_textures && !hash.empty())
            m_textures->releaseImage(hash);
    }

private:
    TextureImageDatabase* m_textures;
};

// Calls visit for each list entry that is a CRSegmentedStructure; the cast filters out other
// children. A null record, list or container gives no calls. The child count is read again on each
// pass, so a visitor must not add or remove entries.
template <class Visit>
void forEachStructure(kernel::MedicalCaseRecord* record, Visit visit)
{
    auto* list = record ? kernel::getStructures(record) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    for (int i = 0; entries && i < int(entries->getChildCount()); ++i)
        if (auto* structure = dynamic_cast<kernel::CRSegmentedStructure*>(entries->childAt(i)))
            visit(*structure);
}

// A structure without an id attribute yields an empty string, so such structures share one key.
std::string idOf(kernel::CRSegmentedStructure& structure)
{
    auto* id = kernel::getId(&structure);
    return id ? id->getValue() : std::string();
}

}  // namespace

WindowSnapshotHost::WindowSnapshotHost(Sources sources, TextureImageDatabase* textures, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_textures(textures)
{
}

SnapshotState WindowSnapshotHost::viewOptions()
{
    SnapshotState state;
    // Both toggles are set before the widget check, so that the state returned without a render
    // widget carries them too.
    state.panelToggles[MeshToggle] = true;
    state.panelToggles[GrayscaleToggle2D] = true;
    RenderWidget* widget = m_sources.renderWidget ? m_sources.renderWidget() : nullptr;
    if (!widget)
        return state;
    // The layout's targets are read, so a snapshot taken during a layout animation records where
    // it is heading.
    state.viewportLayout = widget->layoutAnimationControl()->targetMode();
    state.focusedViewport = widget->layoutAnimationControl()->targetFocus();
    if (ViewportStateTransitionControl* states = widget->viewportStateTransitionControl())
        state.viewportStates = states->currentViewportStates();
    return state;
}

StructureAppearances WindowSnapshotHost::structureAppearances()
{
    StructureAppearances map;
    UncountedImages images;
    forEachStructure(m_sources.caseRecord ? m_sources.caseRecord() : nullptr,
                     [&](kernel::CRSegmentedStructure& structure) {
                         StructureAppearance appearance = readStructureAppearance(structure, images);
                         // Set after the read so that the entry's id and its key in the map agree.
                         appearance.id = idOf(structure);
                         map.insert(appearance.id, appearance);
                     });
    return map;
}

// Structures without an entry in the map stay as they are, and entries whose structure is gone are
// ignored. With moveMeshes only applyMeshMotion runs and no picture use is counted; otherwise
// writeStructureAppearance gets the counting images.
void WindowSnapshotHost::applyStructureAppearances(const StructureAppearances& appearances, bool moveMeshes)
{
    CountedImages images(m_textures);
    bool changed = false;
    forEachStructure(m_sources.caseRecord ? m_sources.caseRecord() : nullptr,
                     [&](kernel::CRSegmentedStructure& structure) {
                         auto found = appearances.find(idOf(structure));
                         if (found == appearances.end())
                             return;
                         if (moveMeshes)
                             applyMeshMotion(structure, *found);
                         else
                             writeStructureAppearance(*found, structure, images);
                         changed = true;
                     });
    // One notice after the loop, however many structures matched, and none if no id did.
    if (changed && m_sources.appearancesChanged)
        m_sources.appearancesChanged();
}

bool WindowSnapshotHost::datasetGeometry(std::array<int, 3>& dimensions, std::array<double, 3>& spacing)
{
    // Without a callback this is false and leaves both outputs untouched.
    return m_sources.datasetGeometry && m_sources.datasetGeometry(dimensions, spacing);
}

}  // namespace krv
