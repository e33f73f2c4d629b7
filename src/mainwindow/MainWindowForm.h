/*
 * Declares the raw pointers to the main window's actions, layouts and widgets, grouped by
 * side-panel section, with each pointer starting as null. The window's module code reads these
 * fields directly: it hands trees and buttons to controllers, puts menus on buttons and connects
 * signals to the status bar. The form therefore has to be filled before createMaterialModules,
 * createTreeModules and createExportModules run. During teardown the window also writes to the
 * form, because it deletes projectsPanel itself.
 */
#pragma once

#include <QList>

// Incomplete types are enough here because the form holds nothing but pointers. Code that calls
// into a widget has to include that widget's own header, as MainWindowModules.cpp does.
class AnnotationControlsPanel;
class CategoryFrame;
class DatasetsControlsPanel;
class MaterialItemView;
class ProjectScrollTable;
class QAction;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SliceViewContainer;
class StatusBarWidget;
class TreeWidgetView;

// The fixed widget tree of the main window. Style sheets select its widgets
// by these object names and dynamic properties, so they are part of the
// interface.
struct MainWindowForm {
    QAction* actionToggleProject = nullptr;
    QAction* actionToggleDatasets = nullptr;
    QAction* actionToggleMaterials = nullptr;
    QAction* actionToggleSegmentations = nullptr;
    QAction* actionToggleMeshes = nullptr;
    QAction* actionToggleAnnotations = nullptr;
    QAction* actionToggleDatasetTools = nullptr;
    QAction* actionToggleMaterialTools = nullptr;
    QAction* actionToggleSegmentationTools = nullptr;
    QAction* actionToggleAnalysisTools = nullptr;
    QAction* actionToggleAnnotationTools = nullptr;
    // The two preset actions share the export button's menu. They act on the row that is current
    // in the materials tree when they are triggered.
    QAction* actionExportMaterialToGeneral = nullptr;
    QAction* actionExportMaterialToModality = nullptr;

    // deleteOwnedModules tests this pointer before it touches the export buttons; while it is
    // null, the buttons' menus are left alone.
    QWidget* centralwidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    // Shared by the exporters, the video capture and the mesh conversions: they report outcomes
    // here or show and hide its one cancel button.
    StatusBarWidget* statusBarWidget = nullptr;
    QWidget* leftControlsPanel = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;

    // Project
    QWidget* projectControlsPanel = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    CategoryFrame* projectControlsHeadPanel = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* label_5 = nullptr;
    QToolButton* projectControlsOpenCloseButton = nullptr;
    // Deleted and set to null by MainWindow::deleteOwnedModules, so it must not be used once that
    // has run.
    ProjectScrollTable* projectsPanel = nullptr;
    QFrame* projectControlsButtonPanel = nullptr;
    QHBoxLayout* horizontalLayout_10 = nullptr;
    QHBoxLayout* horizontalLayout_22 = nullptr;
    QHBoxLayout* horizontalLayout_30 = nullptr;
    QHBoxLayout* horizontalLayout_31 = nullptr;
    QToolButton* projectManagementButton = nullptr;
    QToolButton* openProject = nullptr;
    QToolButton* recentlyOpenedButton = nullptr;
    QToolButton* projectPropertiesButton = nullptr;
    QToolButton* saveProjectButton = nullptr;
    QToolButton* closeProjectButton = nullptr;

    DatasetsControlsPanel* datasetsControlsPanel = nullptr;

    // Materials
    QWidget* materialsControlPanel = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    CategoryFrame* materialsControlsHeadPanel = nullptr;
    QHBoxLayout* horizontalLayout_21 = nullptr;
    QLabel* labelMaterial = nullptr;
    QToolButton* volumeRendererMaterialsButton = nullptr;
    QToolButton* MaterialsOpenCloseButton = nullptr;
    QFrame* materialsControlsMain = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    QFrame* frame_3 = nullptr;
    QVBoxLayout* verticalLayout_16 = nullptr;
    // MaterialsController is built on this view, so the controller's signals and current index
    // come from here.
    MaterialItemView* materialsTreeView = nullptr;
    QFrame* materialsControlsButtonPanel = nullptr;
    QHBoxLayout* horizontalLayout_24 = nullptr;
    QHBoxLayout* horizontalLayout_23 = nullptr;
    QHBoxLayout* horizontalLayout_32 = nullptr;
    QHBoxLayout* horizontalLayout_28 = nullptr;
    QToolButton* materialsControlsImportMaterial = nullptr;
    QToolButton* materialsControlsAddMaterialButton = nullptr;
    QToolButton* materialsControlsDeleteButton = nullptr;
    QToolButton* materialsControlsPropertiesButton = nullptr;
    QToolButton* materialControlsConvertStructures = nullptr;
    QToolButton* materialControlsExportButton = nullptr;

    // Second source for the description pane, used when the selected structure has no text.
    AnnotationControlsPanel* annotationControlsPanel = nullptr;

    // Segmentations
    QWidget* structureControlsPanel = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    CategoryFrame* structureControlsHeadPanel = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QLabel* label_2 = nullptr;
    QToolButton* volumeRendererMasks2DButton = nullptr;
    QToolButton* volumeRendererMasksButton = nullptr;
    QToolButton* structureControlsOpenCloseButton = nullptr;
    QFrame* structureControlsMain = nullptr;
    QVBoxLayout* verticalLayout_11 = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_13 = nullptr;
    // One TreeWidgetWrapper drives both this tree and meshTreeView, and is given them in the order
    // mask, mesh.
    TreeWidgetView* maskTreeView = nullptr;
    QFrame* structureControlsButtonPanel = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_35 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QToolButton* structureControlsAddGroupButton = nullptr;
    QToolButton* structureControlsAddStructButton = nullptr;
    // MainWindow::importStructures compares the sender's object name with this field's name. If
    // the two differ, a click imports nothing; the mesh import button and both convert buttons
    // depend on their names in the same way.
    QToolButton* structureControlsImportStructures = nullptr;
    QToolButton* structureControlsDeleteStructure = nullptr;
    QToolButton* structureControlsProperties = nullptr;
    QToolButton* structureControlsConvertStructures = nullptr;
    // Its menu belongs to MaskExporter and is taken off the button before the exporter is deleted.
    // The mesh export button has the same arrangement with MeshExporter.
    QToolButton* structureControlsExportStructures = nullptr;

    // 3D models
    QWidget* meshControlsPanel = nullptr;
    QVBoxLayout* verticalLayout_10 = nullptr;
    CategoryFrame* meshControlsHeadPanel = nullptr;
    QHBoxLayout* horizontalLayout_15 = nullptr;
    QLabel* label_6 = nullptr;
    QToolButton* volumeRendererMeshesButton = nullptr;
    QToolButton* meshControlsOpenCloseButton = nullptr;
    QFrame* meshControlsMain = nullptr;
    QVBoxLayout* verticalLayout_12 = nullptr;
    QFrame* frame_2 = nullptr;
    QVBoxLayout* verticalLayout_14 = nullptr;
    TreeWidgetView* meshTreeView = nullptr;
    QFrame* meshControlsButtonPanel = nullptr;
    QHBoxLayout* horizontalLayout_11 = nullptr;
    QHBoxLayout* horizontalLayout_13 = nullptr;
    QHBoxLayout* horizontalLayout_36 = nullptr;
    QHBoxLayout* horizontalLayout_14 = nullptr;
    QToolButton* meshControlsAddGroupButton = nullptr;
    QToolButton* meshControlsImportStructures = nullptr;
    QToolButton* meshControlsDeleteMesh = nullptr;
    QToolButton* meshControlsProperties = nullptr;
    QToolButton* meshControlsConvertStructures = nullptr;
    QToolButton* meshControlsExportStructures = nullptr;

    QWidget* widgetSpacerLeft = nullptr;
    QWidget* centralPanel = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    // Supplies the render widget on which the snapshot stage is built.
    SliceViewContainer* viewContainer = nullptr;
    QWidget* widgetBackground = nullptr;
    QVBoxLayout* verticalLayout_26 = nullptr;
    QLabel* backgroundLogoLabel = nullptr;
    QLabel* logoLabel = nullptr;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
    // Returns a list by value, so a caller may reorder or filter its copy, but the pointers in it
    // still lead to the form's own widgets.
    QList<CategoryFrame*> categoryHeads() const;
};
