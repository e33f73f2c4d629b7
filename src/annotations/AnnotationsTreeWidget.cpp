/*
 * Sets up the tree that lists annotations and lets the user turn a free plane of the 3D view to
 * fit one of them. The constructor lays out five columns and builds the context menu, whose
 * commands mostly go straight to the base tree; only the two alignment commands are carried out
 * here. These ask the sources given to setAlignmentProviders for the viewport states and the
 * dataset, work on a copy of the states and send the result out by signal. Until both sources are
 * set, the alignment commands do nothing.
 */
#include "annotations/AnnotationsTreeWidget.h"

#include "annotations/AnnotationsData.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/PlaneAlignment.h"

#include "dataset/ImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "structuretrees/KRVStandardDelegates.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

AnnotationsTreeWidget::AnnotationsTreeWidget(QWidget* parent) : KRVStandardTreeWidget(parent)
{
    // animateViews carries both types, and Qt can pass them through a queued connection only once
    // they are registered.
    qRegisterMetaType<krv::Interpolation>("krv::Interpolation");
    qRegisterMetaType<QVector<krv::ViewportState>>("QVector<krv::ViewportState>");
    setColumnCount(5);
    // The calls follow the column numbers that AnnotationsTreeItem::data() answers for, 0 to 4;
    // changing their order means changing the numbers there and below.
    addColumn(COLUMN_VISIBILITY, QHeaderView::ResizeToContents, 18);
    // Kind 7: names are unique among the annotations.
    if (auto* names = dynamic_cast<NameDelegate*>(addColumn(COLUMN_NAME, QHeaderView::Stretch, 90)))
        names->setElementKind(7);
    addColumn(COLUMN_COLOR, QHeaderView::Fixed, 22);
    addColumn(COLUMN_OPACITY, QHeaderView::Fixed, 52);
    addColumn(COLUMN_PLAIN_TEXT, QHeaderView::Fixed, 60);
    // Comes after the column was added, as it replaces the width of 60 given there.
    fitKindColumn();
    setNameColumn(1);
    addSelectionKeepingColumn(2);
    addSelectionKeepingColumn(3);
    addSelectionKeepingColumn(0);
    createActions();
}

// The sources are kept and called at each alignment, so it works with the states and dataset of
// that moment.
void AnnotationsTreeWidget::setAlignmentProviders(ViewportStatesSource states, DatasetSource dataset)
{
    m_states = std::move(states);
    m_dataset = std::move(dataset);
}

void AnnotationsTreeWidget::createActions()
{
    // The first entry stands for all of them: once it exists, a further call would add the menu
    // entries and connections twice.
    if (m_actions[0])
        return;
    for (QAction*& a : m_actions) {
        a = new QAction(this);
        a->setIconText(QStringLiteral(" "));
    }
    setActionTexts();
    const std::pair<AnnotationAction, QKeySequence::StandardKey> keys[] = {
        {Delete, QKeySequence::Delete}, {Cut, QKeySequence::Cut}, {Paste, QKeySequence::Paste}};
    for (const auto& [which, key] : keys) {
        action(which)->setShortcut(key);
        // The keys act only while the tree or one of its children has the focus, so Delete pressed
        // in another panel removes no annotation. The shortcut also needs addAction below, since
        // an action works by key only on a widget that holds it.
        action(which)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action(which));
    }
    QMenu* menu = contextMenu();
    // The order shown to the user, independent of the enumeration's own. A negative entry is a
    // separator; the others index m_actions.
    const int menuOrder[] = {NewGroup, Import, -1, Cut,        Paste,       -1,          Delete, Clear, -1,
                             Export,   -1,     Rename, Properties, -1, AlignPlane1, AlignPlane2, -1,     Focus};
    for (int entry : menuOrder) {
        if (entry < 0)
            menu->addSeparator();
        else
            menu->addAction(m_actions[std::size_t(entry)]);
    }
    connect(action(NewGroup), &QAction::triggered, this, &KRVStandardTreeWidget::emitCreateGroup);
    connect(action(Clear), &QAction::triggered, this, &KRVStandardTreeWidget::emitClear);
    connect(action(Delete), &QAction::triggered, this, &KRVStandardTreeWidget::emitDelete);
    connect(action(Rename), &QAction::triggered, this, &KRVStandardTreeWidget::emitRename);
    connect(action(Import), &QAction::triggered, this, &KRVStandardTreeWidget::emitImport);
    connect(action(Cut), &QAction::triggered, this, &KRVStandardTreeWidget::emitCut);
    connect(action(Paste), &QAction::triggered, this, &KRVStandardTreeWidget::emitPaste);
    connect(action(Export), &QAction::triggered, this, &KRVStandardTreeWidget::emitExport);
    connect(action(Properties), &QAction::triggered, this, &KRVStandardTreeWidget::emitProperties);
    connect(action(AlignPlane1), &QAction::triggered, this, &AnnotationsTreeWidget::emitAlignPlane1);
    connect(action(AlignPlane2), &QAction::triggered, this, &AnnotationsTreeWidget::emitAlignPlane2);
    connect(action(Focus), &QAction::triggered, this, &KRVStandardTreeWidget::emitFocus);
}

// Kept apart from createActions so that a change of language can set the texts again without
// building new actions.
void AnnotationsTreeWidget::setActionTexts()
{
    action(NewGroup)->setText(tr("New Annotation Group"));
    action(Clear)->setText(tr("Clear"));
    action(Delete)->setText(tr("Delete"));
    action(Rename)->setText(tr("Rename"));
    action(Import)->setText(tr("Import"));
    action(Cut)->setText(tr("Cut"));
    action(Paste)->setText(tr("Paste"));
    action(Export)->setText(tr("Export"));
    action(Properties)->setText(tr("Properties"));
    action(AlignPlane1)->setText(tr("Align Free Plane 1"));
    action(AlignPlane2)->setText(tr("Align Free Plane 2"));
    action(Focus)->setText(tr("Focus"));
}

void AnnotationsTreeWidget::retranslate()
{
    KRVStandardTreeWidget::retranslate();
    if (m_actions[0])
        setActionTexts();
    // The kind names are translated, so their widest one can change with the language.
    fitKindColumn();
}

void AnnotationsTreeWidget::fitKindColumn()
{
    // The column keeps one width for all rows, but never less than the
    // longest kind name of the current language and font needs: a cut name
    // ("Di…ce") says nothing.
    const QFontMetrics metrics(font());
    int width = 60;
    // Runs over the whole range of kinds, so Distance must stay the first and AnyArea the last. If
    // the widest name takes 85 pixels, the column gets 85 and the margin; with short names it
    // stays at 60.
    for (int kind = Distance; kind <= AnyArea; ++kind)
        width = std::max(width, metrics.horizontalAdvance(AnnotationsTreeItem::kindName(kind)) + kindColumnMargin);
    setColumnWidth(kindColumn, width);
}

void AnnotationsTreeWidget::changeEvent(QEvent* event)
{
    KRVStandardTreeWidget::changeEvent(event);
    // Handled after the base class has seen the event; the measuring reads the widget's font,
    // which is already the new one.
    if (event->type() == QEvent::FontChange)
        fitKindColumn();
}

void AnnotationsTreeWidget::emitAlignPlane1()
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(currentItem());
    // With no current row, or with a group's, the leaf is null and alignFreePlane returns without
    // a message. Plane 1 of the menu has index 0.
    alignFreePlane(item ? item->leaf() : nullptr, 0);
}

void AnnotationsTreeWidget::emitAlignPlane2()
{
    auto* item = dynamic_cast<AnnotationsTreeItem*>(currentItem());
    alignFreePlane(item ? item->leaf() : nullptr, 1);
}

void AnnotationsTreeWidget::alignFreePlane(kernel::CRAnnotationLeaf* leaf, int planeIndex)
{
    if (!leaf || !m_states || !m_dataset || planeIndex < 0 || planeIndex > 1)
        return;
    const vorl::ImageDataset* dataset = m_dataset();
    if (!dataset)
        return;
    QVector<krv::ViewportState> states = m_states();
    // The 3D view is the fourth entry, so a shorter list cannot be indexed below.
    if (states.size() < 4)
        return;
    // A reference into the local list, not a copy: what changes in this view's plane points goes
    // out with the list in animateViews. The source's own states are not touched.
    krv::ViewportState& view3D = states[3];
    PlaneAlignment alignment(planeIndex, dataset->worldEmbedding, view3D.freePlaneCenter[planeIndex],
                             view3D.freePlanePoint1[planeIndex], view3D.freePlanePoint2[planeIndex]);
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    auto world = [](const AnnotationsData::Point& p) { return vorl::WorldCoordinates(p[0], p[1], p[2], 0.0); };
    std::vector<vorl::WorldCoordinates> area;
    for (const auto& p : data.areaPoints)
        area.push_back(world(p));
    // Two flags, because a failure has two causes with different messages: a Path has no plane to
    // offer, while a rectangle with only two corners is of a suitable kind but lacks points.
    bool aligned = false;
    bool kindHasPlane = true;
    switch (data.type) {
    case Point:
    case Image:
    case Text:
        // One point is passed for these kinds, two for a line and three for an angle.
        aligned = alignment.alignToPoints({world(data.startPoint)});
        break;
    case Arrow:
    case Distance:
        aligned = alignment.alignToPoints({world(data.startPoint), world(data.endPoint)});
        break;
    case Angle:
        aligned = alignment.alignToPoints({world(data.startPoint), world(data.endPoint), world(data.angularPoint)});
        break;
    case RectangleArea:
    case EllipseArea:
        // The size is tested first, so the three indexes are valid. Further points of the area
        // play no part.
        aligned = area.size() >= 3 && alignment.alignToThreePoints(area[0], area[1], area[2]);
        break;
    case PolygonArea:
        // All points are passed without a size test here, so alignToPolygon decides whether they
        // are enough.
        aligned = alignment.alignToPolygon(area);
        break;
    // Kinds not listed, Path and AnyArea among them, end here and change nothing.
    default:
        kindHasPlane = false;
        break;
    }
    // From here exactly one signal is sent, either the new states or a refusal; the earlier
    // returns are silent.
    if (aligned)
        emit animateViews(states, krv::Interpolation{0, 200});
    else if (!kindHasPlane)
        emit alignmentRefused(tr("The free plane was not moved: this kind of annotation gives no plane to align to."));
    else
        emit alignmentRefused(tr("The free plane was not moved: the points of the annotation coincide or lie on one "
                                 "line, so they give no plane."));
}

#include "moc_AnnotationsTreeWidget.cpp"
