/*
 * Copies a snapshot between the plain SnapshotState value and the project's record tree. The two
 * key tables serve both directions, so a flag is read from and written to the same element. Small
 * typed helpers look an element up; an absent or differently typed one gives a fallback on reading
 * and is skipped on writing. Ranges are checked on reading, while writing stores the layout and
 * focus numbers as they are.
 */
#include "snapshots/SnapshotState.h"

#include "kernel/CRSnapshot.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "renderwidget/AppearanceTransitionControl.h"

namespace krv {

namespace {

struct ToggleKey {
    const char* key;
    bool SnapshotState::*field;
};

// The keys have to match the stored elements letter for letter: an unmatched key reads as false
// and is skipped on writing.
const ToggleKey kToggles[] = {
    {"Annotations", &SnapshotState::rulerVisible},
    {"Crosshair", &SnapshotState::crosshairVisible},
    {"BoundingBoxes", &SnapshotState::boundingBoxVisible},
    {"ClippingPlanes", &SnapshotState::clippingBoxEnabled},
    {"OrientationWidgetEnabled", &SnapshotState::orientationMarkerVisible},
    {"PlaneAxial", &SnapshotState::planeXYVisible},
    {"PlaneCoronal", &SnapshotState::planeXZVisible},
    {"PlaneSagittal", &SnapshotState::planeYZVisible},
    {"PlaneFree", &SnapshotState::freePlane1Visible},
    {"PlaneFree2", &SnapshotState::freePlane2Visible},
    {"CoordinateSystem", &SnapshotState::coordinateSystemVisible},
    {"VolumeRederer", &SnapshotState::volumeVisible},
};

// Indexed by PanelToggle, so the order must follow the enum: index 3 is MaskToggle3D with the key
// MaskVolumeRenderer. A new enum value without a key here would leave a null pointer to be turned
// into a std::string.
const char* const kPanelKeys[PanelToggleCount] = {
    "GrayscaleRederer",     "GrayscaleRederer2D",   "MaterialRederer",      "MaskVolumeRenderer",
    "MaskVolumeRenderer2D", "MeshVolumeRenderer",   "AnnotationRenderer2D", "AnnotationRenderer3D",
};

template <class T>
T* typedChild(kernel::CRSnapshot& node, const std::string& key)
{
    return dynamic_cast<T*>(node.findByPath(key));
}

bool readBool(kernel::CRSnapshot& node, const char* key)
{
    auto* attribute = typedChild<kernel::ITBoolAttribute>(node, key);
    return attribute && attribute->getValue();
}

void writeBool(kernel::CRSnapshot& node, const char* key, bool value)
{
    if (auto* attribute = typedChild<kernel::ITBoolAttribute>(node, key))
        attribute->setValue(value);
}

long readLong(kernel::CRSnapshot& node, const char* key, long fallback)
{
    auto* attribute = typedChild<kernel::ITSLongAttribute>(node, key);
    return attribute ? attribute->getValue() : fallback;
}

void writeLong(kernel::CRSnapshot& node, const char* key, long value)
{
    if (auto* attribute = typedChild<kernel::ITSLongAttribute>(node, key))
        attribute->setValue(value);
}

std::string viewportKey(int index)
{
    return "ViewportState " + std::to_string(index);
}

// Old entries are deleted so that the caller's write replaces the list instead of adding to it.
// Null when the element is no tree node, which makes the caller skip that list.
kernel::InformationTreeNode* emptiedList(kernel::CRSnapshot& node, const char* key)
{
    auto* list = dynamic_cast<kernel::InformationTreeNode*>(node.findByPath(key));
    if (list && list->getEntries())
        list->getEntries()->deleteChildren();
    return list;
}

}  // namespace

SnapshotState SnapshotState::readFromNode(kernel::CRSnapshot& node)
{
    SnapshotState state;
    if (auto* list = dynamic_cast<kernel::InformationTreeNode*>(node.findByPath("AnnotationAppearances")))
        state.annotationAppearances = readAnnotationAppearances(*list);
    if (auto* list = dynamic_cast<kernel::InformationTreeNode*>(node.findByPath("StructureAppearances")))
        state.structureAppearances = readStructureAppearances(*list);
    for (const ToggleKey& toggle : kToggles)
        state.*toggle.field = readBool(node, toggle.key);
    for (int i = 0; i < PanelToggleCount; ++i)
        state.panelToggles[std::size_t(i)] = readBool(node, kPanelKeys[i]);
    const long layout = readLong(node, "Viewportsplitting", 0);
    // A stored 7 becomes 3, while a missing element has already fallen back to 0, the maximised
    // layout.
    state.viewportLayout = layout >= 0 && layout <= 5 ? int(layout) : 3;
    const long focused = readLong(node, "FocussedViewport", -1);
    if (focused >= -1 && focused <= 3)
        state.focusedViewport = int(focused);
    else
        state.focusedViewport = state.viewportLayout == 0 ? 3 : -1;
    // A missing or stored -1 passes the range check above, yet the maximised layout needs one
    // viewport to show, so 3 is taken.
    if (state.viewportLayout == 0 && state.focusedViewport < 0)
        state.focusedViewport = 3;
    // Four entries are appended even if some are not stored, so that index i stays viewport i; a
    // gap gets a default ViewportState.
    for (int i = 0; i < 4; ++i) {
        ViewportState viewport;
        if (auto* stored = typedChild<kernel::CRViewportState>(node, viewportKey(i)))
            viewport.readFromNode(*stored);
        state.viewportStates.append(viewport);
    }
    return state;
}

void SnapshotState::writeToNode(kernel::CRSnapshot& node) const
{
    // With fewer than four states the remaining viewports are written as defaults, so old values
    // do not linger; entries past the fourth are not stored.
    for (int i = 0; i < 4; ++i)
        if (auto* stored = typedChild<kernel::CRViewportState>(node, viewportKey(i)))
            (i < viewportStates.size() ? viewportStates[i] : ViewportState()).writeToNode(*stored);
    writeLong(node, "Viewportsplitting", viewportLayout);
    writeLong(node, "FocussedViewport", focusedViewport);
    for (const ToggleKey& toggle : kToggles)
        writeBool(node, toggle.key, this->*toggle.field);
    for (int i = 0; i < PanelToggleCount; ++i)
        writeBool(node, kPanelKeys[i], panelToggles[std::size_t(i)]);
    if (auto* list = emptiedList(node, "StructureAppearances"))
        writeStructureAppearances(structureAppearances, *list);
    if (auto* list = emptiedList(node, "AnnotationAppearances"))
        writeAnnotationAppearances(annotationAppearances, *list);
}

}  // namespace krv
