/*
 * Reads view toggles, display buttons, viewport states and the looks of structures and annotations
 * from the live window, and writes them back. Reading builds a fresh value on each call. Both
 * directions go through panelButton for the side panels and planeOrder for the view planes, so a
 * toggle is read and set in the same place. Structures are written in one batch that also hides
 * those the given map lacks; a mesh animation instead goes through a MeshMotionPlan kept between
 * ticks. During such a batch the viewports are held, and they are released when it ends.
 */
#include "mainwindow/MainWindowStateHelper.h"

#include "annotations/AnnotationControlsPanel.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ImageDataset.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MeshMotionPlan.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/ViewportsController.h"
#include "pictures/TextureImageDatabase.h"
#include "renderwidget/AppearanceTransitionControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"

#include <QPointer>
#include <QToolButton>

#include <cmath>

namespace krv {

namespace {

// Reading for a snapshot changes no use count: the snapshot manager counts
// the pictures a snapshot keeps.
class UncountedImages : public TextureImageUses {
public:
    // Both calls are empty on purpose: readStructureAppearance asks for a TextureImageUses, and
    // reading must leave the counts as they are.
    void retainImage(const std::string&) override {}
    void releaseImage(const std::string&) override {}
};

// Used when appearances are written to structures: it hands each retain and release on to the
// texture database. An empty hash or a missing database is passed over. The database is not owned
// and has to outlive this object.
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

// A structure without an id gives an empty string, so several of them share one key in an
// appearance map.
std::string idOf(kernel::CRSegmentedStructure& structure)
{
    auto* id = kernel::getId(&structure);
    return id ? id->getValue() : std::string();
}

// True when the text changed the attribute.
bool setText(kernel::CRSegmentedStructure& structure, const char* attribute, const char* text)
{
    kernel::InformationTreeAttribute* a = structure.findByPath(attribute);
    if (!a)
        return false;
    // The attribute's own text is compared before and after, not with the text passed in. If it
    // writes a value back in another form than it was given, setting the same value twice still
    // counts as no change.
    const std::string before = a->toString();
    a->fromText(text);
    return a->toString() != before;
}

// Not there when the snapshot was taken: hidden and unclipped. True when
// that changed the structure.
bool hideAndUnclip(kernel::CRSegmentedStructure& structure)
{
    // Visibility is set in a statement of its own because || stops at the first true. Joined in
    // one expression with Visibility first, a structure that was visible would be hidden but keep
    // its clipping.
    const bool hidden = setText(structure, "Visibility", "0");
    return setText(structure, "Clipping", "0") || hidden;
}

// The viewports update once when the last change of a batch is done, not
// once per structure.
class HeldViewUpdates {
public:
    // Holds each viewport of the controller once and remembers it. Without a controller there is
    // nothing to hold or release.
    explicit HeldViewUpdates(const ViewportsController* viewports)
    {
        if (viewports)
            for (KRVViewport* viewport : viewports->viewports())
                if (viewport) {
                    viewport->holdUpdates();
                    m_held.append(viewport);
                }
    }
    // Releases just the viewports that were held, even if the controller's list has changed since.
    // One destroyed in the meantime reads as null and is skipped.
    ~HeldViewUpdates()
    {
        for (const QPointer<KRVViewport>& viewport : m_held)
            if (viewport)
                viewport->releaseUpdates();
    }
    // A copy would release the same viewports a second time.
    HeldViewUpdates(const HeldViewUpdates&) = delete;
    HeldViewUpdates& operator=(const HeldViewUpdates&) = delete;

private:
    QList<QPointer<KRVViewport>> m_held;
};

// Null when the form, its container or the render widget is missing, so callers test one pointer.
RenderWidget* renderWidgetOf(MainWindowForm* form)
{
    return form && form->viewContainer ? form->viewContainer->renderWidget() : nullptr;
}

// The view planes in the order the view options read and set them.
constexpr ViewPerspective planeOrder[] = {XYPlane, XZPlane, YZPlane, FreePlane1, FreePlane2};

}  // namespace

// m_viewports is read from m_parts, which works because m_parts is declared first and members are
// initialised in that order. Later code should use m_viewports, not m_parts.viewports: the
// QPointer turns null with the controller, the raw pointer does not.
MainWindowStateHelper::MainWindowStateHelper(MainWindowForm* form, ViewStateControl* viewState, Parts parts,
                                             QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_viewports(m_parts.viewports), m_form(form), m_viewState(viewState)
{
}

TreeWidgetWrapper* MainWindowStateHelper::treeWrapper() const
{
    // Calling an empty std::function throws, so a helper built without this part reports no trees
    // instead.
    return m_parts.trees ? m_parts.trees() : nullptr;
}

const vorl::ImageDataset* MainWindowStateHelper::currentDataset() const
{
    return m_parts.currentDataset ? m_parts.currentDataset() : nullptr;
}

// The form holds some of these buttons itself; the others are asked from their panel, which may be
// missing.
QToolButton* MainWindowStateHelper::panelButton(PanelToggle toggle) const
{
    if (!m_form)
        return nullptr;
    MainWindowForm& f = *m_form;
    // Found by object name among the panel's children, so a button renamed there is no longer
    // found and its toggle is left out of reading and applying.
    auto datasetsButton = [&](const char* name) {
        return f.datasetsControlsPanel ? f.datasetsControlsPanel->findChild<QToolButton*>(QLatin1String(name))
                                       : nullptr;
    };
    switch (toggle) {
    case GrayscaleToggle3D:
        return datasetsButton("volumeRendererGreyscaleButton");
    case GrayscaleToggle2D:
        return datasetsButton("volumeRendererViewsButton");
    case MaterialToggle:
        return f.volumeRendererMaterialsButton;
    case MaskToggle3D:
        return f.volumeRendererMasksButton;
    case MaskToggle2D:
        return f.volumeRendererMasks2DButton;
    case MeshToggle:
        return f.volumeRendererMeshesButton;
    case AnnotationToggle2D:
        return f.annotationControlsPanel ? f.annotationControlsPanel->toggle2D() : nullptr;
    case AnnotationToggle3D:
        return f.annotationControlsPanel ? f.annotationControlsPanel->toggle3D() : nullptr;
    // A count, not a toggle. Naming it instead of adding a default lets the compiler warn when a
    // new toggle has no case here.
    case PanelToggleCount:
        break;
    }
    return nullptr;
}

// A field whose widget is missing keeps the default that SnapshotState gives it.
SnapshotState MainWindowStateHelper::viewOptions()
{
    SnapshotState state;
    if (RenderWidget* widget = renderWidgetOf(m_form)) {
        if (ViewportStateTransitionControl* states = widget->viewportStateTransitionControl())
            state.viewportStates = states->currentViewportStates();
        if (ViewportLayoutAnimationControl* layout = widget->layoutAnimationControl()) {
            state.viewportLayout = layout->currentMode();
            // A focus is recorded in layout mode 0 only. In mode 2, for instance, -1 is stored
            // whatever focus the control reports.
            state.focusedViewport = state.viewportLayout == 0 ? layout->currentFocus() : -1;
        }
    }
    if (ViewStateControl* v = m_viewState) {
        state.rulerVisible = v->rulerVisible();
        state.boundingBoxVisible = v->boundingBoxVisible();
        state.clippingBoxEnabled = v->clippingBoxEnabled();
        state.orientationMarkerVisible = v->orientationMarkerVisible();
        state.crosshairVisible = v->crosshairVisible();
        // Pointers to the fields, so one loop can fill them. Their order must be that of
        // planeOrder, or a plane's visibility ends up in another plane's field.
        bool* planes[] = {&state.planeXYVisible, &state.planeXZVisible, &state.planeYZVisible,
                          &state.freePlane1Visible, &state.freePlane2Visible};
        for (int i = 0; i < 5; ++i)
            *planes[i] = v->viewPlaneVisible(planeOrder[i]);
        state.volumeVisible = v->volumeVisible();
        state.coordinateSystemVisible = v->coordinateSystemVisible();
    }
    // The toggle's number is also its index in panelToggles, here and in applyViewOptions.
    for (int t = 0; t < PanelToggleCount; ++t)
        if (QToolButton* button = panelButton(PanelToggle(t)))
            state.panelToggles[std::size_t(t)] = button->isChecked();
    return state;
}

void MainWindowStateHelper::applyViewOptions(const SnapshotState& state)
{
    if (ViewStateControl* v = m_viewState) {
        v->setBoundingBoxVisible(state.boundingBoxVisible);
        v->setCoordinateSystemVisible(state.coordinateSystemVisible);
        v->setCrosshairVisible(state.crosshairVisible);
        v->setClippingBoxEnabled(state.clippingBoxEnabled);
        v->setOrintationMarkerVisible(state.orientationMarkerVisible);
        v->setRulerVisible(state.rulerVisible);
        // The same order as planeOrder and as the list in viewOptions.
        const bool planes[] = {state.planeXYVisible, state.planeXZVisible, state.planeYZVisible,
                               state.freePlane1Visible, state.freePlane2Visible};
        // A plane shown here never turns a 2D view to another perspective.
        for (int i = 0; i < 5; ++i)
            v->setViewPlaneVisible(planeOrder[i], planes[i], false);
        v->setVolumeVisible(state.volumeVisible);
    }
    // The order the buttons' effects expect: masks before meshes, the
    // annotations, then the materials and the datasets.
    for (PanelToggle t : {MaskToggle3D, MaskToggle2D, MeshToggle, AnnotationToggle2D, AnnotationToggle3D,
                          MaterialToggle, GrayscaleToggle3D, GrayscaleToggle2D}) {
        // The button is switched rather than what it controls: a changed check state emits
        // toggled, and whatever is connected to it carries out the change. A button already in the
        // wanted state is left alone.
        QToolButton* button = panelButton(t);
        const bool wanted = state.panelToggles[std::size_t(t)];
        if (button && button->isChecked() != wanted)
            button->setChecked(wanted);
    }
    // Masks in 3D are drawn with the 3D view's window and level: those of the
    // snapshot, at once.
    if (!state.panelToggles[MaskToggle3D] || state.viewportStates.size() < 4)
        return;
    RenderWidget* widget = renderWidgetOf(m_form);
    ViewportStateTransitionControl* control = widget ? widget->viewportStateTransitionControl() : nullptr;
    if (!control)
        return;
    // A copy of the live states. Only the window and level of entry 3, the 3D view, are replaced
    // below, so the rest stays as it is now and not as in the snapshot.
    QVector<ViewportState> current = control->currentViewportStates();
    const ViewportState& stored = state.viewportStates[3];
    // Both values must agree within 1e-6 to stop here. A window of 400 against a stored
    // 400.0000001 counts as equal; 400 against 401 goes on. The size test comes first because it
    // guards the access to entry 3.
    if (current.size() < 4 || (std::fabs(current[3].colorWindow - stored.colorWindow) <= 1e-6 &&
                               std::fabs(current[3].colorLevel - stored.colorLevel) <= 1e-6))
        return;
    current[3].colorWindow = stored.colorWindow;
    current[3].colorLevel = stored.colorLevel;
    // Views 0 to 2 get back the state just read from them; view 3 gets the changed one.
    for (int i = 0; i < 4; ++i)
        if (KRVViewport* viewport = m_viewports ? m_viewports->viewport(i) : nullptr)
            viewport->applyViewportState(current[i]);
}

// Empty when there are no trees or no case behind them. The list is built anew on each call, so it
// follows structures added or removed since.
QList<kernel::CRSegmentedStructure*> MainWindowStateHelper::structures() const
{
    TreeWidgetWrapper* trees = treeWrapper();
    if (!trees || !trees->caseRecordModule())
        return {};
    return trees->structuresInTreeOrder(TreeWidgetItem::Mask) + trees->structuresInTreeOrder(TreeWidgetItem::Mesh);
}

StructureAppearances MainWindowStateHelper::structureAppearances()
{
    StructureAppearances map;
    UncountedImages images;
    for (kernel::CRSegmentedStructure* structure : structures()) {
        StructureAppearance appearance = readStructureAppearance(*structure, images);
        // The id is set after reading, from the same source as the map key, so key and field
        // agree.
        appearance.id = idOf(*structure);
        map.insert(appearance.id, appearance);
    }
    return map;
}

void MainWindowStateHelper::applyStructureAppearances(const StructureAppearances& appearances, bool moveMeshes)
{
    // A tick of the mesh animation takes its own path, which can move meshes without refreshing
    // their rows.
    if (moveMeshes) {
        applyMeshMotionTick(appearances);
        return;
    }
    TreeWidgetWrapper* trees = treeWrapper();
    const QList<kernel::CRSegmentedStructure*> all = structures();
    if (!trees || all.isEmpty())
        return;
    CountedImages images(m_parts.textures);
    // Lives to the end of the method, so the viewports are released after the trees are refreshed,
    // and also on the early return.
    const HeldViewUpdates held(m_viewports);
    QList<kernel::CRSegmentedStructure*> changed;
    // A named string lets a structure without an id be looked up without building a temporary. It
    // is the same empty key under which structureAppearances stores such a structure.
    static const std::string noId;
    for (kernel::CRSegmentedStructure* structure : all) {
        // Found by the record's own text: no copy of every id.
        const kernel::ITStringAttribute* id = kernel::getId(structure);
        const auto found = appearances.constFind(id ? id->getValue() : noId);
        if (found == appearances.cend()) {
            if (hideAndUnclip(*structure))
                changed.append(structure);
        } else {
            // A structure found in the map counts as changed without a comparison, while a missing
            // one counts only if hiding altered it. With three structures, one in the map and one
            // of the others already hidden and unclipped, two rows are refreshed.
            writeStructureAppearance(*found, *structure, images);
            changed.append(structure);
        }
    }
    if (changed.isEmpty())
        return;
    trees->updateItems(changed);
    trees->updateAnatomicalStructureTree();
}

// Sorts each structure by what the tick did to it: a changed appearance refreshes its row, a mere
// change of place does not. If one mesh moves and another changes its appearance, only the second
// goes into the list for the trees.
void MainWindowStateHelper::applyMeshMotionTick(const StructureAppearances& appearances)
{
    TreeWidgetWrapper* trees = treeWrapper();
    const QList<kernel::CRSegmentedStructure*> all = structures();
    if (!trees || all.isEmpty())
        return;
    const HeldViewUpdates held(m_viewports);
    // Made at the first tick and kept, so later ticks can reuse what it has found.
    if (!m_meshMotion)
        m_meshMotion = std::make_unique<MeshMotionPlan>();
    QList<kernel::CRSegmentedStructure*> changed;
    bool moved = false;
    // A reference into the plan, not a copy. The entries must be brought up to date before
    // findAppearances looks for their appearances, and the loop needs both done.
    std::vector<MeshMotionPlan::Entry>& entries = m_meshMotion->entriesFor(all);
    m_meshMotion->findAppearances(appearances);
    for (MeshMotionPlan::Entry& entry : entries) {
        AppearanceChange change = AppearanceChange::None;
        // No appearance means the structure is not in the given map. Hiding it never counts as a
        // move.
        if (!entry.appearance)
            change = hideAndUnclip(*entry.structure) ? AppearanceChange::Appearance : AppearanceChange::None;
        else
            change = m_meshMotion->apply(entry, *entry.appearance);
        if (change == AppearanceChange::Appearance)
            changed.append(entry.structure);
        else if (change == AppearanceChange::PlaceOnly)
            moved = true;
    }
    // Runs after the loop, when each entry has been applied. The 3D view is passed as null when
    // the controller is gone.
    m_meshMotion->placeMoved(m_viewports ? m_viewports->viewport3D() : nullptr, m_parts.resources);
    if (moved)
        trees->noteMeshesMoved();
    if (changed.isEmpty())
        return;
    trees->updateItems(changed);
    trees->updateAnatomicalStructureTree();
}

// Defined here because the header only declares MeshMotionPlan, and unique_ptr needs the complete
// type to delete it.
MainWindowStateHelper::~MainWindowStateHelper() = default;

AnnotationAppearances MainWindowStateHelper::annotationAppearances()
{
    return m_form && m_form->annotationControlsPanel ? m_form->annotationControlsPanel->annotationAppearances()
                                                     : AnnotationAppearances();
}

// Without an annotation panel nothing is applied. Otherwise the views stay held until the panel
// has applied the whole map.
void MainWindowStateHelper::applyAnnotationAppearances(const AnnotationAppearances& appearances)
{
    if (m_form && m_form->annotationControlsPanel) {
        const HeldViewUpdates held(m_viewports);
        m_form->annotationControlsPanel->applyAnnotationAppearances(appearances);
    }
}

// Gives three zeros without a dataset, so a caller can tell that case from a real size.
std::array<int, 3> MainWindowStateHelper::datasetDimensions() const
{
    const vorl::ImageDataset* dataset = currentDataset();
    if (!dataset)
        return {{0, 0, 0}};
    const std::size_t* d = dataset->dimensions();
    return {{int(d[0]), int(d[1]), int(d[2])}};
}

// Returned by value, so the result does not depend on the dataset staying open. Without a dataset
// it is a default embedding, which says nothing about an image.
vorl::DatasetWorldEmbedding MainWindowStateHelper::datasetWorldEmbedding() const
{
    const vorl::ImageDataset* dataset = currentDataset();
    return dataset ? dataset->worldEmbedding : vorl::DatasetWorldEmbedding();
}

bool MainWindowStateHelper::datasetGeometry(std::array<int, 3>& dimensions, std::array<double, 3>& spacing)
{
    // A project whose image failed to load announces its snapshots without
    // a dataset: nothing to repair free planes with.
    if (!currentDataset())
        return false;
    // Reached only with a dataset open. On a false return both outputs keep what the caller had in
    // them.
    dimensions = datasetDimensions();
    const vorl::DatasetWorldEmbedding embedding = datasetWorldEmbedding();
    for (int i = 0; i < 3; ++i)
        spacing[std::size_t(i)] = embedding.getVoxelSpacing()[i];
    return true;
}

}  // namespace krv

#include "moc_MainWindowStateHelper.cpp"
