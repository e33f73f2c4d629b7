/*
 * Lays out the annotation tree with its head and button bar and passes events between the tree
 * wrapper, up to four viewports and the panel's listeners. An actor reported by the wrapper goes
 * into the viewport with its index if the matching toggle is on; flipping a toggle later walks the
 * tree items and moves the same actors in or out. These handlers are attached by
 * createConnections, so an actor created before that call is not put into a viewport until a
 * toggle changes. Appearances leave as a map by leaf key and return through the case layer.
 */
#include "annotations/AnnotationControlsPanel.h"

#include "annotations/AnnotationViewport.h"
#include "annotations/AnnotationsData.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "annotations/AnnotationsTreeWrapper.h"
#include "annotations/KRVViewportAnnotationTarget.h"

#include "actors/AnnotationActor.h"
#include "app/ProgramParts.h"
#include "caselayer/CaseLayer.h"
#include "app/services/Language.h"
#include "app/services/LocalizationControl.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "viewport/TransitionRecords.h"
#include "widgets/CategoryFrame.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <vtkProp.h>

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const char* layoutType, const char* buttonType)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("LayoutType", QLatin1String(layoutType));
    button->setProperty("ButtonType", QLatin1String(buttonType));
    return button;
}

// An invalid variant leaves its border property unset, which a property selector does not treat as
// false: the import button gets no RoundBorderLeft at all, while the new-group button gets
// RoundBorderRight set to false.
QToolButton* barButton(QWidget* parent, const char* name, const char* buttonType, const QVariant& left,
                       const QVariant& right)
{
    QToolButton* button = toolButton(parent, name, "ControlButton", buttonType);
    button->setProperty("Type", QStringLiteral("ButtonGroup"));
    if (left.isValid())
        button->setProperty("RoundBorderLeft", left);
    if (right.isValid())
        button->setProperty("RoundBorderRight", right);
    button->setMinimumSize(42, 36);
    button->setMaximumSize(42, 36);
    button->setIconSize(QSize(40, 28));
    return button;
}

}  // namespace

AnnotationControlsPanel::AnnotationControlsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AnnotationControlsPanel"));
    setProperty("LayoutType", QStringLiteral("ControlsPanel"));
    resize(400, 157);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_head = new CategoryFrame(this);
    m_head->setObjectName(QStringLiteral("annotationControlsHeadPanel"));
    m_head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    m_head->setFrameShape(QFrame::NoFrame);
    m_head->setFrameShadow(QFrame::Plain);
    auto* head = new QHBoxLayout(m_head);
    head->setObjectName(QStringLiteral("horizontalLayout_22"));
    head->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_head);
    m_title->setObjectName(QStringLiteral("label_2"));
    head->addWidget(m_title);
    head->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_toggle2D = toolButton(m_head, "toolButton2D", "ControlButton", "VolumeRenderer");
    m_toggle3D = toolButton(m_head, "toolButton3D", "ControlButton", "VolumeRenderer");
    m_openClose = toolButton(m_head, "toolButtonOpenClose", "ControlButton", "OpenClose");
    for (QToolButton* b : {m_toggle2D, m_toggle3D, m_openClose}) {
        b->setCheckable(true);
        b->setChecked(true);
        head->addWidget(b);
    }
    layout->addWidget(m_head);

    m_main = new QFrame(this);
    m_main->setObjectName(QStringLiteral("annotationControlsMain"));
    m_main->setProperty("LayoutType", QStringLiteral("TreeView"));
    m_main->setFrameShape(QFrame::StyledPanel);
    m_main->setFrameShadow(QFrame::Raised);
    m_main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_main->setMaximumHeight(3000);
    auto* mainLayout = new QVBoxLayout(m_main);
    mainLayout->setObjectName(QStringLiteral("verticalLayout_7"));
    mainLayout->setSpacing(0);
    auto* frame = new QFrame(m_main);
    frame->setObjectName(QStringLiteral("frame_4"));
    frame->setProperty("Type", QStringLiteral("StructureWidget"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_17"));
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_tree = new AnnotationsTreeWidget(frame);
    m_tree->setObjectName(QStringLiteral("annotationsTreeWidget"));
    m_tree->setProperty("LayoutType", QStringLiteral("Content"));
    m_tree->setProperty("Type", QStringLiteral("StructureWidget"));
    // Five labels give the tree at least five columns. The header is hidden, so the texts do not
    // show, but currentAnnotationType reads the kind from column 4, the fifth.
    m_tree->setHeaderLabels({"1", "2", "3", "4", "5"});
    m_tree->header()->setVisible(false);
    m_tree->setMinimumHeight(30);
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setAlternatingRowColors(true);
    m_tree->setIndentation(15);
    frameLayout->addWidget(m_tree);
    mainLayout->addWidget(frame);
    layout->addWidget(m_main);

    m_buttons = new QFrame(this);
    m_buttons->setObjectName(QStringLiteral("annotationControlsButtonPanel"));
    m_buttons->setProperty("LayoutType", QStringLiteral("ControlsButtonPanel"));
    m_buttons->setFrameShape(QFrame::StyledPanel);
    m_buttons->setFrameShadow(QFrame::Raised);
    auto* bar = new QHBoxLayout(m_buttons);
    bar->setObjectName(QStringLiteral("horizontalLayout_25"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    m_addGroup = barButton(m_buttons, "toolButtonAddGroup", "Group", true, false);
    m_addGroup->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_import = barButton(m_buttons, "toolButtonImport", "Import", QVariant(), true);
    m_properties = barButton(m_buttons, "toolButtonProperties", "AnnotationProperties", true, true);
    m_export = barButton(m_buttons, "toolButtonExport", "Export", true, true);
    auto* left = new QHBoxLayout();
    left->setObjectName(QStringLiteral("horizontalLayout_26"));
    left->setSpacing(0);
    left->addWidget(m_addGroup);
    left->addWidget(m_import);
    bar->addLayout(left);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* middle = new QHBoxLayout();
    middle->setObjectName(QStringLiteral("horizontalLayout_33"));
    middle->setSpacing(0);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(m_properties);
    bar->addLayout(middle);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* right = new QHBoxLayout();
    right->setObjectName(QStringLiteral("horizontalLayout"));
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_export);
    bar->addLayout(right);
    layout->addWidget(m_buttons);
    // Needs the title, the three head buttons and the tree to exist, so it stands after the layout
    // code. The four bar buttons get no text here because they take it from their default actions
    // below.
    retranslate();

    m_wrapper = new AnnotationsTreeWrapper(m_tree, this);
    // A QToolButton takes text, icon, tool tip and enabled state from its default action and
    // follows later changes. updateButtonStatus can therefore enable the tree's actions alone, and
    // the buttons go along.
    m_addGroup->setDefaultAction(m_tree->action(AnnotationsTreeWidget::NewGroup));
    m_import->setDefaultAction(m_tree->action(AnnotationsTreeWidget::Import));
    m_export->setDefaultAction(m_tree->action(AnnotationsTreeWidget::Export));
    m_properties->setDefaultAction(m_tree->action(AnnotationsTreeWidget::Properties));
    m_tree->setTreeManipulationEnabled(true);
    m_toggle2D->setEnabled(true);
    m_toggle3D->setEnabled(true);
    updateButtonStatus();
}

// Child objects of a widget are deleted in the QWidget destructor, after m_viewports and
// m_ownedTargets are gone. A signal sent by the wrapper at that point would run onActorDeleted on
// destroyed members, so its connections are cut first.
AnnotationControlsPanel::~AnnotationControlsPanel()
{
    // The viewports outlive the panel only for the actors they already hold.
    if (m_connected)
        disconnect(m_wrapper, nullptr, this, nullptr);
}

void AnnotationControlsPanel::retranslate()
{
    m_title->setText(tr("Annotations"));
    m_toggle2D->setToolTip(tr("Show Annotations in 2D"));
    m_toggle2D->setText(tr("2D"));
    m_toggle3D->setToolTip(tr("Show Annotations in 3D"));
    m_toggle3D->setText(tr("3D"));
    m_openClose->setText(QString());
    if (m_tree)
        m_tree->retranslate();
}

void AnnotationControlsPanel::createConnections()
{
    // A second call must not connect again: the signals would then arrive twice, and one new actor
    // would be added to its viewport twice. The destructor also reads this flag.
    if (m_connected)
        return;
    m_connected = true;
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &AnnotationControlsPanel::updateButtonStatus);
    connect(m_wrapper, &AnnotationsTreeWrapper::actorCreated, this, &AnnotationControlsPanel::onActorCreated);
    connect(m_wrapper, &AnnotationsTreeWrapper::actorDeleted, this, &AnnotationControlsPanel::onActorDeleted);
    connect(m_wrapper, &AnnotationsTreeWrapper::itemChanged, this, &AnnotationControlsPanel::renderUpdateNeeded);
    connect(m_wrapper, &AnnotationsTreeWrapper::itemRearranged, this, &AnnotationControlsPanel::caserecordModified);
    connect(m_wrapper, &AnnotationsTreeWrapper::recordEdited, this, &AnnotationControlsPanel::caserecordModified);
    connect(m_head, &CategoryFrame::leftMBClicked, this, &AnnotationControlsPanel::expandedStateChanged);
    connect(m_toggle2D, &QToolButton::toggled, this, [this](bool on) { showAnnotationsInViews(1, on); });
    connect(m_toggle3D, &QToolButton::toggled, this, [this](bool on) { showAnnotationsInViews(2, on); });
    // Slots run in the order they were connected. updateButtonStatus was connected to the same
    // signal above, so whoever listens to the panel's itemSelectionChanged finds the actions
    // already updated.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &AnnotationControlsPanel::itemSelectionChanged);
    connect(m_wrapper, &AnnotationsTreeWrapper::itemDescriptionChanged, this,
            &AnnotationControlsPanel::descriptionChanged);
    connect(m_wrapper, &AnnotationsTreeWrapper::itemPropertiesChanged, this,
            &AnnotationControlsPanel::caserecordModified);
    connect(m_wrapper, &AnnotationsTreeWrapper::focusAnnotation, this, &AnnotationControlsPanel::focusAnnotation);
    connect(m_head, &CategoryFrame::leftMBDoubleClicked, this, &AnnotationControlsPanel::requestExclusiveVisibility);
}

void AnnotationControlsPanel::setViewport(int index, krv::KRVViewport* viewport)
{
    if (index < 0 || index > 3)
        return;
    // The assignment destroys the adapter that held this slot before, so m_viewports points at a
    // dead object until the next statement renews it. A null viewport empties the slot.
    // Annotations that already have actors are not added to the new viewport here; a later toggle
    // change brings them in.
    m_ownedTargets[std::size_t(index)] =
        viewport ? std::make_unique<KRVViewportAnnotationTarget>(viewport) : nullptr;
    m_viewports[std::size_t(index)] = m_ownedTargets[std::size_t(index)].get();
}

// The target stays the caller's: it must live as long as the slot refers to it. An adapter made by
// setViewport for the same slot is destroyed, and null leaves the slot empty. An index outside 0
// to 3 changes nothing.
void AnnotationControlsPanel::setViewportTarget(int index, AnnotationViewport* target)
{
    if (index < 0 || index > 3)
        return;
    m_ownedTargets[std::size_t(index)].reset();
    m_viewports[std::size_t(index)] = target;
}

void AnnotationControlsPanel::setResourceManager(KRV_ResourceManager* manager)
{
    m_wrapper->setResourceManager(manager);
}

void AnnotationControlsPanel::setCaseLayer(krv::CaseLayer* layer)
{
    m_wrapper->setCaseLayer(layer);
}

void AnnotationControlsPanel::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    m_wrapper->removeAllActors();
    m_wrapper->setCaseRecord(caseRecord);
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Clear depends on the number of top-level items, which can change without any selection
    // signal, so the states are worked out again after the rebuild.
    updateButtonStatus();
}

void AnnotationControlsPanel::removeAllActors()
{
    m_wrapper->removeAllActors();
    m_tree->viewport()->repaint();
}

bool AnnotationControlsPanel::is2DVisible() const
{
    return m_toggle2D->isChecked();
}

bool AnnotationControlsPanel::is3DVisible() const
{
    return m_toggle3D->isChecked();
}

// Works through the button, as set3DVisible does: setChecked emits toggled only when the state
// changes, and that signal moves the actors. Asking for the current state does nothing, and before
// createConnections only the button changes.
void AnnotationControlsPanel::set2DVisible(bool visible)
{
    m_toggle2D->setChecked(visible);
}

void AnnotationControlsPanel::set3DVisible(bool visible)
{
    m_toggle3D->setChecked(visible);
}

void AnnotationControlsPanel::onActorCreated(vtkProp* actor, int index)
{
    AnnotationViewport* first = m_viewports[0];
    // The width of viewport 0 serves the actors of all four views, the 3D one included. A negative
    // width is raised to 0 before the cast, since -1 would become 4294967295 as a 32-bit unsigned.
    // Without a viewport 0 the actor keeps the width it was made with.
    if (auto* annotation = AnnotationActor::SafeDownCast(actor); annotation && first)
        annotation->setLineWidth(unsigned(std::max(first->lineWidth(), 0)));
    // An index outside 0 to 3 picks the 2D toggle here, but the range check in the next condition
    // keeps it away from the array. An actor held back by an unchecked toggle is not lost:
    // showAnnotationsInViews fetches it from its item when the toggle goes on.
    QToolButton* toggle = index == 3 ? m_toggle3D : m_toggle2D;
    if (index >= 0 && index < 4 && toggle->isChecked() && m_viewports[std::size_t(index)])
        m_viewports[std::size_t(index)]->addActor(actor);
    emit caserecordModified();
}

// Does not look at the toggles, so the viewport is asked to drop the actor whatever their state.
// The change is reported even when the slot is empty or the index is out of range.
void AnnotationControlsPanel::onActorDeleted(vtkProp* actor, int index)
{
    if (index >= 0 && index < 4 && m_viewports[std::size_t(index)])
        m_viewports[std::size_t(index)]->removeActor(actor);
    emit caserecordModified();
}

// Selects viewports by viewType, whereas onActorCreated goes by index. Both agree only while slots
// 0 to 2 hold views of type 1 and slot 3 a view of type 2. For viewKind 2 the loop then skips
// slots 0 to 2 and moves just actor(3) of each item.
void AnnotationControlsPanel::showAnnotationsInViews(int viewKind, bool shown)
{
    m_wrapper->forEachItem([&](AnnotationsTreeItem* item) {
        for (int index = 0; index < 4; ++index) {
            AnnotationViewport* viewport = m_viewports[std::size_t(index)];
            if (!viewport || viewport->viewType() != viewKind)
                continue;
            vtkSmartPointer<vtkProp> actor = item->actor(index);
            if (!actor)
                continue;
            if (shown)
                viewport->addActor(actor);
            else
                viewport->removeActor(actor);
            viewport->update();
        }
        return true;
    });
}

// Works from the current item, not the selection. For an item without a leaf, Delete, Cut, Rename
// and Focus are on while Properties, Export and both AlignPlane actions are off. Without a current
// item only NewGroup and Import are sure to be on; Clear and Paste depend on the tree's content
// and its cut item.
void AnnotationControlsPanel::updateButtonStatus()
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_tree->currentItem());
    const bool leaf = item && item->leaf();
    using A = AnnotationsTreeWidget;
    const std::pair<A::AnnotationAction, bool> rules[] = {
        {A::NewGroup, true},          {A::Import, true},
        {A::Clear, m_tree->topLevelItemCount() > 0},
        {A::Delete, item != nullptr}, {A::Cut, item != nullptr},
        {A::Rename, item != nullptr}, {A::Focus, item != nullptr},
        {A::Paste, m_tree->hasCutItem()},
        {A::Properties, leaf},        {A::Export, leaf},
        {A::AlignPlane1, leaf},       {A::AlignPlane2, leaf},
    };
    for (const auto& [which, enabled] : rules)
        m_tree->action(which)->setEnabled(enabled);
}

void AnnotationControlsPanel::clearSelection()
{
    // The tree reports the emptied selection before it lets go of its
    // current item; the rules follow the state after both.
    m_tree->clearSelection();
    updateButtonStatus();
}

void AnnotationControlsPanel::expandControls(bool show)
{
    m_expanded = show;
    m_main->setVisible(show);
    m_buttons->setVisible(show);
}

kernel::CRAnnotation* AnnotationControlsPanel::currentAnnotation() const
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_tree->currentItem());
    return item ? item->annotation() : nullptr;
}

// Empty for a missing current item, an item that is not a leaf and a leaf without a name attribute
// alike; the caller cannot tell them apart from the result.
QString AnnotationControlsPanel::currentAnnotationName() const
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(currentAnnotation());
    kernel::ITStringAttribute* name = leaf ? kernel::getName(leaf) : nullptr;
    return name ? QString::fromStdString(name->getValue()) : QString();
}

QString AnnotationControlsPanel::currentAnnotationDescription() const
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(currentAnnotation());
    auto* description =
        leaf ? dynamic_cast<kernel::CRDetailedDescription*>(leaf->findByPath("Description")) : nullptr;
    if (!description)
        return QString();
    // Only German has a code of its own; any other language, and a missing localization control,
    // asks for the English text.
    const krv::LocalizationControl* localization = krv::program::localizationControl();
    const krv::Language language = localization ? localization->language()
                                       : krv::English;
    return QString::fromStdString(description->getDescription(language == krv::German ? "de" : "en"));
}

bool AnnotationControlsPanel::currentAnnotationType(AnnotationType& type, bool& isGroup) const
{
    type = NoAnnotation;
    isGroup = false;
    auto* item = dynamic_cast<AnnotationsTreeItem*>(m_tree->currentItem());
    if (!item)
        return false;
    // The kind is read from the text in column 4. A group is reset to NoAnnotation whatever that
    // column holds, yet the result is true because a current item exists.
    type = annotationTypeFromString(item->data(4, Qt::EditRole).toString());
    isGroup = item->isGroup();
    if (isGroup)
        type = NoAnnotation;
    return true;
}

// Asking for NoAnnotation gives true for a current group, but false when there is no current item,
// as currentAnnotationType then returns false.
bool AnnotationControlsPanel::isCurrentAnnotationOfType(AnnotationType type) const
{
    AnnotationType current = NoAnnotation;
    bool group = false;
    return currentAnnotationType(current, group) && current == type;
}

bool AnnotationControlsPanel::hasAnnotations() const
{
    return m_tree->topLevelItemCount() > 0;
}

void AnnotationControlsPanel::selectAnnotation(const std::string& name)
{
    m_tree->selectItemByName(name);
}

// Appends and does not clear, so leaves already in the list stay. NoAnnotation stands for no
// filter; leaves whose own kind is NoAnnotation therefore cannot be asked for alone.
void AnnotationControlsPanel::collectAnnotations(QList<kernel::CRAnnotationLeaf*>& leaves, AnnotationType type) const
{
    m_wrapper->forEachItem([&](AnnotationsTreeItem* item) {
        if (kernel::CRAnnotationLeaf* leaf = item->leaf())
            if (type == NoAnnotation || item->kind() == type)
                leaves.append(leaf);
        return true;
    });
}

krv::AnnotationAppearance annotationAppearanceOf(kernel::CRAnnotationLeaf* leaf)
{
    krv::AnnotationAppearance appearance;
    if (!leaf)
        return appearance;
    appearance.id = leaf->getKey();
    if (kernel::ITVec4iAttribute* color = kernel::getColor(leaf)) {
        // A damaged record may hold components outside a byte.
        const auto& v = color->getValue();
        // Components are limited, so 300 becomes 255 and -5 becomes 0; QColor would turn invalid
        // on either. Alpha is fixed at 255 because transparency travels in a field of its own.
        appearance.color = QColor(qBound(0, v[0], 255), qBound(0, v[1], 255), qBound(0, v[2], 255), 255);
    }
    if (kernel::ITBoolAttribute* visible = kernel::getVisibility(leaf))
        appearance.visible = visible->getValue();
    if (kernel::ITDoubleAttribute* transparency = kernel::getTransparency(leaf))
        appearance.transparency = transparency->getValue();
    return appearance;
}

QMap<std::string, krv::AnnotationAppearance> AnnotationControlsPanel::annotationAppearances() const
{
    krv::AnnotationAppearances appearances;
    m_wrapper->forEachItem([&](AnnotationsTreeItem* item) {
        if (kernel::CRAnnotationLeaf* leaf = item->leaf())
            appearances.insert(leaf->getKey(), annotationAppearanceOf(leaf));
        return true;
    });
    return appearances;
}

void AnnotationControlsPanel::applyAnnotationAppearances(const QMap<std::string, krv::AnnotationAppearance>& appearances)
{
    krv::CaseLayer* layer = m_wrapper->caseLayer();
    if (!layer)
        return;
    // The leaves are gathered before the first change, because the rows follow the case layer's
    // changes and the tree should not change while it is being walked.
    QList<kernel::CRAnnotationLeaf*> leaves;
    collectAnnotations(leaves);
    for (kernel::CRAnnotationLeaf* leaf : leaves) {
        krv::CaseLayer::AnnotationProperties properties;
        const auto it = appearances.find(leaf->getKey());
        // For a leaf missing from the map, such as one added after the snapshot was taken, only
        // this flag is assigned; its colour and transparency are not.
        properties.visible = it != appearances.end() && it->visible;
        if (it != appearances.end()) {
            properties.color = it->color;
            properties.transparency = it->transparency;
        }
        layer->setAnnotationProperties(leaf, properties);
    }
    m_tree->viewport()->repaint();
}

#include "moc_AnnotationControlsPanel.cpp"
