/*
 * Builds the main window's widget tree in code and keeps each part in a member of the form. The
 * helpers in the unnamed namespace make the repeated pieces, hand layouts and labels back through
 * reference parameters, and give widgets a parent so that Qt deletes them with it. setupUi stacks
 * the categories in the left column, fills the centre and the status bar, and then has
 * retranslateUi set the texts before it wires slots. That order matters: retranslateUi
 * dereferences the labels and buttons, and the wiring by name finds only children that already
 * exist. Object names and dynamic properties are part of the contract, since slot lookup and
 * styling depend on them.
 */
#include "mainwindow/MainWindowForm.h"

#include "annotations/AnnotationControlsPanel.h"
#include "widgets/CategoryFrame.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MaterialItemView.h"
#include "projectui/ProjectScrollTable.h"
#include "mainwindow/SliceViewContainer.h"
#include "structuretrees/TreeWidgetView.h"
#include "widgets/StatusBarWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QHeaderView>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The window becomes the parent, so it owns the action and the lookup by object name in setupUi
// can find it. The checked argument counts only for a checkable action; the two material export
// actions pass false for both.
QAction* makeAction(QMainWindow* window, const char* name, bool checkable, bool checked)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    if (checkable)
        action->setChecked(checked);
    return action;
}

// A head panel: its label, a spacer and the open/close button.
CategoryFrame* makeHead(QWidget* parent, const char* name, const char* layoutName, const char* labelName,
                        QLabel*& label, QHBoxLayout*& layout, int spacerWidth,
                        QSizePolicy::Policy vertical = QSizePolicy::Preferred)
{
    auto* head = new CategoryFrame(parent);
    head->setObjectName(QLatin1String(name));
    // A dynamic property, not a Qt setting: style sheet selectors can match its value, so changing
    // the string changes which rules apply.
    head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    head->setSizePolicy(QSizePolicy::Preferred, vertical);
    // Built with the head as parent, the layout installs itself there. It goes back to the caller
    // through the reference because the buttons are still to come.
    layout = new QHBoxLayout(head);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(head);
    label->setObjectName(QLatin1String(labelName));
    layout->addWidget(label);
    // The expanding spacer takes the free width, so buttons the caller appends afterwards land at
    // the right end. Its width also picks the height: 40 gives a hint of 40 by 20, while 0 would
    // give 0 by 0.
    layout->addSpacerItem(new QSpacerItem(spacerWidth, spacerWidth ? 20 : 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return head;
}

// The outer box of one category. The caller adds head, content and button panel from top to bottom
// to the returned layout, which leaves one pixel between them and no margin around them.
QWidget* makePanel(QWidget* parent, const char* name, const char* layoutName, QVBoxLayout*& layout)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setProperty("LayoutType", QStringLiteral("ControlsPanel"));
    layout = new QVBoxLayout(panel);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// The tree part of a category: the "TreeView" frame, the inner
// "StructureWidget" frame and the tree view itself.
QFrame* makeTreeFrames(QWidget* parent, const char* mainName, const char* mainLayoutName, const char* innerName,
                       const char* innerLayoutName, QVBoxLayout*& mainLayout, QFrame*& inner,
                       QVBoxLayout*& innerLayout, QSizePolicy::Policy horizontal)
{
    auto* main = new QFrame(parent);
    main->setObjectName(QLatin1String(mainName));
    // Only the horizontal policy differs between callers: materials pass Expanding, the two
    // structure trees Preferred. Vertically the frame always expands, up to the 3000 set below.
    main->setSizePolicy(horizontal, QSizePolicy::Expanding);
    main->setMaximumHeight(3000);
    main->setFrameShape(QFrame::StyledPanel);
    main->setFrameShadow(QFrame::Raised);
    main->setProperty("LayoutType", QStringLiteral("TreeView"));
    mainLayout = new QVBoxLayout(main);
    mainLayout->setObjectName(QLatin1String(mainLayoutName));
    // Only the spacing is set here, so the outer frame keeps the style's margins, while the inner
    // frame below gets one pixel on each side.
    mainLayout->setSpacing(0);
    inner = new QFrame(main);
    inner->setObjectName(QLatin1String(innerName));
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    inner->setProperty("Type", QStringLiteral("StructureWidget"));
    // Returned empty. The caller creates the tree view with the inner frame as parent and adds it
    // to this layout.
    innerLayout = new QVBoxLayout(inner);
    innerLayout->setObjectName(QLatin1String(innerLayoutName));
    innerLayout->setContentsMargins(1, 1, 1, 1);
    mainLayout->addWidget(inner);
    return main;
}

// The settings both kinds of tree view share.
void setUpTreeView(QTreeView* view, const char* name)
{
    // The parameter is the QTreeView base class, so MaterialItemView and TreeWidgetView can both
    // pass through here. What differs between them is set by the callers afterwards.
    view->setObjectName(QLatin1String(name));
    view->setMinimumHeight(30);
    view->setMaximumHeight(3000);
    view->setAcceptDrops(true);
    view->setDragEnabled(true);
    // The view is both a drag source and a drop target, which moving items within or between trees
    // relies on.
    view->setDragDropMode(QAbstractItemView::DragDrop);
    // With this off, the view does not scroll by itself when a drag comes near its edge.
    view->setAutoScroll(false);
    view->setAlternatingRowColors(true);
    // In this mode a plain click toggles one item and leaves the rest selected, so code reading
    // the selection must expect several items.
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->setIndentation(15);
    view->setHeaderHidden(true);
    // The header is hidden but still determines the column widths, so these section settings keep
    // their effect.
    view->header()->setCascadingSectionResizes(true);
    view->header()->setHighlightSections(true);
    view->header()->setStretchLastSection(false);
    view->setProperty("LayoutType", QStringLiteral("Content"));
    view->setProperty("Type", QStringLiteral("StructureWidget"));
}

// Makes the tree for segmentations and for 3D models. The shared settings come first, then those
// the materials tree does not take from here, such as the Preferred horizontal policy. The caller
// still has to add the view to the layout of its parent frame.
TreeWidgetView* makeStructureTree(QWidget* parent, const char* name)
{
    auto* view = new TreeWidgetView(parent);
    setUpTreeView(view, name);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    view->setFrameShape(QFrame::StyledPanel);
    view->setFrameShadow(QFrame::Sunken);
    view->setLineWidth(0);
    view->setRootIsDecorated(true);
    view->setAnimated(false);
    view->setWordWrap(false);
    return view;
}

// Makes the row under a tree or table. The returned layout stays empty until placeGroups fills it,
// and it has neither spacing nor margins, so gaps come only from the groups and the spacers.
QFrame* makeButtonPanel(QWidget* parent, const char* name, const char* layoutName, QHBoxLayout*& layout)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setProperty("LayoutType", QStringLiteral("ControlsButtonPanel"));
    layout = new QHBoxLayout(panel);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// The three groups of a button panel with the spacers between them.
void placeGroups(QHBoxLayout* panel, QHBoxLayout* a, QHBoxLayout* b, QHBoxLayout* c, int spacerWidth)
{
    // The groups arrive without a parent, and adding them here gives them an owner. Each group can
    // therefore be placed only once, and in the panel that its buttons already have as parent.
    panel->addLayout(a);
    // Both spacers expand and share the free width, which keeps the second group between the outer
    // two. The width is only a hint and may shrink: 40 asks for 40 by 20, 0 asks for nothing but
    // still grows.
    panel->addSpacerItem(new QSpacerItem(spacerWidth, spacerWidth ? 20 : 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    panel->addLayout(b);
    panel->addSpacerItem(new QSpacerItem(spacerWidth, spacerWidth ? 20 : 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    panel->addLayout(c);
}

// Works on a copy of the button's font and sets it back, so the family stays and only size and
// weight change. The delete buttons are not passed through here.
void setBold(QToolButton* button)
{
    QFont font = button->font();
    font.setPointSize(12);
    font.setBold(true);
    font.setWeight(75);
    button->setFont(font);
}

// A button of a head panel: the open/close toggle, or a "2D"/"3D" renderer
// toggle whose text is not translated.
QToolButton* makeHeadButton(QWidget* parent, const char* name, const char* buttonType, const char* text, bool checked)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QLatin1String(text));
    // This has to come before setChecked, which has no effect on a button that is not checkable.
    // The start state is set before anything is connected, so no slot hears of it.
    button->setCheckable(true);
    button->setChecked(checked);
    button->setProperty("LayoutType", QStringLiteral("ControlButton"));
    // Read again in retranslateUi, where the value "VolumeRenderer" decides that a button keeps
    // its text.
    button->setProperty("ButtonType", QLatin1String(buttonType));
    return button;
}

// The toggle at the right end of a head panel. It starts checked and without text, and carries the
// type "OpenClose" until retranslateUi replaces that value for the project's button.
QToolButton* makeOpenClose(QWidget* parent, const char* name)
{
    return makeHeadButton(parent, name, "OpenClose", "", true);
}

// The type "VolumeRenderer" exempts these buttons from the clearing of texts in retranslateUi, so
// the text given here is what the user sees.
QToolButton* makeRendererToggle(QWidget* parent, const char* name, const char* text, bool checked)
{
    return makeHeadButton(parent, name, "VolumeRenderer", text, checked);
}

// One button of a joined group; a border flag of -1 is not set.
QToolButton* makeGroupButton(QWidget* parent, QHBoxLayout* group, const char* name, const char* type, int left,
                             int right, int width, int height)
{
    // The parent must be the button panel that the group is later placed in, because the group
    // itself has no parent widget at this point.
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("LayoutType", QStringLiteral("ControlButton"));
    button->setProperty("Type", QStringLiteral("ButtonGroup"));
    button->setProperty("ButtonType", QLatin1String(type));
    // Each border flag has three states: 1 sets the property to true, 0 to false, and -1 leaves it
    // absent, so a style rule for either value does not match. For example, openProject passes -1
    // and 0 and gets only RoundBorderRight, as false.
    if (left >= 0)
        button->setProperty("RoundBorderLeft", left == 1);
    if (right >= 0)
        button->setProperty("RoundBorderRight", right == 1);
    // Sets minimum and maximum together, so the layout cannot stretch or squeeze the button unless
    // a caller loosens one of them later.
    button->setFixedSize(width, height);
    button->setIconSize(QSize(40, 28));
    group->addWidget(button);
    return button;
}

// A group layout without parent widget; margins of -1 keep the style's default.
QHBoxLayout* makeGroup(const char* name, int left = -1, int right = -1, int spacing = 0)
{
    // The group has no owner until placeGroups adds it to a panel, so every group made must also
    // be placed.
    auto* group = new QHBoxLayout();
    group->setObjectName(QLatin1String(name));
    // A negative spacing leaves the style's own value in force; only horizontalLayout_36 asks for
    // that.
    if (spacing >= 0)
        group->setSpacing(spacing);
    // setContentsMargins takes all four sides at once, so the present values are read first and
    // written back for the sides not given. With left 0 and right -1, only the left side changes.
    const QMargins m = group->contentsMargins();
    group->setContentsMargins(left >= 0 ? left : m.left(), m.top(), right >= 0 ? right : m.right(), m.bottom());
    return group;
}

}  // namespace

// Run this once per window, since each call creates a complete new set of widgets. Parents are
// made before their children, and the order of the addWidget calls on verticalLayout_5 is the
// order of the categories on screen: project, datasets, materials, annotations, segmentations, 3D
// models, then a filler.
void MainWindowForm::setupUi(QMainWindow* window)
{
    // A name the window already has is kept, so code that looks it up by that name goes on
    // working.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(2244, 1016);
    window->setProperty("LayoutType", QStringLiteral("Background"));
    window->setWindowTitle(QString());
    window->setStyleSheet(QString());

    // The first six actions start checked and the five tool actions unchecked. They become
    // children of the window but are added to no menu here. Each object name equals its member
    // name, which slots connected by name depend on.
    actionToggleProject = makeAction(window, "actionToggleProject", true, true);
    actionToggleDatasets = makeAction(window, "actionToggleDatasets", true, true);
    actionToggleMaterials = makeAction(window, "actionToggleMaterials", true, true);
    actionToggleSegmentations = makeAction(window, "actionToggleSegmentations", true, true);
    actionToggleMeshes = makeAction(window, "actionToggleMeshes", true, true);
    actionToggleAnnotations = makeAction(window, "actionToggleAnnotations", true, true);
    actionToggleDatasetTools = makeAction(window, "actionToggleDatasetTools", true, false);
    actionToggleMaterialTools = makeAction(window, "actionToggleMaterialTools", true, false);
    actionToggleSegmentationTools = makeAction(window, "actionToggleSegmentationTools", true, false);
    actionToggleAnalysisTools = makeAction(window, "actionToggleAnalysisTools", true, false);
    actionToggleAnnotationTools = makeAction(window, "actionToggleAnnotationTools", true, false);
    actionExportMaterialToGeneral = makeAction(window, "actionExportMaterialToGeneral", false, false);
    actionExportMaterialToModality = makeAction(window, "actionExportMaterialToModality", false, false);

    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    centralwidget->setStyleSheet(QString());
    gridLayout = new QGridLayout(centralwidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(6);
    // The bottom margin is 0, so the status bar in the last row reaches the lower edge of the
    // central widget.
    gridLayout->setContentsMargins(6, 6, 6, 0);

    statusBarWidget = new StatusBarWidget(centralwidget);
    statusBarWidget->setObjectName(QStringLiteral("statusBarWidget"));
    statusBarWidget->setMinimumSize(0, 25);

    leftControlsPanel = new QWidget(centralwidget);
    leftControlsPanel->setObjectName(QStringLiteral("leftControlsPanel"));
    leftControlsPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Equal minimum and maximum widths fix the column at 290 pixels. The 16777215 below is Qt's
    // value for no maximum, so the height stays free.
    leftControlsPanel->setMinimumSize(290, 0);
    leftControlsPanel->setMaximumSize(290, 16777215);
    verticalLayout_5 = new QVBoxLayout(leftControlsPanel);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(6);
    // The grid has no bottom margin, so the column brings its own 6 pixels, in addition to the
    // grid's vertical spacing above the status bar.
    verticalLayout_5->setContentsMargins(0, 0, 0, 6);

    // Project
    projectControlsPanel = makePanel(leftControlsPanel, "projectControlsPanel", "verticalLayout_9", verticalLayout_9);
    // The call also fills label_5 and horizontalLayout_6, so the open/close button can be added
    // only after it. This is the one head with a Fixed vertical policy; the others take the
    // default, Preferred.
    projectControlsHeadPanel = makeHead(projectControlsPanel, "projectControlsHeadPanel", "horizontalLayout_6", "label_5",
                                        label_5, horizontalLayout_6, 10, QSizePolicy::Fixed);
    projectControlsOpenCloseButton = makeOpenClose(projectControlsHeadPanel, "projectControlsOpenCloseButton");
    projectControlsOpenCloseButton->setMinimumSize(0, 0);
    projectControlsOpenCloseButton->setMaximumSize(900000, 900000);
    horizontalLayout_6->addWidget(projectControlsOpenCloseButton);
    verticalLayout_9->addWidget(projectControlsHeadPanel);
    projectsPanel = new ProjectScrollTable(projectControlsPanel);
    projectsPanel->setObjectName(QStringLiteral("projectsPanel"));
    projectsPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The table's own figure serves as both minimum and maximum, which fixes its height. It is
    // read only here, so if the fitting height changes later, both limits must be set again.
    projectsPanel->setMinimumSize(0, projectsPanel->fittingHeight());
    projectsPanel->setMaximumSize(16777215, projectsPanel->fittingHeight());
    verticalLayout_9->addWidget(projectsPanel);
    projectControlsButtonPanel =
        makeButtonPanel(projectControlsPanel, "projectControlsButtonPanel", "horizontalLayout_10", horizontalLayout_10);
    projectControlsButtonPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Leaves room for the tallest buttons of this row, which are 38 pixels high.
    projectControlsButtonPanel->setMaximumHeight(46);
    horizontalLayout_22 = makeGroup("horizontalLayout_22", 0);
    horizontalLayout_30 = makeGroup("horizontalLayout_30", 0);
    horizontalLayout_31 = makeGroup("horizontalLayout_31", 0);
    QWidget* bp = projectControlsButtonPanel;
    // The flags round only the outer ends of a joined group: the first button has left 1, the last
    // has right 1, and those between have neither. The properties button stands alone in its
    // group, so both its ends are round.
    projectManagementButton = makeGroupButton(bp, horizontalLayout_22, "projectManagementButton", "ProjectManagement", 1, 0, 42, 36);
    openProject = makeGroupButton(bp, horizontalLayout_22, "openProject", "OpenProject", -1, 0, 42, 36);
    recentlyOpenedButton = makeGroupButton(bp, horizontalLayout_22, "recentlyOpenedButton", "RecentlyOpened", -1, 1, 42, 36);
    // The menu opens as soon as the button is pressed. The menu itself is not attached here.
    recentlyOpenedButton->setPopupMode(QToolButton::InstantPopup);
    projectPropertiesButton = makeGroupButton(bp, horizontalLayout_30, "projectPropertiesButton", "ProjectProperties", 1, 1, 44, 38);
    saveProjectButton = makeGroupButton(bp, horizontalLayout_31, "saveProjectButton", "SaveProject", 1, -1, 42, 36);
    closeProjectButton = makeGroupButton(bp, horizontalLayout_31, "closeProjectButton", "CloseProject", -1, 1, 42, 36);
    // A width of 0 lets the spacers take only what is left. The buttons need 3 x 42 + 44 + 2 x 42
    // = 254 of the column's 290 pixels, so at most 36 remain for both spacers together.
    placeGroups(horizontalLayout_10, horizontalLayout_22, horizontalLayout_30, horizontalLayout_31, 0);
    verticalLayout_9->addWidget(projectControlsButtonPanel);
    verticalLayout_5->addWidget(projectControlsPanel);

    // This category is a class of its own and is added as a whole. Its texts are not set in
    // retranslateUi, and its head is not in the list from categoryHeads.
    datasetsControlsPanel = new DatasetsControlsPanel(leftControlsPanel);
    datasetsControlsPanel->setObjectName(QStringLiteral("datasetsControlsPanel"));
    verticalLayout_5->addWidget(datasetsControlsPanel);

    // Materials
    materialsControlPanel = makePanel(leftControlsPanel, "materialsControlPanel", "verticalLayout_4", verticalLayout_4);
    materialsControlsHeadPanel = makeHead(materialsControlPanel, "materialsControlsHeadPanel", "horizontalLayout_21",
                                          "labelMaterial", labelMaterial, horizontalLayout_21, 40);
    materialsControlsHeadPanel->setFrameShape(QFrame::NoFrame);
    materialsControlsHeadPanel->setFrameShadow(QFrame::Plain);
    // Starts off, as does the 3D toggle of the segmentations; the 3D models' toggle starts on.
    volumeRendererMaterialsButton = makeRendererToggle(materialsControlsHeadPanel, "volumeRendererMaterialsButton", "3D", false);
    volumeRendererMaterialsButton->setMaximumSize(60000, 60000);
    MaterialsOpenCloseButton = makeOpenClose(materialsControlsHeadPanel, "MaterialsOpenCloseButton");
    // Added after the spacer from makeHead, so the toggle and then the open/close button sit at
    // the right end.
    horizontalLayout_21->addWidget(volumeRendererMaterialsButton);
    horizontalLayout_21->addWidget(MaterialsOpenCloseButton);
    verticalLayout_4->addWidget(materialsControlsHeadPanel);
    materialsControlsMain = makeTreeFrames(materialsControlPanel, "materialsControlsMain", "verticalLayout_6", "frame_3",
                                           "verticalLayout_16", verticalLayout_6, frame_3, verticalLayout_16,
                                           QSizePolicy::Expanding);
    // The helper leaves the inner frame's policy at its default; only the materials frame is made
    // to expand in both directions.
    frame_3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Created directly, because makeStructureTree builds a TreeWidgetView. The parent must be
    // frame_3, the widget that verticalLayout_16 manages.
    materialsTreeView = new MaterialItemView(frame_3);
    setUpTreeView(materialsTreeView, "materialsTreeView");
    materialsTreeView->setLineWidth(0);
    verticalLayout_16->addWidget(materialsTreeView);
    verticalLayout_4->addWidget(materialsControlsMain);
    materialsControlsButtonPanel = makeButtonPanel(materialsControlPanel, "materialsControlsButtonPanel",
                                                   "horizontalLayout_24", horizontalLayout_24);
    materialsControlsButtonPanel->setFrameShape(QFrame::StyledPanel);
    materialsControlsButtonPanel->setFrameShadow(QFrame::Raised);
    horizontalLayout_23 = makeGroup("horizontalLayout_23");
    horizontalLayout_32 = makeGroup("horizontalLayout_32", 0);
    horizontalLayout_28 = makeGroup("horizontalLayout_28");
    QWidget* mp = materialsControlsButtonPanel;
    materialsControlsImportMaterial = makeGroupButton(mp, horizontalLayout_23, "materialsControlsImportMaterial", "MaterialImport", 1, 0, 42, 36);
    materialsControlsAddMaterialButton = makeGroupButton(mp, horizontalLayout_23, "materialsControlsAddMaterialButton", "Material", 0, 1, 42, 36);
    materialsControlsDeleteButton = makeGroupButton(mp, horizontalLayout_23, "materialsControlsDeleteButton", "Delete", -1, 1, 42, 36);
    materialsControlsPropertiesButton = makeGroupButton(mp, horizontalLayout_32, "materialsControlsPropertiesButton", "MaterialProperties", 1, 1, 42, 36);
    materialControlsConvertStructures = makeGroupButton(mp, horizontalLayout_28, "materialControlsConvertStructures", "MaterialConvert", 1, 0, 42, 36);
    materialControlsExportButton = makeGroupButton(mp, horizontalLayout_28, "materialControlsExportButton", "MaterialExport", 0, 1, 42, 36);
    // Pressing the button opens its menu at once, so the export actions are meant to be reached
    // through a menu that has to be attached elsewhere.
    materialControlsExportButton->setPopupMode(QToolButton::InstantPopup);
    materialControlsExportButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The two spacers ask for 80 pixels, but the buttons already take 6 x 42 = 252 of 290.
    // Expanding spacers may shrink below their hint, so they give way first.
    placeGroups(horizontalLayout_24, horizontalLayout_23, horizontalLayout_32, horizontalLayout_28, 40);
    verticalLayout_4->addWidget(materialsControlsButtonPanel);
    verticalLayout_5->addWidget(materialsControlPanel);

    // Added between materials and segmentations, and self-contained like the datasets panel:
    // neither retranslateUi nor categoryHeads covers it.
    annotationControlsPanel = new AnnotationControlsPanel(leftControlsPanel);
    annotationControlsPanel->setObjectName(QStringLiteral("annotationControlsPanel"));
    verticalLayout_5->addWidget(annotationControlsPanel);

    // Segmentations
    structureControlsPanel = makePanel(leftControlsPanel, "structureControlsPanel", "verticalLayout_7", verticalLayout_7);
    structureControlsHeadPanel = makeHead(structureControlsPanel, "structureControlsHeadPanel", "horizontalLayout_5",
                                          "label_2", label_2, horizontalLayout_5, 10);
    // The segmentations have two toggles, and they start with 2D on and 3D off.
    volumeRendererMasks2DButton = makeRendererToggle(structureControlsHeadPanel, "volumeRendererMasks2DButton", "2D", true);
    volumeRendererMasksButton = makeRendererToggle(structureControlsHeadPanel, "volumeRendererMasksButton", "3D", false);
    structureControlsOpenCloseButton = makeOpenClose(structureControlsHeadPanel, "structureControlsOpenCloseButton");
    horizontalLayout_5->addWidget(volumeRendererMasks2DButton);
    horizontalLayout_5->addWidget(volumeRendererMasksButton);
    horizontalLayout_5->addWidget(structureControlsOpenCloseButton);
    verticalLayout_7->addWidget(structureControlsHeadPanel);
    structureControlsMain = makeTreeFrames(structureControlsPanel, "structureControlsMain", "verticalLayout_11", "frame",
                                           "verticalLayout_13", verticalLayout_11, frame, verticalLayout_13,
                                           QSizePolicy::Preferred);
    // The parent is the inner frame returned by makeTreeFrames, so the call above must come first.
    maskTreeView = makeStructureTree(frame, "maskTreeView");
    verticalLayout_13->addWidget(maskTreeView);
    verticalLayout_7->addWidget(structureControlsMain);
    structureControlsButtonPanel = makeButtonPanel(structureControlsPanel, "structureControlsButtonPanel",
                                                   "horizontalLayout", horizontalLayout);
    horizontalLayout_2 = makeGroup("horizontalLayout_2");
    horizontalLayout_35 = makeGroup("horizontalLayout_35", 0, 0);
    horizontalLayout_4 = makeGroup("horizontalLayout_4", 0, 0);
    QWidget* sp = structureControlsButtonPanel;
    structureControlsAddGroupButton = makeGroupButton(sp, horizontalLayout_2, "structureControlsAddGroupButton", "Group", 1, -1, 42, 36);
    structureControlsAddStructButton = makeGroupButton(sp, horizontalLayout_2, "structureControlsAddStructButton", "Mask", 0, -1, 42, 36);
    structureControlsImportStructures = makeGroupButton(sp, horizontalLayout_2, "structureControlsImportStructures", "Import", 0, 1, 42, 36);
    structureControlsDeleteStructure = makeGroupButton(sp, horizontalLayout_2, "structureControlsDeleteStructure", "Delete", -1, 1, 42, 36);
    // Must follow makeGroupButton, which fixed the size at 42 by 36. Lowering the minimum width
    // lets this one button shrink by 2 pixels when the row is tight.
    structureControlsDeleteStructure->setMinimumSize(40, 36);
    structureControlsProperties = makeGroupButton(sp, horizontalLayout_35, "structureControlsProperties", "StructureProperties", 1, 1, 42, 36);
    structureControlsConvertStructures = makeGroupButton(sp, horizontalLayout_4, "structureControlsConvertStructures", "Mesh", 1, 0, 42, 36);
    structureControlsExportStructures = makeGroupButton(sp, horizontalLayout_4, "structureControlsExportStructures", "Export", 0, 1, 42, 36);
    structureControlsExportStructures->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton* b : {structureControlsAddGroupButton, structureControlsAddStructButton, structureControlsImportStructures,
                           structureControlsProperties, structureControlsConvertStructures, structureControlsExportStructures})
        setBold(b);
    // A direction set on the button itself no longer follows that of its parent, so these buttons
    // stay mirrored whatever the window uses.
    for (QToolButton* b : {structureControlsAddStructButton, structureControlsImportStructures, structureControlsExportStructures})
        b->setLayoutDirection(Qt::RightToLeft);
    placeGroups(horizontalLayout, horizontalLayout_2, horizontalLayout_35, horizontalLayout_4, 40);
    verticalLayout_7->addWidget(structureControlsButtonPanel);
    verticalLayout_5->addWidget(structureControlsPanel);

    // 3D models
    meshControlsPanel = makePanel(leftControlsPanel, "meshControlsPanel", "verticalLayout_10", verticalLayout_10);
    meshControlsHeadPanel = makeHead(meshControlsPanel, "meshControlsHeadPanel", "horizontalLayout_15", "label_6", label_6,
                                     horizontalLayout_15, 10);
    volumeRendererMeshesButton = makeRendererToggle(meshControlsHeadPanel, "volumeRendererMeshesButton", "3D", true);
    meshControlsOpenCloseButton = makeOpenClose(meshControlsHeadPanel, "meshControlsOpenCloseButton");
    horizontalLayout_15->addWidget(volumeRendererMeshesButton);
    horizontalLayout_15->addWidget(meshControlsOpenCloseButton);
    verticalLayout_10->addWidget(meshControlsHeadPanel);
    meshControlsMain = makeTreeFrames(meshControlsPanel, "meshControlsMain", "verticalLayout_12", "frame_2",
                                      "verticalLayout_14", verticalLayout_12, frame_2, verticalLayout_14,
                                      QSizePolicy::Preferred);
    meshTreeView = makeStructureTree(frame_2, "meshTreeView");
    // Only this tree selects whole rows by an explicit setting, so a click in any column takes in
    // the full row.
    meshTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    meshTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    meshTreeView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalLayout_14->addWidget(meshTreeView);
    verticalLayout_10->addWidget(meshControlsMain);
    meshControlsButtonPanel = makeButtonPanel(meshControlsPanel, "meshControlsButtonPanel", "horizontalLayout_11",
                                              horizontalLayout_11);
    // The panel offers no context menu itself, and Qt leaves a right click on it to the parent
    // widget.
    meshControlsButtonPanel->setContextMenuPolicy(Qt::NoContextMenu);
    horizontalLayout_13 = makeGroup("horizontalLayout_13");
    // The last argument keeps the style's spacing instead of the 0 used for the other groups.
    horizontalLayout_36 = makeGroup("horizontalLayout_36", 0, 0, -1);
    horizontalLayout_14 = makeGroup("horizontalLayout_14", 0, 0);
    QWidget* np = meshControlsButtonPanel;
    meshControlsAddGroupButton = makeGroupButton(np, horizontalLayout_13, "meshControlsAddGroupButton", "Group", 1, 0, 42, 36);
    meshControlsImportStructures = makeGroupButton(np, horizontalLayout_13, "meshControlsImportStructures", "Import", 0, 1, 42, 36);
    meshControlsDeleteMesh = makeGroupButton(np, horizontalLayout_13, "meshControlsDeleteMesh", "Delete", -1, 0, 42, 36);
    meshControlsProperties = makeGroupButton(np, horizontalLayout_36, "meshControlsProperties", "MeshProperties", 1, 1, 42, 36);
    meshControlsConvertStructures = makeGroupButton(np, horizontalLayout_14, "meshControlsConvertStructures", "Voxelize", 1, 0, 42, 36);
    meshControlsExportStructures = makeGroupButton(np, horizontalLayout_14, "meshControlsExportStructures", "Export", 0, 1, 42, 36);
    meshControlsExportStructures->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton* b : {meshControlsAddGroupButton, meshControlsImportStructures, meshControlsProperties,
                           meshControlsConvertStructures, meshControlsExportStructures})
        setBold(b);
    for (QToolButton* b : {meshControlsImportStructures, meshControlsExportStructures})
        b->setLayoutDirection(Qt::RightToLeft);
    placeGroups(horizontalLayout_11, horizontalLayout_13, horizontalLayout_36, horizontalLayout_14, 40);
    verticalLayout_10->addWidget(meshControlsButtonPanel);
    verticalLayout_5->addWidget(meshControlsPanel);

    widgetSpacerLeft = new QWidget(leftControlsPanel);
    widgetSpacerLeft->setObjectName(QStringLiteral("widgetSpacerLeft"));
    // The filler expands vertically and takes the height that the panels above do not use, which
    // holds them at the top of the column. It has to remain the last item in the layout.
    widgetSpacerLeft->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    widgetSpacerLeft->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    verticalLayout_5->addWidget(widgetSpacerLeft);

    centralPanel = new QWidget(centralwidget);
    centralPanel->setObjectName(QStringLiteral("centralPanel"));
    verticalLayout = new QVBoxLayout(centralPanel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    viewContainer = new SliceViewContainer(centralPanel);
    viewContainer->setStyleSheet(QString());
    // The only item here with a stretch factor, so it gets the extra height while it is visible.
    // Once it is hidden, widgetBackground fills the space through its Expanding policy.
    verticalLayout->addWidget(viewContainer, 1);
    widgetBackground = new QWidget(centralPanel);
    widgetBackground->setObjectName(QStringLiteral("widgetBackground"));
    widgetBackground->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    widgetBackground->setMinimumSize(370, 73);
    verticalLayout_26 = new QVBoxLayout(widgetBackground);
    verticalLayout_26->setObjectName(QStringLiteral("verticalLayout_26"));
    // Only the left margin is set; a negative value leaves the style's margin for that side.
    verticalLayout_26->setContentsMargins(9, -1, -1, -1);
    backgroundLogoLabel = new QLabel(widgetBackground);
    backgroundLogoLabel->setObjectName(QStringLiteral("backgroundLogoLabel"));
    backgroundLogoLabel->setMinimumSize(370, 73);
    backgroundLogoLabel->setAlignment(Qt::AlignCenter);
    verticalLayout_26->addWidget(backgroundLogoLabel);
    verticalLayout->addWidget(widgetBackground);
    logoLabel = new QLabel(centralPanel);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setMinimumSize(110, 19);
    logoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(logoLabel);

    gridLayout->addWidget(leftControlsPanel, 0, 0);
    gridLayout->addWidget(centralPanel, 0, 1);
    // The status bar spans three columns, although only the first two are filled here, so it also
    // reaches under anything later added in column 2.
    gridLayout->addWidget(statusBarWidget, 1, 0, 1, 3);
    // The window takes ownership of centralwidget and, through it, of all panels and views built
    // above.
    window->setCentralWidget(centralwidget);
    // Each call puts its second widget after its first, so the chain must be built from front to
    // back: project toggle, segmentations toggle, then the views.
    QWidget::setTabOrder(projectControlsOpenCloseButton, structureControlsOpenCloseButton);
    QWidget::setTabOrder(structureControlsOpenCloseButton, viewContainer);
    // Comes only after all widgets exist, because it dereferences the labels and buttons without
    // checking them.
    retranslateUi(window);
    // The convert and import buttons of both trees go to the window's slots
    // of those names, where the window has them.
    const QMetaObject* meta = window->metaObject();
    // The window is known here only as a QMainWindow, so the slot is looked up by its signature at
    // run time. indexOfSlot gives -1 when it is absent, and the button then stays unconnected.
    // Both buttons call the same slot without an argument, so the call itself does not say which
    // tree was meant.
    for (QToolButton* button : {structureControlsConvertStructures, meshControlsConvertStructures})
        if (meta->indexOfSlot("convertStructures()") >= 0)
            QObject::connect(button, SIGNAL(clicked()), window, SLOT(convertStructures()));
    for (QToolButton* button : {structureControlsImportStructures, meshControlsImportStructures})
        if (meta->indexOfSlot("importStructures()") >= 0)
            QObject::connect(button, SIGNAL(clicked()), window, SLOT(importStructures()));
    // Connects slots of the form on_<object name>_<signal> to the children with those names.
    // Renaming an object silently drops its connection, and children created after this call are
    // not found.
    QMetaObject::connectSlotsByName(window);
}

// Sets texts and tooltips and creates no widgets, so it can be called again after a language
// change. It needs the members that setupUi assigns and does not use the window passed in.
void MainWindowForm::retranslateUi(QMainWindow*)
{
    // The context "MainWindow" must match the one in the QT_TRANSLATE_NOOP entries below, or their
    // translations are not found and the English text appears.
    auto tr = [](const char* text) { return QCoreApplication::translate("MainWindow", text); };
    actionToggleProject->setText(tr("Expand Project"));
    actionToggleDatasets->setText(tr("Expand Datasets"));
    actionToggleMaterials->setText(tr("Expand Materials"));
    actionToggleSegmentations->setText(tr("Expand Segmentations"));
    actionToggleMeshes->setText(tr("Expand 3D Models"));
    actionToggleAnnotations->setText(tr("Expand Annotations"));
    actionToggleDatasetTools->setText(tr("Dataset"));
    actionToggleMaterialTools->setText(tr("Material"));
    actionToggleSegmentationTools->setText(tr("Segmentation"));
    actionToggleAnalysisTools->setText(tr("Analysis"));
    actionToggleAnnotationTools->setText(tr("Annotation"));
    actionExportMaterialToGeneral->setText(tr("Add Material to General Presets"));
    actionExportMaterialToModality->setText(tr("Add Material to Modality Presets"));
    label_5->setText(tr("Project"));
    labelMaterial->setText(tr("Materials"));
    label_2->setText(tr("Segmentations"));
    label_6->setText(tr("3D Models"));
    // Pairs a button with its untranslated text; the translation is looked up in the loop below.
    struct Tip {
        QToolButton* button;
        const char* text;
    };
    // QT_TRANSLATE_NOOP only marks a literal for the translation tools and returns it unchanged. A
    // button missing from this table gets no tooltip here and does not have its text cleared by
    // the loop.
    const Tip tips[] = {
        {projectManagementButton, QT_TRANSLATE_NOOP("MainWindow", "Project Collection ...")},
        {openProject, QT_TRANSLATE_NOOP("MainWindow", "Open Project ...")},
        {recentlyOpenedButton, QT_TRANSLATE_NOOP("MainWindow", "Recent Files")},
        {projectPropertiesButton, QT_TRANSLATE_NOOP("MainWindow", "Project Properties ...")},
        {saveProjectButton, QT_TRANSLATE_NOOP("MainWindow", "Save Project")},
        {closeProjectButton, QT_TRANSLATE_NOOP("MainWindow", "Close Project")},
        {materialsControlsImportMaterial, QT_TRANSLATE_NOOP("MainWindow", "Materials Collection")},
        {materialsControlsAddMaterialButton, QT_TRANSLATE_NOOP("MainWindow", "New")},
        {materialsControlsDeleteButton, QT_TRANSLATE_NOOP("MainWindow", "Delete Material")},
        {materialsControlsPropertiesButton, QT_TRANSLATE_NOOP("MainWindow", "Properties")},
        {materialControlsConvertStructures, QT_TRANSLATE_NOOP("MainWindow", "Convert to Segmentation")},
        {materialControlsExportButton, QT_TRANSLATE_NOOP("MainWindow", "Export to Materials Collection")},
        {structureControlsAddGroupButton, QT_TRANSLATE_NOOP("MainWindow", "New Group")},
        {structureControlsAddStructButton, QT_TRANSLATE_NOOP("MainWindow", "New")},
        {structureControlsImportStructures, QT_TRANSLATE_NOOP("MainWindow", "Import")},
        {structureControlsDeleteStructure, QT_TRANSLATE_NOOP("MainWindow", "Delete Segmentation")},
        {structureControlsProperties, QT_TRANSLATE_NOOP("MainWindow", "Properties")},
        {structureControlsConvertStructures, QT_TRANSLATE_NOOP("MainWindow", "Convert to 3D Model")},
        {structureControlsExportStructures, QT_TRANSLATE_NOOP("MainWindow", "Export")},
        {meshControlsAddGroupButton, QT_TRANSLATE_NOOP("MainWindow", "New Group")},
        {meshControlsImportStructures, QT_TRANSLATE_NOOP("MainWindow", "Import")},
        {meshControlsDeleteMesh, QT_TRANSLATE_NOOP("MainWindow", "Delete 3D Model")},
        {meshControlsProperties, QT_TRANSLATE_NOOP("MainWindow", "Properties")},
        {meshControlsConvertStructures, QT_TRANSLATE_NOOP("MainWindow", "Convert to Segmentation")},
        {meshControlsExportStructures, QT_TRANSLATE_NOOP("MainWindow", "Export")},
        {volumeRendererMaterialsButton, QT_TRANSLATE_NOOP("MainWindow", "Show Materials")},
        {volumeRendererMasks2DButton, QT_TRANSLATE_NOOP("MainWindow", "Show Segmentations in 2D")},
        {volumeRendererMasksButton, QT_TRANSLATE_NOOP("MainWindow", "Show Segmentations in 3D")},
        {volumeRendererMeshesButton, QT_TRANSLATE_NOOP("MainWindow", "Show 3D Models")},
    };
    // Every entry gets its tooltip, then ButtonType settles the text. For example,
    // saveProjectButton has "SaveProject" and is emptied, while volumeRendererMasks2DButton has
    // "VolumeRenderer" and keeps "2D".
    for (const Tip& t : tips) {
        t.button->setToolTip(*t.text ? tr(t.text) : QString());
        // The icon buttons show no text; the "2D" and "3D" toggles keep theirs.
        if (t.button->property("ButtonType").toString() != QLatin1String("VolumeRenderer"))
            t.button->setText(QString());
    }
    // Its style value is the translated word, so the style reaches it by its name.
    projectControlsOpenCloseButton->setProperty("ButtonType", tr("Open/Close"));
    // These toggles are not in the table of tips, so their texts are cleared separately.
    for (QToolButton* b : {projectControlsOpenCloseButton, MaterialsOpenCloseButton, structureControlsOpenCloseButton,
                           meshControlsOpenCloseButton})
        b->setText(QString());
    backgroundLogoLabel->setText(QString());
    logoLabel->setText(QString());
}

// Gives the heads built by makeHead, in their order from top to bottom; the datasets and
// annotations panels are not included. Call it only after setupUi has assigned the pointers. The
// list is a copy, but the frames still belong to their parent panels.
QList<CategoryFrame*> MainWindowForm::categoryHeads() const
{
    return {projectControlsHeadPanel, materialsControlsHeadPanel, structureControlsHeadPanel, meshControlsHeadPanel};
}
